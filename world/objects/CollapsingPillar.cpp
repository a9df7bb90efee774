/*
 * Feeds contacts into a fracture Rigid as damage and gives the resulting pieces their sounds.
 * Start subscribes to the Rigid's demolition event, collisions and trigger entries go through
 * ApplyContactDamage, and the event leads to OnDemolished and SetupFragment. Each fragment then
 * carries its own sound component and a FragmentImpactSound, which works without the pillar from
 * there on.
 */
#include "world/objects/CollapsingPillar.h"

#include "audio_fx/CollapsingPillarSounds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fracture/Rigid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void FragmentImpactSound::Awake() { fragmentBody_ = GetComponent<engine::Rigidbody>(); }

void FragmentImpactSound::SetSounds(CollapsingPillarSounds* sounds) { fragmentSounds_ = sounds; }

void FragmentImpactSound::OnCollisionEnter(const engine::Collision&) {
  engine::Rigidbody* body = fragmentBody_.get();
  CollapsingPillarSounds* sounds = fragmentSounds_.get();
  // Both are needed: the body supplies the speed, and the sounds arrive through SetSounds after
  // the component has been added.
  if (!body || !sounds) {
    engine::Debug::LogError("FragmentImpactSound on '" + gameObject()->name() + "': no body or sounds (null reference)");
    return;
  }
  // Both limits are exclusive and the larger is tested first. With the default 7, a speed of 7.5
  // plays the large impact, exactly 7 the small one, and 0.5 or less nothing.
  const float speed = body->velocity().magnitude();
  if (speed > static_cast<float>(largeImpactSpeed_)) sounds->PlayLargeImpact();
  else if (speed > kSmallImpactSpeed) sounds->PlaySmallImpact();
}

void CollapsingPillar::Serialize(engine::Archive& a) {
  a("damageEnabled", damageEnabled);
  a("largeImpactSpeed", largeImpactSpeed);
  a("fragmentSoundEntries", fragmentSoundEntries);
}

void CollapsingPillar::Start() {
  pillarRigid_ = GetComponent<engine::Rigid>();
  if (!damageEnabled) return;
  engine::Rigid* rigid = pillarRigid_.get();
  if (!rigid) {
    engine::Debug::LogError("CollapsingPillar on '" + gameObject()->name() + "': no Rigid (null reference)");
    return;
  }
  // The Rigid may not have set itself up yet when this Start runs, so it is initialized here
  // before its event is used.
  if (!rigid->initialized()) rigid->Initialize();
  handlerId_ = rigid->demolitionEvent().Add([this](engine::Rigid* demolished) { OnDemolished(demolished); });
}

void CollapsingPillar::OnDestroy() {
  // Empty when Start subscribed to nothing, as with damage off or no Rigid.
  if (!handlerId_) return;
  if (engine::Rigid* rigid = pillarRigid_.get()) rigid->demolitionEvent().Remove(*handlerId_);
  handlerId_.reset();
}

void CollapsingPillar::OnCollisionEnter(const engine::Collision& collision) {
  ApplyContactDamage(collision.gameObject(), kCollisionDamage);
}

void CollapsingPillar::OnTriggerEnter(engine::Collider* other) {
  if (other) ApplyContactDamage(other->gameObject(), kTriggerDamage);
}

void CollapsingPillar::ApplyContactDamage(engine::GameObject* source, float amount) {
  if (!damageEnabled || !source) return;
  engine::Rigid* rigid = pillarRigid_.get();
  if (!rigid) {
    engine::Debug::LogError("CollapsingPillar on '" + gameObject()->name() + "': no Rigid (null reference)");
    return;
  }
  // The damage is placed at the other object's position, not at the point of contact. Two
  // collisions and one trigger entry pass on 20 + 20 + 10 = 50.
  rigid->ApplyDamage(amount, source->transform()->position(), 0.0f);
}

void CollapsingPillar::OnDemolished(engine::Rigid* demolished) {
  if (!demolished) return;
  engine::Debug::Log("pillar: " + gameObject()->name() + " collapses into " +
                     std::to_string(demolished->fragments().size()) + " pieces");
  // Fragments already destroyed are skipped.
  for (const engine::Ref<engine::Rigid>& f : demolished->fragments())
    if (engine::Rigid* fragment = f.get()) SetupFragment(fragment);
}

void CollapsingPillar::SetupFragment(engine::Rigid* fragment) {
  engine::GameObject* go = fragment->gameObject();
  auto* sounds = go->AddComponent<CollapsingPillarSounds>();
  // Each fragment gets the entries authored on the pillar, since a component added at run time has
  // none of its own.
  sounds->SetEntries(fragmentSoundEntries);
  auto* impact = go->AddComponent<FragmentImpactSound>();
  impact->SetLargeImpactSpeed(largeImpactSpeed);
  impact->SetSounds(sounds);
}

}  // namespace game
