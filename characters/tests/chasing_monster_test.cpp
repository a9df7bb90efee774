/*
 * The tests call the chasing monsters' scan, lock, hurt and death hooks directly and read the
 * outcome from the chase target, the mover's destination, the manager's engaged list and a
 * recording animator. A chaser is assembled first, then activated and given one frame before its
 * hooks are called. Time moves just where a test advances the world, so anything timed or queued
 * shows up after Frames or Seconds. The last two tests cover the melee side: a bare attack fed
 * hits by hand, and a whole monster whose zone is found on a child object.
 */
#include <cmath>
// The chasing monsters' decisions (scan hooks, locks, stuns, alerts, level completion, the engaged
// list) and the melee attack's one victim per swing.
#include <string>
#include <vector>

#include "characters/ai/ChasingMeleeMonster.h"
#include "characters/ai/ChasingRangedMonster.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/projectiles/MeleeAttack.h"
#include "characters/tests/monster_fixture.h"
#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Debug.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::Vector3;

// Records what the monster asks of its animator.
class RecordingMonsterAnimator : public engine::MonoBehaviour, public IMonsterAnimator, public IAttackAnimator {
 public:
  // The whole sequence is kept, so a test can check both how often the mode was set and with which
  // value.
  void SetLocomotionMode(int mode) override { modes.push_back(mode); }
  void PlayAlert() override { ++alerts; }
  void PlayHit() override { ++hits; }
  // Knockback death, walk and idle leave no trace here, so no test in this file can tell whether
  // they were asked for.
  void PlayKnockbackDeath() override {}
  void PlayWalk() override {}
  void PlayIdle() override {}
  void PlayAttack() override { ++attacks; }
  std::vector<int> modes;
  // The counters are not reset within a test, so expectations add up: two hurts and one critical
  // hit read as 3 hits.
  int alerts = 0, hits = 0, attacks = 0;
};

class ChasingMonsterTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    // Level completion is acted on a frame after it is raised, through queued work, so the
    // dispatcher exists before any chaser does.
    MainThreadDispatcher::EnsureCreated();
    player = Target("Player", "Player");
    // The friend's layer is also one the monsters chase, which makes it a second valid target for
    // retargeting and locking. The wall's layer is not, so a scan that reports it must be ignored.
    friendly = Target("Friend", "Friend");
    wall = Target("Wall", "Wall");
  }

  struct Chaser {
    Monster m;
    ChasingRangedMonster* monster = nullptr;
    RecordingMonsterAnimator* animator = nullptr;
    TargetDetector* detector = nullptr;
  };
  Chaser MakeChaser(const std::string& name = "Chaser") {
    Chaser c;
    // The usual animator is left out so that the recording one added next is the one the monster
    // finds.
    c.m = Prepare(name, /*withAnimator=*/false);
    c.animator = c.m.go->AddComponent<RecordingMonsterAnimator>();
    c.detector = c.m.go->AddComponent<TargetDetector>();
    c.monster = c.m.go->AddComponent<ChasingRangedMonster>();
    // Set while the object is still waiting for activation, so the follower has the flag from its
    // first frame.
    c.m.follow->followEnabled = true;
    c.m.go->SetActive(true);
    world.Frames(1);
    return c;
  }
  GameObject* Target(const char* name, const char* layer) {
    GameObject* go = world.Spawn(name);
    go->set_layer(engine::LayerMask::NameToLayer(layer));
    // All three targets share this spot. Tests hand them to the hooks by pointer, and those that
    // depend on geometry place their own target.
    go->transform()->set_position({8.f, 0.f, 0.f});
    return go;
  }
  // Callers compare the whole list, so a duplicate entry fails a test just as a missing one does.
  std::vector<int> Engaged() const { return manager->engagedCharacters(); }

  GameObject* player = nullptr;
  GameObject* friendly = nullptr;
  GameObject* wall = nullptr;
};

