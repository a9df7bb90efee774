/*
 * Connects input actions to a screen and guarantees the connections can be undone. The constructor
 * looks the cancel action up by name; Enable clears old callbacks, then adds cancel and whatever
 * SubscribeMore brings. Each callback passes through a shared Self record, so it checks that the
 * set still exists before touching it, and then reaches the screen through OnTarget. Dispose
 * removes the callbacks but keeps the actions, so Enable can follow again.
 */
#include "input_camera/MenuActionsBase.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/input/InputSystem.h"
#include "input_camera/IMenuHandlers.h"

namespace game {

bool MenuActionSubscriptions::Add(engine::InputAction* action, Phase phase, std::function<void(Context&)> fn) {
  if (!action || !engine::InputSystem::IsLive(action)) return false;
  // The phase is a member pointer that picks the started, performed or canceled list inside the
  // action, so this address is only good while the action lives.
  engine::InputCallbackList<Context&>* list = &(action->*phase);
  const int id = list->Add(std::move(fn));
  entries_.push_back({action, list, id});
  return true;
}

void MenuActionSubscriptions::Clear() {
  // The list belongs to the action, so liveness is checked before the list is touched.
  for (const Entry& e : entries_)
    if (engine::InputSystem::IsLive(e.action)) e.list->Remove(e.id);
  entries_.clear();
}

MenuActionsBase::MenuActionsBase(engine::InputActionAsset* asset, engine::Object* target)
    : cancel_(Find(asset, kCancelAction)), target_(target), self_(std::make_shared<Self>(Self{this})) {}

MenuActionsBase::~MenuActionsBase() {
  // Both groups are cleared directly because a virtual UnsubscribeMore no longer reaches the
  // derived class from here.
  self_->set = nullptr;
  own_.Clear();
  more_.Clear();
}

void MenuActionsBase::Subscribe(MenuActionSubscriptions& into, engine::InputAction* action,
                                MenuActionSubscriptions::Phase phase, std::function<void(Context&)> fn) {
  std::shared_ptr<Self> self = self_;
  into.Add(action, phase, [self, fn = std::move(fn)](Context& ctx) {
    if (self->set) fn(ctx);
  });
}

engine::InputAction* MenuActionsBase::Find(engine::InputActionAsset* asset, std::string_view name) {
  if (!engine::IsAlive(asset)) return nullptr;
  return asset->FindAction(name, false);
}

engine::InputAction* MenuActionsBase::Live(engine::InputAction* action) {
  return action && engine::InputSystem::IsLive(action) ? action : nullptr;
}

engine::InputAction* MenuActionsBase::Require(engine::InputAction* action, std::string_view name) const {
  engine::InputAction* a = Live(action);
  if (!a)
    engine::Debug::LogError("MenuInput: the menu action '" + std::string(name) +
                            "' is missing from the input actions; it is not handled");
  return a;
}

void MenuActionsBase::Enable() {
  Unsubscribe();
  if (engine::InputAction* cancel = Require(cancel_, kCancelAction))
    Subscribe(own_, cancel, &engine::InputAction::started, [this](Context&) { OnCancel(); });
  SubscribeMore();
}

void MenuActionsBase::Unsubscribe() {
  UnsubscribeMore();
  own_.Clear();
}

void MenuActionsBase::OnCancel() {
  OnTarget<IMenuCancelHandler>([](IMenuCancelHandler& h) { h.OnMenuCancel(); });
}

}  // namespace game
