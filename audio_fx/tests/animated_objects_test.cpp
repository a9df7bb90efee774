// Animated objects over time: blend-shape swings, constant rotation, the floating drift, hiding
// renderers and the camera's depth texture.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_fx/BlendShapeAnimator.h"
#include "audio_fx/CameraDepthTextureEnabler.h"
#include "audio_fx/ConstantRotator.h"
#include "audio_fx/RandomFloatMotion.h"
#include "audio_fx/RendererHider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/testing/TestWorld.h"

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// ---------------------------------------------------------------------------------------------
// BlendShapeAnimator

class AnimatedBlendShapes : public ::testing::Test {
 protected:
  // The mesh is as small as the tests allow: one vertex and two shapes, enough to show that each
  // shape is driven. step is the weight gained in one frame and serves as the unit for the
  // expected values and tolerances below.
  AnimatedBlendShapes() {
    mesh = engine::Mesh::Create();
    mesh->set_vertices({Vector3::zero()});
    mesh->AddBlendShapeFrame("Open", 100.f, {Vector3::up()});
    mesh->AddBlendShapeFrame("Squint", 100.f, {Vector3::right()});
    step = engine::World::FrameStep() * BlendShapeAnimator::kWeightPerSecond;
  }

  BlendShapeAnimator* Make(float maximum, int rendererCount = 2) {
    GameObject* go = world.Spawn("Face");
    // The object stays inactive while the renderers and the maximum are filled in, so the animator
    // wakes with its full setup.
    go->SetActive(false);
    auto* animator = go->AddComponent<BlendShapeAnimator>();
    for (int i = 0; i < rendererCount; ++i) {
      auto* r = world.Add<engine::SkinnedMeshRenderer>("Mesh" + std::to_string(i));
      r->set_sharedMesh(mesh);
      animator->renderers.emplace_back(r);
      renderers.push_back(r);
    }
    animator->maximumWeight = maximum;
    go->SetActive(true);
    world.Frames(1);  // a frame time for the first step, which runs at the call
    return animator;
  }

  // Every weight of every renderer equals the first one; returns it.
  float AppliedWeight() const {
    // Reads the weights from the renderers, not from the animator, whose own weight field can be
    // one step ahead of what has been applied.
    const float w = renderers[0]->GetBlendShapeWeight(0);
    for (auto* r : renderers)
      for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(i), w);
    return w;
  }

  engine::test::TestWorld world;
  engine::Mesh* mesh = nullptr;
  std::vector<engine::SkinnedMeshRenderer*> renderers;
  float step = 0.f;
};

TEST_F(AnimatedBlendShapes, TheRiseStopsAtTheLastFrameValueWithinTheMaximum) {
  BlendShapeAnimator* animator = Make(50.f);
  EXPECT_EQ(animator->targets.size(), 2u);
  EXPECT_EQ(animator->targets[0].blendShapeCount, 2);
  animator->SetState1();
  world.Frames(10);
  // The call itself applies 0 and moves the weight field to one step; each frame then applies the
  // field and advances it. Ten frames therefore apply 10 steps, not 11.
  EXPECT_NEAR(AppliedWeight(), 10 * step, 1e-3f);  // still rising, 100 per second
  world.Frames(40);
  const float last = AppliedWeight();
  EXPECT_LE(last, 50.f);
  // The field ends exactly at 50, but the last value applied is the one before it reached the
  // maximum, so it lies less than one step below 50.
  EXPECT_GT(last, 50.f - step - 1e-3f);
  EXPECT_FLOAT_EQ(animator->weight, 50.f);
  EXPECT_EQ(animator->state, 1);
}

TEST_F(AnimatedBlendShapes, AskingForTheSameStateAgainDoesNotRestart) {
  BlendShapeAnimator* animator = Make(100.f);
  animator->SetState1();
  animator->SetState1();
  // The first step runs inside SetState1, so a restart by the second call would already show here
  // without running a frame.
  EXPECT_NEAR(animator->weight, step, 1e-4f);  // one first step, not two
  EXPECT_EQ(engine::World::coroutines().CountFor(static_cast<engine::MonoBehaviour*>(animator)), 1);
}

