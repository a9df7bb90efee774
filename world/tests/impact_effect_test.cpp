// The pooled impact effect: one pool for every effect of the run, an effect at its own position or
// at a set point with the camera's shake, and a pool built again in a later scene once the instances
// went with the scene they were made in.
#include <gtest/gtest.h>

#include <string>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/ParticleEffectPlayer.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/RuntimeRootObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraShake.h"
#include "input_camera/InputCameraTypes.h"
#include "world/WorldTypes.h"
#include "world/objects/PooledImpactEffect.h"

namespace game {
namespace {

using engine::Vector3;

// Writes a small prefab and its address entry as temporary assets, then loads scenes whose effect
// refers to that prefab by its id. The tests reach the shared pool statically and inspect its
// items by index.
class ImpactEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterCameraTypes();
    RegisterWorldTypes();
    world.UseTempAssets();
    // The player component sits on the root and refers to the particle system on the child by id
    // 4. The particles do not play on awake, so a live particle proves that a spawn started them.
    world.WriteAsset("prefabs/Impact.prefab", R"({"objects": [
        {"id": 1, "name": "Impact", "components": [{"id": 2, "type": "ParticleEffectPlayer",
          "fields": {"particles": [{"ref": 4}]}}]},
        {"id": 3, "name": "Sparks", "parent": 1, "components": [{"id": 4, "type": "ParticleSystem",
          "fields": {"main": {"duration": 0.5, "loop": false, "playOnAwake": false}}}]}]})");
    // Maps the id used in the scenes to the prefab's path. The id here, in LoadLevel and in the
    // second test must match, or the pool has nothing to load.
    world.WriteAsset("addressables.json", R"({"entries": {"impact-guid": "prefabs/Impact.prefab"}})");
  }
  // A level with the camera shake and one impact effect at (1, 2, 3).
  PooledImpactEffect* LoadLevel(const std::string& name) {
    world.LoadScene(R"({"objects": [
        {"id": 1, "name": "VCam", "components": [{"id": 2, "type": "CinemachineVirtualCamera"},
          {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"}, {"id": 4, "type": "CameraShake"}]},
        {"id": 5, "name": "GameManager", "components": [{"id": 6, "type": "GameManager", "fields": {
          "virtualCamera": {"ref": 1}}}]},
        {"id": 7, "name": "Impact", "transform": {"localPosition": [1, 2, 3]}, "components": [
          {"id": 8, "type": "PooledImpactEffect", "fields": {"effectReference": {"m_AssetGUID": "impact-guid"}}}]}]})",
                    name);
    world.Frames(2);  // starts, then the pool's fill arrives
    // Fetched again on each load, because the camera of the previous scene went with it.
    shake = GameManager::Instance()->virtualCamera()->GetComponent<CameraShake>();
    return engine::GameObject::Find("Impact")->GetComponent<PooledImpactEffect>();
  }
  static ParticleEffectPlayer* InUse(int index) {
    // Answers null both for a missing item and for one lying inactive in the pool, so a test can
    // tell with one check whether a slot is in use.
    ParticleEffectPlayer* p = PooledImpactEffect::sharedPool()->ItemAt(index);
    return p && p->gameObject()->activeSelf() ? p : nullptr;
  }

  engine::test::TestWorld world;
  CameraShake* shake = nullptr;
};

TEST_F(ImpactEffectTest, AnEffectPlaysAtItsOwnPositionOrAtItsPointAndShakesTheCamera) {
  PooledImpactEffect* effect = LoadLevel("LevelA");
  ASSERT_NE(PooledImpactEffect::sharedPool(), nullptr);
  // Fatal, because the slots checked below are expected to be filled before the first spawn.
  ASSERT_EQ(PooledImpactEffect::sharedPool()->filledCount(), PooledImpactEffect::kInitialInstances);
  effect->Spawn();
  ParticleEffectPlayer* first = InUse(0);
  ASSERT_NE(first, nullptr);
  // With no point set, the effect uses its own place in the scene, (1, 2, 3).
  EXPECT_EQ(first->transform()->position(), Vector3(1, 2, 3));
  EXPECT_TRUE(first->IsAnyAlive());
  EXPECT_EQ(shake->activeShakes(), 1);

  // From here on the set point replaces the object's own position. The first instance is still
  // active, so the next spawn takes slot 1.
  effect->SetSpawnPoint({5, 0, 0});
  effect->Spawn();
  ParticleEffectPlayer* second = InUse(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->transform()->position(), Vector3(5, 0, 0));
  effect->Spawn();  // both in use: the pool grows
  // The third spawn finds no free instance and adds one instead of taking back an instance that is
  // still playing.
  EXPECT_EQ(PooledImpactEffect::sharedPool()->size(), PooledImpactEffect::kInitialInstances + 1);
}

TEST_F(ImpactEffectTest, OnePoolServesTheSceneAndALaterSceneBuildsItAgain) {
  LoadLevel("LevelA");
  // Kept to compare addresses: an equal pointer below means that the second effect did not build a
  // pool of its own.
  PooledImpactEffect::Pool* pool = PooledImpactEffect::sharedPool();
  auto* second = engine::GameObject::Find("Impact")->transform();
  engine::GameObject* other = world.Spawn("Other");
  other->transform()->SetParent(second);
  // The reference is set before the frames run, so the component starts with it.
  other->AddComponent<PooledImpactEffect>()->effectReference = engine::AssetReference("impact-guid");
  world.Frames(2);
  EXPECT_EQ(PooledImpactEffect::sharedPool(), pool) << "a second effect shares the pool";
  // The size is unchanged too, so sharing did not fill the pool a second time.
  EXPECT_EQ(pool->size(), PooledImpactEffect::kInitialInstances);

  // Cleared so that the message found below must come from loading the second level.
  world.log().Clear();
  PooledImpactEffect* effect = LoadLevel("LevelB");
  EXPECT_TRUE(world.log().Contains("impact effects: the pool's instances went with their scene"));
  ASSERT_EQ(PooledImpactEffect::sharedPool()->filledCount(), PooledImpactEffect::kInitialInstances);
  // Size and filled count agree, so no slots of the first level's lost instances remain beside the
  // new ones.
  EXPECT_EQ(PooledImpactEffect::sharedPool()->size(), PooledImpactEffect::kInitialInstances);
  effect->Spawn();
  ParticleEffectPlayer* played = InUse(0);
  ASSERT_NE(played, nullptr);
  EXPECT_TRUE(played->IsAnyAlive());
  // Instances hang under the runtime root and not under the effect that spawned them. That root
  // belongs to the new scene here, as the scene name below confirms.
  EXPECT_EQ(played->transform()->parent(), RuntimeRootObject::root()->transform());
  EXPECT_EQ(played->gameObject()->scene().name(), "LevelB");
}

}  // namespace
}  // namespace game
