/*
 * Implements showing and hiding for a panel, with subclass hooks called at fixed points. Awake
 * secures a canvas group before OnAwake runs, a payload reaches OnPayload before OnShown, and Hide
 * may be refused. RaiseClosed only calls the handler; it hides nothing itself.
 */
#include "ui/UiPanel.h"

#include "core/ServiceLocator.h"
#include "core/UiSoundCues.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

void UiPanel::Serialize(engine::Archive& a) {
  a("openSoundKind", openSoundKind_);
  a("closeSoundKind", closeSoundKind_);
}

void UiPanel::Awake() {
  canvasGroup_ = gameObject()->GetComponent<engine::CanvasGroup>();
  // The interaction switch needs a group; a prefab without one gets its own.
  if (!canvasGroup_) canvasGroup_ = gameObject()->AddComponent<engine::CanvasGroup>();
  OnAwake();
}

void UiPanel::Show() {
  gameObject()->SetActive(true);
  isShown_ = true;
  OnShown();
  if (UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get()) cues->PanelOpened(static_cast<int>(openSoundKind_));
}

void UiPanel::Show(const std::any& payload, const ServiceArgs& args) {
  OnPayload(payload, args);
  Show();
}

// Returns true when the panel is already hidden or has now been hidden, and false when it is
// destroyed, marked keepOpen or held by CanHide. The refusals come before SetActive, so a refused
// panel stays as it was.
bool UiPanel::Hide() {
  if (destroyed_) return false;
  if (!isShown_) return true;
  if (options_.keepOpen) return false;
  if (!CanHide()) return false;
  if (!gameObject()->activeSelf()) return true;
  gameObject()->SetActive(false);
  isShown_ = false;
  OnHidden();
  if (UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get()) cues->PanelClosed(static_cast<int>(closeSoundKind_));
  return true;
}

bool UiPanel::Interactable() const {
  const engine::CanvasGroup* group = canvasGroup_.get();
  return !group || group->interactable();
}

void UiPanel::DisableInteraction() {
  if (!CanDisableInteraction()) return;
  if (engine::CanvasGroup* group = canvasGroup_.get()) group->set_interactable(false);
}

void UiPanel::EnableInteraction() {
  if (destroyed_) return;
  if (engine::CanvasGroup* group = canvasGroup_.get()) group->set_interactable(true);
}

void UiPanel::RaiseClosed() {
  if (closed_) {
    Handler handler = closed_;  // the handler may replace itself
    handler(this);
  }
}

void UiPanel::OnDestroy() {
  // Set before the hook, so Hide called from OnDestroyed returns false.
  destroyed_ = true;
  OnDestroyed();
}

}  // namespace game
