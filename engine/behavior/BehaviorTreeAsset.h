#pragma once
// A behaviour tree as authored data: a JSON file under assets/ (the game keeps its trees in
// assets/behavior/, extension ".tree.json"), loaded
// through the asset database and checked once there. Each BehaviorTree that uses the file builds
// its own tasks from it, since tasks keep per-tree state.
//
//   {"variables": [{"name": "Target", "type": 2}, {"name": "Distance", "type": 3, "floatValue": 4}],
//    "root": {"type": "Sequence", "children": [
//      {"type": "Follow", "id": 2, "fields": {"target": {"variable": "Target"}, "moveDistance": 2}}]}}
//
// A node names its task type (as registered with TaskRegistry), may carry an id (for {"task": id}
// references of other tasks), its settings under "fields" and its children. Variables are the tree's
// shared variables with their starting values.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behavior/Task.h"
#include "engine/core/Archive.h"
#include "engine/core/Object.h"

namespace engine {

class BehaviorTree;

class BehaviorTreeAsset : public Object {
 public:
  // Reads tree-file text. Malformed JSON, a misshapen node or an unknown task type logs one error
  // naming `origin` and gives an asset that builds no tasks.
  static std::unique_ptr<BehaviorTreeAsset> Parse(std::string_view text, std::string origin);

  bool valid() const { return valid_; }
  const std::string& origin() const { return origin_; }
  const std::vector<SharedVariable>& variables() const { return variables_; }

  // Makes the tasks for `tree` in tree order (root first) and binds their settings to the tree's
  // variables. False (logged) when the asset is not valid or a task cannot be made: `out` is then empty.
  bool Build(BehaviorTree& tree, std::vector<std::unique_ptr<behavior::Task>>& out) const;

 private:
  bool Check(const Json& node, const std::string& where, std::string& error) const;
  behavior::Task* BuildNode(BehaviorTree& tree, const Json& node, behavior::ParentTask* parent,
                            std::vector<std::unique_ptr<behavior::Task>>& out) const;

  bool valid_ = false;
  std::string origin_;
  Json root_;
  std::vector<SharedVariable> variables_;
};

}  // namespace engine
