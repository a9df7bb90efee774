#pragma once
// A pillar that collects contact damage in its fracture Rigid (20 per collision, 10 per trigger entry)
// until the kit demolishes it; each fragment then gets its own collapse sounds and a
// FragmentImpactSound that plays a large or small impact by the fragment's speed. With damage off
// the pillar does nothing at all.
#include <optional>
#include <vector>

#include "audio_fx/SoundPlayer.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
class Rigid;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

class CollapsingPillarSounds;

class FragmentImpactSound : public engine::MonoBehaviour {
 public:
  static constexpr float kSmallImpactSpeed = 0.5f;

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void SetLargeImpactSpeed(int speed) { largeImpactSpeed_ = speed; }
  void SetSounds(CollapsingPillarSounds* sounds);
  int largeImpactSpeed() const { return largeImpactSpeed_; }
  CollapsingPillarSounds* sounds() const { return fragmentSounds_.get(); }

 private:
  engine::Ref<engine::Rigidbody> fragmentBody_;
  engine::Ref<CollapsingPillarSounds> fragmentSounds_;
  int largeImpactSpeed_ = 7;
};

class CollapsingPillar : public engine::MonoBehaviour {
 public:
  static constexpr float kCollisionDamage = 20.0f, kTriggerDamage = 10.0f;

  void Serialize(engine::Archive& a) override;
  void Start() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider* other) override;
  void ApplyContactDamage(engine::GameObject* source, float amount);
  void OnDemolished(engine::Rigid* demolished);
  void SetupFragment(engine::Rigid* fragment);

  // Authored.
  bool damageEnabled = true;
  int largeImpactSpeed = 7;
  std::vector<SoundEntry> fragmentSoundEntries;

 private:
  engine::Ref<engine::Rigid> pillarRigid_;
  std::optional<int> handlerId_;
};

}  // namespace game
