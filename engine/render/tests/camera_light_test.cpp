// Camera projections and conversions, Camera::main, depth texture flags, and lights.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Compares each axis on its own, so tol bounds the error per component and not the distance
// between the points; what names the case in a failure message.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Gives each test a fresh world and a 1920x1080 screen. The resolution is set through a static
// call and can outlive a test, so SetUp puts it back before each one; the expected pixels below
// depend on it.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetResolution(1920, 1080, false); }
  Camera* Make(const Vector3& position, const Vector3& euler) {
    auto* cam = world.Add<Camera>("Camera");
    cam->transform()->set_position(position);
    cam->transform()->set_eulerAngles(euler);
    return cam;
  }
  test::TestWorld world;
};

TEST_F(CameraTest, WorldToScreenPointOfKnownPoints) {
  // Half of a 60 degree vertical field of view, which these cases rely on as the camera's default.
  // At distance 10 the view reaches 10 * tan(30), about 5.77, up and down, and times the aspect,
  // about 10.26, to each side. Points placed on those limits must land exactly on the screen's
  // edges.
  const float t30 = std::tan(30.f * Mathf::Deg2Rad);
  const float aspect = 1920.f / 1080.f;
  struct Case {
    const char* what;
    Vector3 camPos, camEuler, world, screen;
  };
  const Case cases[] = {
      {"centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {960, 540, 10}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 10 * t30, 10}, {960, 1080, 10}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, {10 * t30 * aspect, 0, 10}, {1920, 540, 10}},
      {"bottom left", {0, 0, 0}, {0, 0, 0}, {-5 * t30 * aspect, -5 * t30, 5}, {0, 0, 5}},
      {"moved camera", {3, 2, -4}, {0, 0, 0}, {3, 2, 6}, {960, 540, 10}},
      // Yawed 90 degrees it looks along +x; its right is -z (left-handed).
      {"yawed", {0, 0, 0}, {0, 90, 0}, {10, 0, -10 * t30 * aspect}, {1920, 540, 10}},
      // Pitched down 90 degrees it looks along -y; its up is +z.
      {"pitched", {0, 10, 0}, {90, 0, 0}, {0, 0, 10 * t30}, {960, 1080, 10}},
      {"behind", {0, 0, 0}, {0, 0, 0}, {0, 0, -5}, {960, 540, -5}},
  };
  for (const Case& c : cases) {
    Camera* cam = Make(c.camPos, c.camEuler);
    // Screen x and y are pixels counted from the bottom left, while z stays the distance in front
    // of the camera in world units. That is why the point behind the camera gives -5.
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);
    const Vector3 vp = cam->WorldToViewportPoint(c.world, MonoOrStereoscopicEye::Mono);
    // Viewport coordinates are the pixels divided by the resolution, so (960, 540, 10) becomes
    // (0.5, 0.5, 10); z is not scaled.
    ExpectNear(vp, Vector3(c.screen.x / 1920.f, c.screen.y / 1080.f, c.screen.z), 1e-4f, c.what);
    Object::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheWorld) {
  for (bool ortho : {false, true}) {
    // Turning about all three axes makes a mistake in rotation order or sign show up, which an
    // unrotated camera would hide.
    Camera* cam = Make({1, 2, 3}, {20, -35, 10});
    cam->set_orthographic(ortho);
    cam->set_fieldOfView(45.f);
    for (const Vector3& screen : {Vector3(0, 0, 1), Vector3(960, 540, 7), Vector3(1900, 20, 50), Vector3(300, 1000, 0.5f)}) {
      const Vector3 world = cam->ScreenToWorldPoint(screen);
      ExpectNear(cam->WorldToScreenPoint(world), screen, 0.02f, ortho ? "ortho" : "perspective");
      // Depth is measured along the forward axis, not along the line to the point. In the
      // perspective pass, pixel (0, 0) at depth 1 lies about 1.31 from the camera, yet its
      // projection onto forward is still 1.
      EXPECT_NEAR(Vector3::Dot(world - cam->transform()->position(), cam->transform()->forward()), screen.z, 1e-3f);
    }
    Object::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, ConversionsAgreeWithTheProjectionMatrix) {
  Camera* cam = Make({-2, 1, 5}, {10, 200, 0});
  cam->set_nearClipPlane(0.5f);
  cam->set_farClipPlane(200.f);
  const Vector3 p(4, 3, -12);
  // The yaw of 200 degrees turns the camera towards -z, so p is in front of it. The matrices apply
  // from right to left: world to camera space, then to clip space.
  const Vector4 clip = cam->projectionMatrix() * (cam->worldToCameraMatrix() * Vector4(p.x, p.y, p.z, 1.f));
  const Vector3 vp = cam->WorldToViewportPoint(p);
  // Dividing by w gives -1 to 1 across the view, and (v + 1) * 0.5 maps that to the viewport's 0
  // to 1, so the centre 0 becomes 0.5.
  EXPECT_NEAR((clip.x / clip.w + 1.f) * 0.5f, vp.x, 1e-4f);
  EXPECT_NEAR((clip.y / clip.w + 1.f) * 0.5f, vp.y, 1e-4f);
  EXPECT_NEAR(clip.w, vp.z, 1e-3f) << "w is the distance in front";
  cam->set_orthographic(true);
  cam->set_orthographicSize(4.f);
  // The orthographic size is half the view's height, so 4 units up is the top edge, pixel 1080.
  // The 3 units forward must not change that, as depth does not scale an orthographic view.
  EXPECT_NEAR(cam->WorldToScreenPoint(cam->transform()->position() + cam->transform()->up() * 4.f +
                                      cam->transform()->forward() * 3.f).y, 1080.f, 0.05f);
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlane) {
  Camera* cam = Make({0, 1, 0}, {0, 0, 0});
  const Ray centre = cam->ScreenPointToRay(Vector3(960, 540, 0));
  // The camera is at z = 0 and the default near plane is 0.3 ahead, so the ray starts at z = 0.3
  // and not at the camera itself.
  ExpectNear(centre.origin(), Vector3(0, 1, 0.3f), 1e-4f, "origin");
  ExpectNear(centre.direction(), Vector3::forward(), 1e-5f, "direction");
  const Ray corner = cam->ScreenPointToRay(Vector3(1920, 1080, 0));
  const Vector3 far = corner.GetPoint(100.f);
  // A point far along the ray must project back to the pixel it came from. The expected z is taken
  // from the result itself, so only x and y are tested.
  ExpectNear(cam->WorldToScreenPoint(far), Vector3(1920, 1080, cam->WorldToScreenPoint(far).z), 0.05f, "corner");
  cam->set_orthographic(true);
  // Even at the left edge the ray points straight ahead, since orthographic rays are parallel; in
  // perspective it would lean outwards.
  ExpectNear(cam->ScreenPointToRay(Vector3(0, 540, 0)).direction(), Vector3::forward(), 1e-5f, "ortho");
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
  Camera* cam = Make({0, 0, 0}, {0, 0, 0});
  EXPECT_FLOAT_EQ(cam->aspect(), 1920.f / 1080.f);
  Screen::SetResolution(1080, 1920, false);
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.f / 1920.f);
  EXPECT_EQ(cam->pixelWidth(), 1080);
  // An explicit aspect wins over the screen's 0.5625 until ResetAspect hands control back to the
  // resolution.
  cam->set_aspect(2.f);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.f / 1920.f);
  // Restores the shared resolution for tests that run later without this fixture.
  Screen::SetResolution(1920, 1080, false);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  Camera* other = Make({0, 0, 0}, {0, 0, 0});
  // A camera exists but lacks the MainCamera tag, so there is no main camera yet.
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = Make({0, 0, 0}, {0, 0, 0});
  Camera* b = Make({0, 0, 0}, {0, 0, 0});
  a->gameObject()->set_tag("MainCamera");
  b->gameObject()->set_tag("MainCamera");
  EXPECT_EQ(Camera::main(), a);
  a->set_enabled(false);
  EXPECT_EQ(Camera::main(), b);
  // Deactivating the object must hide its camera just as disabling the component did for a. Only
  // the untagged camera is then left in the list of all cameras.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  EXPECT_EQ(Camera::allCameras().front(), other);
  a->set_enabled(true);
  EXPECT_EQ(Camera::main(), a);
}

