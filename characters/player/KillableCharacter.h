#pragma once
// The base of every character that dies through the damage pipeline. It registers the character
// as a target, applies the player level to its vitals at start, and turns the death notice into
// the shared death handling: leave the target registry, refuse further state changes, let the body
// fall, move to the dead layer. Subclasses override OnKilled(int, Object*) and call the base.
#include <string>

#include "characters/ICombatant.h"
#include "characters/combat/IDeathListener.h"
#include "core/CharacterContracts.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class LevelledVitals;

class KillableCharacter : public engine::MonoBehaviour,
                          public ICombatant,
                          public IDeathListener,
                          public ICharacterDeath {
 public:
  static constexpr int kFreezePositionY = 4;

  void Serialize(engine::Archive& a) override;
  // Runs at Start, so that the vitals' own wake (their reset) has run whatever the component order:
  // register with the target registry, take the vitals and apply the player level, take the body
  // (the object's, else its parent's), then the subclass's OnCharacterStart.
  void Start() override;

  // The base death handling; the attack type and killer are for the subclasses.
  void OnKilled(int attackType, engine::Object* killer) override;
  // The death notice of the damage pipeline: OnKilled with the hit's attack type.
  void OnKilled(engine::GameObject* killer, const DamageInfo& hit) override;

  void ReleaseVerticalFreeze();
  void MoveToDeadLayer();

  // ICombatant
  int SpareValue() const override { return spareValue; }
  bool IsAlive() const override { return !isDead; }
  LevelledVitals* Vitals() override { return vitals.get(); }
  engine::GameObject* CharacterObject() override { return gameObject(); }
  GroupMemberIdentity Identity() const override { return characterIdentity; }

  bool isDead = false;
  engine::Ref<LevelledVitals> vitals;
  engine::Ref<engine::Rigidbody> body;
  std::string nameKey;
  int characterIdentity = 0;  // 0: none
  int spareValue = 0;
  std::string deadLayerName = "Dead";

 protected:
  virtual void OnCharacterStart() {}
};

}  // namespace game
