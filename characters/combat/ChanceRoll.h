#pragma once
// With a fixed chance, hands a spent weapon or throwable back to the player, refilled, with a
// message. Every change draws the roll before its kind is looked at; the hand-back itself runs at
// the dispatcher's next drain, after the change that caused it has finished.
#include <string>

#include "engine/core/Ref.h"
#include "world/items/InventoryChange.h"

namespace engine {
class Component;
}

namespace game {

// The one operation a chance roll calls on its owner when it hands an item back.
class IChanceRollOwner {
 public:
  virtual ~IChanceRollOwner() = default;
  virtual void PlayAction() = 0;
};

class ChanceRoll {
 public:
  static constexpr int kMessagePanel = 7;
  static constexpr const char* kMessageKey = "npc_friend_item_returned";

  // percent: 0 to 100.
  ChanceRoll(float percent, engine::Component* owner);

  // Kinds 2 and 6 with an amount not handed back before, when the draw is at most the chance.
  // Changes without an amount are skipped (there is nothing to refill).
  void Roll(const InventoryChange& change);

  float chance() const { return chance_; }

 private:
  float chance_ = 0.f;
  engine::Ref<engine::Component> owner_;
};

}  // namespace game
