/*
 * Uses a flag in the save store to remember which tutorial hints were shown. ShowOnce turns the
 * kind into a key, checks it, stores the flag and only then opens the panel, so a hint counts as
 * shown from the request on. The class also requests kind 12 itself when a dialog ends, listening
 * from Initialize until OnDestroy.
 */
#include "story/OneTimeHints.h"

#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/ServiceLocator.h"
#include "core/LevelUtility.h"
#include "engine/core/Debug.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceTracker.h"
#include "persistence/ISaveStore.h"

namespace game {

// Kind 11 has no key, so it ends in nullopt like a negative kind or one above 12.
std::optional<SaveKey> OneTimeHints::FlagKey(int kind) {
  switch (kind) {
    case 0: return SaveKey::TutorialHint0;
    case 1: return SaveKey::TutorialHint1;
    case 2: return SaveKey::TutorialHint2;
    case 3: return SaveKey::TutorialHint3;
    case 4: return SaveKey::TutorialHint4;
    case 5: return SaveKey::TutorialHint5;
    case 6: return SaveKey::TutorialHint6;
    case 7: return SaveKey::TutorialHint7;
    case 8: return SaveKey::TutorialHint8;
    case 9: return SaveKey::TutorialHint9;
    case 10: return SaveKey::TutorialHint10;
    case 12: return SaveKey::TutorialHint12;
    default: return std::nullopt;
  }
}

void OneTimeHints::Initialize(const ServiceArgs&) {
  // Removing first keeps a repeated Initialize from subscribing the handler twice.
  GameEvents::DialogFinished.Remove<&OneTimeHints::OnDialogFinished>(this);
  GameEvents::DialogFinished.Add<&OneTimeHints::OnDialogFinished>(this);
}

void OneTimeHints::ShowOnce(const OneTimeHint& hint) {
  const std::optional<SaveKey> key = FlagKey(hint.Kind);
  if (!key) {
    engine::Debug::LogError("OneTimeHints: unknown hint kind " + std::to_string(hint.Kind));
    return;
  }
  ISaveStore* store = ServiceLocator<ISaveStore>::Get();
  if (!store) {
    engine::Debug::LogError("OneTimeHints: no save store");
    return;
  }
  // A missing value and an empty string both count as not shown yet.
  if (!store->GetString(*key).value_or("").empty()) return;
  // Flushed at once so that a second request before the store's next drain sees the flag.
  store->SetString(*key, "1");
  store->Flush();
  GameServices::OpenPanel(kTutorialPanel, std::any(hint));
}

void OneTimeHints::OnDialogFinished() {
  if (LevelUtility::CurrentLevelNumber() != 1) return;
  InputActionsHolder* holder = InputActionsHolder::Instance();
  // Leaving here stores no flag, so a later dialog on the level can still bring the hint.
  if (!holder || !holder->tracker() || holder->tracker()->CurrentKind() != 1) return;
  ShowOnce(OneTimeHint{12});
}

void OneTimeHints::OnDestroy() { GameEvents::DialogFinished.Remove<&OneTimeHints::OnDialogFinished>(this); }

}  // namespace game
