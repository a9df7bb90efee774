#pragma once
// Dust puffs of a breakable body. Emit sets the emitter up once (a "Dust" child carrying the particle
// system and its renderer), then, when a dust material is set, takes the material index of the
// emitter's own renderer (0 when it has none or the authored index is out of range) and emits one burst
// of burstAmount particles. Without a dust material nothing is emitted.
// Scene fields: {"dustMaterial": {"asset": ...}, "emissionMaterialIndex": 0, "burstAmount": 20}.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Material;
class ParticleSystem;

class Dust : public MonoBehaviour {
 public:
  void Serialize(Archive& a) override;

  void Initialize();
  void Emit();

  bool initialized() const { return initialized_; }
  int burstsEmitted() const { return bursts_; }
  int materialIndexUsed() const { return materialIndexUsed_; }
  ParticleSystem* particles() const { return particles_.get(); }

  // Authored.
  Ref<Material> dustMaterial;
  int emissionMaterialIndex = 0;
  int burstAmount = 20;

 private:
  bool initialized_ = false;
  int bursts_ = 0;
  int materialIndexUsed_ = -1;
  Ref<ParticleSystem> particles_;
};

}  // namespace engine
