// The pack tasks: follow and evade on an AIPath agent, the set-trigger animator task, and the sight
// test's bones and shared cache.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/animator/SetTrigger.h"
#include "engine/behavior/movement/CanSeeObject.h"
#include "engine/behavior/movement/Evade.h"
#include "engine/behavior/movement/Follow.h"
#include "engine/behavior/movement/MovementUtility.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::AIPath;
using engine::BehaviorTree;
using engine::GameObject;
using engine::LogType;
using engine::Vector3;
using namespace engine::behavior;

class PackTasksTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::RegisterEngineTypes(); }
  // The cache is reached through static calls and outlives a single test, so it is emptied here to
  // keep one test's entries from changing another's counts.
  void TearDown() override { MovementUtility::ClearCache(); }

  // An agent at the origin with an AIPath, and a tree on it.
  BehaviorTree* Agent(const char* name = "Agent") {
    // Besides returning the tree, this points the fixture's agent at the new AIPath, which the
    // tests then inspect directly.
    GameObject* go = world.Spawn(name);
    agent = go->AddComponent<AIPath>();
    return go->AddComponent<BehaviorTree>();
  }
  GameObject* At(const char* name, Vector3 p) {
    GameObject* go = world.Spawn(name);
    go->transform()->set_position(p);
    return go;
  }
  static float Distance(const GameObject* a, const GameObject* b) {
    return Vector3::Distance(a->transform()->position(), b->transform()->position());
  }

  engine::test::TestWorld world;
  AIPath* agent = nullptr;
};

TEST_F(PackTasksTest, FollowWalksToWithinItsMoveDistanceAndStandsThere) {
  BehaviorTree* tree = Agent();
  GameObject* leader = At("Leader", {0.f, 0.f, 12.f});
  auto* follow = tree->AddTask<Follow>();
  follow->target = leader;
  // The distance is bound by name before the tree has such a variable. The value 3 set on the next
  // line is what the task uses.
  follow->moveDistance.SetVariableName("FollowDistance");
  tree->SetVariableValue("FollowDistance", 3.f);
  follow->speed = SharedFloat(6.f);
  world.Frames(1);
  EXPECT_EQ(agent->maxSpeed, 6.f);  // the task's speed is the agent's while it runs
  EXPECT_EQ(agent->destination, leader->transform()->position());
  world.Seconds(4.f);
  // The agent starts 12 away and has 9 to cover, about 1.5 seconds at speed 6, so 4 seconds is
  // ample. The bounds around 3 leave room for the last step and for slowing down.
  const float stood = Distance(agent->gameObject(), leader);
  EXPECT_LE(stood, 3.1f);
  EXPECT_GT(stood, 2.f);
  EXPECT_TRUE(agent->isStopped);
  // Arriving does not complete the task; it keeps running so that it can react when the leader
  // moves again.
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running);

  // The agent stands near z 9, so the gap becomes about 21 and some 18 units must be walked,
  // roughly 3 of the 5 seconds.
  leader->transform()->set_position({0.f, 0.f, 30.f});  // away again: the agent follows
  world.Seconds(5.f);
  EXPECT_LE(Distance(agent->gameObject(), leader), 3.1f);

  // A variable of its own replaces the bound one: the tree's variable no longer steers the task.
  follow->moveDistance = SharedFloat(8.f);
  // From about z 27 the agent should now halt near z 52. Stopping at 8 instead of 3 shows that the
  // newly assigned distance is in force.
  leader->transform()->set_position({0.f, 0.f, 60.f});
  world.Seconds(8.f);
  EXPECT_NEAR(Distance(agent->gameObject(), leader), 8.f, 0.2f);
  // Assigning a new SharedFloat to the task did not write through to the tree's variable.
  EXPECT_EQ(tree->GetVariable("FollowDistance")->GetFloat(), 3.f);
}

TEST_F(PackTasksTest, FollowWithoutATargetFailsAndAnEndedFollowStopsTheAgent) {
  BehaviorTree* tree = Agent();
  auto* follow = tree->AddTask<Follow>();
  world.Frames(1);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Failure);

  follow->target = At("Leader", {0.f, 0.f, 20.f});
  // The first run ended in failure, so the behaviour is enabled again to start the task with its
  // new target.
  tree->EnableBehavior();
  world.Frames(2);
  EXPECT_FALSE(agent->isStopped);
  // Disabling ends the task in mid-walk, and the agent must not carry on towards its last
  // destination.
  tree->DisableBehavior();
  EXPECT_TRUE(agent->isStopped);
}

TEST_F(PackTasksTest, EvadeRunsAwayUntilTheTargetIsFarEnough) {
  BehaviorTree* tree = Agent();
  // The monster stands 3 behind the agent on the z axis, inside the evade distance of 8, so the
  // task has to run first, and away means towards positive z.
  GameObject* monster = At("Monster", {0.f, 0.f, -3.f});
  auto* evade = tree->AddTask<Evade>();
  evade->target = monster;
  evade->evadeDistance = SharedFloat(8.f);
  world.Frames(1);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running);
  EXPECT_GT(agent->destination.z, 0.f);  // away from the monster
  world.Seconds(6.f);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Success);
  EXPECT_GT(Distance(agent->gameObject(), monster), 8.f);

  // A missing target counts as failure, not as having escaped.
  evade->target = nullptr;
  tree->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Failure);
}

