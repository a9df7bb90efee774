#pragma once
// One set of menu actions fed to a screen: the cancel action for every screen, plus what a derived
// set adds. Callbacks reach the screen only while it exists.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"

namespace game {

class IMenuCancelHandler;

// Callbacks added to actions, removed together; actions gone with their asset are skipped.
class MenuActionSubscriptions {
 public:
  using Context = engine::InputAction::CallbackContext;
  using Phase = engine::InputCallbackList<Context&> engine::InputAction::*;

  MenuActionSubscriptions() = default;
  MenuActionSubscriptions(const MenuActionSubscriptions&) = delete;
  MenuActionSubscriptions& operator=(const MenuActionSubscriptions&) = delete;
  ~MenuActionSubscriptions() { Clear(); }

  // False (nothing added) when the action is null or gone.
  bool Add(engine::InputAction* action, Phase phase, std::function<void(Context&)> fn);
  void Clear();
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    engine::InputAction* action = nullptr;
    engine::InputCallbackList<Context&>* list = nullptr;
    int id = 0;
  };
  std::vector<Entry> entries_;
};

class MenuActionsBase {
 public:
  using Context = MenuActionSubscriptions::Context;
  static constexpr std::string_view kCancelAction = "Menu/Cancel";

  // The actions come from the asset by name; a missing one is logged when the set is enabled.
  MenuActionsBase(engine::InputActionAsset* asset, engine::Object* target);
  virtual ~MenuActionsBase();
  MenuActionsBase(const MenuActionsBase&) = delete;
  MenuActionsBase& operator=(const MenuActionsBase&) = delete;

  // Unsubscribe first, then the cancel callback and SubscribeMore: enabling twice never doubles one.
  void Enable();
  void Dispose() { Unsubscribe(); }

  engine::InputAction* cancelAction() const { return Live(cancel_); }
  engine::Object* target() const { return target_.get(); }
  // Callbacks currently added, all actions together.
  size_t subscriptionCount() const { return own_.count() + more_.count(); }

 protected:
  virtual void SubscribeMore() {}
  virtual void UnsubscribeMore() {}

  void Unsubscribe();
  // The action or null; logs an error naming it when it is missing.
  engine::InputAction* Require(engine::InputAction* action, std::string_view name) const;
  static engine::InputAction* Find(engine::InputActionAsset* asset, std::string_view name);
  static engine::InputAction* Live(engine::InputAction* action);
  // Runs fn on the target as T when the target is still there and implements T.
  template <class T, class F>
  void OnTarget(F&& fn) const {
    engine::Object* t = target_.get();
    if (!t) return;
    if (T* handler = dynamic_cast<T*>(t)) fn(*handler);
  }

  // Adds fn to the action's phase in `into`; the callback does nothing once this set is gone (a
  // callback list runs on a copy, so a handler may dispose the set while later ones are pending).
  void Subscribe(MenuActionSubscriptions& into, engine::InputAction* action, MenuActionSubscriptions::Phase phase,
                 std::function<void(Context&)> fn);

  // Subscriptions of the derived sets.
  MenuActionSubscriptions more_;

 private:
  void OnCancel();

  struct Self {
    MenuActionsBase* set = nullptr;
  };

  engine::InputAction* cancel_ = nullptr;
  engine::Ref<engine::Object> target_;
  MenuActionSubscriptions own_;
  std::shared_ptr<Self> self_;
};

}  // namespace game
