// Contacts: push-out, bounce, collision messages and what they report.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using engine::physics_test::PhysicsTest;

namespace {

// Keeps enters and exits in order as text, so a test can compare the whole history at once. Stays
// are just counted, since they repeat while the contact lasts.
struct CollisionLog : MonoBehaviour {
  std::vector<std::string> events;
  std::optional<Collision> firstEnter;
  int stays = 0;
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("enter " + c.gameObject()->name());
    // Later enters do not overwrite this copy, so references to it stay good while the test steps
    // on.
    if (!firstEnter) firstEnter = c;
  }
  void OnCollisionStay(const Collision&) override { ++stays; }
  void OnCollisionExit(const Collision& c) override {
    events.push_back("exit " + c.gameObject()->name());
    // Checked here, so each test in which a logged contact ends also proves that an exit carries
    // no contact points.
    EXPECT_EQ(c.contactCount(), 0);
  }
};

class Contacts : public PhysicsTest {
 protected:
  // A floor whose top face is at y = 0.5.
  BoxCollider* Floor(int layer = 0) {
    BoxCollider* floor = MakeBox("Floor", Vector3::zero(), Vector3(10, 1, 10), layer);
    floorLog = floor->gameObject()->AddComponent<CollisionLog>();
    return floor;
  }
  // With radius 0.5 the ball rests on the floor with its centre at y = 1. Each call points ballLog
  // at the new ball's log.
  Rigidbody* Ball(const Vector3& pos, float bounciness = 0.f, int layer = 0) {
    SphereCollider* s = MakeSphere("Ball", pos, 0.5f, layer);
    // A ball without bounciness gets no material at all, which combines as bounciness 0.
    if (bounciness > 0.f) {
      auto* m = ScriptableObject::CreateInstance<PhysicMaterial>();
      m->set_bounciness(bounciness);
      s->set_sharedMaterial(m);
    }
    ballLog = s->gameObject()->AddComponent<CollisionLog>();
    return s->gameObject()->AddComponent<Rigidbody>();
  }
  // Steps until the ball's first collision message, at most `limit` steps.
  bool StepUntilContact(int limit = 200) {
    // Ball() must have run, as ballLog is null until then. Stepping one at a time lets the caller
    // read the body right after the step that made contact. The default limit covers 4 seconds.
    for (int i = 0; i < limit && !ballLog->firstEnter; ++i) Steps(1);
    return ballLog->firstEnter.has_value();
  }

  CollisionLog* floorLog = nullptr;
  CollisionLog* ballLog = nullptr;
};

TEST_F(Contacts, SphereDroppingOntoABoxReportsPointNormalAndVelocity) {
  Floor();
  // Off centre in x and z, so a contact reported at the floor's middle instead of under the ball
  // would fail.
  Rigidbody* ball = Ball({1, 3, -2});
  ASSERT_TRUE(StepUntilContact());
  const Collision& hit = *ballLog->firstEnter;
  EXPECT_EQ(hit.gameObject()->name(), "Floor");
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_EQ(hit.transform(), hit.collider()->transform());
  ASSERT_EQ(hit.contactCount(), 1);
  const ContactPoint cp = hit.GetContact(0);
  EXPECT_NEAR(Vector3::Distance(cp.point(), Vector3(1, 0.5f, -2)), 0.f, 1e-3f) << cp.point().ToString();
  EXPECT_NEAR(Vector3::Distance(cp.normal(), Vector3::up()), 0.f, 1e-4f);  // from the floor to the ball
  EXPECT_EQ(cp.thisCollider()->name(), "Ball");
  EXPECT_EQ(cp.otherCollider()->name(), "Floor");
  EXPECT_EQ(hit.contacts().size(), 1u);
  // The centre falls from 3 to 1. With gravity near 9.8 that ends at about 6.3 m/s downwards, and
  // the other side's velocity minus the ball's own is then about +6.3.
  EXPECT_GT(hit.relativeVelocity().y, 5.f);  // the floor seen from the falling ball comes up
  EXPECT_NEAR(hit.relativeVelocity().x, 0.f, 1e-5f);

  // The floor hears the same contact from its side.
  ASSERT_TRUE(floorLog->firstEnter);
  const Collision& seen = *floorLog->firstEnter;
  EXPECT_EQ(seen.gameObject()->name(), "Ball");
  EXPECT_EQ(seen.rigidbody(), ball);
  EXPECT_NEAR(Vector3::Distance(seen.GetContact(0).normal(), Vector3::down()), 0.f, 1e-4f);
  EXPECT_NEAR(seen.relativeVelocity().y, -hit.relativeVelocity().y, 1e-5f);

  // Without bounciness it comes to rest on the floor, touching it every step.
  Steps(30);
  EXPECT_NEAR(ball->position().y, 1.f, 0.02f);
  EXPECT_NEAR(ball->velocity().y, 0.f, 0.25f);
  EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter Floor"});
  // Of the 30 steps, one may go without a stay message.
  EXPECT_GE(ballLog->stays, 29);

  // Lifted away: one exit on each side.
  ball->set_position(Vector3(1, 10, -2));
  ball->set_velocity(Vector3::zero());
  Steps(1);
  EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter Floor", "exit Floor"}));
  EXPECT_EQ(floorLog->events, (std::vector<std::string>{"enter Ball", "exit Ball"}));
}

