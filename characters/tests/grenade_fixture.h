/*
 * Builds the world a grenade test runs in and gives the helpers that read it back. SetUp registers
 * the component types first, writes the assets next, then loads a scene that uses those types, and
 * empties the sound log last. Asset() and Body() start from the same prefab, one through its
 * address and a pool, the other by direct instantiation. Results are read from the sound log
 * counts, the manager's camera focus and the velocity of bodies made by Thing().
 */
#pragma once
// Grenade bodies as the game authors them: a pooled prefab with its collider, rigidbody, decal
// spawner, marker, explosion particles and a sound set child with one clip per grenade sound; the
// attack asset over it; a level with its manager, camera target group (three slots) and camera shake.
#include <string>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/GrenadeSounds.h"
#include "audio_fx/SoundId.h"
#include "characters/projectiles/GrenadeExplosive.h"
#include "characters/projectiles/ProjectileAttackDefinition.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameManager.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "input_camera/CameraShake.h"
#include "input_camera/CameraTargetGroupFocus.h"
#include "input_camera/InputCameraTypes.h"

namespace game::character_test {

// The "ref" numbers are ids inside this text: explosionParticles points at 11, the ParticleSystem
// on the Blast child, so renumbering a component means changing both places. The marker, decal and
// clip paths have to match the files SetUp writes.
inline constexpr const char* kGrenadePrefab = R"({"objects": [
  {"id": 1, "name": "Grenade", "layer": "Projectile", "components": [
    {"id": 2, "type": "SphereCollider", "fields": {"radius": 0.1}},
    {"id": 3, "type": "Rigidbody"},
    {"id": 4, "type": "RandomDecalSpawner", "fields": {"decalPrefabs": [{"asset": "prefabs/Scorch.prefab"}],
      "minSize": 1, "maxSize": 1}},
    {"id": 5, "type": "GrenadeExplosive", "fields": {"markerPrefab": {"asset": "prefabs/Marker.prefab"},
      "explosionParticles": {"ref": 11}}}]},
  {"id": 10, "name": "Blast", "parent": 1, "components": [{"id": 11, "type": "ParticleSystem"}]},
  {"id": 20, "name": "Sounds", "parent": 1, "components": [{"id": 21, "type": "GrenadeSounds", "fields": {"entries": [
    {"Id": 20, "Clip": {"asset": "audio/GrenadeBouncing.clip"}},
    {"Id": 37, "Clip": {"asset": "audio/ThrowGrenade.clip"}},
    {"Id": 57, "Clip": {"asset": "audio/GrenadeExplosion.clip"}},
    {"Id": 82, "Clip": {"asset": "audio/GrenadeCountdown.clip"}}]}}]}]})";

class GrenadeTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    RegisterCameraTypes();
    RegisterAudioTypes();
    world.UseTempAssets();
    world.WriteAsset("prefabs/Grenade.prefab", kGrenadePrefab);
    world.WriteAsset("prefabs/Marker.prefab", R"({"objects": [{"id": 1, "name": "Marker"}]})");
    world.WriteAsset("prefabs/Scorch.prefab",
                     R"({"objects": [{"id": 1, "name": "Scorch", "components": [{"id": 2, "type": "MeshRenderer"}]}]})");
    for (const char* clip : {"GrenadeBouncing", "ThrowGrenade", "GrenadeExplosion", "GrenadeCountdown"})
      world.WriteAsset(std::string("audio/") + clip + ".clip", R"({"length": 0.4})");
    // Asset() finds the prefab by this address, while Body() loads it by its path; both must lead
    // to the same file.
    world.WriteAsset("addressables.json", R"({"entries": {"grenade-body": "prefabs/Grenade.prefab"}})");
    // The manager takes the target group and the virtual camera by reference, and Focus() goes
    // through that manager. The first of the three targets is the Anchor; the other two start
    // without a target.
    world.LoadScene(R"({"objects": [
      {"id": 1, "name": "VCam", "components": [{"id": 2, "type": "CinemachineVirtualCamera"},
        {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"}, {"id": 4, "type": "CameraShake"}]},
      {"id": 5, "name": "CameraTarget", "components": [{"id": 6, "type": "CinemachineTargetGroup",
        "fields": {"m_Targets": [{"target": {"ref": 9}, "weight": 1}, {"weight": 1}, {"weight": 1}]}}]},
      {"id": 7, "name": "Manager", "components": [{"id": 8, "type": "GameManager",
        "fields": {"cameraTarget": {"ref": 5}, "virtualCamera": {"ref": 1}}}]},
      {"id": 9, "name": "Anchor"}]})");
    // The log is reached through static calls, so it is emptied here for Plays and Stops to count
    // from zero in each test.
    engine::SoundLog::Clear();
  }

  // The asset over the body prefab, its pool filled.
  ProjectileAttackDefinition* Asset(int poolSize = 2, bool canGrow = false) {
    auto* asset = engine::ScriptableObject::CreateInstance<ProjectileAttackDefinition>();
    asset->bodyPrefab = engine::AssetReference("grenade-body");
    asset->PoolSize = poolSize;
    asset->PoolCanGrow = canGrow;
    // Equal bounds leave no spread in the damage, so a test can expect exactly 10 points: 100
    // health becomes 90.
    asset->MinDamage = 10.f;
    asset->MaxDamage = 10.f;
    asset->Initialize();
    world.Frames(1);
    return asset;
  }
  // A body of its own, inactive, made from the prefab as the pool makes them.
  GrenadeExplosive* Body() {
    auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/Grenade.prefab"));
    engine::GameObject* go = engine::Object::Instantiate(prefab);
    // Inactive until a throw, as a pooled body waits; no pool holds this one.
    go->SetActive(false);
    return go->GetComponent<GrenadeExplosive>();
  }
  engine::GameObject* Thing(const std::string& name, const char* layer, const engine::Vector3& at,
                            bool withBody = true) {
    engine::GameObject* go = world.Spawn(name);
    go->set_layer(engine::LayerMask::NameToLayer(layer));
    go->transform()->set_position(at);
    // The radius brings the nearest point half a unit closer than the given position: a thing at
    // 49.5 is touched at 49.
    go->AddComponent<engine::SphereCollider>()->set_radius(0.5f);
    // Without gravity a resting thing keeps zero velocity, so any speed found later comes from the
    // blast.
    if (withBody) go->AddComponent<engine::Rigidbody>()->set_useGravity(false);
    return go;
  }
  static int Plays(SoundId id) { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(id)); }
  static int Stops(SoundId id) { return engine::SoundLog::Count(engine::SoundEvent::Stop, {}, SoundIdName(id)); }
  static CameraTargetGroupFocus* Focus() { return GameManager::Instance()->cameraFocus(); }
};

}  // namespace game::character_test
