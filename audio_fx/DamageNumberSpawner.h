#pragma once
// Shows the damage of the hits on its object as a pooled text label at the object. Hits closer
// together than the merge interval (0.2 s, from the label's spawn) go into the label on show, summed;
// a critical hit marks the whole label critical.
// Scene fields: "color" (red), "mergeInterval" (0.2), "labelAddress" (the label prefab's address).
#include <memory>
#include <string>

#include "audio_fx/DamageNumberLabel.h"
#include "characters/IDamageReceiver.h"
#include "core/AddressablePool.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"

namespace engine {
class Archive;
}

namespace game {

class DamageNumberSpawner : public engine::MonoBehaviour, public IDamageReceiver {
 public:
  static constexpr int kPoolSize = 5;
  static constexpr const char* kDefaultLabelAddress = "Effects/DamageNumberLabel";
  static constexpr const char* kCriticalSuffix = "!";

  DamageNumberSpawner();
  ~DamageNumberSpawner() override;

  void Awake() override;
  // Merges into the current label or starts a new one; the source is not used.
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;
  static std::string CriticalSuffix(bool critical);
  // The label text: the amount as a whole number, then the suffix.
  static std::string FormatDamage(float amount, bool critical);
  void InitLabel(DamageNumberLabel* label);
  void ReleaseAll();

  engine::Color color() const { return color_; }
  void set_color(const engine::Color& c) { color_ = c; }
  float mergeInterval() const { return mergeInterval_; }
  void set_mergeInterval(float seconds) { mergeInterval_ = seconds; }
  const std::string& labelAddress() const { return labelAddress_; }
  void set_labelAddress(std::string address) { labelAddress_ = std::move(address); }
  DamageNumberLabel* currentLabel() const;
  float amount() const { return amount_; }
  bool critical() const { return critical_; }
  float lastSpawnTime() const { return lastSpawnTime_; }
  AddressablePool<DamageNumberLabel>* pool() const { return pool_.get(); }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<DamageNumberSpawner>& t) {
    t.Method("ReleaseAll", &DamageNumberSpawner::ReleaseAll);
  }

 private:
  engine::Color color_ = engine::Color::red();
  float mergeInterval_ = 0.2f;
  std::string labelAddress_ = kDefaultLabelAddress;
  std::unique_ptr<AddressablePool<DamageNumberLabel>> pool_;
  engine::Ref<DamageNumberLabel> currentLabel_;
  float amount_ = 0.f;
  bool critical_ = false;
  float lastSpawnTime_ = 0.f;
};

}  // namespace game
