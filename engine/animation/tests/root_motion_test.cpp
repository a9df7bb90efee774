// Root motion: a state's clip moves its object (through its Rigidbody in the physics step), scaled
// by the animator's speed and the state's speed parameter; walls stop it, triggers see it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Idle holds the body still, Run carries it 3 m/s forward at its Rate, Free has no root motion.
constexpr const char* kRunner = R"({
  "parameters": [{"name": "Run", "type": "Trigger"}, {"name": "Stop", "type": "Trigger"},
                 {"name": "Free", "type": "Trigger"}, {"name": "Rate", "type": "Float", "default": 1}],
  "clips": [{"name": "IdleClip", "length": 1.0, "loop": true, "rootMotion": true},
            {"name": "RunClip", "length": 0.8, "loop": true, "averageSpeed": {"x": 0, "y": 0, "z": 3}},
            {"name": "FreeClip", "length": 1.0, "loop": true}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "IdleClip"},
               {"name": "Run", "clip": "RunClip", "speedParameter": "Rate"},
               {"name": "Free", "clip": "FreeClip"}],
    "transitions": [
      {"from": "Any State", "to": "Run", "conditions": [{"parameter": "Run", "mode": "If"}]},
      {"from": "Any State", "to": "Idle", "conditions": [{"parameter": "Stop", "mode": "If"}]},
      {"from": "Any State", "to": "Free", "conditions": [{"parameter": "Free", "mode": "If"}]}]}]})";

// Puts collisions and triggers into one list, so a test can check their order as well as their
// number.
struct ContactLog : MonoBehaviour {
  std::vector<std::string> events;
  Vector3 firstNormal;
  bool touched = false;
  void OnCollisionEnter(const Collision& c) override {
    // Only the first collision may set the normal, so later contacts cannot replace the one made
    // on impact. A first collision without contact points leaves the normal unset for good.
    if (!touched && c.contactCount() > 0) firstNormal = c.GetContact(0).normal();
    touched = true;
    events.push_back("collision " + c.gameObject()->name());
  }
  void OnTriggerEnter(Collider* other) override { events.push_back("trigger " + other->gameObject()->name()); }
};

// None leaves out the Rigidbody and keeps the collider, so root motion has to move the transform
// without a body.
enum class Body { Dynamic, Kinematic, None };

class RootMotionTest : public ::testing::Test {
 protected:
  // At 50 frames per second a frame is 0.02 s, so the tests can count in frames: 50 of them are
  // one second of running.
  RootMotionTest() { Application::set_targetFrameRate(50); }  // one fixed step per frame
  void SetUp() override { world.UseTempAssets(); }

  // Builds a runner at the spawn position and points log, and rb if there is a body, at its
  // components. For Body::None rb is left as it was, so a test that makes several runners clears
  // it first.
  Animator* Runner(Body body, bool apply = true) {
    // One asset serves every runner of a test, so it is written only the first time.
    if (!written_) world.WriteAsset("anim/runner.asset", std::string(R"({"type": "AnimatorController", "fields": )") + kRunner + "}");
    written_ = true;
    auto* controller = dynamic_cast<AnimatorController*>(AssetDatabase::Load("anim/runner.asset"));
    GameObject* go = world.Spawn("Runner");
    go->AddComponent<SphereCollider>()->set_radius(0.5f);
    log = go->AddComponent<ContactLog>();
    if (body != Body::None) {
      rb = go->AddComponent<Rigidbody>();
      // Without gravity the body has no vertical motion of its own, so any change of position
      // comes from the clip or a contact.
      rb->set_useGravity(false);
      rb->set_isKinematic(body == Body::Kinematic);
    }
    Animator* a = go->AddComponent<Animator>();
    a->set_runtimeAnimatorController(controller);
    a->set_applyRootMotion(apply);
    return a;
  }
  // The trigger's transition is taken as the frame's animators advance, after its physics step.
  void Enter(Animator* a, const char* trigger) {
    a->SetTrigger(trigger);
    // After this frame the new state is current but has not yet moved the object. A position read
    // now is the true start of that state's motion.
    world.Frames(1);
  }

  test::TestWorld world;
  Rigidbody* rb = nullptr;
  ContactLog* log = nullptr;
  bool written_ = false;
};

