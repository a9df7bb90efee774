// The behaviour-tree runtime: composites and decorators over tiny trees, shared variables bound and
// unbound, pause and disable, completion, and trees read from files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/behavior/Composites.h"
#include "engine/behavior/TaskRegistry.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::BehaviorTree;
using engine::BehaviorTreeAsset;
using engine::LogType;
using engine::behavior::Action;
using engine::behavior::SharedInt;
using engine::behavior::Task;
using engine::behavior::TaskRef;
using engine::behavior::TaskRegistry;
using engine::behavior::TaskStatus;

// Short names keep the expected status lists in the case tables readable.
constexpr TaskStatus F = TaskStatus::Failure;
constexpr TaskStatus S = TaskStatus::Success;
constexpr TaskStatus R = TaskStatus::Running;

// Answers its script, one entry per update (the last entry repeats), and counts its hooks.
template <class Base>
class ScriptedTask : public Base {
 public:
  // Numeric TaskStatus values: 1 is failure, 2 success and 3 running, so a task without a script
  // succeeds at once.
  std::vector<int> answers{2};
  int starts = 0, updates = 0, ends = 0, completes = 0, pauses = 0, resumes = 0, collisions = 0;

  void OnStart() override { ++starts; }
  TaskStatus OnUpdate() override {
    // The index counts updates over the task's whole life and is not reset by a new start, so a
    // repeated leaf moves on through its script: 2, 2, 1 succeeds twice and then fails. The list
    // needs at least one entry, as size() - 1 would wrap around on an empty one.
    const size_t i = std::min(static_cast<size_t>(updates), answers.size() - 1);
    ++updates;
    return static_cast<TaskStatus>(answers[i]);
  }
  void OnEnd() override { ++ends; }
  // The runtime reports pause and resume through this one hook; the flag chooses the counter.
  void OnPause(bool paused) override { ++(paused ? pauses : resumes); }
  void OnBehaviorComplete() override { ++completes; }
  void OnCollisionEnter(const engine::Collision&) override { ++collisions; }
  // The key is the one that Leaf and Cond write into the JSON text.
  void Serialize(engine::Archive& a) override { a("answers", answers); }
};
using Scripted = ScriptedTask<Action>;
using ScriptedCondition = ScriptedTask<engine::behavior::Conditional>;

// Copies one shared int into another and succeeds.
class CopyInt : public Action {
 public:
  // Either setting can be a plain value or bound to a tree variable; the task code is the same for
  // both.
  SharedInt from;
  SharedInt to;
  TaskStatus OnUpdate() override {
    to.SetValue(from.Value());
    return TaskStatus::Success;
  }
  void Serialize(engine::Archive& a) override {
    a("from", from);
    a("to", to);
  }
};

// Holds a reference to another task of its tree.
class Linked : public Action {
 public:
  // Typed: a reference to a task that is no Scripted stays empty.
  TaskRef<Scripted> other;
  void Serialize(engine::Archive& a) override { a("other", other); }
};

// Pauses (or ends) its own tree from its update, then succeeds.
class StopOwnTree : public Action {
 public:
  // Passed straight to DisableBehavior: true pauses the tree, false ends it.
  bool pause = false;
  TaskStatus OnUpdate() override {
    owner()->DisableBehavior(pause);
    return TaskStatus::Success;
  }
  void Serialize(engine::Archive& a) override { a("pause", pause); }
};

// Gives each test a fresh world and the test task types, and builds trees from JSON text without
// going through asset files.
class BehaviorRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    // The registered name is what a tree's "type" field must say, so it has to be in place before
    // a tree is parsed.
    TaskRegistry::Register<Scripted>("Scripted");
    TaskRegistry::Register<ScriptedCondition>("ScriptedCondition");
    TaskRegistry::Register<CopyInt>("CopyInt");
    TaskRegistry::Register<Linked>("Linked");
    TaskRegistry::Register<StopOwnTree>("StopOwnTree");
  }

  // The fixture owns the asset and the tree gets a plain pointer. A second call frees the previous
  // asset, which is why the loops below destroy their tree before building the next. Tasks can be
  // looked up as soon as this returns, before a frame has run.
  BehaviorTree* TreeFrom(const std::string& json) {
    asset_ = BehaviorTreeAsset::Parse(json, "test");
    BehaviorTree* tree = world.Add<BehaviorTree>("Agent");
    tree->SetAsset(asset_.get());
    return tree;
  }
  template <class T>
  static T* TaskWithId(BehaviorTree* tree, int id) {
    // Null both for an unknown id and for a task of another type.
    return dynamic_cast<T*>(tree->FindTaskWithId(id));
  }

  engine::test::TestWorld world;
  std::unique_ptr<BehaviorTreeAsset> asset_;
};

