// The combat, movement, sound and level behaviour-tree tasks, each as a status table over its edge
// cases.
#include <string>
#include <vector>

#include "audio_fx/ObjectSoundsA.h"
#include "characters/IShotAttack.h"
#include "characters/PlayerController.h"
#include "characters/ai/IMovementAgent.h"
#include "characters/combat/IDeathListener.h"
#include "characters/doubles/CombatantDouble.h"
#include "characters/tasks/CombatTasks.h"
#include "characters/tasks/LevelTasks.h"
#include "characters/tasks/MovementTasks.h"
#include "characters/tasks/SoundTasks.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/behavior/BasicTasks.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/Composites.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

namespace game::character_test {
namespace {

using engine::BehaviorTree;
using engine::GameObject;
using engine::behavior::TaskStatus;
constexpr TaskStatus F = TaskStatus::Failure;
constexpr TaskStatus S = TaskStatus::Success;
constexpr TaskStatus R = TaskStatus::Running;

// A living (or dead) character with vitals, as the tasks read it.
class TestCombatant : public doubles::CombatantDouble {
 public:
  // Life is a plain flag, independent of health: a combatant can be dead at full health or alive
  // at 0. Tests that need both states to agree set them separately.
  bool IsAlive() const override { return alive; }
  // Looked up at each call, so vitals may be added before or after this component.
  LevelledVitals* Vitals() override { return GetComponent<LevelledVitals>(); }
  bool alive = true;
};

// Keeps the notices it receives in order, with killer and hit at the same index, and marks the
// combatant beside it as dead.
class RecordingDeath : public engine::MonoBehaviour, public IDeathListener {
 public:
  void OnKilled(GameObject* killer, const DamageInfo& hit) override {
    killers.push_back(killer);
    hits.push_back(hit);
    // The first notice already flips the flag. On an object with two listeners the second one must
    // still be told, so the sender may not check for life again between them.
    if (auto* c = GetComponent<TestCombatant>()) c->alive = false;
  }
  std::vector<GameObject*> killers;
  std::vector<DamageInfo> hits;
};

// The stun flag is the one thing that can be set. The movement calls do nothing, and the other
// questions answer false.
class TestAgent : public engine::MonoBehaviour, public IMovementAgent {
 public:
  bool IsStunned() const override { return stunned; }
  void SetCanMove(bool) override {}
  void StartPatrol(float, float) override {}
  void StopPatrol() override {}
  void Follow(engine::Transform*, float, float) override {}
  void ClearStun() override {}
  bool IsFollowing() const override { return false; }
  bool IsPatrolling() const override { return false; }
  void Stop() override {}
  bool IsMoving() const override { return false; }
  bool stunned = false;
};

class TestShooter : public engine::MonoBehaviour, public IShotAttack {
 public:
  int TargetMask() const override { return 0; }
  void FireSingleShot() override { ++shots; }
  void SetAttackFlags(bool) override {}
  int shots = 0;
};

class TasksTest : public CharacterTest {
 protected:
  // A tree on the object whose root is one task of that type.
  template <class T>
  T* TaskOn(GameObject* go, const std::string& treeName = "Tree") {
    auto* tree = go->AddComponent<BehaviorTree>();
    tree->behaviorName = treeName;
    // Keeps the tree from starting by itself when the world runs frames, so a task executes when a
    // test asks for it.
    tree->startWhenEnabled = false;
    return tree->AddTask<T>();
  }
  // One execution of the task's tree: its root's answer.
  static TaskStatus Run(engine::behavior::Task* task) {
    // Enabling starts a tree that is not running, and one tick then gives the root its turn. A
    // task left Running is continued with further ticks. To begin it again, the tests disable the
    // tree first.
    task->owner()->EnableBehavior();
    task->owner()->Tick();
    return task->status();
  }
  // A level manager with its monsters root and start area (its services are not under test).
  void LoadLevel() {
    // The refs tie the manager's fields to objects 3 and 4 of the same scene, so a test can find
    // those objects by name and compare them with what a task returns.
    world.LoadScene(R"({"objects": [
        {"id": 1, "name": "Level", "components": [{"id": 2, "type": "GameManager", "enabled": false,
          "fields": {"monstersRoot": {"ref": 3}, "startCollider": {"ref": 4}}}]},
        {"id": 3, "name": "Monsters"}, {"id": 4, "name": "StartArea"}]})");
  }
  // A sound set with one clip for the id (its sources are built as it wakes).
  static ObjectSoundsA* SoundSet(GameObject* go, SoundId id) {
    // Adding the component to an active object would wake it with no entries, and the clip added
    // afterwards would have no source.
    go->SetActive(false);
    auto* sounds = go->AddComponent<ObjectSoundsA>();
    SoundEntry e;
    e.Id = id;
    // The clip carries the id's own name, which is what the sound log is later searched for. Its
    // 44100 samples at 44100 per second make one second of mono sound.
    e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 44100, 1, 44100);
    sounds->entries().push_back(e);
    go->SetActive(true);
    return sounds;
  }
  GameObject* Character(float maxHealth, float health) {
    GameObject* go = world.Spawn("Character");
    LevelledVitals* v = Vitals(go, Stats(maxHealth));
    // Health is reached by damage from the maximum: 49.9 of 100 means 50.1 taken. The stats have
    // no resistance, so the full amount lands.
    v->TakeDamage(maxHealth - health);
    go->AddComponent<TestCombatant>();
    return go;
  }
};

