#pragma once
// Callbacks that want to hear of one object (a new destination, for example), called in the order
// they were registered; the same callback registered twice is called twice.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace game {

class TransformListenerRegistry : public engine::MonoBehaviour {
 public:
  using Listener = std::function<void(engine::Object*)>;

  // An empty callback is refused with an error.
  void Register(Listener listener);
  // Calls every listener with the value. A listener that registers or clears during the walk stops it
  // with an error: the listeners after it are not called.
  void Notify(engine::Object* value);
  void Clear();
  size_t count() const { return listeners_.size(); }

 private:
  std::vector<Listener> listeners_;
  uint64_t version_ = 0;  // changes with every Register and Clear
};

}  // namespace game