// Leaf(1, "3, 2") gives a Scripted task with id 1 that runs for one update and then succeeds.
std::string Leaf(int id, const std::string& answers) {
  return R"({"type": "Scripted", "id": )" + std::to_string(id) + R"(, "fields": {"answers": [)" + answers + "]}}";
}
// The children and fields are ready-made JSON text and go in unchanged, so nodes nest by passing
// the result of one call to another.
std::string Node(const std::string& type, const std::vector<std::string>& kids, const std::string& fields = "{}") {
  std::string s = R"({"type": ")" + type + R"(", "fields": )" + fields + R"(, "children": [)";
  // The separator goes before each child but the first, because JSON allows no trailing comma.
  for (size_t i = 0; i < kids.size(); ++i) s += (i ? ", " : "") + kids[i];
  return s + "]}";
}
std::string Tree(const std::string& root) { return R"({"root": )" + root + "}"; }

// One tree with its expected status per tick. Counting the starts and ends of one leaf also shows
// whether it was skipped, repeated or interrupted, which the tree's status alone cannot tell.
struct FlowCase {
  const char* name;
  std::string root;
  std::vector<TaskStatus> perTick;  // the tree's status after each tick
  // An id of 0 means that no leaf is checked.
  int watched;                      // a leaf's id
  int watchedStarts;                // how often that leaf started in those ticks
  int watchedEnds;
};

