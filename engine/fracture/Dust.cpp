/*
 * Plays dust bursts through a particle system on a child object built on first use. Emit calls
 * Initialize itself, so callers need no set-up step.
 */
#include "engine/fracture/Dust.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

void Dust::Serialize(Archive& a) {
  a("dustMaterial", dustMaterial);
  a("emissionMaterialIndex", emissionMaterialIndex);
  a("burstAmount", burstAmount);
}

void Dust::Initialize() {
  // When the particle system is gone despite the flag, a new child is built.
  if (initialized_ && particles_.get()) return;
  initialized_ = true;
  GameObject* go = GameObject::CreateIn("Dust", gameObject()->scene().handle());
  go->transform()->SetParent(transform(), false);
  particles_ = go->AddComponent<ParticleSystem>();
  go->AddComponent<ParticleSystemRenderer>();
}

void Dust::Emit() {
  Initialize();
  Material* material = dustMaterial.get();
  if (!material) return;
  materialIndexUsed_ = 0;
  if (auto* r = GetComponent<Renderer>()) {
    const int slots = static_cast<int>(r->sharedMaterials().size());
    // The index is only recorded: 3 with two slots gives 0.
    if (emissionMaterialIndex >= 0 && emissionMaterialIndex < slots) materialIndexUsed_ = emissionMaterialIndex;
  }
  // Set before each burst, so a changed dustMaterial takes effect at the next one.
  if (auto* pr = particles_.get()->GetComponent<ParticleSystemRenderer>()) pr->set_sharedMaterial(material);
  particles_.get()->Emit(std::max(0, burstAmount));
  ++bursts_;
}

}  // namespace engine
