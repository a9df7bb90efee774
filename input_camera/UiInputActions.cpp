/*
 * Looks up the command actions once at construction and, on subscribing, routes each one's started
 * event to the matching method of the menu target. The base class supplies the lookup, the target
 * call and the subscription helper.
 */
#include "input_camera/UiInputActions.h"

#include "input_camera/IMenuHandlers.h"

namespace game {

UiInputActions::UiInputActions(engine::InputActionAsset* asset, engine::Object* target)
    : MenuActionsBase(asset, target) {
  for (size_t i = 0; i < commands_.size(); ++i) commands_[i] = Find(asset, kCommandActions[i]);
}

engine::InputAction* UiInputActions::command(int index) const {
  if (index < 0 || index >= static_cast<int>(commands_.size())) return nullptr;
  return Live(commands_[static_cast<size_t>(index)]);
}

void UiInputActions::SubscribeMore() {
  using Handler = void (IMenuCommandHandler::*)();
  // Matched by index with kCommandActions: Submit, Secondary, Tertiary. Reordering one array alone
  // would send a button to the wrong handler.
  static constexpr std::array<Handler, 3> kHandlers = {&IMenuCommandHandler::OnMenuSubmit,
                                                       &IMenuCommandHandler::OnMenuSecondary,
                                                       &IMenuCommandHandler::OnMenuTertiary};
  for (size_t i = 0; i < commands_.size(); ++i) {
    engine::InputAction* a = Require(commands_[i], kCommandActions[i]);
    // One absent action is skipped; the others still get their handlers.
    if (!a) continue;
    const Handler h = kHandlers[i];
    Subscribe(more_, a, &engine::InputAction::started, [this, h](Context&) {
      OnTarget<IMenuCommandHandler>([h](IMenuCommandHandler& t) { (t.*h)(); });
    });
  }
}

}  // namespace game