// Runs each table entry in a tree of its own and compares the status after each frame.
TEST_F(BehaviorRuntimeTest, CompositesAndDecoratorsAnswerFromTheirChildren) {
  // In "repeater runs its count" the leaf succeeds once per tick, so a count of 3 gives running,
  // running, success with three starts and ends. In "parallel waits for all" the second leaf
  // finishes in tick 1 and is not started again while the first still runs. In "parallel fails at
  // once" the first leaf answers only running, so its one end comes from the interruption.
  const std::vector<FlowCase> cases = {
      {"sequence of successes", Node("Sequence", {Leaf(1, "2"), Leaf(2, "2")}), {S}, 2, 1, 1},
      {"sequence stops at a failure", Node("Sequence", {Leaf(1, "2"), Leaf(2, "1"), Leaf(3, "2")}), {F}, 3, 0, 0},
      {"sequence waits on a running child", Node("Sequence", {Leaf(1, "3, 2"), Leaf(2, "2")}), {R, S}, 1, 1, 1},
      {"selector stops at a success", Node("Selector", {Leaf(1, "1"), Leaf(2, "2"), Leaf(3, "2")}), {S}, 3, 0, 0},
      {"selector of failures", Node("Selector", {Leaf(1, "1"), Leaf(2, "1")}), {F}, 2, 1, 1},
      {"parallel waits for all", Node("Parallel", {Leaf(1, "3, 2"), Leaf(2, "2")}), {R, S}, 2, 1, 1},
      {"parallel fails at once and ends the others", Node("Parallel", {Leaf(1, "3"), Leaf(2, "1")}), {F}, 1, 1, 1},
      {"parallel selector succeeds at once", Node("ParallelSelector", {Leaf(1, "3"), Leaf(2, "2")}), {S}, 1, 1, 1},
      {"parallel selector of failures", Node("ParallelSelector", {Leaf(1, "1"), Leaf(2, "3, 1")}), {R, F}, 2, 1, 1},
      {"inverter of a success", Node("Inverter", {Leaf(1, "2")}), {F}, 1, 1, 1},
      {"inverter of a failure", Node("Inverter", {Leaf(1, "1")}), {S}, 1, 1, 1},
      {"inverter passes running", Node("Inverter", {Leaf(1, "3, 3, 1")}), {R, R, S}, 1, 1, 1},
      {"repeater runs its count", Node("Repeater", {Leaf(1, "2")}, R"({"count": 3})"), {R, R, S}, 1, 3, 3},
      {"repeater ends on failure", Node("Repeater", {Leaf(1, "2, 1")}, R"({"count": 5, "endOnFailure": true})"),
       {R, F}, 1, 2, 2},
      {"repeater goes on after a failure", Node("Repeater", {Leaf(1, "1")}, R"({"count": 2})"), {R, S}, 1, 2, 2},
      {"repeater for ever", Node("Repeater", {Leaf(1, "2")}, R"({"repeatForever": true})"), {R, R, R, R}, 1, 4, 4},
      {"until failure", Node("UntilFailure", {Leaf(1, "2, 2, 1")}), {R, R, S}, 1, 3, 3},
      {"until success", Node("UntilSuccess", {Leaf(1, "1, 1, 2")}), {R, R, S}, 1, 3, 3},
      {"return success", Node("ReturnSuccess", {Leaf(1, "3, 1")}), {R, S}, 1, 1, 1},
      {"return failure", Node("ReturnFailure", {Leaf(1, "2")}), {F}, 1, 1, 1},
      {"decorator without a child", Node("Inverter", {}), {F}, 0, 0, 0},
      {"nested", Node("Selector", {Node("Sequence", {Leaf(1, "2"), Leaf(2, "1")}), Node("Inverter", {Leaf(3, "1")})}),
       {S}, 3, 1, 1},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    BehaviorTree* tree = TreeFrom(Tree(c.root));
    // The frames below would say little about a tree that was not built, so the test stops here.
    ASSERT_NE(tree->root(), nullptr);
    for (size_t i = 0; i < c.perTick.size(); ++i) {
      // One frame is one tick of the tree.
      world.Frames(1);
      EXPECT_EQ(tree->ExecutionStatus(), c.perTick[i]) << "tick " << i + 1;
    }
    if (c.watched) {
      auto* leaf = TaskWithId<Scripted>(tree, c.watched);
      ASSERT_NE(leaf, nullptr);
      EXPECT_EQ(leaf->starts, c.watchedStarts);
      EXPECT_EQ(leaf->ends, c.watchedEnds);
    }
    // Removes the tree before the next case replaces the asset, and keeps it from ticking along
    // with later cases.
    engine::Object::DestroyImmediate(tree->gameObject());
  }
  // Checked once for the whole table, so even the decorator without a child has to fail without an
  // error in the log.
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// Like Leaf, but registered as a conditional, the kind of task a composite's abort setting checks
// again.
std::string Cond(int id, const std::string& answers) {
  return R"({"type": "ScriptedCondition", "id": )" + std::to_string(id) + R"(, "fields": {"answers": [)" + answers + "]}}";
}
// The abort types as the cases use them: 0 none, 1 self, 2 lower priority, 3 both.
std::string Abort(const std::string& type, int abortType, const std::vector<std::string>& kids) {
  return Node(type, kids, R"({"abortType": )" + std::to_string(abortType) + "}");
}

// Ids: 1 the conditional, 2 the task after it, 3 the lower-priority task.
struct AbortCase {
  const char* name;
  std::string root;
  std::vector<TaskStatus> perTick;
  // The starts and ends of tasks 2 and 3; one start without an end means that the task is still
  // running after the last tick.
  int afterStarts, afterEnds, lowerStarts, lowerEnds;
};

// Checks which running task is interrupted when a conditional's answer changes after it has
// already been passed.
TEST_F(BehaviorRuntimeTest, ConditionalsInterruptRunningTasksAsTheirCompositeAborts) {
  // In the first case the conditional fails in ticks 1 and 2, so task 3 runs. In tick 3 it passes:
  // task 3 is ended and task 2 starts, giving 1 start and 0 ends for task 2 and 1 of each for task
  // 3. In the "both" case the conditional turns to failure in tick 2, which ends task 2 and lets
  // task 3 start in that same tick.
  const std::vector<AbortCase> cases = {
      {"lower priority: a branch that now passes takes over",
       Node("Selector", {Abort("Sequence", 2, {Cond(1, "1, 1, 2"), Leaf(2, "3")}), Leaf(3, "3")}), {R, R, R}, 1, 0, 1, 1},
      {"no abort: the running branch keeps running",
       Node("Selector", {Abort("Sequence", 0, {Cond(1, "1, 2"), Leaf(2, "3")}), Leaf(3, "3")}), {R, R, R}, 0, 0, 1, 0},
      {"self: a conditional that now fails ends its sequence",
       Abort("Sequence", 1, {Cond(1, "2, 1"), Leaf(2, "3")}), {R, F}, 1, 1, 0, 0},
      {"self does not reach lower priorities",
       Node("Selector", {Abort("Sequence", 1, {Cond(1, "1, 2"), Leaf(2, "3")}), Leaf(3, "3")}), {R, R}, 0, 0, 1, 0},
      {"both: the sequence interrupts itself too",
       Node("Selector", {Abort("Sequence", 3, {Cond(1, "2, 1"), Leaf(2, "3")}), Leaf(3, "3")}), {R, R}, 1, 1, 1, 0},
      {"a selector re-checks its failed conditional",
       Abort("Selector", 1, {Cond(1, "1, 2"), Leaf(2, "3")}), {R, S}, 1, 1, 0, 0},
  };
  for (const AbortCase& c : cases) {
    SCOPED_TRACE(c.name);
    BehaviorTree* tree = TreeFrom(Tree(c.root));
    for (size_t i = 0; i < c.perTick.size(); ++i) {
      world.Frames(1);
      EXPECT_EQ(tree->ExecutionStatus(), c.perTick[i]) << "tick " << i + 1;
    }
    auto* after = TaskWithId<Scripted>(tree, 2);
    EXPECT_EQ(after->starts, c.afterStarts);
    EXPECT_EQ(after->ends, c.afterEnds);
    // Two of the cases have no lower-priority task, so a missing id 3 is allowed here.
    if (auto* lower = TaskWithId<Scripted>(tree, 3)) {
      EXPECT_EQ(lower->starts, c.lowerStarts);
      EXPECT_EQ(lower->ends, c.lowerEnds);
    }
    engine::Object::DestroyImmediate(tree->gameObject());
  }
}

// Follows one leaf through a single run, a restart by hand and automatic restarts.
TEST_F(BehaviorRuntimeTest, AFinishedTreeStaysFinishedUnlessItRestarts) {
  BehaviorTree* tree = TreeFrom(Tree(Node("Sequence", {Leaf(1, "2")})));
  std::vector<TaskStatus> ended;
  tree->behaviorEnded.Add([&](BehaviorTree*, TaskStatus s) { ended.push_back(s); });
  // The leaf succeeds in the first frame; the other two show that a finished tree does not tick
  // on.
  world.Frames(3);
  auto* leaf = TaskWithId<Scripted>(tree, 1);
  EXPECT_EQ(leaf->starts, 1);
  EXPECT_EQ(leaf->completes, 1);
  EXPECT_EQ(ended, std::vector<TaskStatus>{S});
  EXPECT_EQ(tree->completedExecutions(), 1);

  tree->EnableBehavior();  // a finished tree starts again from the root
  world.Frames(1);
  EXPECT_EQ(leaf->starts, 2);

  tree->restartWhenComplete = true;
  tree->EnableBehavior();
  world.Frames(3);
  // Two starts so far and one more in each of the three frames, since the leaf finishes within its
  // tick.
  EXPECT_EQ(leaf->starts, 5);
  EXPECT_EQ(tree->ExecutionStatus(), R);  // restarting: the next tick runs the root again
}

// Contrasts the two ways of stopping: a pause leaves the running leaf open, while a disable closes
// it and makes the next enable begin at the root.
TEST_F(BehaviorRuntimeTest, PauseKeepsTheRunningTasksAndDisableEndsThem) {
  BehaviorTree* tree = TreeFrom(Tree(Node("Sequence", {Leaf(1, "2"), Leaf(2, "3")})));
  world.Frames(2);
  auto* first = TaskWithId<Scripted>(tree, 1);
  auto* running = TaskWithId<Scripted>(tree, 2);
  // The first leaf succeeds within tick 1 and the second starts in that same tick, so two frames
  // give it two updates.
  ASSERT_EQ(running->updates, 2);

  tree->DisableBehavior(true);
  EXPECT_TRUE(tree->IsPaused());
  EXPECT_EQ(running->pauses, 1);
  world.Frames(3);
  // Three frames passed without an update.
  EXPECT_EQ(running->updates, 2);
  EXPECT_EQ(running->ends, 0);
  tree->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(running->resumes, 1);
  EXPECT_EQ(running->starts, 1);  // resumed, not started again
  EXPECT_EQ(first->starts, 1);    // the sequence went on where it was
  EXPECT_EQ(running->updates, 3);

  tree->DisableBehavior();
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Inactive);
  EXPECT_EQ(running->ends, 1);
  EXPECT_EQ(running->completes, 1);
  // The completion hook also reaches a task that had ended long before the tree was stopped.
  EXPECT_EQ(first->completes, 1);
  world.Frames(2);
  // Still 3, as a disabled tree does not tick.
  EXPECT_EQ(running->updates, 3);
  tree->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(first->starts, 2);  // from the root again
  EXPECT_EQ(running->starts, 2);
}