TEST_F(ChasingMonsterTest, ScansOutsideTheTargetLayersChangeNothingButTheStartMarkerSendsItHome) {
  Chaser c = MakeChaser();
  c.monster->OnTargetNotInReach(wall);
  EXPECT_EQ(c.monster->chaseTarget.get(), nullptr);
  EXPECT_EQ(c.animator->alerts, 0);
  EXPECT_TRUE(Engaged().empty());
  // The destination has no target yet, which tells an ignored scan from a scan that saw nothing:
  // the latter sets the start marker, as checked below.
  EXPECT_EQ(c.m.mover->destination()->target.get(), nullptr);

  c.monster->OnTargetNotInReach(player);
  EXPECT_EQ(c.monster->chaseTarget.get(), player->transform());
  EXPECT_EQ(Engaged(), std::vector<int>{c.m.go->GetInstanceID()});
  c.monster->OnTargetNotInReach(nullptr);  // nothing seen: home
  EXPECT_EQ(c.monster->chaseTarget.get(), nullptr);
  EXPECT_TRUE(Engaged().empty());
  EXPECT_EQ(c.m.mover->destination()->target.get(), c.m.follow->startMarker());
}

TEST_F(ChasingMonsterTest, TheSameTargetAgainMakesNoCallAndTheEngagedListHoldsTheMonsterOnce) {
  Chaser c = MakeChaser();
  int sizeChanges = 0;
  // The handler captures a local by reference, so it is removed before the test returns. Otherwise
  // a later team size event would write to a dead variable.
  auto token = GameEvents::TeamSizeChanged.Add([&](int) { ++sizeChanges; });
  c.monster->OnTargetNotInReach(player);
  c.monster->OnTargetNotInReach(player);
  c.monster->OnTargetNotInReach(player);
  EXPECT_EQ(c.animator->alerts, 1);
  EXPECT_EQ(sizeChanges, 1);
  c.monster->OnTargetNotInReach(friendly);  // retargets: still listed once
  c.monster->OnTargetNotInReach(player);
  EXPECT_EQ(c.animator->alerts, 3);
  EXPECT_EQ(c.animator->modes, (std::vector<int>{0, 0, 0}));  // the chasing mode at each new target
  EXPECT_EQ(Engaged(), std::vector<int>{c.m.go->GetInstanceID()});
  EXPECT_EQ(sizeChanges, 1);
  c.monster->OnTargetNotInReach(nullptr);
  EXPECT_TRUE(Engaged().empty());
  // One event came from joining the list and one from leaving it. The two retargets in between
  // raised none.
  EXPECT_EQ(sizeChanges, 2);
  GameEvents::TeamSizeChanged.Remove(token);
}

TEST_F(ChasingMonsterTest, ALockedMonsterIgnoresEveryScanUntilReleased) {
  Chaser c = MakeChaser();
  // Locking sets the chase target and the destination by itself, with no scan before it. The three
  // scan results that follow (another target, nothing, a target in reach) must leave both as they
  // are.
  c.monster->LockTarget(friendly->transform());
  EXPECT_EQ(c.monster->chaseTarget.get(), friendly->transform());
  c.monster->OnTargetNotInReach(player);
  c.monster->OnTargetNotInReach(nullptr);
  c.monster->OnTargetInReach(player);
  EXPECT_EQ(c.monster->chaseTarget.get(), friendly->transform());
  EXPECT_EQ(c.m.mover->destination()->target.get(), friendly->transform());
  c.monster->ReleaseTarget();
  EXPECT_FALSE(c.monster->targetLocked);
  EXPECT_EQ(c.monster->chaseTarget.get(), nullptr);
  EXPECT_EQ(c.m.mover->destination()->target.get(), c.m.follow->startMarker());
}

TEST_F(ChasingMonsterTest, AStunnedMonsterNeitherScansAttacksTurnsNorSwitchesMode) {
  Chaser c = MakeChaser();
  // A target is taken before the stun to give a baseline of one alert and one engaged entry, and
  // both must be unchanged at the end.
  c.monster->OnTargetNotInReach(player);
  c.m.mover->StartStun();
  ASSERT_TRUE(c.m.follow->IsStunned());
  const auto rotation = c.m.go->transform()->rotation();
  c.monster->ScanTargets();
  c.monster->PerformAttack();
  c.monster->OnTargetNotInReach(friendly);
  c.monster->OnTargetNotInReach(nullptr);
  // Patrolling is asked for and the target is removed, so the patrol staying disabled shows the
  // stun holding back the mode switch. The target is cleared by direct assignment, which skips the
  // monster's own bookkeeping, so the engaged list still holds it.
  c.m.follow->patrolOnStart = true;
  c.monster->chaseTarget = nullptr;
  c.monster->UpdateMovementMode();
  world.Frames(10);
  EXPECT_EQ(c.m.go->transform()->rotation(), rotation);
  EXPECT_EQ(c.animator->attacks, 0);
  EXPECT_EQ(c.animator->alerts, 1);
  EXPECT_FALSE(c.m.mover->patrol()->enabled());
  EXPECT_EQ(Engaged(), std::vector<int>{c.m.go->GetInstanceID()});
}

