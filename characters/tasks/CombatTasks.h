#pragma once
// The game's combat tasks: health and death tests, the stun test, the level-wide kill of monsters
// and a single shot. Each resolves its target setting at start (empty: the task's own object) and
// looks its component up again only when the resolved object changes; a missing component fails
// without a log.
#include <string_view>

#include "engine/behavior/Task.h"

namespace game {

class ICombatant;
class IMovementAgent;
class IShotAttack;

enum class HealthComparison { LessThan = 0, LessThanOrEqual = 1, Equal = 2, NotEqual = 3, GreaterThanOrEqual = 4, GreaterThan = 5 };

// Compares the target's health in whole percent (truncated toward zero) with a value; an
// operation outside 0 to 5 never succeeds. A maximum of 0 reads as 0 %.
class CompareHealthPercentConditional : public engine::behavior::Conditional {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/SharedVariable";
  static constexpr std::string_view kDescription = "Compare current health with variable in percent.";

  // The GameObject that the task operates on. If null the task GameObject is used.
  engine::behavior::SharedGameObject target;
  // The operation to perform
  HealthComparison operation = HealthComparison::LessThan;
  // Health to compare (%)
  engine::behavior::SharedInt healthToCompare{0};

  void OnStart() override;
  engine::behavior::TaskStatus OnUpdate() override;
  // The operation and value back to their defaults; the target stays.
  void OnReset() override;
  void Serialize(engine::Archive& a) override;

  static bool Compare(HealthComparison op, int percent, int value);

 private:
  engine::behavior::CachedComponent<ICombatant> combatant_;
};

class IsCombatantDeadConditional : public engine::behavior::Conditional {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr std::string_view kDescription = "Returns success if the variable value is equal to the compareTo value.";

  engine::behavior::SharedGameObject target;

  void OnStart() override;
  // Success when the combatant is not alive; Failure when alive or absent.
  engine::behavior::TaskStatus OnUpdate() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<ICombatant> combatant_;
};

// Without wait: Success while stunned, else Failure. With wait: Running while stunned, Success after.
class IsStunnedConditional : public engine::behavior::Conditional {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Conditional";
  static constexpr std::string_view kDescription = "Returns success if targeted value is in Stune state.";

  engine::behavior::SharedGameObject target;
  // Check if you want to use wait until finish stun effect (Running status) then task will return Success.
  bool wait = false;

  void OnStart() override;
  engine::behavior::TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<IMovementAgent> agent_;
};

// Every living monster under the level manager's monsters root (active objects only) loses its
// maximum health straight from its vitals (no receiver, no damage rule, no resistance) and its
// death listeners are told by the task, with attack type 32: the monster's one death notice. An
// invulnerable monster keeps its health and is told all the same. Fails without a level manager or
// monsters root.
class KillAllMonstersTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr int kAttackType = 32;

  engine::behavior::TaskStatus OnUpdate() override;
};

class SingleShotAttackTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Attack";
  static constexpr std::string_view kDescription = "Calls single shot attack";

  engine::behavior::SharedGameObject target;

  void OnStart() override;
  // One shot, then Success; Failure without a shot attack.
  engine::behavior::TaskStatus OnUpdate() override;
  void OnReset() override { target = engine::behavior::SharedGameObject(); }
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<IShotAttack> attack_;
};

}  // namespace game