// The stop comes from inside the tree's own tick, so the runtime must notice it before it moves on
// to the next child.
TEST_F(BehaviorRuntimeTest, ATaskThatStopsItsOwnTreeStopsItInThatTick) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "pause" : "disable");
    // The parallel starts leaf 1 first and then the sequence, so a task is already running when
    // the sequence's first child stops the tree. Leaf 2 shows whether the sequence went on
    // regardless.
    BehaviorTree* tree = TreeFrom(Tree(Node("Parallel", {Leaf(1, "3"), Node("Sequence", {
        std::string(R"({"type": "StopOwnTree", "fields": {"pause": )") + (pause ? "true" : "false") + "}}",
        Leaf(2, "2")})})));
    auto* running = TaskWithId<Scripted>(tree, 1);
    auto* after = TaskWithId<Scripted>(tree, 2);
    world.Frames(1);
    EXPECT_EQ(after->starts, 0);  // nothing after the stop ran in that tick
    // Ending the tree ends and completes the running leaf; pausing does neither.
    EXPECT_EQ(running->ends, pause ? 0 : 1);
    EXPECT_EQ(running->completes, pause ? 0 : 1);
    EXPECT_EQ(tree->IsPaused(), pause);
    // A paused tree still reports running; only an ended one is inactive.
    EXPECT_EQ(tree->ExecutionStatus(), pause ? R : TaskStatus::Inactive);
    world.Frames(1);
    // The one update came before the stop, and the second frame added none.
    EXPECT_EQ(running->updates, 1);
    if (pause) {
      tree->EnableBehavior();
      world.Frames(1);
      EXPECT_EQ(after->starts, 1);  // the sequence goes on after the pausing task, not through it again
      EXPECT_FALSE(tree->IsPaused());
      EXPECT_EQ(running->starts, 1);
    }
    engine::Object::DestroyImmediate(tree->gameObject());
  }
}

