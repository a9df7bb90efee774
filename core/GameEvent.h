#pragma once
// A data asset that stands for one named happening: code raises it (optionally with a float, an int
// or a bool) and every listener registered with it reacts. Main thread only.
#include <string_view>
#include <vector>

#include "core/IGameEventListener.h"
#include "engine/core/Assets.h"

namespace game {

class GameEvent : public engine::ScriptableObject {
 public:
  static constexpr std::string_view kCreateAssetMenu = "Quillstone Entertainment/Events/Game Event";
  static constexpr std::string_view kDefaultFileName = "GameEvent";

  // Each listener hears a raise once, in the order listeners first registered. A listener registered
  // during a raise first hears the next one; one unregistered during a raise is not called by the rest
  // of it. A listener that throws is logged and the others still hear the raise.
  void Raise();
  void Raise(float value);
  void Raise(int value);
  void Raise(bool value);

  // Appends the listener unless it is registered already.
  void RegisterListener(IGameEventListener* listener);
  // Removes the listener when it is registered.
  void UnregisterListener(IGameEventListener* listener);
  bool IsRegistered(const IGameEventListener* listener) const;
  int listenerCount() const;

 private:
  template <class F>
  void RaiseWith(const F& call);

  std::vector<IGameEventListener*> listeners_;  // never serialized; null marks a removal during a raise
  int raising_ = 0;
  bool holes_ = false;
};

}  // namespace game
