// Grenade bodies and their attack asset: the blast's reach, cover and damage layers, one hit per
// victim, the bounce sounds and the one countdown, the marker, listeners that last one throw, the
// message-box throw, effects left free for a second, the fuse of an inactive body, the camera's event
// slot, the pool that may not grow, BodyExploded for every body and Apply for a destroyed victim.
#include <gtest/gtest.h>

#include <vector>

#include "characters/combat/DamageReceiverHub.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/tests/grenade_fixture.h"
#include "characters/tests/receivers.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// One call of VictimHit, kept in the order of arrival so that tests can compare victims, thrower
// and position after the blast.
struct Report {
  GameObject* owner;
  GameObject* victim;
  Vector3 position;
};

// Drives a single body directly, without the attack asset, so the fuse, marker and camera flag are
// chosen by each throw.
class GrenadeBlast : public GrenadeTest {
 protected:
  void SetUp() override {
    GrenadeTest::SetUp();
    owner = world.Spawn("Thrower");
    Vitals(owner, Stats(100.f));
    body = Body();
  }
  // Thrown from the origin, no velocity, no gravity, listening to its victims.
  void ThrowStill(bool showMarker = false, float fuse = 1.f) {
    body->GetComponent<engine::Rigidbody>()->set_useGravity(false);
    body->transform()->set_position(Vector3::zero());
    // Throw starts the fuse and the blast comes later, so the listener added after it still hears
    // this throw's victims. Calling this helper twice would add a second listener, which is why a
    // repeated throw in a test calls Throw itself.
    body->Throw(owner, Vector3::zero(), showMarker, fuse, nullptr, false);
    body->VictimHit.Add([this](GameObject* o, GameObject* v, const Vector3& p) { reports.push_back({o, v, p}); });
  }
  // Needs a Rigidbody on the object; things made with withBody false cannot be asked.
  static bool Pushed(GameObject* go) { return go->GetComponent<engine::Rigidbody>()->velocity().magnitude() > 0.f; }
  std::vector<GameObject*> Victims() const {
    std::vector<GameObject*> out;
    for (const Report& r : reports) out.push_back(r.victim);
    return out;
  }

  GameObject* owner = nullptr;
  GrenadeExplosive* body = nullptr;
  std::vector<Report> reports;
};

TEST_F(GrenadeBlast, ReachesColliders49UnitsAwayButNot51AndSkipsCoverAndReportsOnlyDamageLayers) {
  // Nearest points 49 and 51 units from the centre (radius-0.5 spheres).
  GameObject* near = Thing("Near", "Enemy", {49.5f, 0.f, 0.f});
  // Near, Far, Hidden and Crate lie in four different directions from the centre, so none of them
  // stands between the blast and another.
  GameObject* far = Thing("Far", "Enemy", {0.f, 0.f, 51.5f});
  GameObject* hidden = Thing("Hidden", "Enemy", {0.f, 0.f, -10.f});
  GameObject* wall = world.Spawn("CoverWall");
  wall->set_layer(engine::LayerMask::NameToLayer("Cover"));
  wall->transform()->set_position({0.f, 0.f, -5.f});
  // Centred at z -5 and one unit thick, the wall fills z -5.5 to -4.5 and reaches two units to
  // either side, which puts it across the straight line from the origin to Hidden at z -10.
  wall->AddComponent<engine::BoxCollider>()->set_size({4.f, 4.f, 1.f});
  GameObject* crate = Thing("Crate", "Default", {0.f, 0.f, 10.f});
  ThrowStill();
  world.Seconds(1.1f);

  EXPECT_TRUE(Pushed(near));
  EXPECT_FALSE(Pushed(far));
  EXPECT_FALSE(Pushed(hidden));
  EXPECT_TRUE(Pushed(crate));
  // The crate was pushed as well but is missing here: the push reaches the Default layer, the
  // report does not.
  ASSERT_EQ(Victims(), std::vector<GameObject*>{near});
  EXPECT_EQ(reports[0].owner, owner);
  EXPECT_EQ(reports[0].position, Vector3(49.5f, 0.f, 0.f));  // where it stood before the push
  EXPECT_FALSE(body->gameObject()->activeSelf());  // back in the pool
}