TEST_F(AnimatedBlendShapes, SwitchingFallsFromTheCurrentWeightToZero) {
  BlendShapeAnimator* animator = Make(100.f);
  animator->SetState1();
  world.Frames(30);
  const float reached = AppliedWeight();
  EXPECT_GT(reached, 40.f);
  animator->SetState0();
  // After 30 frames the renderers show 30 steps while the field stands at 31. The fall starts by
  // applying that field, so the weight rises by one step before it drops.
  EXPECT_NEAR(AppliedWeight(), reached + step, 1e-3f);  // continues from where the rise was
  world.Frames(5);
  EXPECT_LT(AppliedWeight(), reached);
  world.Frames(60);
  EXPECT_GE(AppliedWeight(), 0.f);
  // The fall mirrors the rise: the field reaches 0, while the last applied weight may remain up to
  // one step above it.
  EXPECT_LT(AppliedWeight(), step + 1e-3f);
  EXPECT_FLOAT_EQ(animator->weight, 0.f);
  EXPECT_EQ(engine::World::coroutines().CountFor(static_cast<engine::MonoBehaviour*>(animator)), 0);
}

TEST_F(AnimatedBlendShapes, WithoutRenderersNothingStarts) {
  BlendShapeAnimator* animator = Make(100.f, 0);
  animator->SetState1();
  // The request leaves no trace: the state is not switched to 1 and no coroutine is left running.
  EXPECT_EQ(animator->state, BlendShapeAnimator::kStateNone);
  EXPECT_EQ(engine::World::coroutines().CountFor(static_cast<engine::MonoBehaviour*>(animator)), 0);
}

// ---------------------------------------------------------------------------------------------
// ConstantRotator

TEST(AnimatedRotator, TurnsInItsOwnOrTheWorldSpaceAndOtherModesStayStill) {
  engine::test::TestWorld world;
  // The start is tipped by 90 degrees about x so that the object's own y axis and the world's y
  // axis differ. From an unrotated start both modes would give the same result.
  const Quaternion start = Quaternion::Euler(90.f, 0.f, 0.f);
  struct Case {
    int mode;
    bool self, moves;
  };
  // Modes 0 and 1 turn in own and world space; 2 and -1 stand for values on either side of the
  // valid ones and must leave the rotation alone.
  const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    auto* rotator = world.Add<ConstantRotator>("Rotor");
    rotator->transform()->set_rotation(start);
    rotator->axes = Vector3(0.f, 90.f, 0.f);
    rotator->spaceMode = c.mode;
    // The angle is worked out from the frames actually run, so rounding of the half second to
    // whole frames does not matter. At 90 degrees per second it comes to about 45.
    const int first = engine::Time::frameCount();
    world.Seconds(0.5f);
    const float degrees = static_cast<float>(engine::Time::frameCount() - first) * engine::World::FrameStep() * 90.f;
    const Quaternion turn = Quaternion::AngleAxis(degrees, Vector3::up());
    // The order of the product picks the space: a turn on the right is applied about the object's
    // own axes, on the left about the world's.
    const Quaternion expected = !c.moves ? start : (c.self ? start * turn : turn * start);
    EXPECT_LT(Quaternion::Angle(rotator->transform()->rotation(), expected), 0.05f) << "mode " << c.mode;
    engine::Object::DestroyImmediate(rotator->gameObject());
  }
}

// ---------------------------------------------------------------------------------------------
// RandomFloatMotion

