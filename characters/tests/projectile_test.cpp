// Projectiles and shot spawning over a small scene: releases by range and lifetime, one report per
// victim, the own layer passing, the hit effect's life, the ammunition count, a fast bullet against
// the thinnest wall, the pool going with its spawner and the finisher roll.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "characters/combat/Cooldown.h"
#include "characters/projectiles/DistanceLimitedProjectile.h"
#include "characters/projectiles/MonsterShotSpawner.h"
#include "characters/projectiles/ProjectileImpact.h"
#include "characters_fixture.h"
#include "core/CoreTypes.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "receivers.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::LayerMask;
using engine::Vector3;

// Fires pooled projectiles from a shooter at the origin along +x and checks their flight, hits,
// ammunition and cleanup. Prefabs written as JSON are found through a GUID table; Shot() describes
// a shot, Spawner() builds the pool for it, and PerformAttack() launches from the muzzle at x =
// 0.5. Some tests let physics carry the projectile into a wall, while others pass a hand-made
// contact to OnCollisionEnter. Hits on victims land in the shared HeardLog, which SetUp clears,
// and launched attacks are counted by CountingListener.
constexpr const char* kBulletPrefab = R"({"objects": [{"id": 1, "name": "Bullet", "components": [
  {"id": 2, "type": "SphereCollider", "fields": {"radius": 0.05}},
  {"id": 3, "type": "Rigidbody", "fields": {"useGravity": false, "collisionDetectionMode": 1}},
  {"id": 4, "type": "DistanceLimitedProjectile", "fields": {"hitEffectOffset": 0.1,
     "hitEffectPrefab": {"asset": "prefabs/HitEffect.prefab"}}}]}]})";
// Differs from the bullet in its last component: ProjectileImpact reads the shot's range as
// seconds and shows an impact object, here the same effect prefab that the bullet uses.
constexpr const char* kRocketPrefab = R"({"objects": [{"id": 1, "name": "Rocket", "components": [
  {"id": 2, "type": "SphereCollider", "fields": {"radius": 0.1}},
  {"id": 3, "type": "Rigidbody", "fields": {"useGravity": false, "collisionDetectionMode": 1}},
  {"id": 4, "type": "ProjectileImpact", "fields": {"impactPrefab": {"asset": "prefabs/HitEffect.prefab"}}}]}]})";
// Half a second without looping. The impact test relies on this length to find the rocket gone
// while its impact is still showing.
constexpr const char* kEffectPrefab = R"({"objects": [{"id": 1, "name": "HitEffect", "components": [
  {"id": 2, "type": "ParticleSystem", "fields": {"main": {"duration": 0.5, "loop": false}}}]}]})";

// Given to each spawner as its attack listener, so `attacks` counts the shots that really left and
// not the calls to PerformAttack().
class CountingListener : public engine::MonoBehaviour, public IAttackListener {
 public:
  void OnAttack(int) override { ++attacks; }
  int attacks = 0;
};

class ProjectileTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    RegisterCoreTypes();
    world.UseTempAssets();
    world.WriteAsset("prefabs/Bullet.prefab", kBulletPrefab);
    world.WriteAsset("prefabs/Rocket.prefab", kRocketPrefab);
    world.WriteAsset("prefabs/HitEffect.prefab", kEffectPrefab);
    // Maps the GUIDs that Shot() receives to the prefab files. A new projectile needs an entry
    // here as well as its prefab.
    world.WriteAsset("addressables.json",
                     R"({"entries": {"bullet-guid": "prefabs/Bullet.prefab", "rocket-guid": "prefabs/Rocket.prefab"}})");
    projectileLayer = LayerMask::NameToLayer("Projectile");
    enemy = LayerMask::NameToLayer("Enemy");
    shooter = world.Spawn("Shooter");
    // Turns the shooter's forward to +x, so that walls and victims can be placed by their x alone.
    shooter->transform()->set_rotation(engine::Quaternion::LookRotation(Vector3::right()));
    Vitals(shooter, Stats(100.f, 10.f));
    listener = shooter->AddComponent<CountingListener>();
    muzzle = world.Spawn("Muzzle")->transform();
    muzzle->SetParent(shooter->transform());
    // Set after parenting and in world space, so the shot starts at x = 0.5 whatever the shooter's
    // rotation. The log test expects this exact point in its message.
    muzzle->set_position(Vector3(0.5f, 0.f, 0.f));
    muzzle->set_rotation(shooter->transform()->rotation());
    // The log is a static shared by the tests in this program, so hits from an earlier test would
    // otherwise be counted here.
    HeardLog().clear();
  }

  // Range means units for the bullet and seconds for the rocket. With the default pool of one,
  // each launch reuses the same projectile, so a pointer taken before the shot stays the right
  // one.
  AttackDefinitionVariant* Shot(const char* guid, float speed, float range, int poolSize = 1) {
    auto* shot = engine::ScriptableObject::CreateInstance<AttackDefinitionVariant>();
    shot->projectilePrefab = engine::AssetReference(guid);
    shot->ProjectileSpeed = speed;
    shot->MaxDistance = range;
    shot->PoolSize = poolSize;
    // Equal bounds leave a damage roll no room to vary.
    shot->MinDamage = shot->MaxDamage = 10.f;
    return shot;
  }
  std::unique_ptr<MonsterShotSpawner> Spawner(AttackDefinitionVariant* shot) {
    // Each spawner gets a new Cooldown, so a shot from one never delays another.
    auto s = std::make_unique<MonsterShotSpawner>(nullptr, listener, shot, projectileLayer, LayerMask::GetMask("Enemy"),
                                                  std::make_shared<Cooldown>(), muzzle);
    world.Frames(1);  // the pool's first fill
    return s;
  }
  ProjectileMover* Projectile(MonsterShotSpawner& s) { return s.pool()->ItemAt(0); }
  // A thin box across the flight line at x.
  GameObject* Wall(const char* name, float x, int layer, float thickness = 0.2f) {
    // The centre is at x, so the near face lies half the thickness before it: a wall at 3 with the
    // default 0.2 is met at 2.9.
    GameObject* go = world.Spawn(name);
    go->set_layer(layer);
    go->transform()->set_position(Vector3(x, 0.f, 0.f));
    go->AddComponent<engine::BoxCollider>()->set_size(Vector3(thickness, 4.f, 4.f));
    return go;
  }
  // A wall on the enemy layer with health and a receiver that writes "damage" into HeardLog. It
  // gets no Rigidbody here; a test that needs one adds it.
  GameObject* Victim(float x) {
    GameObject* go = Wall("Victim", x, enemy);
    Vitals(go, Stats(100.f));
    go->AddComponent<RecordingDamageReceiver>();
    return go;
  }
  // A contact message from `other`, as the physics sends it.
  static engine::Collision ContactWith(GameObject* other) {
    engine::Collision c;
    c.collider_ = other->GetComponent<engine::Collider>();
    c.rigidbody_ = other->GetComponent<engine::Rigidbody>();
    engine::ContactPoint p;
    p.point_ = other->transform()->position();
    p.normal_ = -Vector3::right();
    c.SetContact(p);
    return c;
  }

  GameObject* shooter = nullptr;
  engine::Transform* muzzle = nullptr;
  CountingListener* listener = nullptr;
  int projectileLayer = 0, enemy = 0;
};

