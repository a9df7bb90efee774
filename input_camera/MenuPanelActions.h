#pragma once
// The menu set of panel screens: cancel plus hold, release, scroll and button of the second menu map.
#include <array>
#include <string_view>

#include "input_camera/MenuActionsBase.h"

namespace game {

class MenuPanelActions : public MenuActionsBase {
 public:
  enum Index { kHold = 0, kRelease = 1, kScroll = 2, kButton = 3 };
  static constexpr std::array<std::string_view, 4> kPanelActions = {"MenuPanel/Hold", "MenuPanel/Release",
                                                                    "MenuPanel/Scroll", "MenuPanel/Activate"};

  MenuPanelActions(engine::InputActionAsset* asset, engine::Object* target);

  engine::InputAction* panelAction(int index) const;

 protected:
  void SubscribeMore() override;
  void UnsubscribeMore() override { more_.Clear(); }

 private:
  std::array<engine::InputAction*, 4> actions_{};
};

}  // namespace game
