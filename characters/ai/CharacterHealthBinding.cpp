/*
 * Ties a character's vitals to its health bar and its movement to walk and idle animations, then
 * carries out its death. Awake finds the components and subscribes to health changes, start gives
 * the bar its maximum, and Update picks the animation until death. OnKilled stops movement, raises
 * the death events, and finally disables this component.
 */
#include "characters/ai/CharacterHealthBinding.h"

#include "characters/vitals/LevelledVitals.h"
#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/InGameMessageService.h"
#include "core/PositionalCueService.h"
#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void CharacterHealthBinding::Serialize(engine::Archive& a) {
  KillableCharacter::Serialize(a);
  a("healthBar", healthBar);
  a("deathCollider", deathCollider, "_boxCollider");
}

void CharacterHealthBinding::Awake() {
  mover_ = GetComponent<IMovementAgent>();
  animator_ = GetComponent<MonsterAnimatorBase>();
  // An assigned vitals reference wins; otherwise the one on the same object is used.
  LevelledVitals* v = vitals ? vitals.get() : GetComponent<LevelledVitals>();
  if (v) {
    heardVitals_ = v;
    healthHandler_ = v->AddHealthChanged([this](float health) {
      // The bar is looked up at each change, so a missing one just skips the update.
      if (IWorldValueBar* bar = healthBar.get()) bar->SetValue(health);
    });
  }
}

void CharacterHealthBinding::OnDestroy() {
  // Unsubscribes from the vitals heard in Awake, even if the vitals field has changed since,
  // because the handler captures this.
  if (LevelledVitals* v = heardVitals_.get()) v->HealthChanged.Remove(healthHandler_);
}

void CharacterHealthBinding::OnCharacterStart() {
  if (IWorldValueBar* bar = healthBar.get())
    if (LevelledVitals* v = vitals.get()) bar->SetMaximum(v->MaxHealth());
}

void CharacterHealthBinding::Update() {
  if (isDead) return;
  MonsterAnimatorBase* a = animator_.get();
  const IMovementAgent* m = mover_.get();
  if (!a || !m) return;
  if (m->IsMoving()) a->PlayWalk();
  else a->PlayIdle();
}

void CharacterHealthBinding::EnableDeathCollider() {
  if (engine::Collider* c = deathCollider.get()) c->set_enabled(true);
}

void CharacterHealthBinding::OnKilled(int attackType, engine::Object* killer) {
  // The destructor disables the component on leaving the function, even by an exception, so it
  // comes after every step below.
  struct SwitchOff {
    CharacterHealthBinding* self;
    ~SwitchOff() { self->set_enabled(false); }
  } switchOff{this};

  KillableCharacter::OnKilled(attackType, killer);
  if (IMovementAgent* m = mover_.get()) m->Stop();
  // The tag suppresses only this event; the report below is raised for every death.
  if (!gameObject()->CompareTag(kUnreportedTag)) GameEvents::CharacterDied.Raise();
  GameEvents::CharacterDeathReported.Raise();
  EnableDeathCollider();
  const auto* killerObject = dynamic_cast<const engine::GameObject*>(killer);
  // The killer may arrive as an object or as one of its components; a null killer matches neither
  // and skips the message.
  if (!killerObject)
    if (const auto* c = dynamic_cast<const engine::Component*>(killer)) killerObject = c->gameObject();
  if (killerObject && TagHelper::IsPlayer(killerObject)) {
    if (auto* messages = dynamic_cast<InGameMessageService*>(GameServices::Get(GameServiceId::InGameMessages)))
      messages->Say(kKilledByPlayerMessage);
  }
  const engine::Vector3 p = transform()->position();
  if (auto* cues = dynamic_cast<PositionalCueService*>(GameServices::Get(GameServiceId::PositionalCues)))
    cues->CueAt(p.x, p.y, p.z);
  if (MonsterAnimatorBase* a = animator_.get()) a->set_enabled(false);
}

}  // namespace game