TEST_F(ProjectileTest, ABulletIsReleased005SecondsAfterItsFirstUpdatePastItsRange) {
  auto spawner = Spawner(Shot("bullet-guid", 20.f, 10.f));
  ProjectileMover* bullet = Projectile(*spawner);
  ASSERT_NE(bullet, nullptr);
  EXPECT_FALSE(bullet->gameObject()->activeSelf());  // pooled bullets start inactive
  spawner->PerformAttack(shooter);
  ASSERT_TRUE(bullet->gameObject()->activeSelf());
  EXPECT_EQ(bullet->gameObject()->layer(), projectileLayer);
  EXPECT_EQ(bullet->direction(), shooter->transform()->forward());
  EXPECT_TRUE(bullet->hasHitSink());  // the spawner hears this flight's hits
  // The cap keeps a bullet that never moves from hanging the test; the assertion after the loop
  // then fails instead. At 20 units per second, 10 units take about half a second.
  int frames = 0;
  while (bullet->travelled() <= 10.f && frames++ < 200) world.Frames(1);
  ASSERT_GT(bullet->travelled(), 10.f);
  // Brackets the 0.05 s delay: still active after 0.02 s, released after 0.07 s in all.
  world.Seconds(0.02f);
  EXPECT_TRUE(bullet->gameObject()->activeSelf());
  world.Seconds(0.05f);
  EXPECT_FALSE(bullet->gameObject()->activeSelf());
  EXPECT_EQ(bullet->Hit.count(), 0u);  // listeners go at every release
  EXPECT_FALSE(bullet->hasHitSink());   // and so does the spawner
  EXPECT_TRUE(engine::IsAlive(bullet));  // back in the pool, not destroyed
  EXPECT_EQ(listener->attacks, 1);
}

TEST_F(ProjectileTest, AnImpactProjectileLivesItsRangeInSecondsOrEndsAtItsFirstContact) {
  auto spawner = Spawner(Shot("rocket-guid", 5.f, 3.f));
  auto* rocket = static_cast<ProjectileImpact*>(Projectile(*spawner));
  ASSERT_NE(rocket, nullptr);
  spawner->PerformAttack(shooter);
  // At speed 5 the rocket has gone about 14.5 units by now, far beyond 3, so its range can't be a
  // distance. It must be active at 2.9 s and gone at 3.1 s.
  world.Seconds(2.9f);
  EXPECT_TRUE(rocket->gameObject()->activeSelf());
  world.Seconds(0.2f);
  EXPECT_FALSE(rocket->gameObject()->activeSelf());

  Wall("Wall", 3.f, LayerMask::NameToLayer("Wall"));
  spawner->PerformAttack(shooter);
  // The near face is at 2.9 and the rocket's radius is 0.1, so it flies 2.3 units from the muzzle,
  // or 0.46 s. The impact then lasts until about 0.96 s, and 0.7 s falls between the two.
  world.Seconds(0.7f);  // the hit comes after about 0.5 s; the impact shows for its particles' 0.5 s
  EXPECT_FALSE(rocket->gameObject()->activeSelf());
  ASSERT_NE(rocket->impact(), nullptr);
  EXPECT_TRUE(rocket->impact()->activeSelf());
  EXPECT_LT(rocket->impact()->transform()->position().x, 3.f);
}

TEST_F(ProjectileTest, EachVictimIsReportedOnceAndItsSecondContactIsAPlainImpact) {
  auto spawner = Spawner(Shot("bullet-guid", 20.f, 50.f));
  auto* bullet = static_cast<DistanceLimitedProjectile*>(Projectile(*spawner));
  // At 30 the victim is 1.5 s of flight away and no frame is run, so the two contacts sent by hand
  // are the only ones.
  GameObject* victim = Victim(30.f);
  victim->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
  spawner->PerformAttack(shooter);
  bullet->OnCollisionEnter(ContactWith(victim));
  EXPECT_EQ(HeardNames(), std::vector<std::string>{"damage"});
  // The source is the shooter, not the bullet, so a receiver knows who attacked it.
  EXPECT_EQ(HeardLog()[0].source, shooter);
  EXPECT_TRUE(bullet->gameObject()->activeSelf());  // a victim's body does not stop it
  EXPECT_FALSE(bullet->hitEffect()->activeSelf());
  // The same victim again in the same flight: no second report, but the contact now shows the hit
  // effect as a wall would.
  bullet->OnCollisionEnter(ContactWith(victim));
  EXPECT_EQ(HeardLog().size(), 1u);
  EXPECT_TRUE(bullet->hitEffect()->activeSelf());  // the plain impact
}

