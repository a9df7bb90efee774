#include "ui/UiPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

void UiPanel::Serialize(engine::Archive& a) {
  a("openSoundKind", openSoundKind_);
  a("closeSoundKind", closeSoundKind_);
}

void UiPanel::Show() {
  gameObject()->SetActive(true);
  isShown_ = true;
  OnShown();
}

void UiPanel::Show(const std::any& payload, const ServiceArgs& args) {
  OnPayload(payload, args);
  Show();
}

bool UiPanel::Hide() {
  if (destroyed_) return false;
  if (!isShown_) return true;
  if (options_.keepOpen) return false;
  if (!CanHide()) return false;
  if (!gameObject()->activeSelf()) return true;
  gameObject()->SetActive(false);
  isShown_ = false;
  OnHidden();
  return true;
}

void UiPanel::DisableInteraction() {
  if (CanDisableInteraction()) interactable_ = false;
}

void UiPanel::EnableInteraction() {
  if (!destroyed_) interactable_ = true;
}

void UiPanel::RaiseClosed() {
  if (closed_) {
    Handler handler = closed_;  // the handler may replace itself
    handler(this);
  }
}

void UiPanel::OnDestroy() {
  destroyed_ = true;
  OnDestroyed();
}

}  // namespace game