// Switching the component off acts like a pause or a disable, as pauseWhenDisabled says at that
// moment.
TEST_F(BehaviorRuntimeTest, TheComponentsSwitchPausesOrEndsTheTreeAsSet) {
  BehaviorTree* tree = TreeFrom(Tree(Leaf(1, "3")));
  auto* leaf = TaskWithId<Scripted>(tree, 1);
  world.Frames(1);
  tree->pauseWhenDisabled = true;
  tree->set_enabled(false);
  EXPECT_TRUE(tree->IsPaused());
  tree->set_enabled(true);
  world.Frames(1);
  // One start and one resume: the leaf was continued, not begun again.
  EXPECT_EQ(leaf->starts, 1);
  EXPECT_EQ(leaf->resumes, 1);

  tree->pauseWhenDisabled = false;
  tree->set_enabled(false);
  // With the setting off, the same switch ends the leaf.
  EXPECT_EQ(leaf->ends, 1);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Inactive);
  tree->EnableBehavior();  // also switches the component on
  EXPECT_TRUE(tree->enabled());
  world.Frames(1);
  EXPECT_EQ(leaf->starts, 2);
}

// A pause keeps tasks open, so destruction has to close them although the tree no longer ticks.
TEST_F(BehaviorRuntimeTest, ADestroyedTreeEndsItsPausedExecution) {
  BehaviorTree* tree = TreeFrom(Tree(Leaf(1, "3")));
  tree->pauseWhenDisabled = true;
  auto* leaf = TaskWithId<Scripted>(tree, 1);
  world.Frames(1);
  tree->set_enabled(false);
  ASSERT_TRUE(tree->IsPaused());
  EXPECT_EQ(leaf->ends, 0);
  // Called directly rather than by destroying the object, so that the leaf is still there for its
  // counters to be read.
  tree->OnDestroy();  // the engine's message as the object goes (the tasks go with it)
  EXPECT_EQ(leaf->ends, 1);
  EXPECT_EQ(leaf->completes, 1);
  EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Inactive);
}

// The wait has to leave the paused time out of its count.
TEST_F(BehaviorRuntimeTest, AWaitCountsGameTimeButNotThePause) {
  BehaviorTree* tree = TreeFrom(Tree(R"({"type": "Wait", "fields": {"waitTime": 1}})"));
  world.Seconds(0.5f);
  EXPECT_EQ(tree->ExecutionStatus(), R);
  tree->DisableBehavior(true);
  world.Seconds(2.f);
  tree->EnableBehavior();
  // 0.5 and 0.4 seconds make 0.9, still short of 1; counting the 2 paused seconds would have
  // finished the wait.
  world.Seconds(0.4f);
  EXPECT_EQ(tree->ExecutionStatus(), R);
  // Now 1.1 seconds have counted, so the wait is over.
  world.Seconds(0.2f);
  EXPECT_EQ(tree->ExecutionStatus(), S);
}

