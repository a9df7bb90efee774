#pragma once
// Plays a panel's hide animation while a modal screen is up and its show animation when the modal
// screen has gone (GameEvents::ModalScreenChanged: false while a modal is shown). Each trigger fires
// only on a change of that state; with resetBeforeFire the trigger fired last is reset first.
#include <string_view>

#include "core/HubEvent.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class PanelAnimator {
 public:
  static constexpr std::string_view kShowTrigger = "Show";
  static constexpr std::string_view kHideTrigger = "Hide";

  // Listens to ModalScreenChanged until Dispose (or destruction).
  PanelAnimator(engine::Animator* animator, bool resetBeforeFire, std::string_view showTrigger = kShowTrigger,
                std::string_view hideTrigger = kHideTrigger);
  ~PanelAnimator();
  PanelAnimator(const PanelAnimator&) = delete;
  PanelAnimator& operator=(const PanelAnimator&) = delete;

  void OnModalScreenChanged(bool noModal);
  // Fire without changing the hidden state.
  void PlayShow() { Fire(showTrigger_); }
  void PlayHide() { Fire(hideTrigger_); }
  void Dispose();

  bool hidden() const { return hidden_; }
  // The hash fired last (0 before any) and how many triggers were fired.
  int lastTrigger() const { return lastTrigger_; }
  int firedCount() const { return fired_; }
  int showTrigger() const { return showTrigger_; }
  int hideTrigger() const { return hideTrigger_; }

 private:
  void Fire(int trigger);

  int showTrigger_;
  int hideTrigger_;
  engine::Ref<engine::Animator> animator_;
  bool resetBeforeFire_;
  int lastTrigger_ = 0;
  int fired_ = 0;
  bool hidden_ = false;
  HubToken token_ = 0;
};

}  // namespace game
