#pragma once
// A particle flash shown for a fixed time when the object takes a contact hit (attack type 4). A new
// contact hit while showing starts the show time again.
// Scene fields: "particles" (on a child object; hidden at wake), "showTime" (2).
#include "characters/IDamageReceiver.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Archive;
class ParticleSystem;
}  // namespace engine

namespace game {

class TimedParticleEffect : public engine::MonoBehaviour, public IDamageReceiver {
 public:
  static constexpr int kContactAttackType = 4;
  static constexpr const char* kHideMethod = "Hide";

  void Awake() override;
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;
  // Shows the particles and schedules Hide after the show time (a pending Hide is cancelled).
  void Show();
  void Hide();

  engine::ParticleSystem* particles() const;
  void set_particles(engine::ParticleSystem* p);
  float showTime() const { return showTime_; }
  void set_showTime(float v) { showTime_ = v; }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<TimedParticleEffect>& t) {
    t.Method("Show", &TimedParticleEffect::Show);
    t.Method(kHideMethod, &TimedParticleEffect::Hide);
  }

 private:
  engine::ParticleSystem* Particles(const char* caller) const;

  engine::Ref<engine::ParticleSystem> particles_;
  float showTime_ = 2.f;
};

}  // namespace game
