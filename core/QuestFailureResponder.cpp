/*
 * Enabling and disabling tie the handler to the level-failed event, and the handler runs its steps
 * in a fixed order: death, then reaction, then team. A missing character stops everything, while a
 * missing reaction stops only the steps after the kill.
 */
#include "core/QuestFailureResponder.h"

#include "core/GameEvents.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void QuestFailureResponder::Serialize(engine::Archive& a) {
  a("teamResponse", teamResponse_);
  a("reaction", reaction_);
  a("character", character_);
}

void QuestFailureResponder::OnEnable() {
  // Removing first keeps a single registration when enabling runs again.
  GameEvents::LevelFailed.Remove<&QuestFailureResponder::OnLevelFailed>(this);
  GameEvents::LevelFailed.Add<&QuestFailureResponder::OnLevelFailed>(this);
}

void QuestFailureResponder::OnDisable() { GameEvents::LevelFailed.Remove<&QuestFailureResponder::OnLevelFailed>(this); }

void QuestFailureResponder::OnLevelFailed(const std::string& reason) {
  // The event carries other failure reasons too; those leave the character alone.
  if (reason != GameEvents::RequiredQuestFailedReason()) return;
  ICharacterDeath* character = character_.get();
  if (!character) {
    engine::Debug::LogError("QuestFailureResponder '" + name() + "': no character to take out of play");
    return;
  }
  character->OnKilled(kQuestFailedAttackType, nullptr);
  ICharacterReaction* reaction = reaction_.get();
  if (!reaction) {
    engine::Debug::LogError("QuestFailureResponder '" + name() + "': no reaction to run");
    return;
  }
  reaction->React();
  // The team's part is optional, so an empty reference is skipped without an error.
  if (IAsyncHitResponse* team = teamResponse_.get()) team->Run();
}

}  // namespace game
