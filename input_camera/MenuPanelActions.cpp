/*
 * Adds four panel actions to the cancel action of the base set. The constructor finds them by
 * name, and Enable in the base calls SubscribeMore, which routes each phase to its own handler
 * interface, so a screen receives just the events whose interfaces it implements.
 */
#include "input_camera/MenuPanelActions.h"

#include "engine/math/Vector.h"
#include "input_camera/IMenuHandlers.h"

namespace game {

MenuPanelActions::MenuPanelActions(engine::InputActionAsset* asset, engine::Object* target)
    : MenuActionsBase(asset, target) {
  // actions_ and kPanelActions share their index, which the Index values must match.
  for (size_t i = 0; i < actions_.size(); ++i) actions_[i] = Find(asset, kPanelActions[i]);
}

engine::InputAction* MenuPanelActions::panelAction(int index) const {
  if (index < 0 || index >= static_cast<int>(actions_.size())) return nullptr;
  return Live(actions_[static_cast<size_t>(index)]);
}

void MenuPanelActions::SubscribeMore() {
  std::array<engine::InputAction*, 4> a{};
  // A missing action is logged and stays null; Subscribe then adds nothing for it and the others
  // still work.
  for (size_t i = 0; i < actions_.size(); ++i) a[i] = Require(actions_[i], kPanelActions[i]);
  using A = engine::InputAction;
  Subscribe(more_, a[kHold], &A::started,
            [this](Context&) { OnTarget<IMenuHoldHandler>([](IMenuHoldHandler& t) { t.OnHoldPressed(); }); });
  // Hold uses two phases, so the screen hears both the press and its end.
  Subscribe(more_, a[kHold], &A::canceled,
            [this](Context&) { OnTarget<IMenuHoldHandler>([](IMenuHoldHandler& t) { t.OnHoldReleased(); }); });
  Subscribe(more_, a[kRelease], &A::canceled,
            [this](Context&) { OnTarget<IMenuReleaseHandler>([](IMenuReleaseHandler& t) { t.OnMenuRelease(); }); });
  Subscribe(more_, a[kScroll], &A::performed, [this](Context& ctx) {
    // Only the vertical part is passed on: a value of (0, -1) reaches the screen as -1.
    const float y = ctx.ReadValue<engine::Vector2>().y;
    OnTarget<IMenuScrollHandler>([y](IMenuScrollHandler& t) { t.OnMenuScroll(y); });
  });
  Subscribe(more_, a[kButton], &A::started,
            [this](Context&) { OnTarget<IMenuButtonHandler>([](IMenuButtonHandler& t) { t.OnMenuButton(); }); });
}

}  // namespace game