TEST_F(GrenadeBlast, ACharacterWhoseCollidersForwardThroughHubsIsHitOnce) {
  GameObject* character = Thing("Brute", "Enemy", {3.f, 0.f, 0.f});
  LevelledVitals* vitals = Vitals(character, Stats(100.f));
  character->AddComponent<HealthDamageReceiver>();
  character->AddComponent<RecordingDamageReceiver>()->label = "brute";
  // With the root's own sphere this makes four colliders in reach, at heights 0, 0, 1 and 2, and
  // the three added ones forward to the same character.
  for (int i = 0; i < 3; ++i) {
    GameObject* part = world.Spawn("Part" + std::to_string(i));
    part->set_layer(engine::LayerMask::NameToLayer("Enemy"));
    part->transform()->SetParent(character->transform());
    part->transform()->set_localPosition({0.f, float(i), 0.f});
    part->AddComponent<engine::SphereCollider>()->set_radius(0.3f);
    part->AddComponent<DamageReceiverHub>()->target = character;
  }
  ProjectileAttackDefinition* asset = Asset();
  HeardLog().clear();
  GrenadeExplosive* thrown = nullptr;
  ASSERT_TRUE(asset->Fire(owner, Vector3::zero(), engine::Quaternion::identity(), Vector3::zero(), 0, true));
  // Fire tells only whether a body was thrown, so the body is found as the active one in the pool.
  for (int i = 0; i < asset->pool()->size(); ++i)
    if (asset->pool()->ItemAt(i)->gameObject()->activeSelf()) thrown = asset->pool()->ItemAt(i);
  ASSERT_NE(thrown, nullptr);
  // Gravity would carry the body away from the origin during the fuse; without it the blast
  // happens where it was launched.
  thrown->GetComponent<engine::Rigidbody>()->set_useGravity(false);
  world.Seconds(ProjectileAttackDefinition::kFuseSeconds + 0.1f);
  EXPECT_EQ(HeardNames(), std::vector<std::string>{"brute"});
  // One hit of 10 leaves 90; a hit for each of the four colliders would have left 60.
  EXPECT_FLOAT_EQ(vitals->CurrentHealth(), 90.f);
}

TEST_F(GrenadeBlast, ThreeBouncesSoundThreeTimesAndStartTheCountdownOnceASecondAfterTheFirst) {
  // A four-second fuse leaves room for the countdown to start at 1 s and for a late second start
  // to show before the blast.
  ThrowStill(false, 4.f);
  const engine::Collision contact;
  // The contact is handed to the handler directly, so the number and times of the bounces do not
  // depend on a floor or on physics.
  body->OnCollisionEnter(contact);
  world.Seconds(0.5f);
  body->OnCollisionEnter(contact);
  body->OnCollisionEnter(contact);
  EXPECT_EQ(Plays(SoundId::GrenadeBouncing), 3);
  EXPECT_EQ(Plays(SoundId::GrenadeCountdown), 0);
  world.Seconds(0.55f);  // 1.05 s after the first bounce
  EXPECT_EQ(Plays(SoundId::GrenadeCountdown), 1);
  world.Seconds(2.f);
  // At 3.05 s the bounces made at 0.5 s would long have started countdowns of their own, at 1.5 s;
  // the count of one shows they did not.
  EXPECT_EQ(Plays(SoundId::GrenadeCountdown), 1);
  world.Seconds(1.f);  // the fuse
  // The waits add up to 4.05 s, just past the fuse: the blast stops the running countdown before
  // it could go on over the explosion.
  EXPECT_EQ(Stops(SoundId::GrenadeCountdown), 1);
  EXPECT_EQ(Plays(SoundId::GrenadeExplosion), 1);
  EXPECT_EQ(Plays(SoundId::ThrowGrenade), 1);
}

TEST_F(GrenadeBlast, AMarkedThrowShowsTheMarkerAtTheLaunchPointUntilTheBlastAndNeverCountsDown) {
  body->transform()->set_position({2.f, 3.f, 4.f});
  body->Throw(owner, Vector3(0.f, 0.f, 5.f), true, 2.f, nullptr, false);
  GameObject* marker = body->marker();
  ASSERT_NE(marker, nullptr);
  world.Seconds(0.5f);
  // A countdown from this bounce would be due at 1.5 s, before the two-second fuse ends, so the
  // zero count at the end does mean that a marked throw has none.
  body->OnCollisionEnter(engine::Collision{});
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(marker->transform()->position(), Vector3(2.f, 3.f, 4.f));  // it does not follow the body
  EXPECT_NE(body->transform()->position(), Vector3(2.f, 3.f, 4.f));
  world.Seconds(1.6f);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(Plays(SoundId::GrenadeCountdown), 0);
}

TEST_F(GrenadeBlast, AListenerHearsOneThrowOnlyWhileExplodedStaysUntilReplaced) {
  GameObject* target = Thing("Target", "Enemy", {2.f, 0.f, 0.f});
  int exploded = 0;
  body->Exploded = [&] { ++exploded; };
  ThrowStill();
  world.Seconds(1.1f);
  EXPECT_EQ(Victims(), std::vector<GameObject*>{target});
  // The blast leaves the event without listeners, whereas Exploded is a plain callback that stays
  // assigned.
  EXPECT_EQ(body->VictimHit.count(), 0u);
  EXPECT_EQ(exploded, 1);

  body->transform()->set_position(Vector3::zero());
  // Thrown directly so that no new listener is added; an unchanged report count then shows that
  // the first one was dropped.
  body->Throw(owner, Vector3::zero(), false, 1.f, nullptr, false);
  world.Seconds(1.1f);
  EXPECT_EQ(reports.size(), 1u);  // the first throw's listener is gone
  EXPECT_EQ(exploded, 2);         // the callback is kept
}