TEST_F(ChasingMonsterTest, TheMonsterTurnsTowardATargetAboveItWithoutFlattening) {
  Chaser c = MakeChaser();
  GameObject* high = Target("High", "Player");
  high->transform()->set_position({0.f, 6.f, 6.f});
  c.monster->OnTargetNotInReach(high);
  // Standing still keeps the angle constant. From the origin the target lies 6 up and 6 ahead, so
  // facing it gives a forward y of about 0.71, while a flattened turn would give 0.
  c.m.agent->canMove = false;
  world.Seconds(2.f);
  EXPECT_GT(c.m.go->transform()->forward().y, 0.6f);
}

// The agent turns the monster flat along its path; while a target is chased the monster's own turn
// must win, or a target on a ledge above is never faced closely enough to shoot at.
TEST_F(ChasingMonsterTest, AMonsterWalkingTowardATargetAboveItFacesItAndTurnsFlatAgainWhenItStopsChasing) {
  Chaser c = MakeChaser();
  GameObject* high = Target("High", "Player");
  high->transform()->set_position({0.f, 4.f, 12.f});
  c.monster->LockTarget(high->transform());  // scans (which see nothing here) leave the chase alone
  world.Seconds(1.5f);
  const engine::Vector3 here = c.m.go->transform()->position();
  ASSERT_GT(here.z, 0.5f) << "the agent walks toward the target";
  // Taken from where the monster stands now, because walking closer steepens the angle. Even from
  // the origin a flat facing would score 12 / 12.65, about 0.95, so the 0.99 limit (roughly 8
  // degrees) demands a real upward turn.
  const engine::Vector3 toTarget = (high->transform()->position() - here).normalized();
  EXPECT_GT(engine::Vector3::Dot(c.m.go->transform()->forward(), toTarget), 0.99f);
  EXPECT_FALSE(c.m.agent->enableRotation);

  c.monster->ReleaseTarget();  // nothing seen: home, along a flat path
  world.Seconds(1.5f);
  EXPECT_TRUE(c.m.agent->enableRotation);
  EXPECT_LT(std::fabs(c.m.go->transform()->forward().y), 0.05f) << "the agent's turn is flat";
}

TEST_F(ChasingMonsterTest, TwoHurtsWithinFiveSecondsGiveTwoHitsAndOneAlertEndingFiveSecondsAfterTheFirst) {
  Chaser c = MakeChaser();
  c.detector->DetectionRadius = 10.f;
  // Makes 10 the current radius, so the end of the alert can be seen as a return to a known value.
  c.detector->ResetRange();
  c.monster->OnHurt();
  EXPECT_EQ(c.detector->currentRadius(), ChasingMonster::kAlertRadius);
  EXPECT_EQ(c.detector->currentAngle(), ChasingMonster::kAlertAngle);
  world.Seconds(3.f);
  c.monster->OnHurt();
  EXPECT_EQ(c.animator->hits, 2);
  // This is 5.1 seconds after the first hurt but 2.1 after the second. A timer restarted by the
  // second hurt would still be running here and end at 8.
  world.Seconds(2.1f);
  EXPECT_FALSE(c.monster->isAlert);
  EXPECT_EQ(c.detector->currentRadius(), 10.f);
  world.Seconds(3.f);
  EXPECT_EQ(c.detector->currentRadius(), 10.f);  // the second hurt did not extend it
  // A critical hit drops the target and also alerts.
  c.monster->OnTargetNotInReach(player);
  DamageInfo critical = Hit(1.f, true);
  c.monster->OnDamaged(nullptr, critical);
  EXPECT_EQ(c.monster->chaseTarget.get(), nullptr);
  EXPECT_EQ(c.animator->hits, 3);
}

