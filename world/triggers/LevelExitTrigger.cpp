/*
 * Decides on each collision whether the level ends. Awake() caches the PlayerController on the
 * same object; OnCollisionEnter() then checks the player, the tag of the touched object and the
 * quest journal, in that order. Only after these checks does it set finished_ and run the
 * completion steps, which no later collision can repeat.
 */
#include "world/triggers/LevelExitTrigger.h"

#include "characters/PlayerController.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/QuestJournalService.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"

namespace game {

namespace {
constexpr int kQuestsPending = 3;
void Missing(const char* what) {
  engine::Debug::LogError(std::string("LevelExitTrigger: there is no ") + what + " (null reference)");
}
}  // namespace

void LevelExitTrigger::Serialize(engine::Archive& a) { a("exitTag", exitTag); }

void LevelExitTrigger::Awake() { player_ = GetComponent<PlayerController>(); }

void LevelExitTrigger::OnCollisionEnter(const engine::Collision& collision) {
  PlayerController* player = player_.get();
  if (!player) {
    Missing("PlayerController on the player");
    return;
  }
  if (player->isDead || finished_) return;
  engine::Rigidbody* body = collision.rigidbody();
  // With a rigidbody present, the tag is read from the body's object, so exitTag belongs there and
  // not on a child that holds the collider.
  engine::GameObject* other = body ? body->gameObject() : collision.gameObject();
  if (!other || !other->CompareTag(exitTag)) return;

  QuestJournalService* journal = ServiceLocator<QuestJournalService>::Get();
  if (!journal) {
    Missing("QuestJournalService");
    return;
  }
  // A disabled journal never blocks the exit, whatever state it reports.
  if (journal->IsEnabled() && journal->RequiredState() == kQuestsPending) {
    engine::Debug::Log("exit: refused, required quests are pending");
    return;
  }
  // Set before the event is raised, so a further contact during the steps below returns early.
  finished_ = true;
  engine::Debug::Log("exit: accepted");
  if (LevelledVitals* vitals = player->Vitals()) vitals->SetInvulnerable(true);
  GameEvents::LevelCompleted.Raise();
  engine::Debug::Log("level: completed");
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  IProgressService* progress = hub ? hub->Get<IProgressService>() : nullptr;
  if (!progress) {
    Missing("progress service");
    return;
  }
  // The commit comes before the panel opens, so the panel appears over progress already handed to
  // the service.
  progress->CommitLevel();
  if (!GameServices::OpenPanel(kLevelCompletePanel, {})) Missing("UiPanelManager");
}

}  // namespace game