struct BounceCase {
  const char* name;
  float bounciness;  // of both the ball and the floor
  float dropHeight;
  // Differs from bounciness where the approach is too slow to bounce.
  float kept;  // share of the approach speed going back up
};

class Bounce : public Contacts, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounce, GivesBackTheApproachSpeed) {
  const BounceCase& c = GetParam();
  BoxCollider* floor = Floor();
  Rigidbody* ball = Ball({0, c.dropHeight, 0}, c.bounciness);
  // Both sides share one material, so the default average gives back the case's own value: (0.8 +
  // 0.8) / 2 = 0.8. With the floor left bare it would be 0.4.
  floor->set_sharedMaterial(ball->GetComponent<Collider>()->sharedMaterial());
  ASSERT_TRUE(StepUntilContact());
  const float approach = ballLog->firstEnter->relativeVelocity().y;  // > 0: speed towards the floor
  // The contact step has already applied the bounce, so the velocity read here is the outgoing
  // one: an approach of 6 at 0.8 leaves 4.8.
  EXPECT_NEAR(ball->velocity().y, approach * c.kept, 1e-3f);
  EXPECT_GE(ball->position().y, 1.f - 1e-4f);  // never left inside the floor
  if (c.kept > 0.f) {
    // That is 0.2 s. Leaving at about 5 m/s, the ball rises roughly 0.8 above its resting height
    // of 1, well past the bound.
    Steps(10);
    EXPECT_GT(ball->position().y, 1.2f);  // up in the air again
  }
}

// The TooSlow ball falls just 0.15, from 1.15 to 1, and so arrives at about 1.7 m/s. The other
// cases fall 2 units and arrive well above the threshold.
INSTANTIATE_TEST_SUITE_P(Restitution, Bounce,
                         ::testing::Values(BounceCase{"None", 0.f, 3.f, 0.f}, BounceCase{"Most", 0.8f, 3.f, 0.8f},
                                           BounceCase{"Full", 1.f, 3.f, 1.f},
                                           // approach below the bounce threshold (2 m/s): no bounce
                                           BounceCase{"TooSlow", 0.8f, 1.15f, 0.f}),
                         [](const ::testing::TestParamInfo<BounceCase>& info) { return std::string(info.param.name); });

TEST_F(Contacts, MaterialsCombineByThePriorityRule) {
  auto* a = ScriptableObject::CreateInstance<PhysicMaterial>();
  auto* b = ScriptableObject::CreateInstance<PhysicMaterial>();
  a->set_bounciness(0.2f);
  b->set_bounciness(0.6f);
  // Both start with the average: (0.2 + 0.6) / 2 = 0.4. A null material counts as 0, hence (0.2 +
  // 0) / 2 = 0.1 on the next line.
  EXPECT_NEAR(PhysicMaterial::CombineBounciness(a, b), 0.4f, 1e-6f);
  EXPECT_NEAR(PhysicMaterial::CombineBounciness(a, nullptr), 0.1f, 1e-6f);
  // One side's Multiply outranks the other's average: 0.2 * 0.6 = 0.12.
  b->set_bounceCombine(PhysicMaterialCombine::Multiply);
  EXPECT_NEAR(PhysicMaterial::CombineBounciness(a, b), 0.12f, 1e-6f);
  // Maximum in turn outranks the Multiply still set on b, giving the larger of 0.2 and 0.6.
  a->set_bounceCombine(PhysicMaterialCombine::Maximum);
  EXPECT_NEAR(PhysicMaterial::CombineBounciness(a, b), 0.6f, 1e-6f);
  // Values above 1 are clamped, not refused; a refusal would leave 0.2.
  a->set_bounciness(3.f);
  EXPECT_EQ(a->bounciness(), 1.f);
}

