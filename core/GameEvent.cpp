/*
 * Calls the registered listeners in order while allowing them to register, unregister or raise
 * again from inside the call. The Raise overloads differ only in the callback they give RaiseWith,
 * which owns the loop, the exception handling and the clean-up.
 */
#include "core/GameEvent.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace game {

template <class F>
void GameEvent::RaiseWith(const F& call) {
  // Counts nested raises, since a listener may raise this same event.
  ++raising_;
  // Listeners registered from here on sit past `count` and wait for the next raise.
  const size_t count = listeners_.size();
  for (size_t i = 0; i < count; ++i) {
    // Read by index because a listener that registers another may make the vector reallocate,
    // which would invalidate iterators.
    IGameEventListener* listener = listeners_[i];
    if (!listener) continue;
    // Catching per listener also lets the loop reach the decrement below; otherwise raising_ would
    // stay above zero and the holes would never be compacted.
    try {
      call(*listener);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("Exception: ") + e.what() + " (in a listener of GameEvent '" + name() + "')");
    } catch (...) {
      engine::Debug::LogError("Exception: unknown exception (in a listener of GameEvent '" + name() + "')");
    }
  }
  // Only the outermost raise compacts. An inner one takes raising_ from 2 to 1 and leaves [A,
  // null, C] as it is, because the outer loop still relies on its index and count; the outer one
  // then leaves [A, C].
  if (--raising_ == 0 && holes_) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
    holes_ = false;
  }
}

void GameEvent::Raise() {
  RaiseWith([](IGameEventListener& l) { l.OnEventRaised(); });
}
void GameEvent::Raise(float value) {
  RaiseWith([value](IGameEventListener& l) { l.OnEventRaised(value); });
}
void GameEvent::Raise(int value) {
  RaiseWith([value](IGameEventListener& l) { l.OnEventRaised(value); });
}
void GameEvent::Raise(bool value) {
  RaiseWith([value](IGameEventListener& l) { l.OnEventRaised(value); });
}

void GameEvent::RegisterListener(IGameEventListener* listener) {
  if (!listener) {
    engine::Debug::LogError("GameEvent '" + name() + "': cannot register a null listener");
    return;
  }
  if (!IsRegistered(listener)) listeners_.push_back(listener);
}

void GameEvent::UnregisterListener(IGameEventListener* listener) {
  if (!listener) return;
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  if (raising_ > 0) {
    *it = nullptr;  // the raise walking the list skips it; compacted when the raise ends
    holes_ = true;
  } else {
    listeners_.erase(it);
  }
}

bool GameEvent::IsRegistered(const IGameEventListener* listener) const {
  return listener && std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

int GameEvent::listenerCount() const {
  return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(), [](auto* l) { return l != nullptr; }));
}

}  // namespace game
