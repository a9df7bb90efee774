// Rigidbody integration: gravity, drag, force modes, constraints, kinematic bodies, explosions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using engine::physics_test::PhysicsTest;

namespace {

constexpr float kDt = 0.02f;

class Bodies : public PhysicsTest {
 protected:
  Rigidbody* Body(const Vector3& pos, bool gravity = false, float mass = 1.f) {
    GameObject* go = Spawn("Body", pos);
    go->AddComponent<SphereCollider>()->set_radius(0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->set_useGravity(gravity);
    rb->set_mass(mass);
    return rb;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(Bodies, GravityAcceleratesOncePerFixedStep) {
  Rigidbody* rb = Body({0, 100, 0}, true);
  Steps(10);
  // Velocity first, then position: y = 100 + g dt^2 (1 + 2 + ... + 10).
  EXPECT_NEAR(rb->velocity().y, -9.81f * kDt * 10, 1e-4f);
  EXPECT_NEAR(rb->position().y, 100.f - 9.81f * kDt * kDt * 55, 1e-3f);
  Physics::set_gravity(Vector3(0, 0, 0));
  const float y = rb->position().y;
  rb->set_velocity(Vector3::zero());
  Steps(3);
  EXPECT_EQ(rb->position().y, y);
}

TEST_F(Bodies, KinematicBodiesIgnoreGravityAndForcesButFollowMovePosition) {
  Rigidbody* rb = Body({0, 5, 0}, true);
  rb->set_isKinematic(true);
  rb->AddForce(Vector3(100, 0, 0), ForceMode::VelocityChange);
  Steps(5);
  EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
  EXPECT_EQ(rb->velocity(), Vector3::zero());
  rb->MovePosition(Vector3(1, 5, 0));
  EXPECT_EQ(rb->position(), Vector3(0, 5, 0));  // at the next step
  Steps(1);
  EXPECT_EQ(rb->position(), Vector3(1, 5, 0));
}

TEST_F(Bodies, ForceModes) {
  struct Case {
    ForceMode mode;
    float expected;  // x velocity after one step, mass 2, vector (10, 0, 0)
  } cases[] = {{ForceMode::Force, 10.f / 2 * kDt},
               {ForceMode::Acceleration, 10.f * kDt},
               {ForceMode::Impulse, 10.f / 2},
               {ForceMode::VelocityChange, 10.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody* rb = Body(Vector3(0, 0, 10.f * static_cast<float>(c.mode)), false, 2.f);
    rb->AddForce(Vector3(10, 0, 0), c.mode);
    EXPECT_EQ(rb->velocity(), Vector3::zero());  // applied by the step
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);  // once only
  }
}

TEST_F(Bodies, RelativeForceAndTorqueUseTheBodysAxes) {
  Rigidbody* rb = Body({0, 0, 0});
  rb->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  rb->AddRelativeForce(Vector3::forward(), ForceMode::VelocityChange);
  rb->AddTorque(Vector3(0, 1, 0), ForceMode::VelocityChange);
  Steps(1);
  ExpectNear(rb->velocity(), Vector3(1, 0, 0));
  const float w = 1.f * (1.f - 0.05f * kDt);  // default angular drag
  ExpectNear(rb->angularVelocity(), Vector3(0, w, 0));
  EXPECT_NEAR(rb->rotation().eulerAngles().y, 90.f + w * kDt * Mathf::Rad2Deg, 1e-3f);
}

TEST_F(Bodies, DragScalesVelocityEachStep) {
  struct Case {
    float drag;
    float expected;
  } cases[] = {{0.f, 10.f}, {15.f, 10.f * (1.f - 15.f * kDt)}, {100.f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    Rigidbody* rb = Body(Vector3(0, 0, 10.f * c.drag));
    rb->set_drag(c.drag);
    rb->set_velocity(Vector3(10, 0, 0));
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
  }
}

TEST_F(Bodies, ConstraintsFreezeTheirAxes) {
  struct Case {
    int constraints;  // stored as written
    Vector3 moves;    // 1 where the position may change
    Vector3 turns;    // 1 where the angular velocity survives
  } cases[] = {
      {0, {1, 1, 1}, {1, 1, 1}},
      {static_cast<int>(RigidbodyConstraints::FreezePositionX), {0, 1, 1}, {1, 1, 1}},
      {static_cast<int>(RigidbodyConstraints::FreezePositionY), {1, 0, 1}, {1, 1, 1}},
      {static_cast<int>(RigidbodyConstraints::FreezePosition), {0, 0, 0}, {1, 1, 1}},
      {static_cast<int>(RigidbodyConstraints::FreezeRotation), {1, 1, 1}, {0, 0, 0}},
      {80, {1, 1, 1}, {0, 1, 0}},   // rotation about x and z frozen
      {126, {0, 0, 0}, {0, 0, 0}},  // everything
      {122, {0, 1, 0}, {0, 0, 0}},  // 126 without the position-Y bit: only y moves
      {-15, {1, 1, 1}, {0, 0, 0}},  // every bit but the position ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.constraints);
    const Vector3 start(0, 0, 5.f * static_cast<float>(&c - cases));
    Rigidbody* rb = Body(start);
    rb->set_constraints(static_cast<RigidbodyConstraints>(c.constraints));
    EXPECT_EQ(static_cast<int>(rb->constraints()), c.constraints);
    rb->set_velocity(Vector3(1, 1, 1));
    rb->set_angularVelocity(Vector3(1, 1, 1));
    Steps(1);
    ExpectNear(rb->position() - start, c.moves * kDt);
    const Vector3 w = rb->angularVelocity();
    EXPECT_EQ(w.x != 0.f, c.turns.x != 0.f);
    EXPECT_EQ(w.y != 0.f, c.turns.y != 0.f);
    EXPECT_EQ(w.z != 0.f, c.turns.z != 0.f);
  }
  // Clearing one bit keeps the others (releasing the vertical freeze of a frozen body).
  RigidbodyConstraints all = RigidbodyConstraints::FreezeAll;
  all &= ~RigidbodyConstraints::FreezePositionY;
  EXPECT_EQ(static_cast<int>(all), 122);
}

// Explosion at the origin, radius 10, force 100, impulse on a unit mass with a collider of 0.5:
// the nearest point of the collider sets the falloff.
TEST_F(Bodies, ExplosionForceFallsOffLinearlyWithTheNearestPoint) {
  struct Case {
    float centreDistance;
    float radius;
    float speed;  // expected speed after the step
  } cases[] = {
      {0.5f, 10.f, 100.f},    // the surface is at the explosion
      {0.2f, 10.f, 100.f},    // the explosion inside the collider
      {5.5f, 10.f, 50.f},     // 5 units away: half
      {8.0f, 10.f, 25.f},     // 7.5 units away
      {10.5f, 10.f, 0.f},     // on the edge
      {12.f, 10.f, 0.f},      // beyond
      {100.f, 0.f, 100.f},    // radius 0: full force anywhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centreDistance);
    Rigidbody* rb = Body(Vector3(c.centreDistance, 0, 0));
    rb->AddExplosionForce(100.f, Vector3::zero(), c.radius, 0.f, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().magnitude(), c.speed, 1e-3f);
    if (c.speed > 0.f) ExpectNear(rb->velocity().normalized(), Vector3::right());
    Object::DestroyImmediate(rb->gameObject());
  }
  // The upwards modifier tilts the push as if the explosion were lower.
  Rigidbody* rb = Body(Vector3(5.5f, 0, 0));
  rb->AddExplosionForce(100.f, Vector3::zero(), 10.f, 1.f, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->velocity().magnitude(), 50.f, 1e-3f);
  ExpectNear(rb->velocity().normalized(), Vector3(5.5f, 1.f, 0).normalized());
  // Kinematic bodies are not pushed.
  Rigidbody* still = Body(Vector3(0, 0, 3));
  still->set_isKinematic(true);
  still->AddExplosionForce(100.f, Vector3::zero(), 10.f);
  Steps(1);
  EXPECT_EQ(still->position(), Vector3(0, 0, 3));
}

TEST_F(Bodies, BadValuesAreReported) {
  Rigidbody* rb = Body(Vector3::zero());
  rb->set_mass(-1.f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "mass"));
  EXPECT_GT(rb->mass(), 0.f);
  rb->set_drag(-2.f);
  EXPECT_EQ(rb->drag(), 0.f);
  rb->AddForce(Vector3(std::nanf(""), 0, 0), ForceMode::VelocityChange);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "AddForce"));
  Steps(1);
  EXPECT_EQ(rb->position(), Vector3::zero());
}

}  // namespace