TEST_F(ChasingMonsterTest, LevelCompletionSendsEveryChaserHomeForGood) {
  Chaser a = MakeChaser("A");
  Chaser b = MakeChaser("B");
  a.monster->OnTargetNotInReach(player);
  // A locked chaser is included because it ignores scans. Completion has to send it home despite
  // the lock.
  b.monster->LockTarget(player->transform());
  b.monster->OnTargetNotInReach(player);
  ASSERT_TRUE(a.monster->IsInvoking("ScanTargets"));
  GameEvents::LevelCompleted.Raise();
  EXPECT_EQ(a.m.mover->destination()->target.get(), player->transform());  // only queued so far
  world.Frames(1);
  for (Chaser* c : {&a, &b}) {
    EXPECT_FALSE(c->monster->IsInvoking("ScanTargets"));
    EXPECT_EQ(c->m.mover->destination()->target.get(), c->m.follow->startMarker());
  }
  EXPECT_TRUE(Engaged().empty());
}

TEST_F(ChasingMonsterTest, AMeleeSwingDamagesOnlyTheFirstVictimItsZonesReport) {
  auto* weapon = engine::ScriptableObject::CreateInstance<WeaponAttackDefinition>();
  // Equal bounds take the random roll out of the weapon's damage.
  weapon->MinDamage = weapon->MaxDamage = 10.f;
  weapon->AttackInterval = 500.f;
  GameObject* attacker = world.Spawn("Attacker");
  Vitals(attacker, Stats(100.f, 10.f));
  std::vector<LevelledVitals*> victims;
  std::vector<GameObject*> objects;
  for (const char* name : {"First", "Second"}) {
    GameObject* v = world.Spawn(name);
    victims.push_back(Vitals(v, Stats(100.f)));
    v->AddComponent<HealthDamageReceiver>();
    objects.push_back(v);
  }
  auto attack = std::make_shared<MeleeAttack>(nullptr, nullptr, weapon, std::make_shared<Cooldown>());
  attack->OnHitDetected(objects[0], {});  // unarmed: nothing
  EXPECT_EQ(victims[0]->CurrentHealth(), 100.f);
  attack->PerformAttack(attacker);
  EXPECT_TRUE(attack->armed());
  // This local keeps the listener alive until the test ends, so the null handle after Dispose
  // means the attack gave it up, not that its last owner went away.
  std::shared_ptr<IHitDetectionListener> zone = attack->hitListener().lock();
  ASSERT_NE(zone, nullptr);
  zone->OnHitDetected(objects[0], {});
  zone->OnHitDetected(objects[1], {});
  EXPECT_LT(victims[0]->CurrentHealth(), 100.f);
  EXPECT_EQ(victims[1]->CurrentHealth(), 100.f);
  // Within the cooldown a second swing does not arm.
  attack->PerformAttack(attacker);
  // No frame has run since the first swing, so none of the 500 interval has passed.
  EXPECT_FALSE(attack->armed());
  attack->Dispose();
  EXPECT_EQ(attack->hitListener().lock(), nullptr);
}

TEST_F(ChasingMonsterTest, AChasingMeleeMonsterTellsItsZonesAndSwitchesThemOffAtDeath) {
  Monster m = Prepare("Brute", /*withAnimator=*/false);
  auto* weapon = engine::ScriptableObject::CreateInstance<WeaponAttackDefinition>();
  weapon->AttackInterval = 500.f;
  weapon->AttackRange = 2.f;
  // The weapon must be in the stats before the monster is added and activated, since its attack
  // has been built by the end of the first frame.
  m.vitals->stats->Attack = weapon;
  GameObject* arm = world.Spawn("Arm");
  arm->transform()->SetParent(m.go->transform());
  auto* armCollider = arm->AddComponent<engine::SphereCollider>();
  armCollider->set_isTrigger(true);
  arm->AddComponent<MeleeHitZone>();
  auto* monster = m.go->AddComponent<ChasingMeleeMonster>();
  m.go->SetActive(true);
  world.Frames(1);
  ASSERT_NE(dynamic_cast<MeleeAttack*>(monster->attackBehaviour()), nullptr);
  ASSERT_EQ(monster->hitZones.zones().size(), 1u);
  // Death is reported directly and the vitals keep their health, so both switches below follow
  // from the notice alone.
  monster->OnKilled(player, Hit(1.f, false));
  EXPECT_FALSE(armCollider->enabled());
  EXPECT_FALSE(monster->enabled());
}

}  // namespace
}  // namespace game::character_test