TEST_F(TasksTest, CompareHealthPercentReadsWholePercentTruncated) {
  struct Case {
    float max, health;
    int op, value;
    TaskStatus status;
  };
  // With 49.9 of 100 the percentage is cut to 49, so it equals 49 and is less than 50. Rounding to
  // 50 would fail both rows. Operation 99 is paired with the value 0 to show that an unknown
  // operation fails whatever the numbers are.
  const Case cases[] = {
      {100, 50, 0, 50, F}, {100, 50, 1, 50, S}, {100, 50, 2, 50, S}, {100, 50, 3, 50, F},
      {100, 50, 4, 50, S}, {100, 50, 5, 50, F}, {100, 50, 5, 49, S}, {100, 50, 0, 51, S},
      {100, 49.9f, 2, 49, S}, {100, 49.9f, 0, 50, S},             // 49.9 of 100 is 49
      {100, 50, 6, 50, F}, {100, 50, -1, 50, F}, {100, 50, 99, 0, F},  // outside 0 to 5: never
      {0, 0, 2, 0, S}, {0, 0, 0, 1, S},                            // a maximum of 0 reads as 0 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.health << " of " << c.max << " op " << c.op << " value " << c.value);
    GameObject* go = Character(c.max, c.health);
    auto* task = TaskOn<CompareHealthPercentConditional>(go);
    // The cast lets -1, 6 and 99 reach the task as comparisons with no enumerator, which it must
    // answer with Failure.
    task->operation = static_cast<HealthComparison>(c.op);
    task->healthToCompare = engine::behavior::SharedInt(c.value);
    EXPECT_EQ(Run(task), c.status);
  }
  // Without a combatant the test fails; reset keeps the target.
  auto* bare = TaskOn<CompareHealthPercentConditional>(world.Spawn("Crate"));
  bare->operation = HealthComparison::GreaterThanOrEqual;
  EXPECT_EQ(Run(bare), F);
  GameObject* other = world.Spawn("Other");
  bare->target.Set(other);
  bare->healthToCompare = engine::behavior::SharedInt(7);
  // Before the reset both settings differ from their defaults, so the checks prove that the
  // operation and the value were restored while the target was left alone.
  bare->OnReset();
  EXPECT_EQ(bare->operation, HealthComparison::LessThan);
  EXPECT_EQ(bare->healthToCompare.Value(), 0);
  EXPECT_EQ(bare->target.get(), other);
}

