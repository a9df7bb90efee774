#pragma once
// One set of player action handlers; the binder keeps one at a time, chosen by the device kind.

namespace game {

class IPlayerInputHandlerSet {
 public:
  virtual ~IPlayerInputHandlerSet() = default;
  // Subscribes the set's callbacks (enabling twice never doubles one).
  virtual void Enable() = 0;
  // Per-frame work, called by the binder while player input is on.
  virtual void Tick() = 0;
  virtual bool Query() = 0;
  // Ends what the set has started on the player and would leave dangling when it goes: an active aim
  // is cancelled (IPlayerCombat::CancelAim), an active hold stopped (IPlayerCombat::StopPlanting), and
  // the set's flags are cleared. The binder calls it before Dispose when the set is replaced on a
  // device change and when the level ends.
  virtual void Interrupt() = 0;
  // Removes all the set's subscriptions.
  virtual void Dispose() = 0;
};

}  // namespace game