// A derived evade whose start keeps the agent's own speeds.
class KeepSpeedsEvade : public Evade {
 public:
  // Replaces the base start instead of extending it. Evade::OnStart is not called, so the two
  // helpers are called here to prepare the agent and the prediction, while the speed stays
  // untouched.
  void OnStart() override {
    CacheAgent();
    ResetPrediction();
  }
};

TEST_F(PackTasksTest, ADerivedMovementTaskMayKeepTheAgentsSpeeds) {
  BehaviorTree* tree = Agent();
  // Set before the first frame, so a start that applied the task's own speed would overwrite 2.5
  // and be noticed.
  agent->maxSpeed = 2.5f;
  auto* evade = tree->AddTask<KeepSpeedsEvade>();
  evade->target = At("Monster", {0.f, 0.f, -3.f});
  world.Frames(1);
  EXPECT_EQ(agent->maxSpeed, 2.5f);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running);
}

// Idle is the default state and the Jump trigger is the only way out of it. No transition leads
// back and JumpClip loops, so the animator is still in Jump when the test looks a few frames
// later.
constexpr const char* kTriggerController = R"({"type": "AnimatorController", "fields": {
  "parameters": [{"name": "Jump", "type": "Trigger"}],
  "clips": [{"name": "IdleClip", "length": 1.0, "loop": true}, {"name": "JumpClip", "length": 1.0, "loop": true}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "IdleClip"}, {"name": "Jump", "clip": "JumpClip"}],
    "transitions": [{"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]}]}]}})";

// The using declaration makes the inherited lookup counter public, so the test can count searches
// for an Animator.
class ProbeSetTrigger : public SetTrigger {
 public:
  using SetTrigger::animatorLookups;
};

TEST_F(PackTasksTest, SetTriggerSetsTheTargetsTriggerAndWarnsWithoutAnAnimator) {
  world.UseTempAssets();
  world.WriteAsset("anim/Jumper.asset", kTriggerController);
  // The asset has to be written before this load. The cast gives null both for a failed load and
  // for an asset of another type, and the assertion catches either.
  auto* controller = dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("anim/Jumper.asset"));
  ASSERT_NE(controller, nullptr);
  GameObject* jumper = world.Spawn("Jumper");
  auto* animator = jumper->AddComponent<engine::Animator>();
  animator->set_runtimeAnimatorController(controller);

  BehaviorTree* tree = Agent();
  auto* task = tree->AddTask<ProbeSetTrigger>();
  task->triggerName = std::string("Jump");
  world.Frames(1);  // its own object has no Animator
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Failure);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "no Animator on 'Agent'"));

  task->target = jumper;
  // Both runs aim at the same jumper, so the second has to reuse the Animator found by the first.
  for (int run = 0; run < 2; ++run) {
    tree->EnableBehavior();
    world.Frames(1);
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Success);
  }
  // Three runs make only two lookups, because a new search happens when the target object changes.
  EXPECT_EQ(task->animatorLookups(), 2);  // once for its own object, once for the jumper
  // Setting the trigger only requests the change; the animator needs frames of its own to take the
  // transition.
  world.Frames(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(PackTasksTest, TheTargetBoneIsFoundOnceAndTheCacheEmptiesWhenTheBehaviourCompletes) {
  BehaviorTree* tree = Agent("Watcher");
  GameObject* target = At("Target", {0.f, 0.f, 6.f});
  GameObject* head = world.Spawn("Head");
  // No Animator is added to the target; the bone is supplied by this child object named Head.
  head->transform()->SetParent(target->transform(), false);
  head->transform()->set_position({0.f, 3.f, 6.f});
  // A low wall hides the target's pivot but not its head.
  GameObject* wall = At("Wall", {0.f, 0.f, 3.f});
  // The collider reaches from y -1 to 1 at z 3. A line from the origin to the pivot crosses it at
  // y 0 and is blocked, while the line to the head passes z 3 at y 1.5, above the top.
  wall->AddComponent<engine::BoxCollider>()->set_size({4.f, 2.f, 0.5f});

  auto* sight = tree->AddTask<CanSeeObject>();
  sight->targetObject = target;
  sight->targetBone = static_cast<int>(engine::HumanBodyBones::Head);
  world.Frames(1);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Failure);  // at the pivot: the wall is in the way
  // With useTargetBone still off, the bone number is ignored and no bone lookup is cached.
  EXPECT_EQ(MovementUtility::cachedEntries(), 0);

  sight->useTargetBone = SharedBool(true);
  // Without a restart the tree stays completed, so the status and the emptied cache can be read
  // after the frame.
  tree->restartWhenComplete = false;
  sight->returnedObject.SetVariableName("Seen");
  // A direct call shows that a lookup does fill the cache. It is then cleared, so the run below
  // starts from zero entries and the final zero comes from the behaviour's completion.
  EXPECT_EQ(MovementUtility::AimTransform(target, true, static_cast<int>(engine::HumanBodyBones::Head)),
            head->transform());
  EXPECT_EQ(MovementUtility::cachedEntries(), 1);
  MovementUtility::ClearCache();
  tree->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Success);
  EXPECT_EQ(sight->returnedObject.get(), target);
  EXPECT_EQ(MovementUtility::cachedEntries(), 0);  // the completed behaviour emptied it

  // A bone the rig lacks: the pivot again.
  EXPECT_EQ(MovementUtility::AimTransform(target, true, static_cast<int>(engine::HumanBodyBones::LeftHand)),
            target->transform());
}

}  // namespace
