#pragma once
// The companion's behaviour-tree tasks: its team membership, its behaviour flags, its weapon pose
// and its animation state. Each task resolves its target at start (the setting's object, else the
// task's own) and looks up the component it needs there only when that object changed; a missing
// component makes the update fail, without a log.
#include <vector>

#include "engine/behavior/Task.h"
#include "engine/behavior/movement/Follow.h"
#include "engine/core/Ref.h"

namespace engine {
class AIPath;
class Animator;
}  // namespace engine

namespace game {

class CharacterAnimatorBase;
class INPCFriendBehaviorController;
class IWeaponHolder;
class NpcFriendController;

using engine::behavior::TaskStatus;

// The friend asks to join the player's team.
class NpcFriendActionTask : public engine::behavior::Action {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Action";
  static constexpr const char* kDescription = "Add NPC Friend to the Player team";
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override { target = {}; }
  void Serialize(engine::Archive& a) override;
  const engine::behavior::CachedComponent<INPCFriendBehaviorController>& cached() const { return controller_; }

 private:
  engine::behavior::CachedComponent<INPCFriendBehaviorController> controller_;
};

// Keeps the level's engaged list in step with a friend, by its controller's instance id.
class AddNpcFriendToTeamTask : public engine::behavior::Action {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Action";
  static constexpr const char* kDescription = "Add NPC Friend to the Player team";
  bool addToTeam = false;
  bool removeFromTeam = false;
  engine::behavior::SharedGameObject joinObject;
  engine::Ref<engine::GameObject> addedObject;  // written by the task
  engine::behavior::TaskRef<AddNpcFriendToTeamTask> linkedTask;
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  // Removal is tested before addition. Without a level manager it fails with a logged error.
  TaskStatus OnUpdate() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<NpcFriendController> friend_;
};

// Success while the friend's path agent searches paths.
class IsNpcFriendSearchingConditional : public engine::behavior::Conditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if NPC Friend is searching the target.";
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override { target = {}; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<engine::AIPath> agent_;
};

// The three flag conditionals: Success when the flag equals expectedValue.
class NpcFriendFlagConditional : public engine::behavior::Conditional {
 public:
  engine::behavior::SharedBool expectedValue{true};
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override { target = {}; }
  void Serialize(engine::Archive& a) override;

 protected:
  virtual bool Flag(const INPCFriendBehaviorController& c) const = 0;

 private:
  engine::behavior::CachedComponent<INPCFriendBehaviorController> controller_;
};

class IsNpcFriendAttackingConditional : public NpcFriendFlagConditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if NPC Friend is attacking opponent.";

 protected:
  bool Flag(const INPCFriendBehaviorController& c) const override;
};

class IsNpcFriendEvadingConditional : public NpcFriendFlagConditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if NPC Friend is evading opponent.";

 protected:
  bool Flag(const INPCFriendBehaviorController& c) const override;
};

class IsNpcFriendFollowingConditional : public NpcFriendFlagConditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if NPC Friend is following object.";

 protected:
  bool Flag(const INPCFriendBehaviorController& c) const override;
};

// The two state conditionals: Success while the state holds.
class NpcFriendStateConditional : public engine::behavior::Conditional {
 public:
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override { target = {}; }
  void Serialize(engine::Archive& a) override;

 protected:
  virtual bool State(const INPCFriendBehaviorController& c) const = 0;

 private:
  engine::behavior::CachedComponent<INPCFriendBehaviorController> controller_;
};

class IsNpcFriendInTeamConditional : public NpcFriendStateConditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if NPC Friend is in the team.";

 protected:
  bool State(const INPCFriendBehaviorController& c) const override;
};

class IsNpcFriendSentToStartConditional : public NpcFriendStateConditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if NPC Friend is sent to start.";

 protected:
  bool State(const INPCFriendBehaviorController& c) const override;
};