TEST_F(ProjectileTest, AContactOnTheProjectilesOwnLayerPassesWithoutAnyEffect) {
  auto spawner = Spawner(Shot("bullet-guid", 20.f, 50.f));
  auto* bullet = static_cast<DistanceLimitedProjectile*>(Projectile(*spawner));
  GameObject* other = Victim(30.f);
  // The object keeps its receiver and health; only its layer changes. The empty log and the
  // unchanged speed therefore come from the layer rule alone.
  other->set_layer(projectileLayer);
  spawner->PerformAttack(shooter);
  bullet->OnCollisionEnter(ContactWith(other));
  EXPECT_TRUE(HeardLog().empty());
  EXPECT_FALSE(bullet->hitEffect()->activeSelf());
  EXPECT_EQ(bullet->speed(), 20.f);
}

TEST_F(ProjectileTest, AWallsHitEffectIsHiddenAfterASecondUnlessTheBulletFliesAgain) {
  // The same hit is run twice. The effect outlives the bullet by about a second, and a new flight
  // within that time must keep the hiding from taking place.
  for (const bool relaunch : {false, true}) {
    SCOPED_TRACE(relaunch ? "launched again" : "left in the pool");
    auto spawner = Spawner(Shot("bullet-guid", 20.f, 50.f));
    auto* bullet = static_cast<DistanceLimitedProjectile*>(Projectile(*spawner));
    GameObject* wall = Wall("Wall", 3.f, LayerMask::NameToLayer("Wall"));
    spawner->PerformAttack(shooter);
    int frames = 0;
    while (!bullet->hitEffect()->activeSelf() && frames++ < 60) world.Frames(1);
    ASSERT_TRUE(bullet->hitEffect()->activeSelf());
    // The wall's near face is at 2.9 and the prefab's hitEffectOffset is 0.1, so the effect stands
    // at 2.8, in front of the surface.
    EXPECT_NEAR(bullet->hitEffect()->transform()->position().x, 2.9f - 0.1f, 0.05f);
    EXPECT_TRUE(HeardLog().empty());  // a wall is not a victim
    world.Seconds(0.1f);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    if (relaunch) {
      // Without the wall the second flight hits nothing, so an effect that is still visible at the
      // end belongs to the first hit.
      engine::Object::DestroyImmediate(wall);
      spawner->PerformAttack(shooter);
      ASSERT_TRUE(bullet->gameObject()->activeSelf());
    }
    // Now 1.1 s after the hit. A relaunched bullet needs 2.5 s for its range of 50, so it is still
    // in flight when the effect is checked.
    world.Seconds(1.f);
    EXPECT_EQ(bullet->hitEffect()->activeSelf(), relaunch);
    // Pool and wall both go before the next round, so its bullet meets only its own wall.
    spawner->Dispose();
    if (!relaunch) engine::Object::DestroyImmediate(wall);
    world.Frames(1);
  }
}