TEST_F(CameraTest, DepthTextureFlagsCombine) {
  Camera* cam = Make({0, 0, 0}, {0, 0, 0});
  cam->set_depthTextureMode(DepthTextureMode::DepthNormals);
  cam->set_depthTextureMode(cam->depthTextureMode() | DepthTextureMode::Depth);
  // Depth is 1 and DepthNormals contributes 2, so the combined value is 3.
  EXPECT_EQ(static_cast<int>(cam->depthTextureMode()), 3);
  EXPECT_NE(cam->depthTextureMode() & DepthTextureMode::DepthNormals, DepthTextureMode::None);
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Cam", "tag": "MainCamera", "components": [
      {"id": 2, "type": "Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 0.1, "depthTextureMode": 1,
       "orthographic": true, "orthographicSize": 3}},
      {"id": 3, "type": "Light", "fields": {"type": "Spot", "intensity": 2.5, "range": 7, "color": [1, 0, 0, 1]}}]}]})");
  // The camera made above has no tag, so main() can only find the one from the scene.
  Camera* loaded = Camera::main();
  ASSERT_TRUE(loaded);
  EXPECT_FLOAT_EQ(loaded->fieldOfView(), 40.f);
  EXPECT_FLOAT_EQ(loaded->nearClipPlane(), 0.1f);
  EXPECT_TRUE(loaded->orthographic());
  EXPECT_EQ(loaded->depthTextureMode(), DepthTextureMode::Depth);
  Light* light = loaded->GetComponent<Light>();
  ASSERT_TRUE(light);
  EXPECT_EQ(light->type(), LightType::Spot);
  EXPECT_FLOAT_EQ(light->intensity(), 2.5f);
  EXPECT_FLOAT_EQ(light->range(), 7.f);
  EXPECT_EQ(light->color(), Color::red());
  light->set_intensity(-1.f);
  // A negative intensity is raised to 0 rather than ignored, which would have left 2.5.
  EXPECT_FLOAT_EQ(light->intensity(), 0.f);
  light->set_enabled(false);
  EXPECT_FALSE(light->enabled());
}

}  // namespace
