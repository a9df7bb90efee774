/*
 * Enters the character classes in the engine's type registry, each under a text name. One function
 * does it in a flat list, grouped by subject, and hands the behaviour-tree tasks to functions of
 * their own. It holds no state; what matters is that it runs during setup, before objects that use
 * these types are built.
 */
#include "characters/CharacterTypes.h"

#include "characters/PlayerController.h"
#include "characters/combat/PlayerCombat.h"

#include "characters/ai/AnimatorComponentLink.h"
#include "characters/ai/CharacterHealthBinding.h"
#include "characters/ai/ChasingMeleeMonster.h"
#include "characters/ai/ChasingRangedMonster.h"
#include "characters/ai/MeleeMonster.h"
#include "characters/ai/MonsterLureZone.h"
#include "characters/ai/NPCBadSpawner.h"
#include "characters/ai/RangedMonster.h"
#include "characters/ai/FollowController.h"
#include "characters/ai/LocomotionBlendSetter.h"
#include "characters/ai/MonsterAnimator.h"
#include "characters/ai/PathfindingMover.h"
#include "characters/ai/SpawnedMonsterMarker.h"
#include "characters/ai/StateTriggerAnimator.h"
#include "characters/combat/AttackDefinition.h"
#include "characters/combat/ContactDamageZone.h"
#include "characters/combat/DamageReceiverHub.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/combat/KnockbackBody.h"
#include "characters/combat/MeleeHitZone.h"
#include "characters/combat/TargetDetector.h"
#include "characters/combat/WeaponFireEffects.h"
#include "characters/npc/DiscoverableId.h"
#include "characters/npc/NpcFriendCombat.h"
#include "characters/npc/NpcFriendController.h"
#include "characters/npc/NpcFriendTasks.h"
#include "characters/projectiles/DistanceLimitedProjectile.h"
#include "characters/projectiles/GrenadeExplosive.h"
#include "characters/projectiles/ProjectileAttackDefinition.h"
#include "characters/projectiles/ProjectileImpact.h"
#include "characters/projectiles/WeaponModel.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "characters/player/CompanionCharacterAnimator.h"
#include "characters/player/HeroCharacterAnimator.h"
#include "characters/player/PlayerMarkObserver.h"
#include "characters/player/IdLookup.h"
#include "characters/player/ThrowTrajectory.h"
#include "characters/team/ManagerRegistration.h"
#include "characters/team/SingletonComponentLink.h"
#include "characters/team/TeamRecall.h"
#include "characters/vitals/CharacterStats.h"
#include "characters/vitals/HealthWatcher.h"
#include "characters/vitals/LowHealthAutoHeal.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// The target scan benchmark shows the expected place of this call: after the core types are
// registered and before the first component is added.
void RegisterCharacterTypes() {
  using engine::TypeRegistry;
  // The name is a literal of its own and does not follow the class. Renaming a class leaves the
  // old name registered, and data that refers to a type by name depends on that text, so change
  // the two separately and on purpose. They may differ: the scan benchmark registers its Fighter
  // as "BenchFighter".
  TypeRegistry::Register<CharacterStats>("CharacterStats");
  TypeRegistry::Register<LevelledVitals>("LevelledVitals");
  // PlayerController finds its vitals, animator, sounds and body on its own object, so an object
  // with this component normally carries several other types of this list too.
  TypeRegistry::Register<PlayerController>("PlayerController");
  // The controller finds this one by its IPlayerCombat interface and not by its registered name,
  // and casts back to PlayerCombat for upgrades and inventory changes.
  TypeRegistry::Register<PlayerCombat>("PlayerCombat");
  // An asset and not a component: it is made with ScriptableObject::CreateInstance and shared by
  // the characters that point to it.
  TypeRegistry::Register<AttackDefinitionVariant>("AttackDefinitionVariant");
  TypeRegistry::Register<FinisherAttackDefinition>("FinisherAttackDefinition");
  TypeRegistry::Register<WeaponAttackDefinition>("WeaponAttackDefinition");
  TypeRegistry::Register<HealthDamageReceiver>("HealthDamageReceiver");
  TypeRegistry::Register<DamageReceiverHub>("DamageReceiverHub");
  TypeRegistry::Register<MeleeHitZone>("MeleeHitZone");
  TypeRegistry::Register<TargetDetector>("TargetDetector");
  TypeRegistry::Register<DistanceLimitedProjectile>("DistanceLimitedProjectile");
  TypeRegistry::Register<ProjectileImpact>("ProjectileImpact");
  TypeRegistry::Register<WeaponModel>("WeaponModel");
  TypeRegistry::Register<IdLookup>("IdLookup");
  TypeRegistry::Register<ThrowTrajectory>("ThrowTrajectory");
  TypeRegistry::Register<CharacterAnimatorBase>("CharacterAnimatorBase");
  // A derived class needs its own line even though its base is registered above. PlayerController
  // asks for the base and tests for this class when it wants the heavy weapon animations or the
  // run speed.
  TypeRegistry::Register<HeroCharacterAnimator>("HeroCharacterAnimator");
  TypeRegistry::Register<PlayerMarkObserver>("PlayerMarkObserver");
  TypeRegistry::Register<CompanionCharacterAnimator>("CompanionCharacterAnimator");
  // Companions.
  TypeRegistry::Register<NpcFriendController>("NpcFriendController");
  TypeRegistry::Register<NpcFriendCombat>("NpcFriendCombat");
  TypeRegistry::Register<DiscoverableId>("DiscoverableId");
  // The friends' tasks are registered by their own function, so they don't appear in this list by
  // name.
  RegisterNpcFriendTasks();
  // Monsters and their movement.
  TypeRegistry::Register<PathfindingMover>("PathfindingMover");
  TypeRegistry::Register<FollowController>("FollowController");
  TypeRegistry::Register<CharacterHealthBinding>("CharacterHealthBinding");
  TypeRegistry::Register<MonsterAnimator>("MonsterAnimator");
  TypeRegistry::Register<StateTriggerAnimator>("StateTriggerAnimator");
  TypeRegistry::Register<AnimatorComponentLink>("AnimatorComponentLink");
  TypeRegistry::Register<LocomotionBlendSetter>("LocomotionBlendSetter");
  TypeRegistry::Register<SpawnedMonsterMarker>("SpawnedMonsterMarker");
  TypeRegistry::Register<RangedMonster>("RangedMonster");
  TypeRegistry::Register<MeleeMonster>("MeleeMonster");
  TypeRegistry::Register<ChasingRangedMonster>("ChasingRangedMonster");
  TypeRegistry::Register<ChasingMeleeMonster>("ChasingMeleeMonster");
  TypeRegistry::Register<NPCBadSpawner>("NPCBadSpawner");
  RegisterCharacterTaskTypes();
  // Small combat and team components, and the weapon finale.
  TypeRegistry::Register<KnockbackBody>("KnockbackBody");
  TypeRegistry::Register<ManagerRegistration>("ManagerRegistration");
  TypeRegistry::Register<SingletonComponentLink>("SingletonComponentLink");
  TypeRegistry::Register<TeamRecall>("TeamRecall");
  TypeRegistry::Register<WeaponFireEffects>("WeaponFireEffects");
  // Grenades and the mine's lure.
  TypeRegistry::Register<ProjectileAttackDefinition>("ProjectileAttackDefinition");
  TypeRegistry::Register<GrenadeExplosive>("GrenadeExplosive");
  TypeRegistry::Register<MonsterLureZone>("MonsterLureZone");
  RegisterCharacterTaskTypes();
  // Health alerts, the team heal and contact damage.
  TypeRegistry::Register<LowHealthAutoHeal>("LowHealthAutoHeal");
  TypeRegistry::Register<HealthWatcher>("HealthWatcher");
  // Register is a template over the class, so a new entry also needs the header that defines the
  // class among the includes above.
  TypeRegistry::Register<ContactDamageZone>("ContactDamageZone");
}

}  // namespace game