TEST_F(Contacts, BoxAndCapsuleBodiesRestOnTheFloor) {
  Floor();
  GameObject* crate = Spawn("Crate", {3, 2, 0});
  crate->AddComponent<BoxCollider>();
  auto* crateBody = crate->AddComponent<Rigidbody>();
  // Rotation is frozen on both bodies so they cannot tip over, which would change the resting
  // heights.
  crateBody->set_constraints(RigidbodyConstraints::FreezeRotation);
  GameObject* hero = Spawn("Hero", {-3, 3, 0});
  auto* capsule = hero->AddComponent<CapsuleCollider>();
  // Raising the centre by 1 puts the capsule's foot at the object's own position, so the hero
  // rests at 0.5, the height of the top face itself.
  capsule->set_center(Vector3(0, 1, 0));
  auto* heroBody = hero->AddComponent<Rigidbody>();
  heroBody->set_constraints(RigidbodyConstraints::FreezeRotation);
  Steps(100);
  EXPECT_NEAR(crateBody->position().y, 1.f, 0.02f);  // half of 1 above the top face
  EXPECT_NEAR(heroBody->position().y, 0.5f, 0.02f);  // the capsule's foot on the face
}

TEST_F(Contacts, WalkingIntoAWallStopsAtItWithTheNormalFacingBack) {
  MakeBox("Wall", {0, 1, 5}, {10, 2, 1});  // face at z = 4.5
  GameObject* hero = Spawn("Hero", {0, 1, 0});
  hero->AddComponent<CapsuleCollider>();
  auto* log = hero->AddComponent<CollisionLog>();
  auto* rb = hero->AddComponent<Rigidbody>();
  rb->set_useGravity(false);
  rb->set_constraints(RigidbodyConstraints::FreezeRotation);
  // The velocity is set before every step because the wall takes it away. At 0.1 per step the hero
  // needs about 40 steps to cover the 4 units, then keeps pressing for the rest.
  for (int i = 0; i < 100; ++i) {
    rb->set_velocity(Vector3(0, 0, 5));
    Steps(1);
  }
  ASSERT_TRUE(log->firstEnter);
  // The hero faces +z and the wall's normal points to -z, so the ideal value is -1.
  EXPECT_LT(Vector3::Dot(log->firstEnter->GetContact(0).normal(), hero->transform()->forward()), -0.95f);
  EXPECT_NEAR(hero->transform()->position().z, 4.f, 0.02f);  // radius 0.5 from the face
  // A single enter shows that the contact holds while the hero presses on; losing and regaining it
  // would add more events.
  EXPECT_EQ(log->events, std::vector<std::string>{"enter Wall"});
}

TEST_F(Contacts, ChildColliderMessagesReachTheBodysObjectToo) {
  Floor();
  GameObject* body = Spawn("Body", {0, 3, 0});
  auto* bodyLog = body->AddComponent<CollisionLog>();
  body->AddComponent<Rigidbody>();
  GameObject* foot = Spawn("Foot", {0, 3, 0});
  // Parented before the collider is added, so the collider comes into being below the body. Both
  // objects stand at the same point.
  foot->transform()->SetParent(body->transform());
  foot->AddComponent<SphereCollider>();
  auto* footLog = foot->AddComponent<CollisionLog>();
  Steps(60);
  EXPECT_EQ(bodyLog->events, std::vector<std::string>{"enter Floor"});
  EXPECT_EQ(footLog->events, std::vector<std::string>{"enter Floor"});
  // The floor sees the body's object, not the child's.
  EXPECT_EQ(floorLog->events, std::vector<std::string>{"enter Body"});
}

TEST_F(Contacts, DynamicBodiesPushEachOtherApart) {
  Rigidbody* a = Ball({0, 0, 0});
  a->set_useGravity(false);
  // The radii add up to 1 and the centres are 0.6 apart, so the spheres overlap by 0.4. Shared
  // equally, the push moves them to -0.2 and 0.8: 1 apart, with the sum still 0.6.
  SphereCollider* other = MakeSphere("Other", {0.6f, 0, 0}, 0.5f);
  auto* b = other->gameObject()->AddComponent<Rigidbody>();
  b->set_useGravity(false);
  auto* otherLog = other->gameObject()->AddComponent<CollisionLog>();
  Steps(1);
  EXPECT_GE(b->position().x - a->position().x, 1.f - 1e-4f);
  EXPECT_NEAR(a->position().x + b->position().x, 0.6f, 1e-4f);  // equal masses share the push
  EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter Other"});
  EXPECT_EQ(otherLog->events, std::vector<std::string>{"enter Ball"});
}

