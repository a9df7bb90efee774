#pragma once
// Takes the player out of play when a required quest fails: on the level-failed event with the
// required-quest reason it kills the character (attack type 68, no killer), runs its reaction and
// starts the team's reaction. Listens while enabled.
#include <string>

#include "core/CharacterContracts.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Archive;
}

namespace game {

class QuestFailureResponder : public engine::MonoBehaviour {
 public:
  static constexpr int kQuestFailedAttackType = 68;

  void OnLevelFailed(const std::string& reason);

  void set_teamResponse(IAsyncHitResponse* r) { teamResponse_ = r; }
  void set_reaction(ICharacterReaction* r) { reaction_ = r; }
  void set_character(ICharacterDeath* c) { character_ = c; }

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<IAsyncHitResponse> teamResponse_;  // may be empty
  engine::Ref<ICharacterReaction> reaction_;
  engine::Ref<ICharacterDeath> character_;
};

}  // namespace game
