/*
 * Stores the animator and both trigger names after the base panel's fields, builds the
 * PanelAnimator from them on awake and releases it on destruction.
 */
#include "ui/AnimatedUiPanelTwin.h"

#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"

namespace game {

void AnimatedUiPanelTwin::Serialize(engine::Archive& a) {
  UiPanel::Serialize(a);
  a("animator", animator_);
  a("showTrigger", showTrigger_);
  a("hideTrigger", hideTrigger_);
}

void AnimatedUiPanelTwin::OnAwake() {
  panelAnimator_ = std::make_unique<PanelAnimator>(animator_.get(), true, showTrigger_, hideTrigger_);
}

void AnimatedUiPanelTwin::OnDestroyed() { panelAnimator_.reset(); }

}  // namespace game