// After one frame the three leaves have answered, are running and have not started, which covers
// each state a message can meet.
TEST_F(BehaviorRuntimeTest, CollisionsReachOnlyTheRunningTasks) {
  BehaviorTree* tree = TreeFrom(Tree(Node("Sequence", {Leaf(1, "2"), Leaf(2, "3"), Leaf(3, "2")})));
  world.Frames(1);
  tree->OnCollisionEnter(engine::Collision{});
  EXPECT_EQ(TaskWithId<Scripted>(tree, 1)->collisions, 0);
  EXPECT_EQ(TaskWithId<Scripted>(tree, 2)->collisions, 1);
  EXPECT_EQ(TaskWithId<Scripted>(tree, 3)->collisions, 0);
  tree->DisableBehavior(true);
  tree->OnCollisionEnter(engine::Collision{});
  // Still 1: a paused tree does not pass the message on, even to the task it was running.
  EXPECT_EQ(TaskWithId<Scripted>(tree, 2)->collisions, 1);
}

TEST_F(BehaviorRuntimeTest, ACollisionReachesAConditionalThatARunningDecoratorRunsAgain) {
  // Between ticks the conditional is not running (it answered), its repeating parent is.
  BehaviorTree* tree = TreeFrom(Tree(Node("Sequence", {Node("UntilSuccess", {Cond(1, "1")}),
                                                      Node("Inverter", {Cond(2, "1")}), Leaf(3, "3")})));
  world.Frames(1);
  tree->OnCollisionEnter(engine::Collision{});
  // The decorator repeats until success and the conditional has failed, so the decorator is still
  // running and its child gets the message.
  EXPECT_EQ(TaskWithId<ScriptedCondition>(tree, 1)->collisions, 1);
  // The sequence has not reached the inverter yet.
  EXPECT_EQ(TaskWithId<ScriptedCondition>(tree, 2)->collisions, 0);
  // The new script has one entry, so the next update answers success whatever the update count.
  // The inverter then turns its conditional's failure into success, and the sequence reaches leaf
  // 3 in the same tick.
  TaskWithId<ScriptedCondition>(tree, 1)->answers = {2};
  world.Frames(1);
  // Past the repeat: the sequence waits on the running leaf; the inverter's conditional answered
  // and nothing runs it again.
  tree->OnCollisionEnter(engine::Collision{});
  // Unchanged from before: once its decorator has finished, the conditional gets no more messages.
  EXPECT_EQ(TaskWithId<ScriptedCondition>(tree, 1)->collisions, 1);
  EXPECT_EQ(TaskWithId<ScriptedCondition>(tree, 2)->collisions, 0);
  EXPECT_EQ(TaskWithId<Scripted>(tree, 3)->collisions, 1);
}

// Runs the same tree four times and changes one side of a binding between runs. The first task
// copies from a bound variable, the second from the plain value 9.
TEST_F(BehaviorRuntimeTest, SettingsBoundToTreeVariablesShareThemAndUnboundOnesKeepTheirOwn) {
  BehaviorTree* tree = TreeFrom(R"({"variables": [{"name": "In", "type": 0, "intValue": 4}],
    "root": {"type": "Sequence", "children": [
      {"type": "CopyInt", "id": 1, "fields": {"from": {"variable": "In"}, "to": {"variable": "Out"}}},
      {"type": "CopyInt", "id": 2, "fields": {"from": 9, "to": {"variable": "Own"}}}]}})");
  ASSERT_NE(tree->GetVariable("Out"), nullptr);  // made by the binding as the tree was built
  world.Frames(1);
  EXPECT_EQ(tree->GetVariable("Out")->GetInt(), 4);
  EXPECT_EQ(tree->GetVariable("Own")->GetInt(), 9);

  // The task reads the variable anew in each run, so setting it between runs is enough.
  tree->SetVariableValue("In", 6);
  tree->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(tree->GetVariable("Out")->GetInt(), 6);

  auto* copy = TaskWithId<CopyInt>(tree, 1);
  copy->from = SharedInt(11);  // a new variable of its own ends the binding
  EXPECT_FALSE(copy->from.IsBound());
  tree->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(tree->GetVariable("Out")->GetInt(), 11);
  // The value 11 belonged to the task's own setting, so the variable it used to be bound to keeps
  // 6.
  EXPECT_EQ(tree->GetVariable("In")->GetInt(), 6);

  tree->SetVariableValue("Out", 2.5f);  // another type replaces the variable: the setting writes its own value
  tree->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(tree->GetVariable("Out")->GetFloat(), 2.5f);
  // The copy still ran and wrote 11, but into the setting's own value; the float variable is left
  // as it was.
  EXPECT_EQ(copy->to.Value(), 11);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// A name that matches a variable of another type must not bind, as an int written through it would
