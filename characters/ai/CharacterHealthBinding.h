#pragma once
// The death component of an AI character that neither follows nor returns (a behaviour tree moves
// it): the bar over it, its walk and idle animation, and its death handling. A character carrying
// kUnreportedTag dies without GameEvents.CharacterDied, so spawners do not answer its death.
#include <string_view>

#include "characters/ai/IMovementAgent.h"
#include "characters/ai/MonsterAnimatorBase.h"
#include "characters/player/KillableCharacter.h"
#include "core/CharacterContracts.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "ui/IWorldValueBar.h"

namespace game {

class CharacterHealthBinding : public KillableCharacter, public ILevelMonster {
 public:
  static constexpr std::string_view kUnreportedTag = "Decoy";
  static constexpr int kKilledByPlayerMessage = 11;

  engine::Ref<IWorldValueBar> healthBar;
  engine::Ref<engine::Collider> deathCollider;

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void EnableDeathCollider();
  void OnKilled(int attackType, engine::Object* killer) override;
  using KillableCharacter::OnKilled;

  bool IsDefeated() const override { return isDead; }

 protected:
  void OnCharacterStart() override;

 private:
  engine::Ref<IMovementAgent> mover_;
  engine::Ref<MonsterAnimatorBase> animator_;
  engine::Ref<LevelledVitals> heardVitals_;
  int healthHandler_ = 0;
};

}  // namespace game
