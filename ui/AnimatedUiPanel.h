#pragma once
// A HUD-like panel that animates out while a modal screen is up and back in when it has gone.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "ui/PanelAnimator.h"
#include "ui/UiPanel.h"

namespace engine {
class Animator;
}

namespace game {

class AnimatedUiPanel : public UiPanel {
 public:
  // Null before Awake and after destruction.
  PanelAnimator* panelAnimator() const { return panelAnimator_.get(); }

  void Serialize(engine::Archive& a) override;

 protected:
  void OnAwake() override;
  void OnDestroyed() override;

 private:
  engine::Ref<engine::Animator> animator_;
  std::string showTrigger_{PanelAnimator::kShowTrigger};
  std::string hideTrigger_{PanelAnimator::kHideTrigger};
  std::unique_ptr<PanelAnimator> panelAnimator_;
};

}  // namespace game
