/*
 * Carries out the pickups of the healing item and the fire extinguisher, each as a coroutine that
 * returns whether the item was used or stored. NoticeKind3 tries the heal pool first and the
 * inventory second, while NoticeKind4 lets the base class do the storing and adds its own steps
 * after success. Both end by asking for a one-time hint through ShowHint.
 */
#include "audio_fx/ExtinguisherPickupSounds.h"
#include "characters/IPlayerController.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/EventsMonitorHub.h"
#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "core/GameServices.h"
#include "core/OneTimeHintService.h"
#include "core/TextLibraryKinds.h"
#include "core/UiSoundCues.h"
#include "ui/NoticeKind3.h"
#include "ui/NoticeKind4.h"
#include "world/items/IPickupFeedback.h"

namespace game {
namespace {

void ShowHint(int kind) {
  // The service comes back under a general type, so the cast also covers an absent or different
  // service: then no hint is shown.
  if (auto* hints = dynamic_cast<OneTimeHintService*>(GameServices::Get(GameServiceId::OneTimeHints)))
    hints->ShowOnce(OneTimeHint{kind});
}

}  // namespace

engine::Task<bool> NoticeKind3::CollectAsync() {
  if (feedback_ && feedbackOwner_) feedback_->OnTaken();
  GameplayEventHub::ItemCollected.Raise(static_cast<int>(ItemKind::ReserveKept));
  // Nothing of this notice is touched after the wait: its owner may be gone by then.
  const HealDistributor pool = healPool_;
  const int count = amount();
  std::vector<engine::Ref<LevelledVitals>> team;
  engine::GameObject* player = player_.get();
  if (IPlayerController* controller = player ? player->GetComponent<IPlayerController>() : nullptr)
    team = co_await controller->GetTeamVitalsAsync();
  // An empty pool function counts as not healed. With no player or controller the team stays
  // empty, and the pool is still asked.
  const bool healed = pool && pool(team);
  if (!healed) {
    PlayerService* items = ServiceLocator<PlayerService>::Get();
    if (!items) {
      engine::Debug::LogError("NoticeKind3: there is no PlayerService (null reference)");
      co_return false;
    }
    // AddItem is used here instead of the base class's collect, so a refusal raises the cue and
    // none of the messages 48 to 50.
    if (!items->AddItem(ItemKind::ReserveKept, count)) {
      GameEvents::FeedbackCue.Raise(kRefusedCue);
      co_return false;
    }
  }
  if (UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get()) cues->PlayCue0();
  if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get()) messages->Say(kHealedMessage, {});
  ShowHint(kHealHint);
  co_return true;
}

void NoticeKind4::set_sounds(ExtinguisherPickupSounds* sounds) { sounds_ = sounds; }

engine::Task<bool> NoticeKind4::CollectAsync() {
  const bool taken = co_await NoticeBase::CollectAsync();
  // The base collect has already reported a refusal or failure, so nothing more is said here.
  if (!taken) co_return false;
  if (feedback_ && feedbackOwner_) feedback_->OnTaken();
  Narrate();
  co_return true;
}

void NoticeKind4::Narrate() {
  // Line, sound and hint don't depend on one another: a missing hub, library or sound skips just
  // that step.
  if (EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get())
    if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) lines->Show(kNarrationLine);
  if (ExtinguisherPickupSounds* sounds = sounds_.get()) sounds->PlayAndDestroy();
  ShowHint(kHint);
}

}  // namespace game
