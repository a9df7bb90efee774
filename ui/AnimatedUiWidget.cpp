/*
 * Stores the animator and trigger names, then builds the widget's PanelAnimator from them in Awake
 * and releases it in OnDestroy.
 */
#include "ui/AnimatedUiWidget.h"

#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"

namespace game {

void AnimatedUiWidget::Serialize(engine::Archive& a) {
  a("animator", animator_);
  a("showTrigger", showTrigger_);
  a("hideTrigger", hideTrigger_);
}

void AnimatedUiWidget::Awake() {
  panelAnimator_ = std::make_unique<PanelAnimator>(animator_.get(), true, showTrigger_, hideTrigger_);
}

void AnimatedUiWidget::OnDestroy() { panelAnimator_.reset(); }

}  // namespace game