// land in a bool.
TEST_F(BehaviorRuntimeTest, AVariableOfAnotherTypeIsNotBound) {
  engine::GameObject* go = world.Spawn("Agent");
  auto* tree = go->AddComponent<BehaviorTree>();
  tree->behaviorName = "Friend";
  tree->SetVariableValue("Count", true);
  auto* copy = tree->AddTask<CopyInt>();
  copy->from = SharedInt(3);
  // This only names the variable; the mismatch is looked for in the log after the first frame.
  copy->to.SetVariableName("Count");
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "variable 'Count' is a bool"));
  EXPECT_FALSE(copy->to.IsBound());
  // The copy went into the setting's own value, and the bool below keeps what it had.
  EXPECT_EQ(copy->to.Value(), 3);
  EXPECT_TRUE(tree->GetVariable("Count")->GetBool());
}

// The first task added without a parent becomes the root, and a later one without a parent goes
// under that root.
TEST_F(BehaviorRuntimeTest, TasksMadeInCodeFormATree) {
  auto* tree = world.Add<BehaviorTree>("Agent");
  auto* seq = tree->AddTask<engine::behavior::Sequence>();
  auto* a = tree->AddTask<Scripted>(seq);
  auto* b = tree->AddTask<Scripted>();  // under the root
  // The sequence runs a, which succeeds, and then b, whose failure becomes the tree's answer.
  b->answers = {1};
  world.Frames(1);
  EXPECT_EQ(tree->root(), seq);
  EXPECT_EQ(a->starts, 1);
  EXPECT_EQ(b->starts, 1);
  EXPECT_EQ(tree->ExecutionStatus(), F);
}

// Takes the whole path from file to run: a tree asset, a scene that refers to it and overrides a
// variable, and a reference between two tasks.
TEST_F(BehaviorRuntimeTest, ATreeFileLoadsThroughTheSceneAndRuns) {
  world.UseTempAssets();
  world.WriteAsset("behavior/Guard.tree.json", R"({"variables": [{"name": "Seen", "type": 0, "intValue": 5}],
    "root": {"type": "Sequence", "children": [
      {"type": "Scripted", "id": 1, "fields": {"answers": [3, 2]}},
      {"type": "CopyInt", "fields": {"from": {"variable": "Seen"}, "to": {"variable": "Copied"}}},
      {"type": "Linked", "id": 3, "fields": {"other": {"task": 1}}}]}})");
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Guard", "components": [{"id": 2, "type": "BehaviorTree",
    "fields": {"behaviorName": "Patrol", "tree": {"asset": "behavior/Guard.tree.json"},
               "variables": [{"name": "Seen", "type": 0, "intValue": 8}]}}]}]})");
  BehaviorTree* tree = BehaviorTree::Find(engine::GameObject::Find("Guard"), "Patrol");
  ASSERT_NE(tree, nullptr);
  // The sequence and its three children.
  ASSERT_EQ(tree->tasks().size(), 4u);
  world.Frames(1);
  EXPECT_EQ(tree->ExecutionStatus(), R);
  // The scripted task answers running and then success, so the copy and the linked task both run
  // in this second tick.
  world.Frames(1);
  EXPECT_EQ(tree->ExecutionStatus(), S);
  EXPECT_EQ(tree->GetVariable("Copied")->GetInt(), 8);  // the scene's value wins over the file's
  auto* linked = dynamic_cast<Linked*>(tree->FindTaskWithId(3));
  // The reference was written as a task id in the file and must lead to the task object of this
  // very tree.
  EXPECT_EQ(linked->other.get(), tree->FindTaskWithId(1));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// A copied object shares the asset with its original, but must not share tasks or variables.
TEST_F(BehaviorRuntimeTest, AnInstantiatedTreeBuildsTasksOfItsOwn) {
  world.UseTempAssets();
  world.WriteAsset("behavior/Loop.tree.json",
                   R"({"root": {"type": "Repeater", "fields": {"repeatForever": true}, "children": [
                       {"type": "CopyInt", "id": 2, "fields": {"from": {"variable": "In"}, "to": {"variable": "Out"}}}]}})");
  auto* asset = dynamic_cast<BehaviorTreeAsset*>(engine::AssetDatabase::Load("behavior/Loop.tree.json"));
  ASSERT_NE(asset, nullptr);
  BehaviorTree* original = world.Add<BehaviorTree>("Friend");
  original->behaviorName = "Follow";
  original->SetVariableValue("In", 1);
  original->SetAsset(asset);
  auto* copy = engine::Object::Instantiate(original->gameObject())->GetComponent<BehaviorTree>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->behaviorName, "Follow");
  // The repeater and its one child, built anew for the copy.
  ASSERT_EQ(copy->tasks().size(), 2u);
  EXPECT_NE(copy->FindTaskWithId(2), original->FindTaskWithId(2));
  // Changed on the copy alone, so different outputs after one frame show that the two trees read
  // separate variables.
  copy->SetVariableValue("In", 2);
  world.Frames(1);
  EXPECT_EQ(original->GetVariable("Out")->GetInt(), 1);  // each tree its own tasks and variables
  EXPECT_EQ(copy->GetVariable("Out")->GetInt(), 2);
}