TEST_F(TasksTest, DeadAndStunnedTests) {
  GameObject* living = Character(100, 100);
  GameObject* dead = Character(100, 0);
  // Taking the health to 0 does not clear the flag, and the flag is what this double answers with.
  dead->GetComponent<TestCombatant>()->alive = false;
  EXPECT_EQ(Run(TaskOn<IsCombatantDeadConditional>(living)), F);
  EXPECT_EQ(Run(TaskOn<IsCombatantDeadConditional>(dead)), S);
  EXPECT_EQ(Run(TaskOn<IsCombatantDeadConditional>(world.Spawn("Crate"))), F);

  struct Case {
    bool hasAgent, stunned, wait;
    TaskStatus status;
  };
  // Without waiting, the task answers at once: Success when stunned, Failure when not. With
  // waiting, a stun gives Running and no stun gives Success. A missing agent fails in both modes,
  // so a tree cannot hang on an object that has none.
  for (const Case& c : {Case{true, true, false, S}, Case{true, false, false, F}, Case{true, true, true, R},
                        Case{true, false, true, S}, Case{false, false, false, F}, Case{false, false, true, F}}) {
    SCOPED_TRACE(testing::Message() << c.hasAgent << c.stunned << c.wait);
    GameObject* go = world.Spawn("Monster");
    if (c.hasAgent) go->AddComponent<TestAgent>()->stunned = c.stunned;
    auto* task = TaskOn<IsStunnedConditional>(go);
    task->wait = c.wait;
    EXPECT_EQ(Run(task), c.status);
  }
  // Waiting out a stun: Running until it ends, then Success.
  GameObject* go = world.Spawn("Stunned");
  auto* agent = go->AddComponent<TestAgent>();
  agent->stunned = true;
  auto* task = TaskOn<IsStunnedConditional>(go);
  task->wait = true;
  EXPECT_EQ(Run(task), R);
  // A plain tick continues the same execution. The task has to read the agent again each time, or
  // it would miss the end of the stun.
  task->owner()->Tick();
  EXPECT_EQ(task->status(), R);
  agent->stunned = false;
  task->owner()->Tick();
  EXPECT_EQ(task->status(), S);
}

TEST_F(TasksTest, KillAllMonstersTellsTheLivingActiveOnesOnceWhateverTheirResistanceOrInvulnerability) {
  // Has to come before the level is loaded, while there is still no manager to find.
  EXPECT_EQ(Run(TaskOn<KillAllMonstersTask>(world.Spawn("ScriptWithoutManager"))), F);
  LoadLevel();
  GameObject* root = GameObject::Find("Monsters");
  ASSERT_NE(root, nullptr);

  // The last two fields are expectations: how many notices each listener gets, and the health left
  // afterwards.
  struct Monster {
    const char* name;
    float resistance;
    bool alive, active, invulnerable;
    int notices;
    float health;
  };
  // The rows separate being told from being hurt. Resistance 500 does not save a monster from
  // dropping to 0, and an invulnerable one keeps its 100 but still gets the notice. The dead and
  // inactive ones get neither, so their health stays at 100.
  const Monster monsters[] = {
      {"plain", 0, true, true, false, 1, 0},       {"resistant", 500, true, true, false, 1, 0},
      {"invulnerable", 0, true, true, true, 1, 100}, {"dead", 0, false, true, false, 0, 100},
      {"inactive", 0, true, false, false, 0, 100},
  };
  std::vector<GameObject*> made;
  for (const Monster& m : monsters) {
    GameObject* go = world.Spawn(m.name);
    go->transform()->SetParent(root->transform());
    Vitals(go, Stats(100.f, 0.f, m.resistance))->SetInvulnerable(m.invulnerable);
    go->AddComponent<TestCombatant>()->alive = m.alive;
    go->AddComponent<RecordingDeath>();
    go->AddComponent<RecordingDeath>();  // every listener is told
    // Deactivated last, once the object carries the same components as the others, so that
    // inactivity is the one thing setting it apart.
    if (!m.active) go->SetActive(false);
    made.push_back(go);
  }
  GameObject* script = world.Spawn("Script");
  EXPECT_EQ(Run(TaskOn<KillAllMonstersTask>(script)), S);
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(monsters[i].name);
    EXPECT_FLOAT_EQ(made[i]->GetComponent<LevelledVitals>()->CurrentHealth(), monsters[i].health);
    for (RecordingDeath* d : made[i]->GetComponents<RecordingDeath>()) {
      ASSERT_EQ(static_cast<int>(d->hits.size()), monsters[i].notices);
      if (monsters[i].notices == 0) continue;
      // The killer is the object that carries the tree, not the manager or the monsters' root.
      EXPECT_EQ(d->killers[0], script);
      EXPECT_EQ(d->hits[0].AttackType, 32);
      // The hit reports the full 100 even for the resistant and the invulnerable monster, whatever
      // was really taken from their health.
      EXPECT_FLOAT_EQ(d->hits[0].Amount, 100.f);
      EXPECT_FALSE(d->hits[0].IsCritical);
    }
  }
}

