/*
 * Runs a discharge as a chain of steps in which a failed step ends the rest. Activate shakes the
 * camera, starts sound and particles, then awaits PulseRoutine, whose pulses query the colliders
 * around the object and queue a Deliver for each match. Overlapping activations share
 * runningPulses_, and the one that brings it to zero drops the listeners and stops particles and
 * sound. Awake has to run first, since the sound steps use the player it finds.
 */
#include "audio_fx/ElectricityEffect.h"

#include <string>

#include "audio_fx/LoopingSoundSet.h"
#include "audio_fx/SoundId.h"
#include "audio_fx/SoundPlayer.h"
#include "core/GameManager.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

namespace game {

namespace {

void Fail(const char* caller, const std::string& what) {
  engine::Debug::LogError(std::string("ElectricityEffect.") + caller + ": " + what);
}

}  // namespace

// Reaches the shake through the type registry, so this code needs no knowledge of the component's
// class. A dead camera, a missing component or missing type info gives false without a log, and
// ShakeCamera then reports it; only a missing one-int "Shake" is logged here too.
bool ElectricityEffect::ShakeByMethodName(engine::GameObject* virtualCamera, int kind) {
  if (!engine::IsAlive(virtualCamera)) return false;
  engine::Component* shake = virtualCamera->GetComponent("CameraShake");
  if (!shake) return false;
  const engine::TypeInfo* info = engine::TypeRegistry::Of(*shake);
  if (!info) return false;
  auto it = info->argMethods.find("Shake");
  if (it == info->argMethods.end() || !it->second.withInt) {
    engine::Debug::LogError("ElectricityEffect: the camera shake has no method 'Shake' taking an int");
    return false;
  }
  it->second.withInt(shake, kind);
  return true;
}

void ElectricityEffect::StartAfter(float delay) { Invoke(kStartMethod, delay); }

void ElectricityEffect::Awake() { soundPlayer_ = GetComponent<SoundPlayer>(); }

void ElectricityEffect::StartAsync() { engine::Forget(Activate()); }

engine::Task<> ElectricityEffect::Activate() {
  // The steps get the name of the public entry point, so their errors read
  // "ElectricityEffect.StartAsync" rather than naming this coroutine.
  if (!ShakeCamera("StartAsync")) co_return;
  if (!PlaySound("StartAsync")) co_return;
  if (!PlayParticlesStep("StartAsync")) co_return;
  co_await PulseRoutine();  // throws OperationCanceledException when the effect is destroyed meanwhile
  if (runningPulses_ > 0) co_return;  // another activation still runs: the last one to end stops the effect
  if (!StopParticlesStep("StartAsync")) co_return;
  StopSoundStep("StartAsync");
}

engine::Task<> ElectricityEffect::PulseRoutine() {
  const engine::CancellationToken token = destroyCancellationToken();
  ++runningPulses_;  // a cancelled run never comes back: the effect is gone with its count
  // Pulses fall at 0, 0.5 and so on up to 3.0 s. The wait also follows the last pulse, so the run
  // ends at 3.5 s and the touches queued by that pulse can still be delivered before the listeners
  // are dropped.
  int counter = kPulseCount;
  while (counter > 0) {
    Pulse();
    --counter;
    co_await engine::Delay(kPulseIntervalMs, token);
  }
  // With runs started at 0 s and 2 s, the first ends at 3.5 s and lowers the count from 2 to 1,
  // which keeps the listeners; the second ends at 5.5 s, reaches 0 and clears them. Activate tests
  // the same count right after this.
  if (--runningPulses_ == 0) ClearTouchedSubscribers();
}

void ElectricityEffect::Pulse() {
  const engine::Vector3 position = transform()->position();
  // The mask -1 has all bits set, so the query takes in every layer and IsOnEffectLayer does the
  // filtering.
  for (engine::Collider* collider : engine::Physics::OverlapSphere(position, radius_, -1)) {
    if (!IsOnEffectLayer(collider)) continue;
    // Refs are captured because the effect or the collider can be destroyed between the pulse and
    // the delivery; Deliver checks both again.
    engine::Ref<ElectricityEffect> self(this);
    engine::Ref<engine::Collider> touched(collider);
    MainThreadDispatcher::Enqueue([self, touched] { Deliver(self, touched); });
  }
}

void ElectricityEffect::Deliver(const engine::Ref<ElectricityEffect>& effect,
                                const engine::Ref<engine::Collider>& collider) {
  ElectricityEffect* e = effect.get();
  // Touches still queued after the listeners were cleared end here.
  if (!e || e->Touched.count() == 0) return;
  engine::Collider* c = collider.get();
  if (!c) return;  // destroyed since its pulse: nothing left to report
  e->Touched.Invoke(c->gameObject(), c->transform()->position());
}

void ElectricityEffect::ClearTouchedSubscribers() { Touched.Clear(); }

bool ElectricityEffect::IsOnEffectLayer(const engine::Collider* collider) const {
  if (!engine::IsAlive(collider) || !collider->gameObject()) return false;
  int mask = 0;
  for (const std::string& name : layerNames_) {
    const int layer = engine::LayerMask::NameToLayer(name);
    // The range check drops unknown names and keeps the shift defined. Names on layers 8 and 10
    // give a mask of 0x500: a collider on layer 10 tests 0x400 and matches, one on layer 9 tests
    // 0x200 and does not. An empty name list matches nothing.
    if (layer >= 0 && layer < 32) mask |= 1 << layer;
  }
  return (mask & (1 << collider->gameObject()->layer())) != 0;
}

void ElectricityEffect::PlayEffect() {
  if (!ShakeCamera("PlayEffect")) return;
  if (!PlaySound("PlayEffect")) return;
  PlayParticlesStep("PlayEffect");
}

void ElectricityEffect::PlayParticles() { PlayParticlesStep("PlayParticles"); }

void ElectricityEffect::StopEffect() {
  if (!StopParticlesStep("StopEffect")) return;
  StopSoundStep("StopEffect");
}

bool ElectricityEffect::ShakeCamera(const char* caller) {
  GameManager* manager = GameManager::Instance();
  if (!manager) {
    Fail(caller, "there is no level manager to shake the camera");
    return false;
  }
  // The pointer needs no null check, since SetCameraShaker replaces null with ShakeByMethodName.
  if (!cameraShaker_(manager->virtualCamera(), kShakeKind)) {
    Fail(caller, "the level's virtual camera has no camera shake");
    return false;
  }
  return true;
}

bool ElectricityEffect::PlaySound(const char* caller) {
  SoundPlayer* player = soundPlayer_.get();
  if (!player) {
    Fail(caller, "there is no sound player on '" + name() + "'");
    return false;
  }
  // Awake looks the component up by its base type, so the cast finds out here whether it has loop
  // options to pass.
  if (auto* set = dynamic_cast<LoopingSoundSet*>(player))
    player->Play(SoundId::Electricity, set->loopOptions());
  else
    player->Play(SoundId::Electricity);
  return true;
}

bool ElectricityEffect::PlayParticlesStep(const char* caller) {
  engine::ParticleSystem* p = particles_.get();
  if (!p) {
    Fail(caller, "no particle system is set on '" + name() + "'");
    return false;
  }
  p->Play(true);
  return true;
}

bool ElectricityEffect::StopParticlesStep(const char* caller) {
  engine::ParticleSystem* p = particles_.get();
  if (!p) {
    Fail(caller, "no particle system is set on '" + name() + "'");
    return false;
  }
  p->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  return true;
}

bool ElectricityEffect::StopSoundStep(const char* caller) {
  SoundPlayer* player = soundPlayer_.get();
  if (!player) {
    Fail(caller, "there is no sound player on '" + name() + "'");
    return false;
  }
  player->Stop(SoundId::Electricity);
  return true;
}

engine::ParticleSystem* ElectricityEffect::particles() const { return particles_.get(); }
void ElectricityEffect::set_particles(engine::ParticleSystem* p) { particles_ = p; }
SoundPlayer* ElectricityEffect::soundPlayer() const { return soundPlayer_.get(); }

void ElectricityEffect::Serialize(engine::Archive& a) {
  a("layerNames", layerNames_);
  a("radius", radius_);
  a("particles", particles_);
}

}  // namespace game
