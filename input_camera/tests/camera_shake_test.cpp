/*
 * Plays shakes on a virtual camera in simulated time and compares the noise stage after each step.
 * The kind passed to Shake picks a profile and a gain; shakes may overlap, and when one ends the
 * noise goes back to one still running, or to no profile and zero gain. ExpectNoise reads that
 * result, while busy() and activeShakes() tell what is left. The last two tests cover loading from
 * a scene file and registering the main camera.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/cinemachine/CinemachineBasicMultiChannelPerlin.h"
#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/cinemachine/NoiseSettings.h"
#include "engine/core/Assets.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraShake.h"
#include "input_camera/MainCameraRegistrar.h"

namespace game {
namespace {

using engine::LogType;
using engine::NoiseSettings;

class CameraShakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The camera and the noise stage are added before CameraShake, which finds both on its own
    // object before any frame has run.
    engine::GameObject* go = world_.Spawn("Vcam");
    vcam_ = go->AddComponent<engine::CinemachineVirtualCamera>();
    noise_ = go->AddComponent<engine::CinemachineBasicMultiChannelPerlin>();
    // A known rest state: the checks for an ended shake compare with exactly these values.
    noise_->m_NoiseProfile = nullptr;
    noise_->m_AmplitudeGain = 0.f;
    noise_->m_FrequencyGain = 0.f;
    shake_ = go->AddComponent<CameraShake>();
    for (int i = 0; i < 5; ++i) {
      profiles_[i] = NoiseSettings::CreateInstance<NoiseSettings>();
      shake_->set_profile(i, profiles_[i]);
    }
  }
  void ExpectNoise(NoiseSettings* profile, float gain) {
    EXPECT_EQ(noise_->m_NoiseProfile.get(), profile);
    EXPECT_FLOAT_EQ(noise_->m_AmplitudeGain, gain);
    EXPECT_FLOAT_EQ(noise_->m_FrequencyGain, gain);
  }

  engine::test::TestWorld world_;
  engine::CinemachineVirtualCamera* vcam_ = nullptr;
  engine::CinemachineBasicMultiChannelPerlin* noise_ = nullptr;
  CameraShake* shake_ = nullptr;
  NoiseSettings* profiles_[5] = {};
};

TEST_F(CameraShakeTest, AwakeFindsTheCameraAndItsNoiseStage) {
  EXPECT_EQ(shake_->virtualCamera(), vcam_);
  EXPECT_EQ(shake_->noise(), noise_);
  EXPECT_FALSE(shake_->busy());
}

// profile is an index into profiles_, gain applies to amplitude and frequency alike, and duration
// is in seconds. Kind 4 reuses profile 0 with a lower gain and a longer run than kind 0.
struct KindCase {
  int kind;
  int profile;
  float gain;
  float duration;
};

class CameraShakeKindTest : public CameraShakeTest, public ::testing::WithParamInterface<KindCase> {};

// The first checks run with no frame in between, so an idle camera takes the values at once. The
// 0.05 s margins leave room for the frame step: kind 2 is checked at 0.45 s and at 0.55 s.
TEST_P(CameraShakeKindTest, KindSetsProfileAndGainsForItsDuration) {
  const KindCase c = GetParam();
  shake_->Shake(c.kind);
  ExpectNoise(profiles_[c.profile], c.gain);
  EXPECT_TRUE(shake_->busy());
  world_.Seconds(c.duration - 0.05f);
  ExpectNoise(profiles_[c.profile], c.gain);
  world_.Seconds(0.1f);
  ExpectNoise(nullptr, 0.f);
  EXPECT_FALSE(shake_->busy());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CameraShakeKindTest,
                         ::testing::Values(KindCase{0, 0, 2.f, 1.5f}, KindCase{1, 1, 2.f, 1.5f}, KindCase{2, 2, 2.f, 0.5f},
                                           KindCase{3, 3, 1.5f, 0.5f}, KindCase{4, 0, 1.5f, 2.5f},
                                           KindCase{5, 4, 1.5f, 0.7f}));

// Counted from the first call, kind 0 runs from 0.5 to 2.0 s and kind 4 until 2.5 s. The later
// checks fall at about 2.1 s, with kind 4 alone, and at about 2.6 s, with none.
TEST_F(CameraShakeTest, ShorterShakeInsideALongerOneDoesNotCutItShort) {
  shake_->Shake(4);  // A, 1.5, 2.5 s
  world_.Seconds(0.5f);
  shake_->Shake(0);  // A, 2.0, 1.5 s: its gains come one frame later
  ExpectNoise(profiles_[0], 1.5f);
  world_.Frames(1);
  ExpectNoise(profiles_[0], 2.f);
  world_.Seconds(1.6f);  // the kind-0 shake has ended, the kind-4 one has not
  ExpectNoise(profiles_[0], 1.5f);
  EXPECT_TRUE(shake_->busy());
  EXPECT_EQ(shake_->activeShakes(), 1);
  world_.Seconds(0.5f);
  ExpectNoise(nullptr, 0.f);
  EXPECT_FALSE(shake_->busy());
}

TEST_F(CameraShakeTest, EndingShakeHandsTheNoiseBackToTheOneStillRunning) {
  shake_->Shake(4);  // A for 2.5 s
  world_.Seconds(0.2f);
  shake_->Shake(2);  // C for 0.5 s
  world_.Frames(1);
  ExpectNoise(profiles_[2], 2.f);
  // Kind 2 ran from 0.2 to 0.7 s, so at about 0.8 s the noise is back with kind 4.
  world_.Seconds(0.6f);
  ExpectNoise(profiles_[0], 1.5f);
  // A longer shake started inside a shorter one keeps going after the short one ends.
  shake_->StopShake();
  shake_->Shake(2);
  world_.Seconds(0.2f);
  shake_->Shake(5);  // E for 0.7 s
  // Kind 2 ends at 0.5 s; kind 5 runs from 0.2 to 0.9 s and still holds the noise at 0.6 s.
  world_.Seconds(0.4f);
  ExpectNoise(profiles_[4], 1.5f);
  world_.Seconds(0.4f);
  ExpectNoise(nullptr, 0.f);
}

// Kinds 0 to 5 exist; a number on either side of that range logs one error per call.
TEST_F(CameraShakeTest, UnknownKindIsAnErrorAndChangesNothing) {
  for (int kind : {6, -1, 100}) {
    shake_->Shake(kind);
    ExpectNoise(nullptr, 0.f);
    EXPECT_FALSE(shake_->busy());
  }
  EXPECT_EQ(world_.log().Count(LogType::Error), 3);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "unknown shake kind 6"));
}

TEST_F(CameraShakeTest, StopShakeAndDeactivationClearEverything) {
  shake_->Shake(0);
  shake_->Shake(4);
  shake_->StopShake();
  ExpectNoise(nullptr, 0.f);
  EXPECT_EQ(shake_->activeShakes(), 0);
  // Longer than the 2.5 s of kind 4, so a stopped shake that was still being timed would show up
  // here.
  world_.Seconds(3.f);
  ExpectNoise(nullptr, 0.f);

  shake_->Shake(4);
  // Deactivating the object clears the noise at once, without a frame.
  shake_->gameObject()->SetActive(false);
  ExpectNoise(nullptr, 0.f);
  EXPECT_FALSE(shake_->busy());
}

// The failed call leaves no shake counted, so busy() stays false.
TEST_F(CameraShakeTest, MissingNoiseStageIsAnErrorAtTheShake) {
  auto* bare = world_.Add<CameraShake>("Bare");
  bare->Shake(0);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "NullReferenceException"));
  EXPECT_FALSE(bare->busy());
}

TEST_F(CameraShakeTest, ProfilesLoadFromTheSceneFile) {
  world_.WriteAsset("camera/A.asset", R"({"type": "NoiseSettings", "fields": {}})");
  engine::TypeRegistry::Register<NoiseSettings>("NoiseSettings");
  engine::TypeRegistry::Register<CameraShake>("CameraShake");
  engine::TypeRegistry::Register<engine::CinemachineVirtualCamera>("CinemachineVirtualCamera");
  engine::TypeRegistry::Register<engine::CinemachineBasicMultiChannelPerlin>("CinemachineBasicMultiChannelPerlin");
  world_.LoadScene(R"({"objects": [{"id": 1, "name": "Cam", "components": [
      {"id": 2, "type": "CinemachineVirtualCamera"}, {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"},
      {"id": 4, "type": "CameraShake", "fields": {"profileA": {"asset": "camera/A.asset"}}}]}]})");
  auto* shake = engine::GameObject::Find("Cam")->GetComponent<CameraShake>();
  ASSERT_NE(shake, nullptr);
  ASSERT_NE(shake->profile(0), nullptr);
  EXPECT_EQ(shake->profile(1), nullptr);
  // Reached by name through the method table, as other subsystems do.
  const engine::TypeInfo* info = engine::TypeRegistry::Find("CameraShake");
  ASSERT_NE(info, nullptr);
  auto it = info->argMethods.find("Shake");
  ASSERT_NE(it, info->argMethods.end());
  ASSERT_TRUE(it->second.withInt);
  // Kind 4 uses profile 0, the only one this scene sets, so the call can be checked through it.
  it->second.withInt(shake, 4);
  EXPECT_EQ(shake->noise()->m_NoiseProfile.get(), shake->profile(0));
  EXPECT_FLOAT_EQ(shake->noise()->m_AmplitudeGain, 1.5f);
}

// A registrar with no manager in the world logs an error in its first frame. The manager added
// afterwards receives the second camera's game object, not its Camera component.
TEST(MainCameraRegistrarTest, HandsTheCameraToTheLevelManager) {
  engine::test::TestWorld world;
  world.Spawn("NoManagerCam")->AddComponent<MainCameraRegistrar>();
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "MainCameraRegistrar: NullReferenceException"));

  auto* manager = world.Add<GameManager>("Manager");
  engine::GameObject* cam = world.Spawn("Main Camera");
  cam->AddComponent<engine::Camera>();
  cam->AddComponent<MainCameraRegistrar>();
  world.Frames(1);
  EXPECT_EQ(manager->mainCamera(), cam);
}

}  // namespace
}  // namespace game
