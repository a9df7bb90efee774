#pragma once
// While a screen is open its input comes from the menu action maps instead of the player map. The
// handler switches the player-input component to the menu map, enables the second menu map and
// feeds the screen through one menu action set: UiInputActions when the screen implements
// IMenuCommandHandler, MenuPanelActions otherwise.
//
// Stacked screens: every bound handler holds the menu map until it is deactivated, and the player
// map comes back only when the last holder of that player-input component lets go.
#include <memory>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/PlayerInput.h"
#include "input_camera/MenuActionsBase.h"

namespace game {

class IMenuInputHandler {
 public:
  virtual ~IMenuInputHandler() = default;
  // Ends the handler: the set goes and its hold on the menu map is given up, no map is switched.
  virtual void Dispose() = 0;
  // Enables the current set again, if there is one, and remembers the component.
  virtual void Activate(engine::PlayerInput* playerInput) = 0;
  // Restores the player map (unless another screen still holds the menu map), then disposes the set.
  virtual void Deactivate() = 0;
};

class MenuInputHandler : public IMenuInputHandler {
 public:
  static constexpr std::string_view kMenuMap = "Menu";
  static constexpr std::string_view kSecondMenuMap = "MenuPanel";

  MenuInputHandler() = default;
  ~MenuInputHandler() override;
  MenuInputHandler(const MenuInputHandler&) = delete;
  MenuInputHandler& operator=(const MenuInputHandler&) = delete;

  // Remembers the component, switches to the menu map and builds the set for the target (a screen).
  // A null component is logged and builds nothing.
  void Bind(engine::PlayerInput* playerInput, engine::Object* target);
  void Dispose() override;
  void Activate(engine::PlayerInput* playerInput) override;
  void Deactivate() override;

  // Only while input is active and the menu map is not current: switch to it and enable the second map.
  void SwitchToMenuMap();
  // Only while input is active and the menu map is current: back to the default map, second map off.
  void RestoreMap();
  // Disposes the current set and builds and enables the one that fits the target.
  void CreateSet(engine::InputActionAsset* asset, engine::Object* target);

  MenuActionsBase* currentSet() const { return set_.get(); }
  engine::PlayerInput* playerInput() const { return playerInput_.get(); }
  // True from Bind until Deactivate or Dispose.
  bool holdsMenuMap() const { return holding_; }
  // Bound handlers of the component still holding the menu map.
  static int HolderCount(const engine::PlayerInput* playerInput);

 private:
  static bool IsMenuMapCurrent(const engine::PlayerInput& playerInput);
  void Hold();
  void LetGo();

  std::unique_ptr<MenuActionsBase> set_;
  engine::Ref<engine::PlayerInput> playerInput_;
  bool holding_ = false;
};

}  // namespace game