TEST_F(TasksTest, SingleShotFiresOnceOrFails) {
  GameObject* go = world.Spawn("Shooter");
  auto* shooter = go->AddComponent<TestShooter>();
  EXPECT_EQ(Run(TaskOn<SingleShotAttackTask>(go)), S);
  EXPECT_EQ(shooter->shots, 1);
  // An object with no shot attack gives Failure, so a tree can tell that nothing was fired.
  EXPECT_EQ(Run(TaskOn<SingleShotAttackTask>(world.Spawn("Crate"))), F);
}

TEST_F(TasksTest, CanMoveAskedForItsStateChangesNothingAndSwitchesOtherwise) {
  GameObject* go = world.Spawn("Agent");
  go->transform()->set_position({3.f, 0.f, 4.f});
  auto* agent = go->AddComponent<engine::AIPath>();
  // Differs from the agent's own position, so it shows whether the task has overwritten the
  // destination.
  agent->destination = {9.f, 0.f, 9.f};
  auto* task = TaskOn<AIPathCanMoveTask>(go);
  struct Step {
    bool canMove;
    bool before, after, search;
    engine::AIPath::AutoRepath repath;
    engine::Vector3 destination;
  };
  // The steps share one agent, so their order matters: each starts from the state the one before
  // left. Stopping moves the destination to the agent's own position, (3, 0, 4). Starting again
  // restores searching and repathing but not the old destination (9, 0, 9), so the agent stays put
  // until it is given a new one.
  const Step steps[] = {
      {true, true, true, true, engine::AIPath::AutoRepath::EveryNSeconds, {9.f, 0.f, 9.f}},  // already moving
      {false, true, false, false, engine::AIPath::AutoRepath::Never, {3.f, 0.f, 4.f}},
      {false, false, false, false, engine::AIPath::AutoRepath::Never, {3.f, 0.f, 4.f}},  // already still
      {true, false, true, true, engine::AIPath::AutoRepath::EveryNSeconds, {3.f, 0.f, 4.f}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.canMove);
    // Guards the chain: if an earlier step left the wrong state, the later expectations would mean
    // nothing.
    ASSERT_EQ(agent->canMove, s.before);
    task->canMove = engine::behavior::SharedBool(s.canMove);
    EXPECT_EQ(Run(task), S);
    EXPECT_EQ(agent->canMove, s.after);
    EXPECT_EQ(agent->canSearch, s.search);
    EXPECT_EQ(agent->autoRepath, s.repath);
    EXPECT_EQ(agent->destination, s.destination);
    // After a stop no path may be left over. For a moving agent the expression is false either
    // way, so nothing is asked about its path.
    EXPECT_FALSE(agent->hasPath() && !s.after);
  }
  // A moving agent left alone keeps a repath mode it had.
  EXPECT_EQ(Run(TaskOn<AIPathCanMoveTask>(world.Spawn("NoAgent"))), F);
  task->OnReset();
  EXPECT_FALSE(task->canMove.Value());
}

