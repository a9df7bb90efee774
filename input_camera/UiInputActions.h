#pragma once
// The menu set of screens with commands: cancel plus the three command actions of the menu map.
#include <array>
#include <string_view>

#include "input_camera/MenuActionsBase.h"

namespace game {

class IMenuCommandHandler;

class UiInputActions : public MenuActionsBase {
 public:
  static constexpr std::array<std::string_view, 3> kCommandActions = {"Menu/Submit", "Menu/Secondary",
                                                                      "Menu/Tertiary"};

  UiInputActions(engine::InputActionAsset* asset, engine::Object* target);

  engine::InputAction* command(int index) const;

 protected:
  void SubscribeMore() override;
  void UnsubscribeMore() override { more_.Clear(); }

 private:
  std::array<engine::InputAction*, 3> commands_{};
};

}  // namespace game