TEST(AnimatedFloatMotion, DriftsWithinTwoAmplitudesOfItsStartOnItsOwnPath) {
  engine::test::TestWorld world;
  GameObject* a = world.Spawn("A");
  a->transform()->set_position(Vector3(5.f, 1.f, -3.f));
  auto* motionA = a->AddComponent<RandomFloatMotion>();
  auto* motionB = world.Add<RandomFloatMotion>("B");
  // Both get the same speed, so a difference between the two cannot come from that setting.
  motionA->speed = motionB->speed = 3.f;
  EXPECT_NE(motionA->a, motionB->a);
  EXPECT_LE(motionA->a.magnitude(), 2.f);
  float travelled = 0.f;
  Vector3 previous = a->transform()->position();
  for (int i = 0; i < 300; ++i) {
    world.Frames(1);
    const Vector3 p = a->transform()->position();
    const Vector3 d = p - motionA->startPosition;
    // The limit holds per axis, not for the length of the offset, which can be larger when several
    // axes peak together.
    EXPECT_LE(std::fabs(d.x), 2.f * motionA->amplitude + 1e-5f);
    EXPECT_LE(std::fabs(d.y), 2.f * motionA->amplitude + 1e-5f);
    EXPECT_LE(std::fabs(d.z), 2.f * motionA->amplitude + 1e-5f);
    // The position must match the offset formula at the current time, which shows that it is
    // computed afresh from the start and does not build up error over 300 frames.
    EXPECT_LT(Vector3::Distance(p, motionA->startPosition + motionA->OffsetAt(engine::Time::time()) * motionA->amplitude), 1e-5f);
    travelled += Vector3::Distance(p, previous);
    previous = p;
  }
  // An object that never moved would pass every limit above, so the path length has to show real
  // movement.
  EXPECT_GT(travelled, 0.1f);
  // Other movement is overwritten.
  a->transform()->set_position(Vector3(100.f, 100.f, 100.f));
  // One frame is enough to bring the object back from (100, 100, 100), because the next position
  // is derived from startPosition and not from where the object is.
  world.Frames(1);
  EXPECT_LT(Vector3::Distance(a->transform()->position(), motionA->startPosition), 0.5f);
}

// ---------------------------------------------------------------------------------------------
// RendererHider and CameraDepthTextureEnabler

TEST(AnimatedRendererHider, SwitchesOffTheRenderersOfItsActiveHierarchy) {
  engine::test::TestWorld world;
  GameObject* root = world.Spawn("Root");
  auto* own = root->AddComponent<engine::MeshRenderer>();
  GameObject* child = world.Spawn("Child");
  child->transform()->SetParent(root->transform());
  auto* childRenderer = child->AddComponent<engine::SkinnedMeshRenderer>();
  GameObject* hidden = world.Spawn("Inactive");
  hidden->transform()->SetParent(root->transform());
  auto* inactiveRenderer = hidden->AddComponent<engine::MeshRenderer>();
  hidden->SetActive(false);
  // Added last, so the whole hierarchy, including the inactive child, is in place when the hider
  // first runs.
  root->AddComponent<RendererHider>();
  world.Frames(1);
  EXPECT_FALSE(own->enabled());
  EXPECT_FALSE(childRenderer->enabled());
  // enabled() is the renderer's own switch and does not depend on the object being active, so true
  // here means the hider passed this renderer by.
  EXPECT_TRUE(inactiveRenderer->enabled());
}

TEST(AnimatedDepthTexture, AddsTheDepthFlagAndKeepsTheOthers) {
  using engine::DepthTextureMode;
  engine::test::TestWorld world;
  const struct {
    DepthTextureMode before, after;
  } cases[] = {
      {DepthTextureMode::None, DepthTextureMode::Depth},
      {DepthTextureMode::Depth, DepthTextureMode::Depth},
      {DepthTextureMode::DepthNormals, DepthTextureMode::Depth | DepthTextureMode::DepthNormals},
      {DepthTextureMode::MotionVectors | DepthTextureMode::DepthNormals,
       DepthTextureMode::MotionVectors | DepthTextureMode::DepthNormals | DepthTextureMode::Depth},
  };
  // Each case gets a new camera, with its flags set before the enabler is added, so no flag
  // carries over from the case before.
  for (const auto& c : cases) {
    auto* camera = world.Add<engine::Camera>("Camera");
    camera->set_depthTextureMode(c.before);
    camera->gameObject()->AddComponent<CameraDepthTextureEnabler>();
    world.Frames(1);
    EXPECT_EQ(camera->depthTextureMode(), c.after);
  }
  // An enabler on an object without a camera has to report an error and let the frame go on.
  world.Add<CameraDepthTextureEnabler>("NoCamera");
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "has no Camera"));
}

}  // namespace