// The three flag setters: the value handed to the friend, then Success.
class NpcFriendFlagSetter : public engine::behavior::Action {
 public:
  engine::behavior::SharedGameObject target;
  engine::behavior::SharedBool value{false};
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override {
    target = {};
    value = engine::behavior::SharedBool(false);
  }
  void Serialize(engine::Archive& a) override;

 protected:
  virtual void Apply(INPCFriendBehaviorController& c, bool v) = 0;

 private:
  engine::behavior::CachedComponent<INPCFriendBehaviorController> controller_;
};

class SetNpcFriendAttackingTask : public NpcFriendFlagSetter {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Action";
  static constexpr const char* kDescription = "Set attacking for INPCFriendBehaviorController";

 protected:
  void Apply(INPCFriendBehaviorController& c, bool v) override;
};

class SetNpcFriendEvadingTask : public NpcFriendFlagSetter {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Action";
  static constexpr const char* kDescription = "Change isEvading field for INPCFriendBehaviorController";

 protected:
  void Apply(INPCFriendBehaviorController& c, bool v) override;
};

class SetNpcFriendFollowingTask : public NpcFriendFlagSetter {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Action";
  static constexpr const char* kDescription = "Set following for INPCFriendBehaviorController";

 protected:
  void Apply(INPCFriendBehaviorController& c, bool v) override;
};

// Success when the first playing clip of the layer is (negation: is not) one of the names. A layer
// with no playing clip fails whatever the negation.
class NpcFriendAnimationConditional : public engine::behavior::Conditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if NPC Friend animation equals to target name.";
  engine::behavior::SharedGameObject target;
  engine::behavior::SharedInt layer{0};
  std::vector<engine::behavior::SharedString> names;
  engine::behavior::SharedBool negation{false};
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<engine::Animator> animator_;
};

class HasWeaponInSlotConditional : public engine::behavior::Conditional {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr const char* kDescription = "Returns success if character has a weapon in his slot";
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override { target = {}; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<IWeaponHolder> holder_;
};

// The weapon pose tasks: the pose of the held slot (or the unarmed one), the holder's notice, Success.
class NpcWeaponPoseTask : public engine::behavior::Action {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Animator";
  static constexpr const char* kDescription = "Sets a trigger parameter to active or inactive. Returns Success.";
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override { target = {}; }
  void Serialize(engine::Archive& a) override;

 protected:
  // The armed pose of the slot (false for a slot that has none), then the unarmed pose.
  virtual bool ArmedPose(CharacterAnimatorBase& a, int slot) = 0;
  virtual void UnarmedPose(CharacterAnimatorBase& a) = 0;
  virtual void Notify(IWeaponHolder& h) = 0;

 private:
  engine::behavior::CachedComponent<IWeaponHolder> holder_;
  engine::behavior::CachedComponent<CharacterAnimatorBase> animator_;
};

class NpcWeaponIdleAnimationTask : public NpcWeaponPoseTask {
 protected:
  bool ArmedPose(CharacterAnimatorBase& a, int slot) override;
  void UnarmedPose(CharacterAnimatorBase& a) override;
  void Notify(IWeaponHolder& h) override;
};

class NpcWeaponRunAnimationTask : public NpcWeaponPoseTask {
 protected:
  bool ArmedPose(CharacterAnimatorBase& a, int slot) override;
  void UnarmedPose(CharacterAnimatorBase& a) override;
  void Notify(IWeaponHolder& h) override;
};

// At start, for a new target: the linked follow task gets a new move distance holding the friend's
// current follow distance (a binding of that setting ends here). Its update is the default Success.
// A target without a friend controller, or no linked task, changes nothing.
class NpcFriendFollowDestinationTask : public engine::behavior::Action {
 public:
  static constexpr const char* kCategory = "QuillstoneEntertainment/Action";
  static constexpr const char* kDescription = "NPC Friend Follow Destination Runtime Changer";
  engine::behavior::TaskRef<engine::behavior::Follow> followTask;
  engine::behavior::SharedGameObject target;
  void OnStart() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::GameObject> cached_;
};

// Registers the tasks by name in the behaviour-tree task registry.
void RegisterNpcFriendTasks();

}  // namespace game
