/*
 * Turns tree-file text into a checked asset, and later builds a separate set of tasks from it for
 * each tree that asks. Parse does the strict part: Check walks the nodes from the root, and valid_
 * is set only once that walk has passed. Build relies on it, so BuildNode reads types, ids and
 * children without testing their shapes again. A bad setting under "fields" shows up only while
 * building, and costs a warning instead of the whole tree.
 */
#include "engine/behavior/BehaviorTreeAsset.h"

#include <set>

#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/TaskRegistry.h"
#include "engine/core/Debug.h"

namespace engine {

using behavior::ParentTask;
using behavior::Task;
using behavior::TaskRegistry;

namespace {
// Names a node's place for error messages by child indexes from the root: parent "root
// (Sequence)", index 0 and a Follow node give "root (Sequence)/0 (Follow)". The node may not have
// been checked yet, hence the tests before its type is read.
std::string Where(const std::string& parent, const Json& node, size_t index) {
  std::string w = parent.empty() ? "root" : parent + "/" + std::to_string(index);
  if (node.is_object()) {
    if (auto it = node.find("type"); it != node.end() && it->is_string()) w += " (" + it->get<std::string>() + ")";
  }
  return w;
}
}  // namespace

std::unique_ptr<BehaviorTreeAsset> BehaviorTreeAsset::Parse(std::string_view text, std::string origin) {
  auto asset = std::make_unique<BehaviorTreeAsset>();
  asset->origin_ = origin;
  asset->set_name(origin);
  // Every failure hands back an asset, not null. valid_ is still false at each call, and variables
  // already read are dropped with the root.
  auto fail = [&](const std::string& why) {
    Debug::LogError("Behaviour tree '" + origin + "': " + why + "; the tree does nothing");
    asset->root_ = Json();
    asset->variables_.clear();
    return std::move(asset);
  };
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("the file is not a JSON object");
  if (auto it = doc.find("variables"); it != doc.end()) {
    if (!it->is_array()) return fail("'variables' is not a list");
    std::vector<std::string> errors;
    Archive a(Archive::Mode::Read, doc, nullptr, &errors);
    a("variables", asset->variables_);
    if (!errors.empty()) return fail("variables: " + errors.front());
    std::set<std::string> names;
    // BindVariable stops at the first variable of a name, so a second one with the same name could
    // not be bound.
    for (const SharedVariable& v : asset->variables_) {
      if (v.name.empty()) return fail("a variable has no name");
      if (!names.insert(v.name).second) return fail("variable '" + v.name + "' is declared twice");
    }
  }
  auto root = doc.find("root");
  if (root == doc.end()) return fail("there is no 'root' task");
  std::string error;
  if (!asset->Check(*root, "", error)) return fail(error);
  asset->root_ = std::move(*root);
  asset->valid_ = true;
  return asset;
}

// The node's shape and type, recursively; the first problem found is reported.
bool BehaviorTreeAsset::Check(const Json& node, const std::string& where, std::string& error) const {
  const std::string here = where.empty() ? Where("", node, 0) : where;
  if (!node.is_object()) {
    error = "task " + here + " is not a JSON object";
    return false;
  }
  auto type = node.find("type");
  if (type == node.end() || !type->is_string()) {
    error = "task " + here + " has no type";
    return false;
  }
  if (!TaskRegistry::Find(type->get<std::string>())) {
    error = "unknown task type '" + type->get<std::string>() + "' at " + here;
    return false;
  }
  if (auto id = node.find("id"); id != node.end() && !id->is_number_integer()) {
    error = "task " + here + " has an id that is not a whole number";
    return false;
  }
  if (auto f = node.find("fields"); f != node.end() && !f->is_object()) {
    error = "the fields of task " + here + " are not a JSON object";
    return false;
  }
  auto kids = node.find("children");
  if (kids == node.end()) return true;
  if (!kids->is_array()) {
    error = "the children of task " + here + " are not a list";
    return false;
  }
  if (kids->empty()) return true;
  // The child limit is asked of an object, so one is made for the test and thrown away. An empty
  // list has already passed above, even for a type that takes no children.
  const std::unique_ptr<Task> sample = TaskRegistry::Create(type->get<std::string>());
  auto* parent = dynamic_cast<ParentTask*>(sample.get());
  if (!parent) {
    error = "task " + here + " takes no children";
    return false;
  }
  if (static_cast<int>(kids->size()) > parent->MaxChildren()) {
    error = "task " + here + " takes " + std::to_string(parent->MaxChildren()) + " child at most";
    return false;
  }
  for (size_t i = 0; i < kids->size(); ++i)
    if (!Check((*kids)[i], Where(here, (*kids)[i], i), error)) return false;
  return true;
}

Task* BehaviorTreeAsset::BuildNode(BehaviorTree& tree, const Json& node, ParentTask* parent,
                                   std::vector<std::unique_ptr<Task>>& out) const {
  const std::string type = node["type"].get<std::string>();
  std::unique_ptr<Task> task = TaskRegistry::Create(type);
  if (!task) {
    Debug::LogError("Behaviour tree '" + origin_ + "': unknown task type '" + type + "'; the tree does nothing");
    return nullptr;
  }
  Task* raw = task.get();
  raw->owner_ = &tree;
  if (auto id = node.find("id"); id != node.end()) raw->id_ = id->get<int>();
  if (auto f = node.find("fields"); f != node.end()) {
    std::vector<std::string> errors;
    Archive a(Archive::Mode::Read, const_cast<Json&>(*f), nullptr, &errors);
    raw->Serialize(a);
    for (const std::string& e : errors)
      Debug::LogWarning("Behaviour tree '" + origin_ + "', task " + type + ": " + e);
  }
  if (parent) parent->AddChild(raw);
  // A parent goes into the list before its children, which gives tree order and puts the root
  // first, where BehaviorTree::root() looks for it.
  out.push_back(std::move(task));
  // The cast cannot give null for a node that has children, because Check refused such a node
  // unless its type is a ParentTask.
  if (auto kids = node.find("children"); kids != node.end())
    for (const Json& child : *kids)
      if (!BuildNode(tree, child, dynamic_cast<ParentTask*>(raw), out)) return nullptr;
  return raw;
}

bool BehaviorTreeAsset::Build(BehaviorTree& tree, std::vector<std::unique_ptr<Task>>& out) const {
  out.clear();
  if (!valid_) return false;
  // A failure deep in the tree leaves the tasks made so far in the list; they are dropped
  // together, so the caller never gets part of a tree.
  if (!BuildNode(tree, root_, nullptr, out)) {
    out.clear();
    return false;
  }
  // Id 0 may repeat, as references to 0 are not collected either. Ids 2, 0, 0, 2 give one warning,
  // for the last.
  std::set<int> ids;
  for (auto& t : out)
    if (t->id() != 0 && !ids.insert(t->id()).second)
      Debug::LogWarning("Behaviour tree '" + origin_ + "': task id " + std::to_string(t->id()) +
                        " is used twice; references find the first");
  return true;
}

}  // namespace engine
