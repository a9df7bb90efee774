#pragma once
// What listeners of a level's weapon finale see of it: its shot callback, raised with 0 for every
// shot and with 1 for the last. Listeners in lower libraries hold it by this interface.
#include <functional>

namespace game {

class IWeaponFireEffects {
 public:
  virtual ~IWeaponFireEffects() = default;
  // Adds a subscriber; subscribers run in the order added and are dropped when the finale goes.
  virtual void AddFiredHandler(std::function<void(int)> handler) = 0;
};

}  // namespace game
