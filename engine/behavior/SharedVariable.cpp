/*
 * Stores a tree's named variables and connects task settings to them. A setting holds the tree and
 * an index, which BindVariable finds or makes, and looks the variable up again at each use. To
 * find the settings of a task, a BindingPass writes the task once, and the two Note functions add
 * what is written to the pass that is open on the thread.
 */
#include "engine/behavior/SharedVariable.h"

#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BindingPass.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {
const char* TypeName(SharedVariableType t) {
  switch (t) {
    case SharedVariableType::Int: return "int";
    case SharedVariableType::Bool: return "bool";
    case SharedVariableType::GameObject: return "GameObject";
    case SharedVariableType::Float: return "float";
    case SharedVariableType::String: return "string";
    case SharedVariableType::Vector3: return "Vector3";
    case SharedVariableType::GameObjectList: return "GameObject list";
    case SharedVariableType::LayerMask: return "layer mask";
  }
  return "unknown";
}
// The type's name in files.
const char* TypeKey(SharedVariableType t) {
  switch (t) {
    case SharedVariableType::Int: return "Int";
    case SharedVariableType::Bool: return "Bool";
    case SharedVariableType::GameObject: return "GameObject";
    case SharedVariableType::Float: return "Float";
    case SharedVariableType::String: return "String";
    case SharedVariableType::Vector3: return "Vector3";
    case SharedVariableType::GameObjectList: return "GameObjectList";
    case SharedVariableType::LayerMask: return "LayerMask";
  }
  return "";
}

}  // namespace

const std::string& SharedVariable::GetString() const {
  // Static because a reference is returned: it must outlive the call when the variable has another
  // type.
  static const std::string empty;
  return type == SharedVariableType::String ? stringValue : empty;
}

const std::vector<Ref<GameObject>>& SharedVariable::GetGameObjectList() const {
  static const std::vector<Ref<GameObject>> empty;
  return type == SharedVariableType::GameObjectList ? objectListValue : empty;
}

// Only the value member of the variable's own type is written. Files may name the type ("Float")
// instead of giving its number.
void SharedVariable::Serialize(Archive& a) {
  a("name", name);
  if (a.reading() && a.Has("type") && a.node()["type"].is_string()) {
    const std::string typeName = a.node()["type"].get<std::string>();
    bool known = false;
    // Tries each enum value up to LayerMask, so a type added after it needs this bound moved. The
    // match is exact: "Float" is found, "float" is not.
    for (int t = 0; t <= static_cast<int>(SharedVariableType::LayerMask); ++t) {
      const auto candidate = static_cast<SharedVariableType>(t);
      if (typeName == TypeKey(candidate)) {
        type = candidate;
        known = true;
      }
    }
    // The type keeps its earlier value, but the error makes BehaviorTreeAsset::Parse refuse the
    // file.
    if (!known) a.Error("variable '" + name + "' has an unknown type '" + typeName + "'");
  } else {
    a("type", type);
  }
  // Reading takes every value key, whatever the type. A value stored under another type's key is
  // loaded, yet GetString and GetGameObjectList still answer by type.
  if (a.reading()) {
    a("intValue", intValue);
    a("boolValue", boolValue);
    a("objectValue", objectValue);
    a("floatValue", floatValue);
    a("stringValue", stringValue);
    a("vector3Value", vector3Value);
    a("objectListValue", objectListValue);
    a("layerMaskValue", layerMaskValue);
    return;
  }
  switch (type) {
    case SharedVariableType::Int: a("intValue", intValue); break;
    case SharedVariableType::Bool: a("boolValue", boolValue); break;
    case SharedVariableType::GameObject: a("objectValue", objectValue); break;
    case SharedVariableType::Float: a("floatValue", floatValue); break;
    case SharedVariableType::String: a("stringValue", stringValue); break;
    case SharedVariableType::Vector3: a("vector3Value", vector3Value); break;
    case SharedVariableType::GameObjectList: a("objectListValue", objectListValue); break;
    case SharedVariableType::LayerMask: a("layerMaskValue", layerMaskValue); break;
  }
}

int BehaviorTree::BindVariable(std::string_view name, SharedVariableType type) {
  for (size_t i = 0; i < variables_.size(); ++i) {
    if (variables_[i].name != name) continue;
    if (variables_[i].type == type) return static_cast<int>(i);
    Debug::LogError("Behaviour tree '" + behaviorName + "': variable '" + std::string(name) + "' is a " +
                    TypeName(variables_[i].type) + ", a setting wants a " + TypeName(type) +
                    "; the setting keeps its own value");
    return -1;
  }
  Slot(name, type);
  // The name was not found, so the new variable is taken to be the last one. With Target and
  // Distance present, binding a new name gives index 2.
  return static_cast<int>(variables_.size()) - 1;
}

namespace behavior {

bool SharedBase::Bind(BehaviorTree* tree, std::string name) {
  // The old binding is cleared first, so a failed bind leaves the setting unbound but with its new
  // name. An empty name counts as success, since there is nothing to bind; a name without a tree
  // is a failure.
  name_ = std::move(name);
  tree_ = nullptr;
  index_ = -1;
  if (name_.empty() || !tree) return name_.empty();
  const int index = tree->BindVariable(name_, type_);
  if (index < 0) return false;
  tree_ = tree;
  index_ = index;
  return true;
}

// The type is compared at each call because SetVariableValue can replace the variable with one of
// another type after the bind. An index is kept instead of a pointer, as the tree's vector can
// move its elements when it grows.
SharedVariable* SharedBase::Bound() const {
  if (!tree_) return nullptr;
  SharedVariable* v = tree_->VariableAt(index_);
  return v && v->type == type_ ? v : nullptr;
}

// Does nothing when no pass is open, so ordinary saving is unaffected. The pass keeps the address,
// which is good only while the setting exists.
void NoteSharedWritten(const SharedBase& shared) {
  if (detail::BindingPass* pass = detail::BindingPass::Current()) pass->shared.push_back(const_cast<SharedBase*>(&shared));
}

void NoteTaskRefWritten(int id, void* ref, void (*resolve)(void*, Task*), bool (*fits)(Task*)) {
  if (detail::BindingPass* pass = detail::BindingPass::Current())
    if (id != 0) pass->refs.push_back({id, ref, resolve, fits});
}

namespace detail {

namespace {
thread_local BindingPass* t_current = nullptr;
}

// Passes can nest: each remembers the one before it and puts it back when destroyed, so they must
// end in the reverse order of their creation.
BindingPass::BindingPass() : previous_(t_current) { t_current = this; }
BindingPass::~BindingPass() { t_current = previous_; }
BindingPass* BindingPass::Current() { return t_current; }

// The document is dropped; the write matters only for the Note calls made during it. Those add to
// the current pass, which need not be this one, so call Collect on the innermost open pass.
void BindingPass::Collect(Task& task) {
  Json scratch = Json::object();
  Archive a(Archive::Mode::Write, scratch);
  task.Serialize(a);
}

}  // namespace detail
}  // namespace behavior
}  // namespace engine
