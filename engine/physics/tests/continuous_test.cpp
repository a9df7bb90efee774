// Continuous bodies: a fast round body sweeps its step's motion, stops at the first collider on
// the way and hears the collision there; a discrete one passes thin colliders between two steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using engine::physics_test::PhysicsTest;

namespace {

struct HitLog : MonoBehaviour {
  std::vector<std::string> enters;
  Vector3 point;
  void OnCollisionEnter(const Collision& c) override {
    enters.push_back(c.gameObject()->name());
    if (c.contactCount() > 0) point = c.GetContact(0).point();
  }
};

class Continuous : public PhysicsTest {
 protected:
  // A bullet at the origin flying along +x at `speed` (2 units per step at 100).
  Rigidbody* Bullet(float speed, CollisionDetectionMode mode, float radius = 0.05f, int layer = 0) {
    SphereCollider* s = MakeSphere("Bullet", Vector3::zero(), radius, layer);
    auto* rb = s->gameObject()->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    rb->set_collisionDetectionMode(mode);
    rb->set_velocity(Vector3(speed, 0.f, 0.f));
    log = s->gameObject()->AddComponent<HitLog>();
    return rb;
  }
  HitLog* log = nullptr;
};

TEST_F(Continuous, AFastBodyStopsAtAThinWallAndHearsItAsTheWallDoes) {
  struct Case {
    const char* name;
    CollisionDetectionMode mode;
    bool stops;
  };
  for (const Case& c : {Case{"discrete passes", CollisionDetectionMode::Discrete, false},
                        Case{"continuous stops", CollisionDetectionMode::Continuous, true},
                        Case{"continuous dynamic stops", CollisionDetectionMode::ContinuousDynamic, true}}) {
    SCOPED_TRACE(c.name);
    BoxCollider* wall = MakeBox("Wall", Vector3(5.f, 0.f, 0.f), Vector3(0.02f, 4.f, 4.f));
    auto* wallLog = wall->gameObject()->AddComponent<HitLog>();
    Rigidbody* rb = Bullet(100.f, c.mode);
    Steps(6);
    if (c.stops) {
      EXPECT_EQ(log->enters, std::vector<std::string>{"Wall"});
      EXPECT_EQ(wallLog->enters, std::vector<std::string>{"Bullet"});
      EXPECT_NEAR(rb->position().x, 5.f - 0.01f - 0.05f, 0.02f);
      EXPECT_NEAR(log->point.x, 4.99f, 0.02f);
      EXPECT_LE(rb->velocity().x, 0.f + 1e-4f);  // the approach is stopped
    } else {
      EXPECT_TRUE(log->enters.empty());
      EXPECT_GT(rb->position().x, 6.f);
    }
    Object::DestroyImmediate(wall->gameObject());
    Object::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(Continuous, TheSweepStopsAtTheNearestColliderAndSkipsTriggersIgnoredLayersAndItsOwnBody) {
  Physics::IgnoreLayerCollision(0, 9, true);
  MakeBox("Ghost", Vector3(2.f, 0.f, 0.f), Vector3(0.02f, 4.f, 4.f), 9);
  MakeBox("Sensor", Vector3(3.f, 0.f, 0.f), Vector3(0.02f, 4.f, 4.f))->set_isTrigger(true);
  MakeBox("Far", Vector3(7.f, 0.f, 0.f), Vector3(0.02f, 4.f, 4.f));
  MakeBox("Near", Vector3(5.f, 0.f, 0.f), Vector3(0.02f, 4.f, 4.f));
  Rigidbody* rb = Bullet(100.f, CollisionDetectionMode::Continuous);
  // A second collider on the bullet's own object moves with it and is never in the way.
  rb->gameObject()->AddComponent<BoxCollider>()->set_size(Vector3(0.01f, 0.01f, 0.01f));
  Steps(6);
  EXPECT_EQ(log->enters, std::vector<std::string>{"Near"});
  EXPECT_LT(rb->position().x, 5.f);
}

TEST_F(Continuous, ASlowContinuousBodyMovesAsADiscreteOne) {
  Rigidbody* rb = Bullet(1.f, CollisionDetectionMode::Continuous);
  Steps(10);
  EXPECT_NEAR(rb->position().x, 0.2f, 1e-4f);
  EXPECT_TRUE(log->enters.empty());
}

}  // namespace
