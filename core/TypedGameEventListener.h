#pragma once
// A GameEvent listener for code: a plain object that forwards its asset's raises to callbacks.
// Whoever holds it fills in gameEvent (often as an authored field of a component).
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/GameEvent.h"
#include "core/IGameEventListener.h"
#include "engine/core/Ref.h"

namespace engine {
class Archive;
}

namespace game {

namespace detail {
// The one parameter of a callable's call operator (void for none).
template <class F>
struct CallbackArgument : CallbackArgument<decltype(&F::operator())> {};
template <class R>
struct CallbackArgument<R (*)()> {
  using type = void;
};
template <class R, class A>
struct CallbackArgument<R (*)(A)> {
  using type = std::remove_cvref_t<A>;
};
template <class C, class R>
struct CallbackArgument<R (C::*)()> {
  using type = void;
};
template <class C, class R>
struct CallbackArgument<R (C::*)() const> {
  using type = void;
};
template <class C, class R, class A>
struct CallbackArgument<R (C::*)(A)> {
  using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct CallbackArgument<R (C::*)(A) const> {
  using type = std::remove_cvref_t<A>;
};
}  // namespace detail

class TypedGameEventListener : public IGameEventListener {
 public:
  using Callback = std::function<void()>;
  using IntCallback = std::function<void(int)>;
  using FloatCallback = std::function<void(float)>;
  using BoolCallback = std::function<void(bool)>;

  engine::Ref<GameEvent> gameEvent;
  Callback callback;
  IntCallback intCallback;
  FloatCallback floatCallback;
  BoolCallback boolCallback;

  TypedGameEventListener() = default;
  // Leaves no dangling registration behind.
  ~TypedGameEventListener() override;
  TypedGameEventListener(const TypedGameEventListener&) = delete;
  TypedGameEventListener& operator=(const TypedGameEventListener&) = delete;

  void Serialize(engine::Archive& a);

  // With no asset set, nothing at all happens. Otherwise registers with the asset and stores the
  // callback in its field; the other three fields keep what they hold.
  void Register(Callback cb);
  void Register(IntCallback cb);
  void Register(FloatCallback cb);
  void Register(BoolCallback cb);
  // A lambda or function, stored by the type of its one parameter (or none).
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && !std::is_same_v<std::decay_t<F>, IntCallback> &&
             !std::is_same_v<std::decay_t<F>, FloatCallback> && !std::is_same_v<std::decay_t<F>, BoolCallback>)
  void Register(F&& f) {
    using A = typename detail::CallbackArgument<std::decay_t<F>>::type;
    if constexpr (std::is_void_v<A>) Register(Callback(std::forward<F>(f)));
    else if constexpr (std::is_same_v<A, int>) Register(IntCallback(std::forward<F>(f)));
    else if constexpr (std::is_same_v<A, float>) Register(FloatCallback(std::forward<F>(f)));
    else if constexpr (std::is_same_v<A, bool>) Register(BoolCallback(std::forward<F>(f)));
    else static_assert(sizeof(F) == 0, "callbacks take nothing, an int, a float or a bool");
  }
  // With an asset set: unregisters and clears the parameterless callback; the int, float and bool
  // callbacks stay, so a later Register makes typed raises reach them again.
  void Unregister();

  void OnEventRaised() override;
  void OnEventRaised(float value) override;
  void OnEventRaised(int value) override;
  void OnEventRaised(bool value) override;

 private:
  bool Enlist();
  std::vector<engine::Ref<GameEvent>> registeredWith_;
};

}  // namespace game
