#pragma once
// Two alternative particle systems, one shown at a time.
// Scene fields: "firstParticles", "secondParticles".
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Archive;
class ParticleSystem;
}  // namespace engine

namespace game {

class ParticlePairToggle : public engine::MonoBehaviour {
 public:
  // Deactivates both systems' objects, the first then the second.
  void HideBoth();
  void Hide() { HideBoth(); }
  // The second system when `second`, else the first: played (with children) when its object is
  // active, otherwise only activated.
  void Show(bool second);

  engine::ParticleSystem* firstParticles() const;
  void set_firstParticles(engine::ParticleSystem* p);
  engine::ParticleSystem* secondParticles() const;
  void set_secondParticles(engine::ParticleSystem* p);

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<ParticlePairToggle>& t) {
    t.Method("HideBoth", &ParticlePairToggle::HideBoth);
    t.Method("Hide", &ParticlePairToggle::Hide);
    t.Method("Show", &ParticlePairToggle::Show);
  }

 private:
  engine::Ref<engine::ParticleSystem> first_;
  engine::Ref<engine::ParticleSystem> second_;
};

}  // namespace game