TEST_F(TasksTest, EvadeFailsAtOnceAgainstADeadTargetAndKeepsTheAgentsSpeed) {
  GameObject* pursuer = Character(100, 100);
  pursuer->transform()->set_position({1.f, 0.f, 0.f});
  GameObject* go = world.Spawn("Evader");
  auto* agent = go->AddComponent<engine::AIPath>();
  agent->maxSpeed = 2.5f;
  auto* task = TaskOn<EvadeAStarTask>(go);
  task->target.Set(pursuer);
  EXPECT_EQ(Run(task), R);
  EXPECT_FLOAT_EQ(agent->maxSpeed, 2.5f);  // the task's speed setting is not handed over
  // The target stands at x = 1. A destination more than 1 away from it rules out one that leads
  // onto the target.
  EXPECT_GT(engine::Vector3::Distance(agent->destination, pursuer->transform()->position()), 1.f);
  pursuer->GetComponent<TestCombatant>()->alive = false;
  // The task was left Running, so the tree is stopped first and the next run starts the task from
  // its beginning.
  task->owner()->DisableBehavior();
  // Placed on the evader itself, so a destination written by the failing run would show up in the
  // check below.
  agent->destination = go->transform()->position();
  EXPECT_EQ(Run(task), F);
  EXPECT_EQ(agent->destination, go->transform()->position());
  // An evaded object without a combatant: nothing to run from.
  task->target.Set(world.Spawn("Rock"));
  task->owner()->DisableBehavior();
  EXPECT_EQ(Run(task), F);
}

TEST_F(TasksTest, Play3DSoundByDefaultLoopsAtTheSourcesVolumeWithoutTheCheckFarAndStopsWhenCleared) {
  // The log is shared by the whole process, so sounds from earlier tests would spoil the counts.
  engine::SoundLog::Clear();
  GameObject* go = world.Spawn("Siren");
  ObjectSoundsA* sounds = SoundSet(go, SoundId::FireOnDoorsFloor);
  auto* task = TaskOn<Play3DSoundTask>(go);
  task->soundId = SoundId::FireOnDoorsFloor;
  EXPECT_EQ(Run(task), S);
  // Apart from the sound id the task is untouched, so these values are its defaults as they reach
  // the sound set.
  const SoundPlayOptions& o = sounds->sharedOptions();
  EXPECT_TRUE(o.Loop);
  EXPECT_FLOAT_EQ(o.Volume, 0.f);
  EXPECT_TRUE(o.DontCheckIfPlaying);
  EXPECT_TRUE(o.Maximize3D);
  EXPECT_FALSE(o.SwitchOff3D);
  EXPECT_FALSE(o.Fade);
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(SoundId::FireOnDoorsFloor)), 1);
  // Clearing the flag turns the same task into a stop, which still reports Success.
  task->play = false;
  EXPECT_EQ(Run(task), S);
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Stop, {}, SoundIdName(SoundId::FireOnDoorsFloor)), 1);
  // An object without a sound set has nothing to play, and the task fails.
  EXPECT_EQ(Run(TaskOn<Play3DSoundTask>(world.Spawn("Mute"))), F);
}

TEST_F(TasksTest, SetTriggerAndPlaySoundPlaysWithOrWithoutTheAnimator) {
  engine::SoundLog::Clear();
  GameObject* go = world.Spawn("Monster");
  SoundSet(go, SoundId::MonsterGrowl);
  auto* task = TaskOn<SetTriggerAndPlaySoundTask>(go);
  task->soundId = SoundId::MonsterGrowl;
  task->maximize3D = true;
  // The object has no Animator, so this trigger cannot be set. The task warns about it, still
  // plays the sound and reports Success.
  task->triggerName = engine::behavior::SharedString("Roar");
  EXPECT_EQ(Run(task), S);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "no Animator"));
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(SoundId::MonsterGrowl)), 1);
  EXPECT_TRUE(task->options().DontCheckIfPlaying);
  EXPECT_TRUE(task->options().Maximize3D);
  // Unlike the 3D sound task above, this one plays once unless told otherwise.
  EXPECT_FALSE(task->options().Loop);
  EXPECT_FLOAT_EQ(task->options().Volume, 0.f);
  EXPECT_EQ(Run(TaskOn<SetTriggerAndPlaySoundTask>(world.Spawn("Mute"))), F);
}

