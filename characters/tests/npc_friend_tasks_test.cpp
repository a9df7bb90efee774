// The companion's behaviour-tree tasks: a status table per task over a friend built in code, the
// target caching, the engaged-list task's modes, the animation conditional and the pose tasks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "characters/npc/NpcFriendTasks.h"
#include "characters/tests/npc_friend_fixture.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/Composites.h"
#include "engine/behavior/TaskRegistry.h"
#include "engine/behavior/movement/Follow.h"
#include "engine/core/Assets.h"
#include "engine/pathfinding/AIPath.h"

namespace game::character_test {
namespace {

using engine::BehaviorTree;
// The tables below name the expected answers with these two constants; the lower-case f in the
// tests is a friend's controller.
constexpr TaskStatus F = TaskStatus::Failure;
constexpr TaskStatus S = TaskStatus::Success;

// Gives each task under test a tree of its own, with the task as root, so the status of the tree
// is the status of the task. Task() builds the pair, the test then fills in the task's fields, and
// Run() executes it.
class NpcFriendTasksTest : public FriendTest {
 public:
  // A tree on its own object whose root is a task of type T.
  template <class T>
  T* Task(engine::GameObject* on) {
    // Every call adds a further tree component, so several tasks can sit on one friend without
    // sharing a root, and each Run() executes just the one it was given.
    auto* tree = on->AddComponent<BehaviorTree>();
    // Automatic starting is turned off because the tests set value, target and the like after this
    // method returns. Run() decides when the task executes, so frames that pass in between do not
    // execute it with half-filled fields.
    tree->startWhenEnabled = false;
    trees.push_back(tree);
    // With no parent argument the task becomes the root. The follow-distance test at the end
    // passes a Sequence as parent instead.
    return tree->AddTask<T>();
  }
  // One execution of the tree whose root is `task`: its answer.
  static TaskStatus Run(engine::behavior::Task* task) {
    // The tree comes from the task itself, so Run needs no fixture state and accepts a task of
    // whatever type.
    BehaviorTree* tree = task->owner();
    // Enabling the tree on each call starts a new execution. Tests that call Run twice on one task
    // rely on this: they check what a second execution does, not the stored answer of the first.
    tree->EnableBehavior();
    tree->Tick();
    return tree->ExecutionStatus();
  }
  std::vector<BehaviorTree*> trees;
};

// Each case builds a friend and a task, puts the friend into a state, runs the task once, and
// checks both the answer and the state left behind. The same task is then built on an object
// without a controller, where each of them must fail quietly.
TEST_F(NpcFriendTasksTest, FlagAndStateTasksAnswerFromTheController) {
  struct Case {
    const char* name;
    // The object is a parameter so that one recipe can serve twice per case, first on the friend
    // and then on the bare object.
    std::function<engine::behavior::Task*(NpcFriendTasksTest&, engine::GameObject*)> make;
    // Applied after the task is built and before it runs, so a conditional passes only if it reads
    // the controller at execution time.
    std::function<void(NpcFriendController&)> before;
    TaskStatus status;
    std::function<bool(NpcFriendController&)> after;
  };
  // Sets the state a conditional is to compare against and hands back the same pointer, which lets
  // a case build and configure its task in one expression.
  auto flag = [](bool expected, auto* t) {
    t->expectedValue = engine::behavior::SharedBool(expected);
    return t;
  };
  auto none = [](NpcFriendController&) {};
  auto yes = [](NpcFriendController&) { return true; };
  // The flag conditionals answer whether the state equals expectedValue, not whether it is set.
  // Expecting false, a friend that is not following gives Success and one that is following gives
  // Failure. The in-team and sent-to-start conditionals are run without an expected value. The
  // setters and the join task answer Success, so their effect is checked through the last function
  // of the case.
  const std::vector<Case> cases = {
      {"attacking, expected true, not attacking",
       [&](auto& t, auto* go) { return flag(true, t.template Task<IsNpcFriendAttackingConditional>(go)); }, none, F, yes},
      {"attacking, expected true, attacking",
       [&](auto& t, auto* go) { return flag(true, t.template Task<IsNpcFriendAttackingConditional>(go)); },
       [](NpcFriendController& c) { c.SetAttacking(true); }, S, yes},
      {"following, expected false, not following",
       [&](auto& t, auto* go) { return flag(false, t.template Task<IsNpcFriendFollowingConditional>(go)); }, none, S, yes},
      {"following, expected false, following",
       [&](auto& t, auto* go) { return flag(false, t.template Task<IsNpcFriendFollowingConditional>(go)); },
       [](NpcFriendController& c) { c.SetFollowing(true); }, F, yes},
      {"evading, expected true, evading",
       [&](auto& t, auto* go) { return flag(true, t.template Task<IsNpcFriendEvadingConditional>(go)); },
       [](NpcFriendController& c) { c.StartEvading(); }, S, yes},
      {"in team, stranger", [](auto& t, auto* go) { return t.template Task<IsNpcFriendInTeamConditional>(go); }, none,
       F, yes},
      {"in team, member", [](auto& t, auto* go) { return t.template Task<IsNpcFriendInTeamConditional>(go); },
       [](NpcFriendController& c) { c.MarkInTeam(); }, S, yes},
      {"sent to start", [](auto& t, auto* go) { return t.template Task<IsNpcFriendSentToStartConditional>(go); },
       [](NpcFriendController& c) { c.SendToStart(); }, S, yes},
      {"set attacking true",
       [](auto& t, auto* go) {
         // The value must be set here, since a setter's default is false and would clear the flag
         // instead of raising it.
         auto* task = t.template Task<SetNpcFriendAttackingTask>(go);
         task->value = engine::behavior::SharedBool(true);
         return task;
       },
       none, S, [](NpcFriendController& c) { return c.IsAttacking(); }},
      {"set following true",
       [](auto& t, auto* go) {
         auto* task = t.template Task<SetNpcFriendFollowingTask>(go);
         task->value = engine::behavior::SharedBool(true);
         return task;
       },
       none, S, [](NpcFriendController& c) { return c.IsFollowing(); }},
      {"set evading true then the default false",
       [](auto& t, auto* go) {
         auto* task = t.template Task<SetNpcFriendEvadingTask>(go);
         task->value = engine::behavior::SharedBool(true);
         return task;
       },
       none, S, [](NpcFriendController& c) { return c.IsEvading(); }},
      {"join", [](auto& t, auto* go) { return t.template Task<NpcFriendActionTask>(go); }, none, S,
       [](NpcFriendController& c) { return c.IsInTeam(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new friend per case keeps flags raised by an earlier case, such as attacking or team
    // membership, out of the next one.
    NpcFriendController* f = Friend(c.name);
    world.Frames(1);
    engine::behavior::Task* task = c.make(*this, f->gameObject());
    c.before(*f);
    EXPECT_EQ(Run(task), c.status);
    EXPECT_TRUE(c.after(*f));
    // On an object without a controller: Failure, nothing logged.
    engine::GameObject* bare = world.Spawn("Bare");
    engine::behavior::Task* lonely = c.make(*this, bare);
    // The count is taken just before the run and compared with the count after it, so errors
    // logged earlier in the loop do not matter.
    const size_t errors = world.log().Count(engine::LogType::Error);
    EXPECT_EQ(Run(lonely), F);
    EXPECT_EQ(world.log().Count(engine::LogType::Error), errors);
  }
}

// Covers the clearing half of the setter: the task keeps its default value of false, so running it
// must end the evading started by hand.
TEST_F(NpcFriendTasksTest, SetEvadingFalseStopsEvading) {
  NpcFriendController* f = Friend();
  world.Frames(1);
  f->StartEvading();
  auto* task = Task<SetNpcFriendEvadingTask>(f->gameObject());
  EXPECT_EQ(Run(task), S);
  EXPECT_FALSE(f->IsEvading());
}

// Counts controller lookups to pin down the cache: executions on an unchanged target share one
// lookup, and a changed target costs exactly one more.
TEST_F(NpcFriendTasksTest, AnEmptyTargetIsTheTasksOwnObjectLookedUpOncePerObject) {
  NpcFriendController* f = Friend();
  NpcFriendController* other = Friend("Other");
  world.Frames(1);
  auto* task = Task<NpcFriendActionTask>(f->gameObject());
  Run(task);
  Run(task);
  // Two executions, one lookup. The target was left empty, so the cache resolved it to the object
  // that carries the task.
  EXPECT_EQ(task->cached().lookups(), 1);
  EXPECT_EQ(task->cached().object(), f->gameObject());
  task->target = engine::behavior::SharedGameObject(other->gameObject());
  Run(task);
  Run(task);
  // The new target added one lookup for its two executions, 1 + 1 = 2. That the other friend is
  // now in the team shows that the task acted on the new target and not on the cached one.
  EXPECT_EQ(task->cached().lookups(), 2);
  EXPECT_TRUE(other->IsInTeam());
}

// This conditional reads the path agent's canSearch switch, so an object with just an AIPath is
// enough. A new agent has the switch on, which gives Success; switching it off, or having no agent
// at all, gives Failure.
TEST_F(NpcFriendTasksTest, SearchingFollowsThePathAgentsSearchSwitch) {
  engine::GameObject* go = world.Spawn("Agent");
  auto* agent = go->AddComponent<engine::AIPath>();
  auto* task = Task<IsNpcFriendSearchingConditional>(go);
  EXPECT_EQ(Run(task), S);
  agent->canSearch = false;
  EXPECT_EQ(Run(task), F);
  EXPECT_EQ(Run(Task<IsNpcFriendSearchingConditional>(world.Spawn("Bare"))), F);
}

// Adds what the engaged list needs: a GameManager in the scene, which holds the list, and a
// handler that records each announced team size.
class EngagedListTest : public NpcFriendTasksTest {
 protected:
  void SetUp() override {
    NpcFriendTasksTest::SetUp();
    // The manager has to exist before a task runs, because the list is reached through
    // GameManager::Instance(). The handler is added after the load, so sizes holds just what the
    // test itself causes.
    world.LoadScene(R"({"objects": [{"id": 1, "name": "Manager", "components": [{"id": 2, "type": "GameManager"}]}]})");
    sizes.clear();
    token = GameEvents::TeamSizeChanged.Add([this](int n) { sizes.push_back(n); });
  }
  void TearDown() override {
    // The handler captures this fixture while the event is static and outlives it. Left in place,
    // it would be called on a destroyed object by a later test.
    GameEvents::TeamSizeChanged.Remove(token);
    NpcFriendTasksTest::TearDown();
  }
  // Returns a copy, so a test compares a snapshot that later runs cannot change.
  std::vector<int> Engaged() const { return GameManager::Instance()->engagedCharacters(); }
  std::vector<int> sizes;
  HubToken token = 0;
};

// Walks one friend through the list in a fixed order, each step starting from the state the last
// one left: added, added again, watched, removed through the linked task, added once more, removed
// by flag. Moving a step changes what the following ones mean.
TEST_F(EngagedListTest, AddOnceRemoveByFlagOrByTheLinkedTasksObject) {
  NpcFriendController* f = Friend();
  world.Frames(1);
  ASSERT_NE(GameManager::Instance(), nullptr);
  engine::GameObject* player = world.Spawn("Player");
  // The engaged list stores instance ids, not pointers, so this is the value to look for in it.
  const int id = f->GetInstanceID();

  auto* add = Task<AddNpcFriendToTeamTask>(f->gameObject());
  add->addToTeam = true;
  add->joinObject = engine::behavior::SharedGameObject(player);
  EXPECT_EQ(Run(add), S);
  EXPECT_EQ(Engaged(), std::vector<int>{id});
  // The task remembers which join object it added the friend for. This memory makes the repeat
  // below a no-op, and it is what a linked task reads and clears.
  EXPECT_EQ(add->addedObject.get(), player);
  EXPECT_EQ(sizes, std::vector<int>{1});
  EXPECT_EQ(Run(add), S);  // the same join object: nothing, no event
  EXPECT_EQ(sizes, std::vector<int>{1});

  // Neither flag, the join object set: nothing.
  auto* watch = Task<AddNpcFriendToTeamTask>(f->gameObject());
  // With neither flag set, the task is steered by two things: its own join object and what the
  // linked task remembers. While the join object is there, the friend stays in the list.
  watch->linkedTask = add;
  watch->joinObject = engine::behavior::SharedGameObject(player);
  EXPECT_EQ(Run(watch), S);
  EXPECT_EQ(Engaged(), std::vector<int>{id});
  // The join object gone: the friend leaves and the linked task forgets its object; again, nothing.
  watch->joinObject = engine::behavior::SharedGameObject(static_cast<engine::GameObject*>(nullptr));
  EXPECT_EQ(Run(watch), S);
  EXPECT_TRUE(Engaged().empty());
  EXPECT_EQ(add->addedObject.get(), nullptr);
  // The sizes are saved after the removal so that the next run can be shown to announce nothing:
  // the linked task has already forgotten its object, so there is nothing left to undo.
  const std::vector<int> afterLeave = sizes;
  EXPECT_EQ(Run(watch), S);
  EXPECT_EQ(sizes, afterLeave);

  // Both flags: removal wins.
  EXPECT_EQ(Run(add), S);
  // Adding works again with the same player because the removal cleared addedObject. Had it been
  // kept, this run would have been the no-op seen earlier and the list would still be empty.
  EXPECT_EQ(Engaged(), std::vector<int>{id});
  auto* both = Task<AddNpcFriendToTeamTask>(f->gameObject());
  both->addToTeam = true;
  both->removeFromTeam = true;
  both->joinObject = engine::behavior::SharedGameObject(player);
  EXPECT_EQ(Run(both), S);
  EXPECT_TRUE(Engaged().empty());

  // A target that is not a friend fails and changes nothing.
  auto* stranger = Task<AddNpcFriendToTeamTask>(world.Spawn("Stranger"));
  stranger->addToTeam = true;
  EXPECT_EQ(Run(stranger), F);
  EXPECT_TRUE(Engaged().empty());
  // The friend's death leaves the list alone.
  add->addedObject = nullptr;
  // The removal by flag had no linked task to clear, so this task still remembered the player.
  // Resetting addedObject by hand makes the run add the friend again; otherwise the list would
  // already be empty when the friend dies.
  EXPECT_EQ(Run(add), S);
  f->OnKilled(16, nullptr);
  EXPECT_EQ(Engaged(), std::vector<int>{id});
}

// Layer 0 starts in a state that plays IdleClip, while layer 1 has no state and therefore no clip.
// This separates a clip that does not match from no clip at all.
TEST_F(NpcFriendTasksTest, TheAnimationConditionalComparesTheFirstPlayingClip) {
  world.WriteAsset("anim/friend.asset", R"({"type": "AnimatorController", "fields": {
    "clips": [{"name": "IdleClip", "length": 1.0, "loop": true}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "IdleClip"}]},
               {"name": "Empty"}]}})");
  auto* controller = dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("anim/friend.asset"));
  ASSERT_NE(controller, nullptr);
  struct Case {
    int layer;
    std::vector<std::string> names;
    bool negation;
    TaskStatus status;
  };
  // On layer 0 the playing IdleClip is found among the names, so the answer is Success, and
  // Failure when negated. The comparison respects case. An empty list matches nothing, which
  // negation turns into Success. On layer 1 both answers are Failure: negation does not turn a
  // missing clip into a match.
  const std::vector<Case> cases = {
      {0, {"RunClip", "IdleClip"}, false, S}, {0, {"RunClip", "IdleClip"}, true, F}, {0, {"idleclip"}, false, F},
      {0, {}, true, S},                        {1, {"IdleClip"}, false, F},           {1, {"IdleClip"}, true, F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layer) + (c.negation ? " negated" : ""));
    engine::GameObject* go = world.Spawn("Animated");
    go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(controller);
    auto* task = Task<NpcFriendAnimationConditional>(go);
    task->layer = engine::behavior::SharedInt(c.layer);
    for (const std::string& n : c.names) task->names.emplace_back(n);
    task->negation = engine::behavior::SharedBool(c.negation);
    // No frame passes between assigning the controller and this run, so the default state's clip
    // must be readable at once.
    EXPECT_EQ(Run(task), c.status);
  }
  EXPECT_EQ(Run(Task<NpcFriendAnimationConditional>(world.Spawn("Bare"))), F);
}

