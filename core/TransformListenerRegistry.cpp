/*
 * Keeps listeners in registration order and calls them with a value. Register and Clear raise a
 * version number, by which Notify detects a change made during its run.
 */
#include "core/TransformListenerRegistry.h"

#include "engine/core/Debug.h"

namespace game {

void TransformListenerRegistry::Register(Listener listener) {
  if (!listener) {
    engine::Debug::LogError("TransformListenerRegistry.Register: the callback is missing");
    return;
  }
  listeners_.push_back(std::move(listener));
  ++version_;
}

void TransformListenerRegistry::Clear() {
  listeners_.clear();
  ++version_;
}

void TransformListenerRegistry::Notify(engine::Object* value) {
  const uint64_t version = version_;
  for (size_t i = 0; i < listeners_.size(); ++i) {
    // A copy: the listener may clear the list while it runs.
    const Listener listener = listeners_[i];
    listener(value);
    // The version is compared, not the size, because clearing and registering again can leave the
    // size the same.
    if (version_ != version) {
      engine::Debug::LogError("TransformListenerRegistry.Notify: the listener list changed while it was notified; "
                              "the remaining listeners are not called");
      return;
    }
  }
}

}  // namespace game
