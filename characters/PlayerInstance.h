#pragma once
// The player of the loaded level as the earlier subsystems reach it, without linking the
// characters library: the player's controller fills it when it wakes and clears it when it goes.
#include "characters/IPlayerController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerInstance {
 public:
  PlayerInstance() = delete;

  // The player's component (its transform is the player's), or null when there is none.
  static engine::Component* Component() { return player_.get(); }
  // The player as the input layer drives it; null when there is none.
  static IPlayerController* Controller() { return dynamic_cast<IPlayerController*>(player_.get()); }

  static void Set(engine::Component* player) { player_ = player; }
  // Only the player that is set clears it (a new player may have woken first).
  static void Clear(const engine::Component* player) {
    if (player_.getUnchecked() == player) player_ = nullptr;
  }

 private:
  static inline engine::Ref<engine::Component> player_;
};

}  // namespace game