// Records the pose notices.
class RecordingHolder : public engine::MonoBehaviour, public IWeaponHolder {
 public:
  // Whether the holder is armed and which slot it has are set separately, so a case can be armed
  // without a slot or unarmed with one.
  bool HasWeapon() const override { return armed; }
  std::optional<int> WeaponSlot() const override { return slot; }
  void OnIdlePose() override { notices.push_back("idle"); }
  void OnRunPose() override { notices.push_back("run"); }
  void OnUnarmedPose() override { notices.push_back("unarmed"); }
  bool armed = false;
  std::optional<int> slot;
  std::vector<std::string> notices;
};

// The pose tasks do two things, pose the animator and notify the holder, and the table checks them
// apart because one can happen without the other.
TEST_F(NpcFriendTasksTest, WeaponTasksPoseBySlotAndNotifyTheHolder) {
  struct Case {
    bool run;
    bool armed;
    std::optional<int> slot;
    std::vector<std::string> calls;
    const char* notice;
  };
  // Slot 0 gives Idle or Run, slot 1 gives IdleArmed or RunArmed. Armed with no slot, or with the
  // unknown slot 7, no pose is set but the holder is still told. Unarmed, the slot is ignored:
  // slot 1 still gives Initial.
  const std::vector<Case> cases = {
      {false, true, 0, {"Idle"}, "idle"},      {false, true, 1, {"IdleArmed"}, "idle"},
      {false, true, std::nullopt, {}, "idle"}, {false, false, 1, {"Initial"}, "unarmed"},
      {true, true, 0, {"Run"}, "run"},         {true, true, 1, {"RunArmed"}, "run"},
      {true, true, 7, {}, "run"},              {true, false, std::nullopt, {"RunAlternate"}, "unarmed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.run ? "run " : "idle ") + (c.armed ? "armed" : "unarmed"));
    engine::GameObject* go = world.Spawn("Holder");
    auto* holder = go->AddComponent<RecordingHolder>();
    holder->armed = c.armed;
    holder->slot = c.slot;
    auto* anim = go->AddComponent<RecordingAnimator>();
    // The two branches yield pointers to unrelated task types, so one is cast to the common base;
    // the other then converts by itself.
    engine::behavior::Task* task = c.run ? static_cast<engine::behavior::Task*>(Task<NpcWeaponRunAnimationTask>(go))
                                         : Task<NpcWeaponIdleAnimationTask>(go);
    EXPECT_EQ(Run(task), S);
    EXPECT_EQ(anim->calls, c.calls);
    EXPECT_EQ(holder->notices, std::vector<std::string>{c.notice});
    // Without an animator: Failure and no notice.
    engine::GameObject* half = world.Spawn("HolderOnly");
    // A default holder is unarmed and would record "unarmed" if it were told. The empty list shows
    // that the missing animator stops the task before the notice.
    auto* alone = half->AddComponent<RecordingHolder>();
    EXPECT_EQ(Run(c.run ? static_cast<engine::behavior::Task*>(Task<NpcWeaponRunAnimationTask>(half))
                        : Task<NpcWeaponIdleAnimationTask>(half)),
              F);
    EXPECT_TRUE(alone->notices.empty());
  }
  engine::GameObject* armed = world.Spawn("Armed");
  armed->AddComponent<RecordingHolder>()->armed = true;
  EXPECT_EQ(Run(Task<HasWeaponInSlotConditional>(armed)), S);
  // This second object carries no holder component despite its name, so the Failure here is for a
  // missing holder and the one below is for a holder without a weapon.
  EXPECT_EQ(Run(Task<HasWeaponInSlotConditional>(world.Spawn("Holder"))), F);
  engine::GameObject* unarmed = world.Spawn("Unarmed");
  unarmed->AddComponent<RecordingHolder>();
  EXPECT_EQ(Run(Task<HasWeaponInSlotConditional>(unarmed)), F);
}

TEST_F(NpcFriendTasksTest, ResetsRestoreTheDefaultsAndTheGameRegistersTheTasksByName) {
  engine::GameObject* go = world.Spawn("Reset");
  auto* setter = Task<SetNpcFriendFollowingTask>(go);
  setter->value = engine::behavior::SharedBool(true);
  setter->target = engine::behavior::SharedGameObject(go);
  // Called directly, without running the tree, so the values checked next come from the reset
  // alone.
  setter->OnReset();
  EXPECT_FALSE(setter->value.Value());
  EXPECT_EQ(setter->target.get(), nullptr);
  auto* anim = Task<NpcFriendAnimationConditional>(go);
  anim->layer = engine::behavior::SharedInt(2);
  anim->names.emplace_back(std::string("A"));
  anim->negation = engine::behavior::SharedBool(true);
  anim->OnReset();
  EXPECT_EQ(anim->layer.Value(), 0);
  EXPECT_TRUE(anim->names.empty());
  EXPECT_FALSE(anim->negation.Value());
  // Tree assets refer to tasks by these strings in their "type" fields, so renaming a class
  // without keeping its registered name would break the assets that use it.
  for (const char* name : {"NpcFriendActionTask", "AddNpcFriendToTeamTask", "IsNpcFriendSearchingConditional",
                           "IsNpcFriendAttackingConditional", "IsNpcFriendEvadingConditional",
                           "IsNpcFriendFollowingConditional", "IsNpcFriendInTeamConditional",
                           "IsNpcFriendSentToStartConditional", "SetNpcFriendAttackingTask", "SetNpcFriendEvadingTask",
                           "SetNpcFriendFollowingTask", "NpcFriendAnimationConditional", "HasWeaponInSlotConditional",
                           "NpcWeaponIdleAnimationTask", "NpcWeaponRunAnimationTask", "NpcFriendFollowDestinationTask"}) {
    SCOPED_TRACE(name);
    const engine::behavior::TaskTypeInfo* info = engine::behavior::TaskRegistry::Find(name);
    ASSERT_NE(info, nullptr);
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a test for the prefix.
    EXPECT_EQ(info->category.rfind("QuillstoneEntertainment/", 0), 0u);
  }
}

}  // namespace
}  // namespace game::character_test

