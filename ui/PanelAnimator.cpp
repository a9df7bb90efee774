/*
 * Turns modal-screen events into animator triggers from construction until Dispose. The handler
 * compares the event with hidden_ and passes real changes to Fire, which also serves the direct
 * play calls.
 */
#include "ui/PanelAnimator.h"

#include "core/GameEvents.h"
#include "engine/animation/Animator.h"

namespace game {

PanelAnimator::PanelAnimator(engine::Animator* animator, bool resetBeforeFire, std::string_view showTrigger,
                             std::string_view hideTrigger)
    : showTrigger_(engine::Animator::StringToHash(showTrigger)),
      hideTrigger_(engine::Animator::StringToHash(hideTrigger)),
      animator_(animator),
      resetBeforeFire_(resetBeforeFire) {
  // The handler captures this, so the destructor has to remove it.
  token_ = GameEvents::ModalScreenChanged.Add([this](bool noModal) { OnModalScreenChanged(noModal); });
}

PanelAnimator::~PanelAnimator() { Dispose(); }

void PanelAnimator::Dispose() {
  GameEvents::ModalScreenChanged.Remove(token_);
  token_ = 0;
}

void PanelAnimator::OnModalScreenChanged(bool noModal) {
  // At the start hidden_ is false: true does nothing, while false fires hide and sets hidden_.
  if (noModal == !hidden_) return;  // already in that state
  Fire(noModal ? showTrigger_ : hideTrigger_);
  hidden_ = !noModal;
}

void PanelAnimator::Fire(int trigger) {
  engine::Animator* animator = animator_.get();
  // Zero means nothing has fired yet, so there is nothing to reset.
  if (resetBeforeFire_ && lastTrigger_ != 0 && animator) animator->ResetTrigger(lastTrigger_);
  lastTrigger_ = trigger;
  ++fired_;
  if (animator) animator->SetTrigger(trigger);
}

}  // namespace game