// A tree text that cannot be used and a part of the message it must log.
struct BadFileCase {
  const char* name;
  std::string text;
  std::string logged;
};

TEST_F(BehaviorRuntimeTest, AnUnusableTreeFileIsLoggedAndTheTreeDoesNothing) {
  // The cases run from text that does not parse, through missing parts, to well-formed trees that
  // break a rule about types, child counts or variable names.
  const std::vector<BadFileCase> cases = {
      {"malformed JSON", R"({"root": {"type": "Sequence", )", "not a JSON object"},
      {"no root", R"({"variables": []})", "no 'root' task"},
      {"unknown task type", Tree(Node("Sequence", {R"({"type": "Teleport"})"})), "unknown task type 'Teleport'"},
      {"children on a leaf", Tree(Node("Scripted", {Leaf(1, "2")})), "takes no children"},
      {"two children on a decorator", Tree(Node("Inverter", {Leaf(1, "2"), Leaf(2, "2")})), "1 child at most"},
      {"a task without a type", Tree(Node("Sequence", {R"({"id": 4})"})), "has no type"},
      {"a variable declared twice", R"({"variables": [{"name": "A"}, {"name": "A"}], "root": {"type": "Idle"}})",
       "declared twice"},
  };
  world.UseTempAssets();
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Errors are counted per case, so those of the case before must go first.
    world.log().Clear();
    // The entry's index names the file, such as behavior/0.tree.json for the first. This needs c
    // to be a reference into the vector; the address of a copy would give no valid index.
    const std::string path = std::string("behavior/") + std::to_string(&c - cases.data()) + ".tree.json";
    world.WriteAsset(path, c.text);
    auto* asset = dynamic_cast<BehaviorTreeAsset*>(engine::AssetDatabase::Load(path));
    // The load still yields an asset; valid() is what tells that it cannot be used.
    ASSERT_NE(asset, nullptr);
    EXPECT_FALSE(asset->valid());
    EXPECT_EQ(world.log().Count(LogType::Error), 1);
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.logged)) << c.logged;
    EXPECT_TRUE(world.log().Contains(LogType::Error, path));
    auto* tree = world.Add<BehaviorTree>("Agent");
    tree->SetAsset(asset);
    world.Frames(2);
    EXPECT_EQ(tree->root(), nullptr);
    // Still the one error from loading: giving the asset to a tree and running two frames adds
    // none.
    EXPECT_EQ(world.log().Count(LogType::Error), 1);
  }
}

// Two kinds of bad reference: an id that no task has, and an id whose task is of the wrong type.
TEST_F(BehaviorRuntimeTest, AReferenceToAMissingTaskIsLoggedAndStaysEmpty) {
  BehaviorTree* tree = TreeFrom(Tree(Node("Sequence", {R"({"type": "Linked", "id": 1, "fields": {"other": {"task": 7}}})",
                                                       R"({"type": "Linked", "id": 2, "fields": {"other": {"task": 1}}})"})));
  world.Frames(1);
  EXPECT_EQ(dynamic_cast<Linked*>(tree->FindTaskWithId(1))->other.get(), nullptr);
  EXPECT_EQ(dynamic_cast<Linked*>(tree->FindTaskWithId(2))->other.get(), nullptr);  // task 1 is no Scripted
  // One error for each reference, and the tree still runs to success, so a bad link does not stop
  // it.
  EXPECT_EQ(world.log().Count(LogType::Error), 2);
  EXPECT_EQ(tree->ExecutionStatus(), S);
}

// Tree files name their tasks by these strings, so a name missing here would make such files
// unusable.
TEST_F(BehaviorRuntimeTest, TheRegistryKnowsTheStockTasksAndNamesTypes) {
  for (const char* name : {"Sequence", "Selector", "Parallel", "ParallelSelector", "Inverter", "Repeater",
                           "UntilFailure", "UntilSuccess", "ReturnSuccess", "ReturnFailure", "Wait", "Idle", "Follow",
                           "Evade", "CanSeeObject", "SetTrigger"})
    EXPECT_NE(TaskRegistry::Find(name), nullptr) << name;
  // An unknown name gives null rather than some default task.
  EXPECT_EQ(TaskRegistry::Create("Nothing"), nullptr);
  Scripted s;
  // Found from the object's type alone; this task was made without the registry and belongs to no
  // tree.
  EXPECT_EQ(TaskRegistry::NameOf(s), "Scripted");
}

}  // namespace
