/*
 * Checks the virtual camera's pipeline, its loading from scene and asset text, the target group's
 * member list and the summing of noise layers. Each camera or group test builds its own TestWorld,
 * steps it with Frames() and then reads the published state, counters or log. Two small extensions
 * serve as probes: one records stages and alters the state, the other throws. The noise test needs
 * no world, since it calls a static function on plain data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/cinemachine/CinemachineBasicMultiChannelPerlin.h"
#include "engine/cinemachine/CinemachineExtension.h"
#include "engine/cinemachine/CinemachineTargetGroup.h"
#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/cinemachine/NoiseSettings.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// Records the stages it sees and pins the raw height after the Body stage.
class StageRecorder : public CinemachineExtension {
 public:
  void PostPipelineStageCallback(CinemachineVirtualCamera*, CinemachineCore::Stage stage, CameraState& state,
                                 float) override {
    stages.push_back(stage);
    // Changes the state between two stages, so a test can see whether the edit reaches the
    // published result.
    if (stage == CinemachineCore::Stage::Body) state.RawPosition.y = 7.f;
  }
  std::vector<CinemachineCore::Stage> stages;
};

class ThrowingExtension : public CinemachineExtension {
 public:
  void PostPipelineStageCallback(CinemachineVirtualCamera*, CinemachineCore::Stage, CameraState&, float) override {
    throw std::runtime_error("extension failed");
  }
};

TEST(CinemachineVirtualCamera, PipelineRunsOncePerFrameWithExtensionsPerStage) {
  test::TestWorld world;
  auto* cam = world.Add<CinemachineVirtualCamera>("Vcam");
  cam->transform()->set_position({1, 2, 3});
  auto* rec = cam->gameObject()->AddComponent<StageRecorder>();
  world.Frames(2);
  EXPECT_EQ(cam->updateCount(), 2);
  using S = CinemachineCore::Stage;
  const std::vector<S> once = {S::Body, S::Aim, S::Noise, S::Finalize};
  // Two frames of four stages each make 8 entries.
  ASSERT_EQ(rec->stages.size(), 8u);
  EXPECT_TRUE(std::equal(once.begin(), once.end(), rec->stages.begin()));
  EXPECT_FLOAT_EQ(cam->State().RawPosition.x, 1.f);
  // The object stands at y = 2; the recorder's write after Body replaced that, and no later stage
  // put it back.
  EXPECT_FLOAT_EQ(cam->State().RawPosition.y, 7.f);

  rec->set_enabled(false);
  world.Frames(1);
  // A disabled extension gets no callbacks, though the camera itself still ran this frame.
  EXPECT_EQ(rec->stages.size(), 8u);

  cam->set_enabled(false);
  world.Frames(1);
  // Two runs with the recorder on and one with it off make 3; the frame with the camera disabled
  // adds none.
  EXPECT_EQ(cam->updateCount(), 3);
}

TEST(CinemachineVirtualCamera, FailingExtensionIsLoggedAndTheFrameGoesOn) {
  test::TestWorld world;
  auto* cam = world.Add<CinemachineVirtualCamera>("Vcam");
  cam->gameObject()->AddComponent<ThrowingExtension>();
  world.Frames(1);
  // The extension throws at every stage, yet the run reaches its end and is counted once.
  EXPECT_EQ(cam->updateCount(), 1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "extension failed"));
}

TEST(CinemachineVirtualCamera, LoadsLensAndNoiseFromSceneAndAssets) {
  test::TestWorld world;
  // Comes before LoadScene, which has to turn the type names in the JSON into classes.
  RegisterEngineTypes();
  world.WriteAsset("camera/Shake.asset", R"({"type": "NoiseSettings", "fields": {
      "PositionNoise": [{"X": {"Frequency": 2, "Amplitude": 0.5}, "Y": {"Frequency": 1, "Amplitude": 0.25,
      "Constant": true}}]}})");
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Vcam", "components": [
      {"id": 2, "type": "CinemachineVirtualCamera", "fields": {"m_Lens": {"FieldOfView": 55}, "m_Priority": 3}},
      {"id": 3, "type": "CinemachineBasicMultiChannelPerlin", "fields": {"m_NoiseProfile": {"asset": "camera/Shake.asset"},
       "m_AmplitudeGain": 2, "m_FrequencyGain": 0.5}}]}]})");
  auto* cam = GameObject::Find("Vcam")->GetComponent<CinemachineVirtualCamera>();
  ASSERT_NE(cam, nullptr);
  // The scene gives only this lens member; those it leaves out keep their defaults.
  EXPECT_FLOAT_EQ(cam->m_Lens.FieldOfView, 55.f);
  EXPECT_EQ(cam->Priority(), 3);
  auto* noise = cam->GetCinemachineComponent<CinemachineBasicMultiChannelPerlin>();
  ASSERT_NE(noise, nullptr);
  // Lookup by stage and lookup by type must lead to the same component.
  EXPECT_EQ(cam->GetCinemachineComponent(CinemachineCore::Stage::Noise), noise);
  ASSERT_NE(noise->m_NoiseProfile.get(), nullptr);
  ASSERT_EQ(noise->m_NoiseProfile->PositionNoise.size(), 1u);
  EXPECT_FLOAT_EQ(noise->m_NoiseProfile->PositionNoise[0].X.Frequency, 2.f);
  EXPECT_TRUE(noise->m_NoiseProfile->PositionNoise[0].Y.Constant);
  EXPECT_FLOAT_EQ(noise->m_AmplitudeGain, 2.f);

  world.Frames(10);
  // Ten frames of 1/60 s at a frequency gain of 0.5 advance the noise time by about 0.0833 s.
  EXPECT_NEAR(noise->noiseTime(), 10.f / 60.f * 0.5f, 1e-4f);
  EXPECT_GT(cam->State().PositionCorrection.magnitude(), 0.f);
  EXPECT_FLOAT_EQ(cam->State().Lens.FieldOfView, 55.f);

  // No profile: no shake at all.
  noise->m_NoiseProfile = nullptr;
  world.Frames(1);
  // Each run starts from a new CameraState, so the last frame's correction does not linger.
  EXPECT_EQ(cam->State().PositionCorrection, Vector3::zero());
}

TEST(CinemachineVirtualCamera, AddCinemachineComponentReusesTheExistingStage) {
  test::TestWorld world;
  auto* cam = world.Add<CinemachineVirtualCamera>("Vcam");
  EXPECT_EQ(cam->GetCinemachineComponent<CinemachineBasicMultiChannelPerlin>(), nullptr);
  auto* a = cam->AddCinemachineComponent<CinemachineBasicMultiChannelPerlin>();
  auto* b = cam->AddCinemachineComponent<CinemachineBasicMultiChannelPerlin>();
  EXPECT_NE(a, nullptr);
  // The second call must return the first component instead of stacking another, which would apply
  // the noise twice.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->VirtualCamera(), cam);
}

TEST(CinemachineTargetGroup, MembersAreFoundAddedOnceAndRemoved) {
  test::TestWorld world;
  auto* group = world.Add<CinemachineTargetGroup>("Group");
  Transform* a = world.Spawn("A")->transform();
  Transform* b = world.Spawn("B")->transform();
  a->set_position({0, 0, 0});
  b->set_position({4, 0, 0});
  EXPECT_TRUE(group->IsEmpty());
  group->AddMember(a, 1.f, 0.5f);
  group->AddMember(b, 3.f, 1.f);
  group->AddMember(a, 2.f, 0.25f);  // already listed: updated, not doubled
  ASSERT_EQ(group->m_Targets.size(), 2u);
  EXPECT_EQ(group->FindMember(b), 1);
  EXPECT_FLOAT_EQ(group->m_Targets[0].weight, 2.f);
  EXPECT_FALSE(group->IsEmpty());
  // Weights 2 at x = 0 and 3 at x = 4 give 12 / 5 = 2.4; had a kept its first weight of 1, the
  // result would be 3.
  EXPECT_NEAR(group->Center().x, 12.f / 5.f, 1e-5f);

  group->AddMember(nullptr, 1.f, 0.f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "AddMember"));
  EXPECT_EQ(group->FindMember(nullptr), -1);

  group->RemoveMember(a);
  EXPECT_EQ(group->FindMember(a), -1);
  // b moves from index 1 to 0, so an index must not be kept across a removal.
  EXPECT_EQ(group->FindMember(b), 0);
  group->RemoveMember(a);  // not listed: nothing
  EXPECT_EQ(group->m_Targets.size(), 1u);

  // A destroyed target no longer counts.
  Object::DestroyImmediate(b->gameObject());
  // b was never taken out by RemoveMember; destroying its object is enough to make the group count
  // as empty.
  EXPECT_TRUE(group->IsEmpty());
}

TEST(NoiseSettings, CombinedLayersAddUpAndSilentLayersGiveZero) {
  NoiseSettings::TransformNoiseParams wave;
  // The order is Frequency, Amplitude, Constant: one cycle per second with amplitude 2.
  wave.X = {1.f, 2.f, true};
  std::vector<NoiseSettings::TransformNoiseParams> layers = {wave, wave};
  const Vector3 at0 = NoiseSettings::GetCombinedFilterResults(layers, 0.f, Vector3::zero());
  EXPECT_FLOAT_EQ(at0.x, 4.f);  // two cosine layers at their peak
  // Y was left at its defaults, and zero amplitude stays silent.
  EXPECT_FLOAT_EQ(at0.y, 0.f);
  EXPECT_EQ(NoiseSettings::GetCombinedFilterResults({}, 3.f, Vector3::zero()), Vector3::zero());
}

}  // namespace
}  // namespace engine
