/*
 * Turns an item's glow and sound loop on when the player comes within a radius and off when the
 * player leaves. Start finds the particle systems and the sounds. Update then compares the
 * player's distance with the last known side and calls SetOn only on a crossing that the item's
 * state allows. A missing part is logged, and the rest still works.
 */
#include "audio_fx/AttachedParticleToggler.h"

#include <string>

#include "audio_fx/DiscoveryItemSounds.h"
#include "characters/PlayerInstance.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "world/items/DiscoveryItemState.h"
#include "world/items/DiscoveryItemDisplay.h"

namespace game {

// Only logs; the caller decides whether to go on, and SetOn does so with the parts it has.
void AttachedParticleToggler::Fail(const char* what) const {
  engine::Debug::LogError("AttachedParticleToggler on '" + name() + "': " + what + " (null reference)");
}

void AttachedParticleToggler::Start() {
  item_ = GetComponent<DiscoveryItemDisplay>();
  engine::GameObject* model = item_ ? item_->model.get() : nullptr;
  if (!item_) Fail("no DiscoveryItemDisplay on the object");
  else if (!model) Fail("the item display shows no model");
  if (model) {
    glow_ = model->GetComponent<engine::ParticleSystem>();
    if (!glow_) Fail("the item's model has no particle system");
    engine::Transform* child = model->transform()->Find(kChildParticlesPath);
    child_ = child ? child->GetComponent<engine::ParticleSystem>() : nullptr;
    if (!child_) Fail("the item's model has no child particle system at 'Glow'");
  }
  sounds_ = GetComponent<DiscoveryItemSounds>();
  if (!sounds_) Fail("no DiscoveryItemSounds on the object");
  near_ = !IsPlayerNear();  // the first check always sees a change
}

bool AttachedParticleToggler::IsPlayerNear() const {
  const engine::Component* player = PlayerInstance::Component();
  // Without a player the answer is "away", which also lets Start run before one exists.
  if (!player) return false;
  const engine::Vector3 d = transform()->position() - player->transform()->position();
  // Compares squares to save the root: a radius of 3 is tested against 9, and a player exactly on
  // the edge counts as near.
  return d.sqrMagnitude() <= radius_ * radius_;
}

void AttachedParticleToggler::Update() {
  if (engine::Time::frameCount() % kCheckEveryFrames != 0) return;
  if (!PlayerInstance::Component()) return;  // no player in this level (yet): no pass
  const bool nearNow = IsPlayerNear();
  if (nearNow == near_) return;
  // Stored before the state is checked, so a missing state is reported once per crossing and not
  // at every check.
  near_ = nearNow;
  DiscoveryItemState* item = state_.get();
  if (!item) {
    Fail("no DiscoveryItem state is set");
    return;
  }
  // Found: the player is inside the item's trigger; armed: not discovered since the player was away.
  if (!nearNow) item->undiscovered = true;
  // Leaving has just armed the item, so only `playerInside` can hold back the switch-off. Coming
  // near needs an item that is still armed.
  if (item->playerInside || !item->undiscovered) return;
  SetOn(nearNow);
}

void AttachedParticleToggler::SetOn(bool on) {
  engine::ParticleSystem* glow = glow_.get();
  DiscoveryItemSounds* sounds = sounds_.get();
  if (on) {
    if (glow) glow->Play(true);
    else Fail("no glow particles to play");
    if (sounds) sounds->StartLoop();
    else Fail("no item sounds to start the loop");
  } else {
    // StopEmitting ends new particles but lets the living ones fade out.
    if (glow) glow->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    else Fail("no glow particles to stop");
    if (sounds) sounds->StopLoop();
    else Fail("no item sounds to stop the loop");
  }
  // Runs in both directions. Play(true) also starts the systems below the model, so the child has
  // to be stopped again after the glow is switched on.
  if (engine::ParticleSystem* child = child_.get()) child->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  else Fail("no child particles to stop");
}

DiscoveryItemState* AttachedParticleToggler::state() const { return state_.get(); }
// Leaves `near_` alone, so a state set later first matters at the player's next crossing.
void AttachedParticleToggler::set_state(DiscoveryItemState* item) { state_ = item; }
engine::ParticleSystem* AttachedParticleToggler::glowParticles() const { return glow_.get(); }
engine::ParticleSystem* AttachedParticleToggler::childParticles() const { return child_.get(); }

// The particle systems and the sounds are not stored, as Start looks them up again.
void AttachedParticleToggler::Serialize(engine::Archive& a) {
  a("radius", radius_);
  a("state", state_);
}

}  // namespace game
