#pragma once
// A possible item drop spot. All spots of a level share the scene's RandomRecipientPicker: each
// registers when it wakes and rolls once at start; the one winner spawns the whole item list on a
// ring around itself, shows a centre effect and lets the items circle slowly until all are gone.
#include <memory>
#include <optional>
#include <vector>

#include "core/AddressablePrefabSpawner.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "world/objects/RandomRecipientPicker.h"

namespace game {

class DropRingSpawner : public engine::MonoBehaviour {
 public:
  static constexpr float kOrbitDegreesPerSecond = 50.f;
  static constexpr float kMaxStartAngle = 90.f;

  static RandomRecipientPicker* DropTable() { return RandomRecipientPicker::Instance(); }

  void Awake() override;
  void Start() override;
  // A spot that goes before its roll hands its chance back to the others.
  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;

  void LayOutRing(const RandomRecipientPicker::EntryList& items);
  void SpawnCentreEffect();
  void SpawnItem(const engine::Vector3& position, const engine::AssetReferenceGameObject& item);
  void OnItemSpawned(engine::GameObject* spawned);
  bool HasNoItems() const { return spawnedItems.empty(); }

  engine::IEnumerator OrbitItems();
  static void Reflect(engine::TypeBuilder<DropRingSpawner>& t) { t.Coroutine("OrbitItems", &DropRingSpawner::OrbitItems); }

  float radius = 1.5f;
  engine::Ref<engine::GameObject> centreEffectPrefab;
  std::vector<engine::Ref<engine::GameObject>> spawnedItems;
  engine::Vector3 centre;
  engine::Ref<engine::ParticleSystem> centreParticles;

  bool registered() const { return registered_; }
  bool rolled() const { return rolled_; }

 private:
  std::unique_ptr<AddressablePrefabSpawner> itemSpawner_;
  std::optional<engine::WaitWhile> firstItemWait_;
  engine::Ref<RandomRecipientPicker> table_;  // the table this spot registered with
  bool registered_ = false;
  bool rolled_ = false;
};

}  // namespace game
