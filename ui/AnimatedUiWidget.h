#pragma once
// A widget (not a panel) that animates out while a modal screen is up and back in when it has gone.
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "ui/PanelAnimator.h"

namespace engine {
class Animator;
}

namespace game {

class AnimatedUiWidget : public engine::MonoBehaviour {
 public:
  PanelAnimator* panelAnimator() const { return panelAnimator_.get(); }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Animator> animator_;
  std::string showTrigger_{PanelAnimator::kShowTrigger};
  std::string hideTrigger_{PanelAnimator::kHideTrigger};
  std::unique_ptr<PanelAnimator> panelAnimator_;
};

}  // namespace game
