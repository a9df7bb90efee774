/*
 * Loads small JSON levels into a test world, runs frames and checks which field of view ends up in
 * the virtual camera's lens. LoadLevel writes the assets and a scene whose CameraFovSetup points
 * at some settings, and the first frame afterwards decides the lens value. The last two tests skip
 * the scene and use the setup component or CameraFovApplier directly. Screen size and the playing
 * flag are global, so they have to be right before that first frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/GameManager.h"
#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraFovApplier.h"
#include "input_camera/CameraFovSetup.h"
#include "input_camera/CameraSettingsLevel.h"
#include "input_camera/InputCameraTypes.h"

namespace game {
namespace {

using engine::LogType;
using engine::Screen;

// A level with its manager, the virtual camera (lens authored at 40) and the field-of-view setup.
class CameraFovTest : public ::testing::Test {
 protected:
  // The types must be registered before LoadLevel, because the scene JSON names its components by
  // string.
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterCameraTypes();
    engine::TypeRegistry::Register<GameManager>("GameManager");
    engine::Application::set_isPlaying(true);
  }
  void TearDown() override {
    engine::Application::set_isPlaying(false);
    // The resolution outlives the test; a portrait size left behind would change the value the
    // next test gets.
    Screen::SetResolution(1920, 1080, true);
  }
  // setupSettings is spliced into the scene as raw JSON, so it must be a complete value such as
  // null or an asset reference. With an empty settingsAsset no Settings.asset is written.
  engine::CinemachineVirtualCamera* LoadLevel(const std::string& settingsAsset, const std::string& setupSettings) {
    if (!settingsAsset.empty()) world_.WriteAsset("camera/Settings.asset", settingsAsset);
    world_.WriteAsset("camera/Other.asset", R"({"type": "NoiseSettings", "fields": {}})");
    world_.LoadScene(R"({"objects": [
        {"id": 1, "name": "Vcam", "components": [
          {"id": 2, "type": "CinemachineVirtualCamera", "fields": {"m_Lens": {"FieldOfView": 40}}},
          {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"}, {"id": 4, "type": "CameraShake"}]},
        {"id": 5, "name": "Manager", "components": [{"id": 6, "type": "GameManager", "fields": {
          "virtualCamera": {"ref": 1}}}]},
        {"id": 7, "name": "Fov", "components": [{"id": 8, "type": "CameraFovSetup", "fields": {
          "settings": )" + setupSettings + "}}]}]}",
                     "Level_5");
    return engine::GameObject::Find("Vcam")->GetComponent<engine::CinemachineVirtualCamera>();
  }
  engine::test::TestWorld world_;
};

TEST(CameraSettingsLevelTest, DefaultsAndOrientationChoice) {
  CameraSettingsLevel s;
  EXPECT_FLOAT_EQ(s.GetFieldOfView(true), 70.f);
  EXPECT_FLOAT_EQ(s.GetFieldOfView(false), 50.f);
}

struct FovCase {
  int width;
  int height;
  const char* asset;
  float expected;
};

class CameraFovOrientationTest : public CameraFovTest, public ::testing::WithParamInterface<FovCase> {};

// The resolution is set before the level loads, since the orientation is taken at start. With the
// default asset 1080 x 1920 gives 70 and 1920 x 1080 gives 50.
TEST_P(CameraFovOrientationTest, LensFollowsTheOrientationAtStart) {
  const FovCase c = GetParam();
  Screen::SetResolution(c.width, c.height, true);
  auto* vcam = LoadLevel(c.asset, R"({"asset": "camera/Settings.asset"})");
  ASSERT_NE(vcam, nullptr);
  world_.Frames(1);
  EXPECT_FLOAT_EQ(vcam->m_Lens.FieldOfView, c.expected);
  EXPECT_FALSE(world_.log().Contains(LogType::Error, "CameraFov"));
}

constexpr const char* kNewAsset = R"({"type": "CameraSettingsLevel", "fields": {}})";
// A landscape value of 0 keeps the authored lens: portrait gives 65, landscape stays at 40 and no
// error is logged.
constexpr const char* kNoLandscape =
    R"({"type": "CameraSettingsLevel", "fields": {"FieldOfViewPortrait": 65, "FieldOfViewLandscape": 0}})";

INSTANTIATE_TEST_SUITE_P(Cases, CameraFovOrientationTest,
                         ::testing::Values(FovCase{1080, 1920, kNewAsset, 70.f}, FovCase{1920, 1080, kNewAsset, 50.f},
                                           FovCase{1080, 1920, kNoLandscape, 65.f},
                                           FovCase{1920, 1080, kNoLandscape, 40.f}));

TEST_F(CameraFovTest, OrientationIsReadOnceAtStart) {
  Screen::SetResolution(1080, 1920, true);
  auto* vcam = LoadLevel(kNewAsset, R"({"asset": "camera/Settings.asset"})");
  world_.Frames(1);
  Screen::SetResolution(1920, 1080, true);
  world_.Frames(5);
  EXPECT_FLOAT_EQ(vcam->m_Lens.FieldOfView, 70.f);
  auto* setup = engine::GameObject::Find("Fov")->GetComponent<CameraFovSetup>();
  ASSERT_NE(setup->applier(), nullptr);
  EXPECT_TRUE(setup->applier()->portrait());
}

// The three levels share one world and one log, so the no-error check has to come before the
// second load, which does log one.
TEST_F(CameraFovTest, MissingOrWrongSettingsAndNotPlaying) {
  auto* vcam = LoadLevel("", "null");
  world_.Frames(1);
  EXPECT_FLOAT_EQ(vcam->m_Lens.FieldOfView, 40.f);
  EXPECT_FALSE(world_.log().Contains(LogType::Error, "CameraFov"));

  vcam = LoadLevel("", R"({"asset": "camera/Other.asset"})");
  world_.Frames(1);
  EXPECT_FLOAT_EQ(vcam->m_Lens.FieldOfView, 40.f);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "is not a camera settings asset"));

  engine::Application::set_isPlaying(false);
  // This asset is valid and would give 70 or 50, so a lens still at 40 shows that nothing is
  // applied outside play.
  vcam = LoadLevel(kNewAsset, R"({"asset": "camera/Settings.asset"})");
  world_.Frames(1);
  EXPECT_FLOAT_EQ(vcam->m_Lens.FieldOfView, 40.f);
}

// The settings are present here, so the logged null reference comes from the absent GameManager.
TEST_F(CameraFovTest, NoLevelManagerIsAnError) {
  world_.WriteAsset("camera/Settings.asset", kNewAsset);
  auto* setup = world_.Add<CameraFovSetup>("Fov");
  setup->set_settings(engine::AssetDatabase::Load("camera/Settings.asset"));
  ASSERT_NE(setup->settings(), nullptr);
  world_.Frames(1);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "CameraFovSetup: NullReferenceException"));
}

TEST_F(CameraFovTest, ApplierRefusesValuesOutsideTheLensAndMissingParts) {
  auto* vcam = world_.Add<engine::CinemachineVirtualCamera>("Vcam");
  vcam->m_Lens.FieldOfView = 40.f;
  auto* settings = engine::ScriptableObject::CreateInstance<CameraSettingsLevel>();
  // Each refused value logs one error and leaves the lens untouched, which makes the three errors
  // counted below.
  for (float bad : {-5.f, 200.f, std::numeric_limits<float>::infinity()}) {
    settings->FieldOfViewLandscape = bad;
    EXPECT_FALSE(CameraFovApplier(settings, vcam, false).Apply());
    EXPECT_FLOAT_EQ(vcam->m_Lens.FieldOfView, 40.f);
  }
  EXPECT_EQ(world_.log().Count(LogType::Error), 3);
  // Only the orientation in use is checked: the landscape value is still infinite, yet portrait
  // applies its default 70.
  EXPECT_TRUE(CameraFovApplier(settings, vcam, true).Apply());
  EXPECT_FLOAT_EQ(vcam->m_Lens.FieldOfView, 70.f);

  EXPECT_FALSE(CameraFovApplier(nullptr, vcam, true).Apply());
  EXPECT_FALSE(CameraFovApplier(settings, nullptr, true).Apply());
  // The settings are alive when this applier is built and gone when Apply runs, so validity has to
  // be tested in Apply. With the two null cases the count goes from 3 to 6.
  CameraFovApplier later(settings, vcam, true);
  engine::Object::DestroyImmediate(settings);
  EXPECT_FALSE(later.Apply());
  EXPECT_EQ(world_.log().Count(LogType::Error), 6);
}

}  // namespace
}  // namespace game
