/*
 * Supplies the behaviour tree's leaves for a companion: questions that answer Success or Failure,
 * and actions that change its state or pose. OnStart resolves the target and caches the component
 * it needs, and OnUpdate works from that cache, failing when the component is missing. The updates
 * here finish within one tick. Families of similar tasks share a base that does the lookup and
 * leaves a small hook, such as Flag, State, Apply or ArmedPose, to the concrete task.
 * RegisterNpcFriendTasks must run before a tree can create the tasks by name.
 */
#include "characters/npc/NpcFriendTasks.h"

#include "characters/npc/INPCFriendBehaviorController.h"
#include "characters/npc/IWeaponHolder.h"
#include "characters/npc/NpcFriendController.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "core/GameManager.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/behavior/TaskRegistry.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/pathfinding/AIPath.h"

namespace game {

using engine::behavior::TaskRegistry;

void NpcFriendActionTask::Serialize(engine::Archive& a) { a("target", target); }
void NpcFriendActionTask::OnStart() { controller_.Update(ResolveTarget(target)); }
// Success means that the friend asked, not that it was accepted; the in-team and sent-to-start
// conditionals tell the outcome. Ticking it again after acceptance is harmless, as TryJoinTeam
// returns at once for a member.
TaskStatus NpcFriendActionTask::OnUpdate() {
  INPCFriendBehaviorController* c = controller_.get();
  if (!c) return TaskStatus::Failure;
  c->TryJoinTeam();
  return TaskStatus::Success;
}

void AddNpcFriendToTeamTask::Serialize(engine::Archive& a) {
  a("addToTeam", addToTeam);
  a("removeFromTeam", removeFromTeam);
  a("joinObject", joinObject);
  a("linkedTask", linkedTask);
  a("target", target);
}

void AddNpcFriendToTeamTask::OnStart() { friend_.Update(ResolveTarget(target)); }

// Works in one of three modes, tested in this order: removeFromTeam, which wins even when
// addToTeam is set too; then, with both off, undoing what the linked task added; then adding. The
// level's team list knows the friend by its instance id.
TaskStatus AddNpcFriendToTeamTask::OnUpdate() {
  NpcFriendController* f = friend_.get();
  if (!f) return TaskStatus::Failure;
  GameManager* manager = GameManager::Instance();
  if (!manager) {
    engine::Debug::LogError("AddNpcFriendToTeamTask: there is no level GameManager for the team list");
    return TaskStatus::Failure;
  }
  const int id = f->GetInstanceID();
  if (removeFromTeam) {
    manager->RemoveTeamMember(id);
    return TaskStatus::Success;
  }
  if (!addToTeam) {
    // In the undo mode a join object of its own means that this task has nothing to take back.
    if (joinObject.get()) return TaskStatus::Success;
    AddNpcFriendToTeamTask* linked = linkedTask.get();
    // A linked task that has recorded no object leaves nothing to undo, which counts as success
    // and not as a failure.
    if (!linked || !linked->addedObject) return TaskStatus::Success;
    manager->RemoveTeamMember(id);
    // Clearing the linked task's record lets it add again; otherwise its repeat check would still
    // match the same object and skip the add.
    linked->addedObject = nullptr;
    return TaskStatus::Success;
  }
  engine::GameObject* join = joinObject.get();
  // Keeps a repeated tick from adding twice: with join object A the first tick adds and the next
  // ones stop here, until the object changes to B.
  if (addedObject && addedObject.get() == join) return TaskStatus::Success;
  addedObject = join;
  manager->AddTeamMember(id);
  return TaskStatus::Success;
}

void IsNpcFriendSearchingConditional::Serialize(engine::Archive& a) { a("target", target); }
void IsNpcFriendSearchingConditional::OnStart() { agent_.Update(ResolveTarget(target)); }
// canSearch says whether the agent may look for paths, not that it is computing one at this
// moment.
TaskStatus IsNpcFriendSearchingConditional::OnUpdate() {
  engine::AIPath* agent = agent_.get();
  return agent && agent->canSearch ? TaskStatus::Success : TaskStatus::Failure;
}

void NpcFriendFlagConditional::Serialize(engine::Archive& a) {
  a("expectedValue", expectedValue);
  a("target", target);
}
void NpcFriendFlagConditional::OnStart() { controller_.Update(ResolveTarget(target)); }
// Compares instead of just reading, so a tree can wait for either state: a flag of false with an
// expected value of false is a Success. A missing controller fails in both cases, so Failure alone
// does not prove the opposite state.
TaskStatus NpcFriendFlagConditional::OnUpdate() {
  INPCFriendBehaviorController* c = controller_.get();
  if (!c) return TaskStatus::Failure;
  return Flag(*c) == expectedValue.Value() ? TaskStatus::Success : TaskStatus::Failure;
}
bool IsNpcFriendAttackingConditional::Flag(const INPCFriendBehaviorController& c) const { return c.IsAttacking(); }
bool IsNpcFriendEvadingConditional::Flag(const INPCFriendBehaviorController& c) const { return c.IsEvading(); }
bool IsNpcFriendFollowingConditional::Flag(const INPCFriendBehaviorController& c) const { return c.IsFollowing(); }

void NpcFriendStateConditional::Serialize(engine::Archive& a) { a("target", target); }
void NpcFriendStateConditional::OnStart() { controller_.Update(ResolveTarget(target)); }
// There is no expected value here: Success means the state holds, and Failure covers both a state
// that does not hold and a missing controller.
TaskStatus NpcFriendStateConditional::OnUpdate() {
  INPCFriendBehaviorController* c = controller_.get();
  return c && State(*c) ? TaskStatus::Success : TaskStatus::Failure;
}
bool IsNpcFriendInTeamConditional::State(const INPCFriendBehaviorController& c) const { return c.IsInTeam(); }
bool IsNpcFriendSentToStartConditional::State(const INPCFriendBehaviorController& c) const { return c.IsSentToStart(); }

void NpcFriendFlagSetter::Serialize(engine::Archive& a) {
  a("target", target);
  a("value", value);
}
void NpcFriendFlagSetter::OnStart() { controller_.Update(ResolveTarget(target)); }
// The value is read at each update, so a shared variable changed since OnStart still takes effect.
TaskStatus NpcFriendFlagSetter::OnUpdate() {
  INPCFriendBehaviorController* c = controller_.get();
  if (!c) return TaskStatus::Failure;
  Apply(*c, value.Value());
  return TaskStatus::Success;
}
void SetNpcFriendAttackingTask::Apply(INPCFriendBehaviorController& c, bool v) { c.SetAttacking(v); }
void SetNpcFriendFollowingTask::Apply(INPCFriendBehaviorController& c, bool v) { c.SetFollowing(v); }
// The controller's interface has a pair of calls for evading where the other two flags have one
// setter, so the value picks the call.
void SetNpcFriendEvadingTask::Apply(INPCFriendBehaviorController& c, bool v) {
  if (v) c.StartEvading();
  else c.StopEvading();
}

void NpcFriendAnimationConditional::Serialize(engine::Archive& a) {
  a("target", target);
  a("layer", layer);
  a("names", names);
  a("negation", negation);
}
void NpcFriendAnimationConditional::OnStart() { animator_.Update(ResolveTarget(target)); }
// The cached animator is dropped along with the target, so that a reset task cannot go on reading
// the previous object's animation.
void NpcFriendAnimationConditional::OnReset() {
  target = {};
  layer = engine::behavior::SharedInt(0);
  names.clear();
  negation = engine::behavior::SharedBool(false);
  animator_.Forget();
}
// Asks whether the clip playing on the layer is one of the names, matched exactly and with case.
// Only the first clip counts, so others blended into the same state are ignored.
TaskStatus NpcFriendAnimationConditional::OnUpdate() {
  engine::Animator* animator = animator_.get();
  if (!animator) return TaskStatus::Failure;
  const std::vector<engine::AnimatorClipInfo> infos = animator->GetCurrentAnimatorClipInfo(layer.Value());
  // With no clip to compare there is no answer, so this fails even under negation.
  if (infos.empty() || !infos.front().clip()) return TaskStatus::Failure;
  const std::string& playing = infos.front().clip()->name();
  bool found = false;
  for (const engine::behavior::SharedString& n : names)
    if (n.Value() == playing) {
      found = true;
      break;
    }
  // The inequality works as the negation: when "Run" plays and is listed, found is true, which
  // gives Success with negation off and Failure with it on. An empty list never matches, so it
  // succeeds with negation on alone.
  return found != negation.Value() ? TaskStatus::Success : TaskStatus::Failure;
}

void HasWeaponInSlotConditional::Serialize(engine::Archive& a) { a("target", target); }
void HasWeaponInSlotConditional::OnStart() { holder_.Update(ResolveTarget(target)); }
// Asks for a weapon in general; which slot it sits in is not compared.
TaskStatus HasWeaponInSlotConditional::OnUpdate() {
  IWeaponHolder* h = holder_.get();
  return h && h->HasWeapon() ? TaskStatus::Success : TaskStatus::Failure;
}

void NpcWeaponPoseTask::Serialize(engine::Archive& a) { a("target", target); }
// Holder and animator come from one lookup, so the weapon that is asked about and the body that is
// posed belong to the same object.
void NpcWeaponPoseTask::OnStart() {
  engine::GameObject* resolved = ResolveTarget(target);
  holder_.Update(resolved);
  animator_.Update(resolved);
}
// HasWeapon is asked before the slot because the slot alone does not prove a weapon:
// NpcFriendCombat can clear isArmed_ and leave its slot number standing. An armed holder without a
// slot keeps its present animation but is still notified.
TaskStatus NpcWeaponPoseTask::OnUpdate() {
  IWeaponHolder* h = holder_.get();
  CharacterAnimatorBase* a = animator_.get();
  if (!h || !a) return TaskStatus::Failure;
  if (h->HasWeapon()) {
    if (const std::optional<int> slot = h->WeaponSlot()) ArmedPose(*a, *slot);
    // The holder matches its muzzle to the pose here: NpcFriendCombat takes the standing muzzle
    // for idle and the running one for a run.
    Notify(*h);
  } else {
    UnarmedPose(*a);
    h->OnUnarmedPose();
  }
  return TaskStatus::Success;
}

// Slot 0 takes the plain idle and slot 1 the armed one. Any other slot plays nothing and returns
// false, a result the shared update does not use. The run task below splits the slots in the same
// way.
bool NpcWeaponIdleAnimationTask::ArmedPose(CharacterAnimatorBase& a, int slot) {
  if (slot == 0) a.PlayIdle();
  else if (slot == 1) a.PlayIdleArmed();
  else return false;
  return true;
}
void NpcWeaponIdleAnimationTask::UnarmedPose(CharacterAnimatorBase& a) { a.PlayInitialState(); }
void NpcWeaponIdleAnimationTask::Notify(IWeaponHolder& h) { h.OnIdlePose(); }

bool NpcWeaponRunAnimationTask::ArmedPose(CharacterAnimatorBase& a, int slot) {
  if (slot == 0) a.PlayRun();
  else if (slot == 1) a.PlayRunArmed();
  else return false;
  return true;
}
void NpcWeaponRunAnimationTask::UnarmedPose(CharacterAnimatorBase& a) { a.PlayRunAlternate(); }
void NpcWeaponRunAnimationTask::Notify(IWeaponHolder& h) { h.OnRunPose(); }

void NpcFriendFollowDestinationTask::Serialize(engine::Archive& a) {
  a("followTask", followTask);
  a("target", target);
}

// Hands the controller's follow distance to the follow task as its move distance, so 6 becomes
// 6.0. This happens once per resolved object: a later start with the same object returns early and
// does not pick up a changed distance.
void NpcFriendFollowDestinationTask::OnStart() {
  engine::GameObject* resolved = ResolveTarget(target);
  if (resolved && resolved == cached_.get()) return;
  NpcFriendController* controller = resolved ? resolved->GetComponent<NpcFriendController>() : nullptr;
  if (controller && followTask)
    followTask->moveDistance = engine::behavior::SharedFloat(static_cast<float>(controller->currentFollowDistance()));
  // Stored even when it is null, so an object that goes missing and then returns is set up again.
  cached_ = resolved;
}

// Each string is the name under which a task type is created, so it has to stay the same as in the
// trees that use it. A new task needs its own entry here; the shared bases have none, since a tree
// uses their concrete tasks.
void RegisterNpcFriendTasks() {
  TaskRegistry::Register<NpcFriendActionTask>("NpcFriendActionTask");
  TaskRegistry::Register<AddNpcFriendToTeamTask>("AddNpcFriendToTeamTask");
  TaskRegistry::Register<IsNpcFriendSearchingConditional>("IsNpcFriendSearchingConditional");
  TaskRegistry::Register<IsNpcFriendAttackingConditional>("IsNpcFriendAttackingConditional");
  TaskRegistry::Register<IsNpcFriendEvadingConditional>("IsNpcFriendEvadingConditional");
  TaskRegistry::Register<IsNpcFriendFollowingConditional>("IsNpcFriendFollowingConditional");
  TaskRegistry::Register<IsNpcFriendInTeamConditional>("IsNpcFriendInTeamConditional");
  TaskRegistry::Register<IsNpcFriendSentToStartConditional>("IsNpcFriendSentToStartConditional");
  TaskRegistry::Register<SetNpcFriendAttackingTask>("SetNpcFriendAttackingTask");
  TaskRegistry::Register<SetNpcFriendEvadingTask>("SetNpcFriendEvadingTask");
  TaskRegistry::Register<SetNpcFriendFollowingTask>("SetNpcFriendFollowingTask");
  TaskRegistry::Register<NpcFriendAnimationConditional>("NpcFriendAnimationConditional");
  TaskRegistry::Register<HasWeaponInSlotConditional>("HasWeaponInSlotConditional");
  TaskRegistry::Register<NpcWeaponIdleAnimationTask>("NpcWeaponIdleAnimationTask");
  TaskRegistry::Register<NpcWeaponRunAnimationTask>("NpcWeaponRunAnimationTask");
  TaskRegistry::Register<NpcFriendFollowDestinationTask>("NpcFriendFollowDestinationTask");
}

}  // namespace game