TEST_F(ProjectileTest, ShotsAreCountedOnTheAmountAndAnEmptyWeaponIsNotReady) {
  // A range of 1 and a pool of 3 keep a bullet available for each shot, so a refusal can't be due
  // to an empty pool.
  auto spawner = Spawner(Shot("bullet-guid", 20.f, 1.f, 3));
  std::vector<int> reports;
  auto report = [&](int n) { reports.push_back(n); };
  EXPECT_EQ(spawner->ammo()->max, -1);

  // Shots a frame apart: the cooldown is ready only after some time has passed.
  auto shoot = [&] {
    world.Frames(1);
    spawner->PerformAttack(shooter);
  };
  // SetAmmo() reports the amount at once. With -1 that is the only report, because firing doesn't
  // change an unlimited amount.
  spawner->SetAmmo(std::make_shared<ItemAmount>(-1), report);
  shoot();
  EXPECT_EQ(reports, std::vector<int>{-1});  // unlimited: reported once, never counted
  EXPECT_EQ(listener->attacks, 1);

  auto amount = std::make_shared<ItemAmount>(1);
  reports.clear();
  spawner->SetAmmo(amount, report);
  world.Frames(1);
  EXPECT_TRUE(spawner->IsReady());
  shoot();
  // The spawner works on the shared object itself, so whoever else holds this ItemAmount sees the
  // shot taken off it.
  EXPECT_EQ(amount->max, 0);  // counted on the slot's own amount
  EXPECT_EQ(reports, (std::vector<int>{1, 0}));
  world.Frames(1);
  EXPECT_FALSE(spawner->IsReady());
  shoot();
  shoot();
  EXPECT_EQ(reports, (std::vector<int>{1, 0}));  // the 0 is reported once
  // One unlimited shot and one counted shot. The two attempts on the empty amount never reach the
  // listener.
  EXPECT_EQ(listener->attacks, 2);

  // A null amount is turned away with an error in the log, and the amount already set stays in
  // use.
  spawner->SetAmmo(nullptr, report);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "SetAmmo: no amount"));
  EXPECT_EQ(spawner->ammo(), amount);
}

TEST_F(ProjectileTest, AnEmptyPoolShootsNothingAndTakesNoShot) {
  auto spawner = Spawner(Shot("bullet-guid", 20.f, 50.f, 1));
  auto amount = std::make_shared<ItemAmount>(5);
  spawner->SetAmmo(amount, {});
  spawner->PerformAttack(shooter);
  world.Frames(1);
  // The frame in between gives the cooldown time, so what holds this shot back is the pool: its
  // single bullet needs 2.5 s to fly 50 units. The count stays at 4 and the listener hears
  // nothing.
  spawner->PerformAttack(shooter);  // the one bullet is still flying
  EXPECT_EQ(amount->max, 4);
  EXPECT_EQ(listener->attacks, 1);
}

// A monster's shooting shows in the log by its first shot that leaves; refused shots and the later
// ones add no line.
TEST_F(ProjectileTest, AMonstersFirstShotThatLeavesIsLoggedOnce) {
  auto spawner = Spawner(Shot("bullet-guid", 20.f, 1.f, 1));
  auto shotsLogged = [&] {
    int n = 0;
    // Adds 1 for each log entry whose message holds the phrase, the comparison counting as 0 or 1.
    for (const auto& e : world.log().entries()) n += e.message.find("fires its first shot") != std::string::npos;
    return n;
  };
  world.log().Clear();
  spawner->SetAmmo(std::make_shared<ItemAmount>(0), {});
  world.Frames(1);
  // An amount of 0 refuses the shot, and the refusal must not use up the one-time log line.
  spawner->PerformAttack(shooter);  // nothing left to shoot
  EXPECT_EQ(shotsLogged(), 0);
  spawner->SetAmmo(std::make_shared<ItemAmount>(5), {});
  world.Frames(1);
  spawner->PerformAttack(shooter);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Log, "monster: Shooter fires its first shot from (0.50, 0.00, 0.00)"));
  // A range of 1 at speed 20 takes 0.05 s plus the 0.05 s release delay, so the pool's only bullet
  // is ready again.
  world.Seconds(0.5f);  // the bullet is back in the pool
  spawner->PerformAttack(shooter);
  EXPECT_EQ(spawner->shots(), 2);
  EXPECT_EQ(listener->attacks, 2);
  EXPECT_EQ(shotsLogged(), 1);
}