namespace game::character_test {
namespace {

// OnStart and OnUpdate are called by hand here and the tree is not run, so each handover of the
// distance can be checked before the next one.
TEST_F(NpcFriendTasksTest, TheFollowDestinationTaskHandsTheFollowTaskTheFriendsDistance) {
  NpcFriendController* f = Friend("Friend", 0, 9);
  NpcFriendController* other = Friend("Other");
  world.Frames(1);
  auto* tree = f->gameObject()->AddComponent<BehaviorTree>();
  tree->startWhenEnabled = false;
  auto* sequence = tree->AddTask<engine::behavior::Sequence>();
  auto* changer = tree->AddTask<NpcFriendFollowDestinationTask>(sequence);
  auto* follow = tree->AddTask<engine::behavior::Follow>(sequence);
  changer->followTask = follow;
  // The follow task's distance is first tied to a tree variable holding 2.5, so the test can show
  // that the handover replaces the binding and does not write 9 into the variable.
  follow->moveDistance.SetVariableName("Distance");
  tree->SetVariableValue("Distance", 2.5f);
  follow->moveDistance.BindTo(tree);
  ASSERT_TRUE(follow->moveDistance.IsBound());

  changer->OnStart();
  EXPECT_FLOAT_EQ(follow->moveDistance.Value(), 9.f);
  EXPECT_FALSE(follow->moveDistance.IsBound());  // the binding ends here
  EXPECT_FLOAT_EQ(tree->GetVariable("Distance")->GetFloat(), 2.5f);
  EXPECT_EQ(changer->OnUpdate(), S);
  // The same target again: nothing is looked up or replaced.
  follow->moveDistance = engine::behavior::SharedFloat(1.f);
  // The value 1 is a probe: had the task copied the distance again for the unchanged target, it
  // would be back at 9.
  changer->OnStart();
  EXPECT_FLOAT_EQ(follow->moveDistance.Value(), 1.f);
  // Another friend: its distance.
  changer->target = engine::behavior::SharedGameObject(other->gameObject());
  changer->OnStart();
  // The other friend was made without a distance argument, so this is the fixture's default of 6.
  EXPECT_FLOAT_EQ(follow->moveDistance.Value(), 6.f);
  // A target without a controller changes nothing.
  changer->target = engine::behavior::SharedGameObject(world.Spawn("Bare"));
  changer->OnStart();
  EXPECT_FLOAT_EQ(follow->moveDistance.Value(), 6.f);
}

}  // namespace
}  // namespace game::character_test
