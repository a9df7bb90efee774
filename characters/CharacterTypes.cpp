#include "characters/CharacterTypes.h"

#include "characters/PlayerController.h"
#include "characters/combat/PlayerCombat.h"

#include "characters/combat/AttackDefinition.h"
#include "characters/combat/DamageReceiverHub.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/combat/MeleeHitZone.h"
#include "characters/combat/TargetDetector.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "characters/player/CompanionCharacterAnimator.h"
#include "characters/player/HeroCharacterAnimator.h"
#include "characters/vitals/CharacterStats.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterCharacterTypes() {
  using engine::TypeRegistry;
  TypeRegistry::Register<CharacterStats>("CharacterStats");
  TypeRegistry::Register<LevelledVitals>("LevelledVitals");
  TypeRegistry::Register<PlayerController>("PlayerController");
  TypeRegistry::Register<PlayerCombat>("PlayerCombat");
  TypeRegistry::Register<AttackDefinitionVariant>("AttackDefinitionVariant");
  TypeRegistry::Register<FinisherAttackDefinition>("FinisherAttackDefinition");
  TypeRegistry::Register<WeaponAttackDefinition>("WeaponAttackDefinition");
  TypeRegistry::Register<HealthDamageReceiver>("HealthDamageReceiver");
  TypeRegistry::Register<DamageReceiverHub>("DamageReceiverHub");
  TypeRegistry::Register<MeleeHitZone>("MeleeHitZone");
  TypeRegistry::Register<TargetDetector>("TargetDetector");
  TypeRegistry::Register<CharacterAnimatorBase>("CharacterAnimatorBase");
  TypeRegistry::Register<HeroCharacterAnimator>("HeroCharacterAnimator");
  TypeRegistry::Register<CompanionCharacterAnimator>("CompanionCharacterAnimator");
}

}  // namespace game