TEST_F(ProjectileTest, AFastBulletStopsAtTheThinnestWallAndReportsItsVictim) {
  struct Case {
    const char* name;
    bool victim;
  };
  for (const Case& c : {Case{"a thin wall shows the hit", false}, Case{"a thin victim is reported", true}}) {
    SCOPED_TRACE(c.name);
    HeardLog().clear();
    // From 0.5 the bullet would stand near 5.5, 10.5 and 15.5 after successive steps, never inside
    // a box at 12. Only a check along the path between steps can find the hit.
    auto spawner = Spawner(Shot("bullet-guid", 250.f, 100.f));  // 5 units per physics step
    auto* bullet = static_cast<DistanceLimitedProjectile*>(Projectile(*spawner));
    GameObject* wall = c.victim ? Victim(12.f) : Wall("Wall", 12.f, LayerMask::NameToLayer("Wall"));
    // Replaces the default 0.2 with a thousandth of a unit, so the near face is practically at 12
    // and the effect is expected at 11.9.
    wall->GetComponent<engine::BoxCollider>()->set_size(Vector3(0.001f, 4.f, 4.f));
    spawner->PerformAttack(shooter);
    // The hit comes after about 0.05 s. The remaining quarter of a second is well short of the
    // second after which the effect is hidden.
    world.Seconds(0.3f);
    EXPECT_EQ(HeardLog().size(), c.victim ? 1u : 0u);
    EXPECT_TRUE(bullet->hitEffect()->activeSelf());
    EXPECT_NEAR(bullet->hitEffect()->transform()->position().x, 12.f - 0.1f, 0.05f);
    spawner->Dispose();
    engine::Object::DestroyImmediate(wall);
    world.Frames(1);
  }
}

TEST_F(ProjectileTest, DisposingTheSpawnerReleasesItsPoolAndAFlyingBulletReportsToNobody) {
  auto spawner = Spawner(Shot("bullet-guid", 20.f, 50.f));
  auto* bullet = static_cast<DistanceLimitedProjectile*>(Projectile(*spawner));
  // A Ref turns false once its object is destroyed, which a raw pointer can't show. The checks
  // below depend on this.
  engine::Ref<DistanceLimitedProjectile> held(bullet);
  spawner->PerformAttack(shooter);
  spawner->Dispose();
  EXPECT_TRUE(spawner->pool()->released());
  EXPECT_EQ(spawner->pool()->Get(), nullptr);
  GameObject* victim = Victim(30.f);
  spawner.reset();
  // The bullet may still exist here although its spawner is gone. If so, a contact must neither
  // reach the dead spawner nor report damage.
  if (held) held->OnCollisionEnter(ContactWith(victim));
  EXPECT_TRUE(HeardLog().empty());
  // Destruction may wait for the frame to run, so the Ref is checked only after it.
  world.Frames(1);
  EXPECT_FALSE(held) << "a released pool's bullets go";
}

TEST_F(ProjectileTest, TheFinisherRollAnswersAtOrBelowTheThresholdByItsChance) {
  LevelledVitals* low = Vitals(Stats(100.f), "Low");
  // Leaves 20 of 100, exactly the threshold set below, so this also tests that "at" the threshold
  // counts.
  low->TakeDamage(80.f);
  LevelledVitals* high = Vitals(Stats(100.f), "High");
  // The option is static. It is reset here to start from off, and again at the end so that later
  // tests don't inherit it.
  FinisherOption::Reset();
  EXPECT_FALSE(PooledShotSpawner::RollFinisher(low));  // off
  // First the chance in percent, then the health threshold. At 100 the roll can't fail, so only
  // the threshold decides between low and high.
  PooledShotSpawner::SetFinisherOption(100.f, 20.f);
  EXPECT_TRUE(FinisherOption::Enabled);
  EXPECT_TRUE(PooledShotSpawner::RollFinisher(low));
  EXPECT_FALSE(PooledShotSpawner::RollFinisher(high));
  EXPECT_FALSE(PooledShotSpawner::RollFinisher(nullptr));
  PooledShotSpawner::SetFinisherOption(0.f, 20.f);
  // Repeated because one false answer could be luck; a chance of 0 must never succeed, even for a
  // target at the threshold.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(PooledShotSpawner::RollFinisher(low));
  FinisherOption::Reset();
}

}  // namespace
}  // namespace game::character_test
