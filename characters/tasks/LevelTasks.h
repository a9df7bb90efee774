#pragma once
// The game's tree-control, getter, level-event and collider tasks, and the ids of the authored
// trees.
#include <string_view>
#include <vector>

#include "engine/behavior/Task.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"

namespace engine {
class BehaviorTree;
class Collider;
}  // namespace engine

namespace game {

// The authored trees by the names their tree components carry (assets/behavior/<name>.tree.json).
enum class BehaviorTreeId {
  RangedMonster = 1,  // a standing monster's shots, stun and way home
  LevelAmbience = 2,     // a level's ambient loop until its script stops it
  LevelScript = 7,    // a level's script; trees that stop all the others leave it running
};
// The member name of an id ("" for a number that names no member).
std::string_view BehaviorTreeName(BehaviorTreeId id);

// Disables (or pauses) or enables trees of its own object: the named ones (the first tree of each
// name), or with allExcept every tree but the one named like BehaviorTreeId 7, this task's own
// included. Without names and without allExcept it fails.
class StopBehaviorTreesTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription =
      "Disable (stop or pause) a behavior tree and return success after it has been stopped.";
  static constexpr BehaviorTreeId kKeptTree = BehaviorTreeId::LevelScript;

  // The Behavior name array of the behavior tree that should be stopped.
  std::vector<BehaviorTreeId> treeNames;
  bool pause = false;      // pause, not disable
  bool allExcept = false;  // all except this tree
  bool enable = false;     // enable behavior

  engine::behavior::TaskStatus OnUpdate() override;
  void OnReset() override { treeNames.clear(); }
  void Serialize(engine::Archive& a) override;

 private:
  void Apply(engine::BehaviorTree& tree) const;
  std::vector<engine::Ref<engine::BehaviorTree>> trees_;
  bool collected_ = false;
};

// The level manager's start collider into the result (empty without a manager).
class GetStartColliderTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "Get start collider instance";

  engine::behavior::SharedGameObject result;

  void OnStart() override;
  void OnReset() override { result = engine::behavior::SharedGameObject(); }
  void Serialize(engine::Archive& a) override;
};

// The current player's object into the result (empty without a player).
class GetPlayerInstanceTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "Get player instance";

  engine::behavior::SharedGameObject result;

  void OnStart() override;
  void OnReset() override { result = engine::behavior::SharedGameObject(); }
  void Serialize(engine::Archive& a) override;
};

// The level's monster spawners stop for good.
class DeactivateNPCBadSpawnerTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "Deactivate NPCBadSpawner";

  engine::behavior::TaskStatus OnUpdate() override;
};

// Puts out the fire in front of a door: the door's floor-fire sound fades out and its fire block
// goes. The door is the level's fire door (useFireDoorInstance) or the target's; the target is read
// as it is, with no fall-back to the task's own object. Fails without a door.
class StopDoorFireTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";

  bool useFireDoorInstance = false;
  engine::behavior::SharedGameObject target;

  engine::behavior::TaskStatus OnUpdate() override;
  void Serialize(engine::Archive& a) override;
};

// Switches off the colliders of its target and the target's active descendants (the target's own
// are listed twice). The list only grows: colliders of an earlier target are switched off again.
class DisableCollidersTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "Disable all colliders";

  engine::behavior::SharedGameObject target;

  void OnStart() override;
  engine::behavior::TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(engine::Archive& a) override;

  size_t listed() const { return colliders_.size(); }

 private:
  engine::Ref<engine::GameObject> cached_;
  std::vector<engine::Ref<engine::Collider>> colliders_;
};

// Success once something on the mask's layers collided with the tree's object while the task ran
// (or while a repeating decorator over it waited to run it again); the mark goes when it ends.
class CollisionLayerConditional : public engine::behavior::Conditional {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Conditional";

  // Check collision with layer
  engine::LayerMask layerMask;

  engine::behavior::TaskStatus OnUpdate() override;
  void OnEnd() override { collided_ = false; }
  void OnCollisionEnter(const engine::Collision& collision) override;
  void Serialize(engine::Archive& a) override;

  bool collided() const { return collided_; }

 private:
  bool collided_ = false;
};

}  // namespace game