TEST_F(RootMotionTest, TheRunStateCarriesTheObjectAtItsScaledSpeedAlongItsForwardAxis) {
  struct Row {
    const char* name;
    Body body;
    bool apply;
    // The two speeds multiply; yaw is in degrees about the y axis.
    float animatorSpeed, rate, yaw;
    Vector3 moved;  // over one second of running
  };
  // The clip's 3 m/s is scaled by both factors. In the row "both", 3 * 0.5 * 1.5 gives 2.25 m in
  // one second.
  const std::vector<Row> rows = {
      {"off", Body::Dynamic, false, 1, 1, 0, {0, 0, 0}},
      {"plain", Body::Dynamic, true, 1, 1, 0, {0, 0, 3}},
      {"animator speed 2", Body::Dynamic, true, 2, 1, 0, {0, 0, 6}},
      {"state multiplier 0.5", Body::Dynamic, true, 1, 0.5f, 0, {0, 0, 1.5f}},
      {"both", Body::Dynamic, true, 0.5f, 1.5f, 0, {0, 0, 2.25f}},
      {"turned to +x", Body::Dynamic, true, 1, 1, 90, {3, 0, 0}},
      {"kinematic body", Body::Kinematic, true, 1, 1, 0, {0, 0, 3}},
      {"no body", Body::None, true, 1, 1, 0, {0, 0, 3}},
      {"no body, off", Body::None, false, 1, 1, 0, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    rb = nullptr;
    Animator* a = Runner(row.body, row.apply);
    a->set_speed(row.animatorSpeed);
    a->SetFloat("Rate", row.rate);
    // The clip's speed is along the object's own z axis, so a yaw of 90 turns the 3 m into world
    // +x.
    a->transform()->set_eulerAngles({0, row.yaw, 0});
    Enter(a, "Run");
    // Read after Enter, so the 50 frames that follow are all spent running.
    const Vector3 start = a->transform()->position();
    world.Frames(50);
    const Vector3 moved = a->transform()->position() - start;
    EXPECT_NEAR(moved.x, row.moved.x, 1e-3f) << moved.ToString();
    EXPECT_NEAR(moved.y, row.moved.y, 1e-3f) << moved.ToString();
    EXPECT_NEAR(moved.z, row.moved.z, 1e-3f) << moved.ToString();
    const Vector3 v = a->velocity();
    // The animator's velocity is the scaled clip speed whatever the yaw, and 0 when root motion is
    // off.
    EXPECT_NEAR(v.magnitude(), row.apply ? 3.f * row.animatorSpeed * row.rate : 0.f, 1e-4f);
    Object::DestroyImmediate(a->gameObject());
  }
}

TEST_F(RootMotionTest, AStillStateStopsTheBodyAndAStateWithoutRootMotionLeavesItToPhysics) {
  Animator* a = Runner(Body::Dynamic);
  Enter(a, "Run");
  world.Frames(10);
  // IdleClip has root motion but no average speed. It therefore drives the body at zero speed,
  // where a clip without root motion would let it slide on.
  Enter(a, "Stop");
  world.Frames(1);  // the still state's first step
  const Vector3 stopped = a->transform()->position();
  world.Frames(20);
  EXPECT_NEAR(Vector3::Distance(a->transform()->position(), stopped), 0.f, 1e-5f);
  EXPECT_NEAR(rb->velocity().magnitude(), 0.f, 1e-5f);

  Enter(a, "Run");
  world.Frames(5);
  // FreeClip has no root motion, so the animator lets go of the body. With no gravity it coasts at
  // its last 3 m/s, and ten frames of 0.02 s carry it 0.6 m.
  Enter(a, "Free");  // the body keeps the velocity it had; nothing holds it
  const float z = a->transform()->position().z;
  world.Frames(10);
  EXPECT_NEAR(a->transform()->position().z - z, 10 * 0.02f * 3.f, 1e-3f);

  // Clears the coasting speed, so the 50 m/s read below comes from the force alone.
  rb->set_velocity(Vector3::zero());
  rb->AddForce({0, 0, 50}, ForceMode::VelocityChange);  // forces act on a body no clip drives
  world.Frames(1);
  EXPECT_NEAR(rb->velocity().z, 50.f, 1e-3f);
}

TEST_F(RootMotionTest, AWallStopsTheRunAndTheMoveReachesCollisionAndTriggerMessages) {
  Animator* a = Runner(Body::Dynamic);
  GameObject* zone = world.Spawn("Zone");
  // The zone is 0.5 deep and spans z from 1.25 to 1.75, so the runner crosses it before it gets to
  // the wall.
  zone->transform()->set_position({0, 0, 1.5f});
  auto* zoneBox = zone->AddComponent<BoxCollider>();
  zoneBox->set_size({2, 2, 0.5f});
  // As a trigger it reports the runner without holding it up; otherwise the wall would never be
  // reached.
  zoneBox->set_isTrigger(true);
  GameObject* wall = world.Spawn("Wall");
  wall->transform()->set_position({0, 0, 3.5f});  // its near face at z = 3
  wall->AddComponent<BoxCollider>()->set_size({4, 4, 1});

  Enter(a, "Run");
  // Unhindered, the runner would cover 6 m. The extra time also shows that resting against the
  // wall adds no second collision entry.
  world.Frames(100);  // 2 s: far enough to reach the wall twice over
  const std::vector<std::string> expected = {"trigger Zone", "collision Wall"};
  EXPECT_EQ(log->events, expected);
  // The wall's face at z = 3 less the sphere's radius of 0.5 puts the centre at 2.5.
  EXPECT_NEAR(a->transform()->position().z, 2.5f, 0.02f) << "the sphere rests against the wall's face";
  // The normal points from the wall back at the runner, so its dot product with forward is close
  // to -1.
  EXPECT_LT(Vector3::Dot(log->firstNormal, a->transform()->forward()), -0.95f) << "a head-on contact";
  // The animator reports the speed the clip asks for, not what the body achieves, so it stays at 3
  // while the position stands still.
  EXPECT_NEAR(a->velocity().z, 3.f, 1e-4f) << "the clip still pushes; the contact holds the body";
}

}  // namespace