TEST_F(GrenadeBlast, AMessageBoxThrowExplodesInPlaceAfterThreeSecondsAndTakesTheBoxAlong) {
  GameObject* box = world.Spawn("MessageBox");
  body->transform()->set_position({1.f, 0.f, 1.f});
  body->GetComponent<engine::Rigidbody>()->set_useGravity(false);
  int exploded = 0;
  body->Exploded = [&] { ++exploded; };
  // The box is passed with the throw and goes inactive with the blast: still shown at 2.9 s, gone
  // at 3.1 s.
  body->Throw(owner, Vector3::zero(), false, 3.f, box, false);
  EXPECT_EQ(Focus()->GetTarget(CameraTargetGroupFocus::kEventSlot), nullptr);  // no camera focus
  world.Seconds(2.9f);
  EXPECT_TRUE(box->activeSelf());
  EXPECT_EQ(exploded, 0);
  world.Seconds(0.2f);
  EXPECT_EQ(exploded, 1);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_FALSE(body->gameObject()->activeSelf());
  EXPECT_EQ(body->explosionParticles->transform()->position(), Vector3(1.f, 0.f, 1.f));  // in place
}

TEST_F(GrenadeBlast, TheFuseRunsWhileTheBodyIsInactive) {
  int exploded = 0;
  body->Exploded = [&] { ++exploded; };
  ThrowStill(false, 2.f);
  // Deactivated right after the throw, so a fuse that hung on the body's own updates would never
  // run out.
  body->gameObject()->SetActive(false);
  world.Seconds(2.1f);
  EXPECT_EQ(exploded, 1);
}

TEST_F(GrenadeBlast, ParticlesAndSoundsAreFreeForASecondThenBackUnderTheBodyEvenInFlight) {
  engine::Transform* particles = body->explosionParticles->transform();
  engine::Transform* sounds = body->sounds()->transform();
  ThrowStill();
  // Just past the one-second fuse, with the effects loose for about 0.05 s of their second.
  world.Seconds(1.05f);
  EXPECT_EQ(particles->parent(), nullptr);
  EXPECT_EQ(sounds->parent(), nullptr);
  EXPECT_TRUE(body->explosionParticles->isPlaying());
  EXPECT_EQ(particles->localScale(), Vector3(0.75f, 0.75f, 0.75f));
  // Handed out again before the second is over: the effects come back during the new flight.
  body->Throw(owner, Vector3(0.f, 0.f, 1.f), false, 5.f, nullptr, false);
  // About 2.05 s after the first throw the effects' second is over, while the new five-second fuse
  // still runs, so they return to a flying body.
  world.Seconds(1.f);
  EXPECT_TRUE(body->gameObject()->activeSelf());
  EXPECT_EQ(particles->parent(), body->transform());
  EXPECT_EQ(sounds->parent(), body->transform());
}

TEST_F(GrenadeBlast, TheCameraEventSlotHoldsTheLatestGrenadeUntil7sAfterItsThrow) {
  GrenadeExplosive* second = Body();
  // The twenty-second fuses outlast the whole test, so the slot is emptied by time and not by a
  // blast.
  body->Throw(owner, Vector3::zero(), false, 20.f, nullptr, true);
  EXPECT_EQ(Focus()->GetTarget(CameraTargetGroupFocus::kEventSlot), body->transform());
  world.Seconds(3.f);
  second->Throw(owner, Vector3::zero(), false, 20.f, nullptr, true);
  EXPECT_EQ(Focus()->GetTarget(CameraTargetGroupFocus::kEventSlot), second->transform());
  world.Seconds(4.5f);  // 7.5 s after the first throw: the later release replaced its release
  EXPECT_EQ(Focus()->GetTarget(CameraTargetGroupFocus::kEventSlot), second->transform());
  // Now 10.5 s after the first throw and 7.5 s after the second, whose own release was due at 10
  // s.
  world.Seconds(3.f);
  EXPECT_EQ(Focus()->GetTarget(CameraTargetGroupFocus::kEventSlot), nullptr);
}

// Works through the attack asset and its pool; each test makes its own asset because the pool size
// is part of what it checks.
class GrenadeAsset : public GrenadeTest {
 protected:
  void SetUp() override {
    GrenadeTest::SetUp();
    owner = world.Spawn("Thrower");
    Vitals(owner, Stats(100.f));
  }
  GameObject* owner = nullptr;
};

