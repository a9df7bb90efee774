/*
 * Holds back a combatant's registration until the quest journal reports itself built. Awake looks
 * up the combatant and starts a detached poll; when the poll succeeds it queues Announce on the
 * main-thread dispatcher, which raises the registration channel. ReportLost takes no part in the
 * poll and raises its own channel directly.
 */
#include "core/BackgroundServicePoller.h"

#include "core/GameplayEventHub.h"
#include "core/MainThreadDispatcher.h"
#include "core/QuestJournalService.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"

namespace game {

void BackgroundServicePoller::Awake() {
  combatant_ = GetComponent<ICombatant>();
  StartPolling();
}

void BackgroundServicePoller::StartPolling() {
  polling_ = true;
  engine::Forget(PollAsync(destroyCancellationToken()));
}

engine::Task<> BackgroundServicePoller::PollAsync(engine::CancellationToken token) {
  for (;;) {
    // Looked up afresh on each pass, so no journal pointer is kept across the wait. A missing
    // service ends the poll for good instead of being retried.
    QuestJournalService* journal = ServiceLocator<QuestJournalService>::Get();
    if (!journal) {
      polling_ = false;
      engine::Debug::LogError("BackgroundServicePoller '" + name() +
                              "': no quest journal service; the combatant is not registered");
      co_return;
    }
    if (journal->IsBuilt()) break;
    // Throws when this component is destroyed, which ends the poll without touching it.
    co_await engine::Delay(kPollMilliseconds, token);
  }
  // Cleared before Announce runs, so polling() being false does not yet mean the combatant is
  // registered.
  polling_ = false;
  // The queued call keeps a Ref and tests it, because the component may be destroyed before the
  // dispatcher gets to it.
  MainThreadDispatcher::Enqueue([self = engine::Ref<BackgroundServicePoller>(this)] {
    if (BackgroundServicePoller* poller = self.get()) poller->Announce();
  });
}

void BackgroundServicePoller::Announce() {
  const ICombatant* combatant = combatant_.get();
  if (!combatant) {
    engine::Debug::LogError("BackgroundServicePoller '" + name() + "': no combatant on the object to register");
    return;
  }
  GameplayEventHub::GroupMemberRegistered.Raise(combatant->Identity());
}

void BackgroundServicePoller::ReportLost() {
  const ICombatant* combatant = combatant_.get();
  if (!combatant) {
    engine::Debug::LogError("BackgroundServicePoller '" + name() + "': no combatant on the object to report lost");
    return;
  }
  GameplayEventHub::GroupMemberLost.Raise(combatant->Identity());
}

}  // namespace game
