/*
 * Lets one of several drop spots spawn a ring of items and turn them around its centre. Awake
 * registers with the shared table and Start makes the roll, so spots that wake together are all
 * counted before the first one rolls. The winner lays out the ring, and each finished spawn adds
 * its item to spawnedItems through a callback. OrbitItems waits for the first of these, then runs
 * until the list is empty.
 */
#include "audio_fx/DropRingSpawner.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

namespace game {

void DropRingSpawner::Serialize(engine::Archive& a) {
  a("radius", radius);
  a("centreEffectPrefab", centreEffectPrefab);
}

void DropRingSpawner::Awake() {
  RandomRecipientPicker* table = DropTable();
  if (!table) {
    engine::Debug::LogError("DropRingSpawner: there is no RandomRecipientPicker in the scene for '" + name() + "'");
    return;
  }
  table->Register();
  table_ = table;
  registered_ = true;
  itemSpawner_ = std::make_unique<AddressablePrefabSpawner>();
  firstItemWait_.emplace([this] { return HasNoItems(); });
}

void DropRingSpawner::Start() {
  if (!registered_) return;  // the awake error said why
  RandomRecipientPicker* table = table_.get();
  if (!table) {
    engine::Debug::LogError("DropRingSpawner: the RandomRecipientPicker of '" + name() + "' is gone");
    return;
  }
  // Set before the take, so that OnDestroy no longer unregisters a spot that has used its roll,
  // whether it won or not.
  rolled_ = true;
  const RandomRecipientPicker::EntryList items = table->TryTake();
  if (items.empty()) return;
  // LayOutRing goes first because it sets centre, which the effect and the orbit both use.
  LayOutRing(items);
  SpawnCentreEffect();
  StartCoroutine("OrbitItems");
}

void DropRingSpawner::OnDestroy() {
  if (registered_ && !rolled_)
    if (RandomRecipientPicker* table = table_.get()) table->Unregister();
  registered_ = false;
}

void DropRingSpawner::LayOutRing(const RandomRecipientPicker::EntryList& items) {
  if (items.empty()) return;
  float angle = engine::Random::Range(0.f, kMaxStartAngle);
  // Spreads the items evenly: three items with a start angle of 30 get a step of 120 and sit at
  // 150, 270 and 390, which is 30 again. The caller's empty check and the one above keep the
  // division from zero.
  const float step = 360.f / static_cast<float>(items.size());
  centre = transform()->position();
  const engine::Vector3 forward = transform()->forward();
  for (const auto& item : items) {
    angle += step;
    const engine::Vector3 direction = engine::Quaternion::AngleAxis(angle, engine::Vector3::up()) * forward;
    SpawnItem(centre + direction * radius, item);
  }
}

void DropRingSpawner::SpawnCentreEffect() {
  if (!centreEffectPrefab) return;
  engine::GameObject* effect =
      engine::Object::Instantiate(centreEffectPrefab.get(), centre, engine::Quaternion::identity());
  engine::ParticleSystem* particles = effect ? effect->GetComponent<engine::ParticleSystem>() : nullptr;
  if (!particles) {
    engine::Debug::LogError("DropRingSpawner: the centre effect of '" + name() + "' has no ParticleSystem");
    return;
  }
  centreParticles = particles;
  particles->Play(true);
}

void DropRingSpawner::SpawnItem(const engine::Vector3& position, const engine::AssetReferenceGameObject& item) {
  if (!itemSpawner_) {
    engine::Debug::LogError("DropRingSpawner: '" + name() + "' has no item spawner");
    return;
  }
  // The spawn may finish after this spot is destroyed, so the callback holds a Ref and checks it
  // instead of using a raw this.
  engine::Ref<DropRingSpawner> self(this);
  itemSpawner_->Spawn(item, position, 0, [self](engine::GameObject* spawned) {
    if (DropRingSpawner* spot = self.get()) spot->OnItemSpawned(spawned);
  });
}

void DropRingSpawner::OnItemSpawned(engine::GameObject* spawned) {
  if (!engine::IsAlive(spawned)) return;
  spawnedItems.emplace_back(spawned);
}

engine::IEnumerator DropRingSpawner::OrbitItems() {
  if (firstItemWait_) co_await *firstItemWait_;
  while (!spawnedItems.empty()) {
    const float degrees = engine::Time::deltaTime() * kOrbitDegreesPerSecond;
    // Runs backwards so that erasing a vanished item does not shift the ones still to be visited.
    for (size_t i = spawnedItems.size(); i-- > 0;) {
      engine::GameObject* item = spawnedItems[i].get();
      if (!item) {
        spawnedItems.erase(spawnedItems.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      engine::Transform* t = item->transform();
      // RotateAround turns the item as well as moving it; resetting first keeps that turn from
      // adding up, so items circle without spinning. At 50 degrees per second a full round takes
      // 7.2 s.
      t->set_rotation(engine::Quaternion::identity());
      t->RotateAround(centre, engine::Vector3::up(), degrees);
    }
    co_await engine::NextFrame{};
  }
  if (centreParticles) centreParticles->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}

}  // namespace game