TEST_F(GrenadeAsset, APoolOfTwoThatMayNotGrowRefusesAThirdThrowUntilABodyHasExploded) {
  ProjectileAttackDefinition* asset = Asset(2, false);
  const Vector3 up(0.f, 5.f, 0.f);
  EXPECT_TRUE(asset->Fire(owner, Vector3::zero(), engine::Quaternion::identity(), up, 0, false));
  // The gap makes the first body's fuse end ahead of the second's.
  world.Seconds(1.f);
  EXPECT_TRUE(asset->Fire(owner, Vector3::zero(), engine::Quaternion::identity(), up, 0, false));
  EXPECT_FALSE(asset->Fire(owner, Vector3::zero(), engine::Quaternion::identity(), up, 0, false));
  EXPECT_EQ(asset->pool()->size(), 2);
  // The refused third throw adds no throw sound and no body to the pool.
  EXPECT_EQ(Plays(SoundId::ThrowGrenade), 2);
  world.Seconds(5.1f);  // the first has exploded
  EXPECT_TRUE(asset->Fire(owner, Vector3::zero(), engine::Quaternion::identity(), up, 0, false));
  // The fourth throw took a body that had come back; the pool did not make a new one.
  EXPECT_EQ(asset->pool()->size(), 2);
}

TEST_F(GrenadeAsset, EveryBodyRaisesBodyExplodedAndBodiesTakeTheirLayerPlaceAndVelocity) {
  ProjectileAttackDefinition* asset = Asset(2, false);
  std::vector<ProjectileAttackDefinition*> heard;
  asset->BodyExploded.Add([&](ProjectileAttackDefinition* a) { heard.push_back(a); });
  const int layer = engine::LayerMask::NameToLayer("Projectile");
  ASSERT_TRUE(asset->PlaceAt(owner, {1.f, 2.f, 3.f}, layer));
  GrenadeExplosive* placed = asset->pool()->ItemAt(0);
  EXPECT_EQ(placed->gameObject()->layer(), layer);
  EXPECT_TRUE(placed->showMarker());
  EXPECT_EQ(placed->velocity(), Vector3::zero());
  EXPECT_TRUE(placed->marker()->activeSelf());
  // Two seconds between the throws keep the blasts apart, so the list can be checked after the
  // first and again after the second.
  world.Seconds(2.f);
  engine::GameObject* muzzle = world.Spawn("Muzzle");
  muzzle->transform()->set_position({0.f, 1.f, 0.f});
  ASSERT_TRUE(asset->FireFromMuzzle(owner, muzzle->transform(), {0.f, 3.f, 4.f}, layer));
  GrenadeExplosive* thrown = asset->pool()->ItemAt(1);
  EXPECT_FALSE(thrown->showMarker());
  // Read before any frame runs, so gravity has not yet changed the velocity; it equals the vector
  // passed in.
  EXPECT_EQ(thrown->velocity(), Vector3(0.f, 3.f, 4.f));
  world.Seconds(4.1f);
  EXPECT_EQ(heard, std::vector<ProjectileAttackDefinition*>{asset});
  world.Seconds(2.f);
  EXPECT_EQ(heard, (std::vector<ProjectileAttackDefinition*>{asset, asset}));
}

TEST_F(GrenadeAsset, ApplyDeliversTheRulesHitAndDoesNothingForADestroyedVictim) {
  ProjectileAttackDefinition* asset = Asset(1, false);
  GameObject* victim = Thing("Victim", "Enemy", {1.f, 0.f, 0.f});
  Vitals(victim, Stats(50.f));
  HeardLog().clear();
  victim->AddComponent<RecordingDamageReceiver>();
  // Called without a throw, so the hit is checked apart from the reach and cover of a blast.
  asset->Apply(owner, victim, Vector3::zero());
  ASSERT_EQ(HeardNames(), std::vector<std::string>{"damage"});
  EXPECT_EQ(HeardLog()[0].hit.AttackType, AttackType::Explosion);
  EXPECT_FLOAT_EQ(HeardLog()[0].hit.Amount, 10.f);

  // Gone by the time of the report: the handle the report would read tests null.
  engine::Ref<GameObject> gone = victim;
  engine::Object::Destroy(victim);
  // The frame lets the destruction finish, so that get() yields null for the calls below.
  world.Frames(1);
  HeardLog().clear();
  // The count is taken beforehand, so the comparison covers the two calls with a missing victim
  // and a missing thrower and not what was logged earlier.
  const int errors = world.log().Count(engine::LogType::Error);
  asset->Apply(owner, gone.get(), Vector3::zero());
  asset->Apply(gone.get(), owner, Vector3::zero());
  EXPECT_TRUE(HeardLog().empty());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), errors);
}

}  // namespace
}  // namespace game::character_test
