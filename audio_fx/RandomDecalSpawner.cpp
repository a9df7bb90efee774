/*
 * Collisions only record a position and angles; a later spawn reads them, so several spawns after
 * one collision land on the same spot. The size and prefab are drawn afresh for each decal.
 */
#include "audio_fx/RandomDecalSpawner.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

void RandomDecalSpawner::Spawn() { SpawnRandom(); }

engine::GameObject* RandomDecalSpawner::PickPrefab() const {
  if (decalPrefabs_.empty()) return nullptr;
  // The index is used as it comes, so it relies on Range leaving out its upper bound: three
  // prefabs need 0, 1 or 2.
  const int index = engine::Random::Range(0, static_cast<int>(decalPrefabs_.size()));
  return decalPrefabs_[static_cast<size_t>(index)].get();
}

engine::GameObject* RandomDecalSpawner::SpawnRandom() {
  if (decalPrefabs_.empty()) {
    engine::Debug::LogError("RandomDecalSpawner on '" + name() + "': the decal prefab list is empty");
    return nullptr;
  }
  const float size = engine::Random::Range(minSize_, maxSize_);
  engine::GameObject* prefab = PickPrefab();
  if (!prefab) {
    engine::Debug::LogError("RandomDecalSpawner on '" + name() + "': the picked decal prefab is missing");
    return nullptr;
  }
  engine::GameObject* decal = engine::Object::Instantiate(prefab);
  engine::Transform* t = decal->transform();
  t->set_position(spawnPosition_);
  t->set_eulerAngles(spawnAngles_);
  t->set_localScale({size, size, size});
  // A decal without a renderer is still returned, placed and sized, just not tinted.
  if (engine::Renderer* r = decal->GetComponent<engine::Renderer>())
    r->material()->SetColor(colorProperty_, color_);
  else
    engine::Debug::LogError("RandomDecalSpawner on '" + name() + "': decal '" + decal->name() + "' has no renderer");
  return decal;
}

void RandomDecalSpawner::OnCollisionEnter(const engine::Collision& collision) {
  // Without a contact there is no point to read, so the previous spot is kept.
  if (collision.contactCount() == 0) return;
  const engine::ContactPoint contact = collision.GetContact(0);
  // The lift follows world up, not the contact normal: a contact at height 2 gives 2.001.
  spawnPosition_ = contact.point() + engine::Vector3::up() * kLift;
  spawnAngles_ = engine::Quaternion::LookRotation(contact.normal()).eulerAngles();
}

void RandomDecalSpawner::Serialize(engine::Archive& a) {
  a("decalPrefabs", decalPrefabs_);
  a("minSize", minSize_);
  a("maxSize", maxSize_);
  a("color", color_);
}

}  // namespace game