TEST_F(TasksTest, StopTreesAllExceptLeavesOnlyTheLevelScriptRunning) {
  struct Case {
    const char* what;
    bool allExcept, pause, enable;
    std::vector<BehaviorTreeId> names;
    TaskStatus status;
    // After the run: running, paused for the trees named LevelScript, LevelAmbience, RangedMonster
    // and the task's own tree ("Runner").
    std::vector<bool> running, paused;
  };
  // The names stay empty in the rows that stop all but one, so LevelScript survives without being
  // listed. There the runner is stopped by its own task. Disabling leaves the paused column false,
  // while pausing sets it. The third row stops just the named tree. With no names and no exception
  // there is nothing to act on, and the task fails.
  const Case cases[] = {
      {"all except, disable", true, false, false, {}, S, {true, false, false, false}, {false, false, false, false}},
      {"all except, pause", true, true, false, {}, S, {true, false, false, false}, {false, true, true, true}},
      {"named, disable", false, false, false, {BehaviorTreeId::LevelAmbience}, S, {true, false, true, true}, {false, false, false, false}},
      // The failing task ends its own tree's parallel root.
      {"no names", false, false, false, {}, F, {true, true, true, false}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = world.Spawn("Script");
    std::vector<BehaviorTree*> trees;
    for (const char* name : {"LevelScript", "LevelAmbience", "RangedMonster"}) {
      auto* t = go->AddComponent<BehaviorTree>();
      t->behaviorName = name;
      t->AddTask<engine::behavior::Idle>();
      trees.push_back(t);
    }
    auto* runner = go->AddComponent<BehaviorTree>();
    runner->behaviorName = "Runner";
    auto* both = runner->AddTask<engine::behavior::Parallel>();
    auto* task = runner->AddTask<StopBehaviorTreesTask>(both);
    runner->AddTask<engine::behavior::Idle>(both);  // keeps the runner running
    // Added last to match the fourth column of the expectations.
    trees.push_back(runner);
    // Started once all four exist, so the task meets every tree of the table already running.
    for (BehaviorTree* t : trees) t->EnableBehavior();
    task->allExcept = c.allExcept;
    task->pause = c.pause;
    task->enable = c.enable;
    task->treeNames = c.names;
    world.Frames(1);
    EXPECT_EQ(task->status(), c.status);
    for (size_t i = 0; i < trees.size(); ++i) {
      SCOPED_TRACE(trees[i]->BehaviorName());
      // A paused tree can still report Running, so this column also requires that it is not
      // paused.
      EXPECT_EQ(trees[i]->ExecutionStatus() == R && !trees[i]->IsPaused(), c.running[i]);
      EXPECT_EQ(trees[i]->IsPaused(), c.paused[i]);
    }
  }
  // Enable brings a stopped tree back; an id without a tree of its name is skipped.
  GameObject* go = world.Spawn("Enabler");
  auto* alarm = go->AddComponent<BehaviorTree>();
  alarm->behaviorName = "LevelAmbience";
  alarm->startWhenEnabled = false;
  alarm->AddTask<engine::behavior::Idle>();
  auto* task = TaskOn<StopBehaviorTreesTask>(go, "LevelScript");
  task->enable = true;
  // The id with no matching tree comes first, so the task has to skip it and go on to reach the
  // second.
  task->treeNames = {BehaviorTreeId::RangedMonster, BehaviorTreeId::LevelAmbience};
  EXPECT_EQ(Run(task), S);
  world.Frames(1);
  EXPECT_TRUE(alarm->IsRunning());
  task->OnReset();
  EXPECT_TRUE(task->treeNames.empty());
}

TEST_F(TasksTest, GettersAndTheSpawnerSwitch) {
  LoadLevel();
  GameObject* start = GameObject::Find("StartArea");
  auto* getStart = TaskOn<GetStartColliderTask>(world.Spawn("Script"));
  EXPECT_EQ(Run(getStart), S);
  EXPECT_EQ(getStart->result.get(), start);
  getStart->OnReset();
  // The reset drops the result, so a reused task does not hold on to an object from an earlier
  // run.
  EXPECT_EQ(getStart->result.get(), nullptr);

  auto* getPlayer = TaskOn<GetPlayerInstanceTask>(world.Spawn("Script"));
  // Filled beforehand so that the null below proves the task wrote its result. Finding no player
  // still counts as Success, so a tree has to check the value itself.
  getPlayer->result.Set(start);
  EXPECT_EQ(Run(getPlayer), S);
  EXPECT_EQ(getPlayer->result.get(), nullptr);  // no player in this level

  int heard = 0;
  // The listener writes to a local through a reference and is removed before the final run, which
  // then raises the event with nobody registered.
  const int id = GameEvents::DeactivateMonsterSpawners.Add([&heard] { ++heard; });
  EXPECT_EQ(Run(TaskOn<DeactivateNPCBadSpawnerTask>(world.Spawn("Script"))), S);
  EXPECT_EQ(heard, 1);
  GameEvents::DeactivateMonsterSpawners.Remove(id);
  EXPECT_EQ(Run(TaskOn<DeactivateNPCBadSpawnerTask>(world.Spawn("Script"))), S);  // nobody listening
}

TEST_F(TasksTest, CollisionLayerNeedsAContactOnItsMaskAndForgetsItAtItsEnd) {
  GameObject* go = world.Spawn("Plate");
  GameObject* player = world.Spawn("Player");
  player->set_layer(engine::LayerMask::NameToLayer("Player"));
  player->AddComponent<engine::SphereCollider>();
  GameObject* crate = world.Spawn("Crate");
  // The crate keeps the layer it spawned with, so its contact falls outside the player mask.
  auto* crateCollider = crate->AddComponent<engine::BoxCollider>();
  struct Case {
    const char* what;
    int mask;
    bool byPlayer;
    TaskStatus status;
  };
  const Case cases[] = {
      {"empty mask", 0, true, F},
      {"the player's layer", engine::LayerMask::GetMask("Player"), true, S},
      {"another layer's contact", engine::LayerMask::GetMask("Player"), false, F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new task for each case, so no contact is carried over from the row before.
    auto* task = TaskOn<CollisionLayerConditional>(go);
    task->layerMask = c.mask;
    engine::Collision hit;
    hit.collider_ = c.byPlayer ? player->GetComponent<engine::Collider>() : static_cast<engine::Collider*>(crateCollider);
    // The contact is delivered by hand, before the tree starts. The task must remember it until it
    // is next executed.
    task->OnCollisionEnter(hit);
    EXPECT_EQ(Run(task), c.status);
    EXPECT_FALSE(task->collided());  // ended
    // With no new contact the second run fails, even in the row that has just succeeded. One
    // collision therefore answers one execution.
    EXPECT_EQ(Run(task), F);
  }
}

TEST_F(TasksTest, DisableCollidersRetargetedDisablesBothObjects) {
  GameObject* first = world.Spawn("Barrier");
  auto* a = first->AddComponent<engine::BoxCollider>();
  GameObject* child = world.Spawn("Post");
  child->transform()->SetParent(first->transform());
  auto* b = child->AddComponent<engine::BoxCollider>();
  GameObject* hidden = world.Spawn("Hidden");
  hidden->transform()->SetParent(first->transform());
  auto* h = hidden->AddComponent<engine::BoxCollider>();
  // An inactive child is passed over: its collider stays enabled and is not counted in the list.
  hidden->SetActive(false);
  GameObject* second = world.Spawn("Gate");
  auto* c = second->AddComponent<engine::BoxCollider>();

  auto* task = TaskOn<DisableCollidersTask>(world.Spawn("Script"));
  task->target.Set(first);
  EXPECT_EQ(Run(task), S);
  EXPECT_EQ(task->listed(), 3u);  // its own twice, the active child once
  EXPECT_FALSE(a->enabled());
  EXPECT_FALSE(b->enabled());
  EXPECT_TRUE(h->enabled());
  // Switched back on so that a later run can be seen to disable it again, although the target is
  // by then another object.
  a->set_enabled(true);
  task->target.Set(second);
  EXPECT_EQ(Run(task), S);
  // The gate's own collider is also entered twice, which takes the list from 3 to 5.
  EXPECT_EQ(task->listed(), 5u);
  EXPECT_FALSE(c->enabled());
  EXPECT_FALSE(a->enabled());  // the first target's colliders stay listed
  EXPECT_EQ(Run(task), S);
  EXPECT_EQ(task->listed(), 5u);  // the same target adds nothing
  task->OnReset();
  // The reset empties the list, which is how the task lets go of the colliders of earlier targets.
  EXPECT_EQ(task->listed(), 0u);
}

}  // namespace
}  // namespace game::character_test
