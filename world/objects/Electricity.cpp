/*
 * Strikes characters that touch a live hazard and runs the lever that cuts its power.
 * ElectricHazard starts one delayed routine per victim entering, so several can be pending
 * together. FuseBox chains its trigger, LeverRoutine and the delayed PowerOff, which looks up the
 * hazard under electricObject and calls SwitchOff on it. fuseUsed_ keeps that chain from starting
 * twice. The two small classes at the end act when Run or Apply is called.
 */
#include "world/objects/Electricity.h"

#include "audio_fx/ElectricBoxSounds.h"
#include "audio_fx/ElectricitySounds.h"
#include "audio_fx/FuseSounds.h"
#include "characters/ICombatant.h"
#include "characters/combat/DamageDelivery.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/CharacterContracts.h"
#include "core/GameManager.h"
#include "core/GameplayEventHub.h"
#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "input_camera/CameraTargetGroupFocus.h"

namespace game {

namespace {
// Only logs; the caller decides whether to go on without the part.
void Missing(const engine::Component* self, const char* what, const char* part) {
  engine::Debug::LogError(std::string(what) + " on '" + self->gameObject()->name() + "': no " + part + " (null reference)");
}

CameraTargetGroupFocus* CameraFocus() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->cameraFocus() : nullptr;
}
}  // namespace

// ElectricHazard

void ElectricHazard::Awake() { sounds_ = GetComponent<ElectricitySounds>(); }

void ElectricHazard::Start() {
  if (ElectricitySounds* s = sounds_.get()) s->TurnOn();
  else Missing(this, "ElectricHazard", "ElectricitySounds");
}

// Checks the tag first, then the INpcFriend component on the same object, so a character with
// neither walks through unharmed.
bool ElectricHazard::IsVictim(const engine::GameObject* go) {
  if (!go) return false;
  if (go->CompareTag(TagHelper::kPlayerTag)) return true;
  return go->GetComponent<INpcFriend>() != nullptr;
}

void ElectricHazard::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  if (!IsVictim(go)) return;
  const float delay = engine::Random::value() * kMaxDelay;
  // The routine gets a Ref instead of the raw pointer because the victim may be destroyed before
  // the delay is over.
  StartCoroutine(ElectrocuteRoutine(engine::Ref<engine::GameObject>(go), delay));
}

engine::IEnumerator ElectricHazard::ElectrocuteRoutine(engine::Ref<engine::GameObject> victim, float delay) {
  co_await engine::WaitForSeconds{delay};
  engine::GameObject* go = victim.get();
  if (!go) co_return;  // destroyed during the delay
  ICombatant* combatant = go->GetComponent<ICombatant>();
  LevelledVitals* vitals = combatant ? combatant->Vitals() : nullptr;
  if (!vitals) {
    engine::Debug::LogError("ElectricHazard: '" + go->name() + "' has no combatant with vitals (null reference)");
    co_return;
  }
  DamageInfo hit;
  // Takes the maximum and not the current health, so the amount does not depend on earlier wounds.
  hit.Amount = vitals->MaxHealth();
  hit.IsCritical = false;
  hit.AttackType = kElectricAttack;
  engine::Debug::Log("electricity: " + gameObject()->name() + " strikes " + go->name());
  DeliverHit(gameObject(), go, hit, engine::Vector3{});
}

void ElectricHazard::SwitchOff() {
  if (engine::GameObject* effect = activeEffect.get()) effect->SetActive(false);
  // OnTriggerEnter does not look at switchedOff_; new strikes end because the collider that raises
  // them is removed.
  if (engine::Collider* c = GetComponent<engine::Collider>()) engine::Object::Destroy(c);
  if (engine::Renderer* r = GetComponent<engine::Renderer>()) r->set_material(offMaterial.get());
  else Missing(this, "ElectricHazard.SwitchOff", "Renderer");
  if (ElectricitySounds* s = sounds_.get()) s->TurnOff();
  switchedOff_ = true;
  engine::Debug::Log("electricity: " + gameObject()->name() + " switched off");
}

