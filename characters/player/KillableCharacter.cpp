/*
 * Keeps a character in the target registry from its start until its death. Both OnKilled overloads
 * end in the same handler, which takes the character out, marks it dead, then frees the body
 * vertically and changes the object's layer. Those last steps work on the body that Start found,
 * so Start has to run before a death notice.
 */
#include "characters/player/KillableCharacter.h"

#include "characters/vitals/LevelledVitals.h"
#include "core/GameServices.h"
#include "core/TargetRegistryService.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

TargetRegistryService* Registry(const std::string& who, const char* step) {
  auto* registry = dynamic_cast<TargetRegistryService*>(GameServices::Get(GameServiceId::TargetRegistry));
  if (!registry) engine::Debug::LogError("KillableCharacter." + std::string(step) + " on '" + who + "': no TargetRegistryService service");
  return registry;
}

}  // namespace

void KillableCharacter::Serialize(engine::Archive& a) {
  a("vitals", vitals);
  a("body", body);
  a("nameKey", nameKey);
  a("characterIdentity", characterIdentity);
  a("spareValue", spareValue);
  a("deadLayerName", deadLayerName);
}

void KillableCharacter::Start() {
  if (TargetRegistryService* registry = Registry(name(), "Start")) registry->Register(gameObject(), this);
  // A LevelledVitals on the object itself replaces the serialized reference, which counts only
  // when the object has none.
  if (LevelledVitals* own = GetComponent<LevelledVitals>()) vitals = own;
  if (LevelledVitals* v = vitals.get()) v->ApplyLevel();
  body = GetComponent<engine::Rigidbody>();
  if (!body) {
    engine::Transform* parent = transform()->parent();
    if (parent) body = parent->gameObject()->GetComponent<engine::Rigidbody>();
  }
  OnCharacterStart();
}

void KillableCharacter::OnKilled(engine::GameObject* killer, const DamageInfo& hit) { OnKilled(hit.AttackType, killer); }

void KillableCharacter::OnKilled(int, engine::Object*) {
  TargetRegistryService* registry = Registry(name(), "OnKilled");
  if (!registry) return;
  registry->Unregister(gameObject());
  isDead = true;
  if (!body) {
    engine::Debug::LogError("KillableCharacter.OnKilled on '" + name() + "': no Rigidbody on the character or its parent");
    return;
  }
  ReleaseVerticalFreeze();
  MoveToDeadLayer();
}

void KillableCharacter::ReleaseVerticalFreeze() {
  engine::Rigidbody* b = body.get();
  if (!b) return;
  // Clears a single bit and keeps the other constraints: 116 becomes 112, and 112, where the bit
  // is already clear, stays 112.
  const int constraints = static_cast<int>(b->constraints()) & ~kFreezePositionY;
  b->set_constraints(static_cast<engine::RigidbodyConstraints>(constraints));
}

void KillableCharacter::MoveToDeadLayer() {
  const int layer = engine::LayerMask::NameToLayer(deadLayerName);
  // A negative index means no layer has that name; the object then stays on its present layer.
  if (layer < 0) {
    engine::Debug::LogError("KillableCharacter on '" + name() + "': no layer named '" + deadLayerName + "'");
    return;
  }
  gameObject()->set_layer(layer);
}

}  // namespace game