TEST_F(Contacts, KinematicBodiesPushButStaticPairsStaySilent) {
  Floor();
  GameObject* pusher = Spawn("Pusher", {-3, 1.5f, 0});
  pusher->AddComponent<BoxCollider>();
  auto* kin = pusher->AddComponent<Rigidbody>();
  kin->set_isKinematic(true);
  Rigidbody* ball = Ball({-1.5f, 1.5f, 0});
  ball->set_useGravity(false);
  // The box face at x = -2.5 and the ball's near side at -2 leave a gap of 0.5, closed after about
  // five moves of 0.1. The remaining moves push the ball along.
  for (int i = 0; i < 20; ++i) {
    // The request is carried out by the following step, so the next target is built on a position
    // that has already moved.
    kin->MovePosition(kin->position() + Vector3(0.1f, 0, 0));
    Steps(1);
  }
  // Half the box plus the ball's radius is 1, the least distance between centres without overlap.
  EXPECT_GE(ball->position().x - kin->position().x, 1.f - 0.02f);  // kept ahead of the pusher
  EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter Pusher"});
  // The kinematic box slides along the floor (kinematic against static): no messages there.
  EXPECT_EQ(floorLog->events.size(), 0u);
}

TEST_F(Contacts, IgnoredLayersPassThrough) {
  Physics::IgnoreLayerCollision(8, 9);
  // Asked in the opposite order to show that a pair is stored for both directions; the next line
  // shows that layer 8 still collides with itself.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  Floor(9);
  Rigidbody* ball = Ball({0, 2, 0}, 0.f, 8);
  Steps(60);
  // Well below the floor's underside at -0.5, so the ball has gone right through rather than sunk
  // in.
  EXPECT_LT(ball->position().y, -1.f);
  EXPECT_TRUE(ballLog->events.empty());
  // Layer 40 is out of range, and the call reports it as an error.
  Physics::IgnoreLayerCollision(8, 40);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "between 0 and 31"));
}

TEST_F(Contacts, CollisionRulesFromTheAssetsFolder) {
  world.UseTempAssets();
  LayerMask::SetLayerName(8, "Player");
  LayerMask::SetLayerName(9, "Enemy");
  LayerMask::SetLayerName(21, "Pickup");
  struct Case {
    const char* text;
    bool loads;
  };
  // In turn: an empty file, an object where the list belongs, an unknown layer, an unknown name in
  // the list and a missing list. In the fourth a known name precedes the unknown one, so a loader
  // that applied rules as it read them could leave half a rule behind.
  const Case bad[] = {{"", false},
                      {R"({"layerCollisions": {}})", false},
                      {R"({"layerCollisions": [{"layer": "Nowhere", "collidesOnlyWith": []}]})", false},
                      {R"({"layerCollisions": [{"layer": "Pickup", "collidesOnlyWith": ["Player", "Nowhere"]}]})", false},
                      {R"({"layerCollisions": [{"layer": "Pickup"}]})", false}};
  for (const Case& c : bad) {
    SCOPED_TRACE(c.text);
    world.WriteAsset("physics.json", c.text);
    EXPECT_FALSE(Physics::LoadLayerCollisions());
    // Pickup against Enemy is the pair that a partly applied Pickup rule would switch off.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(21, 9)) << "nothing changes";
  }
  EXPECT_FALSE(Physics::LoadLayerCollisions("missing.json"));
  // The list is exhaustive for its layer: Pickup keeps Player and loses all others checked below,
  // even itself and layer 0.
  world.WriteAsset("physics.json", R"({"layerCollisions": [{"layer": "Pickup", "collidesOnlyWith": ["Player"]}]})");
  ASSERT_TRUE(Physics::LoadLayerCollisions());
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(21, 8));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(21, 9));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(21, 21));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(21, 0));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9)) << "other layers keep their pairs";
  // The names were set through static calls and do not belong to the fixture, so they are put back
  // by hand.
  LayerMask::ResetLayerNames();
}

}  // namespace