void ElectricHazard::Serialize(engine::Archive& a) {
  a("activeEffect", activeEffect);
  a("offMaterial", offMaterial);
}

// FuseBox

void FuseBox::Awake() { sounds_ = GetComponent<FuseSounds>(); }

void FuseBox::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go || !go->CompareTag(TagHelper::kPlayerTag)) return;
  // A box without an electrified object ignores the player and is not used up.
  if (!electricObject || fuseUsed_) return;
  if (FuseSounds* s = sounds_.get()) s->PlayOpen();
  else Missing(this, "FuseBox", "FuseSounds");
  engine::Debug::Log("fuse box: " + go->name() + " turns the lever of " + gameObject()->name());
  StartCoroutine(LeverRoutine());
}

engine::IEnumerator FuseBox::LeverRoutine() {
  // Set before the first wait, so entering again while the lever turns starts no second routine.
  // It also comes before the lever check: a box without a lever counts as used.
  fuseUsed_ = true;
  engine::GameObject* lever = leverObject.get();
  if (!lever) {
    Missing(this, "FuseBox", "lever");
    co_return;
  }
  engine::Transform* t = lever->transform();
  const engine::Quaternion from = t->rotation();
  // The turn is added to the current yaw: a lever standing at 30 degrees heads for 170.
  const engine::Quaternion to = engine::Quaternion::Euler(from.eulerAngles() + engine::Vector3{0, kLeverDegrees, 0});
  // As authored: no final placement at the end rotation.
  for (float k = 0.0f; k < 1.0f; k += engine::Time::deltaTime()) {
    if (!leverObject) co_return;
    // k grows by the frame time, so the turn takes about one second at any frame rate. With frames
    // of 0.25 s it is 0, 0.25, 0.5 and 0.75, and the lever rests three quarters of the way.
    t->set_rotation(engine::Quaternion::Lerp(from, to, k));
    co_await engine::NextFrame{};
  }
  if (engine::GameObject* target = electricObject.get()) {
    if (CameraTargetGroupFocus* focus = CameraFocus()) focus->SetEventTarget(target->transform());
    else Missing(this, "FuseBox", "camera focus of the GameManager");
  }
  // Called by name, which works because Reflect registers PowerOff under the same constant. The
  // delay counts from the end of the turn.
  Invoke(kPowerOff, kPowerOffDelay);
  if (leverObject) leverObject->isStatic = true;
}

void FuseBox::PowerOff() {
  engine::GameObject* target = electricObject.get();
  // Looked up only now, so a target destroyed during the delay gives a null hazard and a logged
  // error.
  ElectricHazard* hazard = target ? target->GetComponentInChildren<ElectricHazard>() : nullptr;
  if (hazard) hazard->SwitchOff();
  else Missing(this, "FuseBox.PowerOff", "ElectricHazard");
  // The camera release and the interaction event follow even when no hazard was found.
  if (CameraTargetGroupFocus* focus = CameraFocus()) focus->ReleaseEventTargetAfter(nullptr, kReleaseMilliseconds);
  GameplayEventHub::ObjectInteracted.Raise(kInteraction);
}

void FuseBox::Serialize(engine::Archive& a) {
  a("electricObject", electricObject);
  a("leverObject", leverObject);
}

// LightsOutSequence and ActivationToggleSet

void LightsOutSequence::Run() {
  if (ElectricBoxSounds* s = boxSounds.get()) s->SwitchOffLights();
  else Missing(this, "LightsOutSequence", "boxSounds");
}

void LightsOutSequence::Serialize(engine::Archive& a) { a("boxSounds", boxSounds); }

void ActivationToggleSet::Apply() {
  for (size_t i = 0; i < objects.size(); ++i) {
    // The two arrays are paired by index. Flags of true, false, false, false switch the first
    // object on and the other three off; a flag left at its default switches its object off.
    if (engine::GameObject* go = objects[i].get()) go->SetActive(active[i]);
    else Missing(this, "ActivationToggleSet", "object");
  }
}

void ActivationToggleSet::Serialize(engine::Archive& a) {
  a("objects", objects);
  a("active", active);
}

}  // namespace game
