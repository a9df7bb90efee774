/*
 * Stores the animator and trigger names with the panel's own fields, and hands them to a
 * PanelAnimator that lives from awake until destruction.
 */
#include "ui/AnimatedUiPanel.h"

#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"

namespace game {

void AnimatedUiPanel::Serialize(engine::Archive& a) {
  UiPanel::Serialize(a);
  a("animator", animator_);
  a("showTrigger", showTrigger_);
  a("hideTrigger", hideTrigger_);
}

void AnimatedUiPanel::OnAwake() {
  panelAnimator_ = std::make_unique<PanelAnimator>(animator_.get(), true, showTrigger_, hideTrigger_);
}

void AnimatedUiPanel::OnDestroyed() { panelAnimator_.reset(); }

}  // namespace game
