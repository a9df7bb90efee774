#pragma once
// Contract of the interface sound bank: fourteen operations, each bound to one fixed interface cue.
// Plays and stops are fire and forget. Code outside the audio library finds the service through
// ServiceLocator<UiSoundCues> (installed when the audio library registers its types).
#include "core/IGameService.h"

namespace game {

class UiSoundCues : public virtual IGameService {
 public:
  virtual void PlayCue0() = 0;
  virtual void PlayCue1() = 0;  // discoveries screen
  virtual void PlayCue2() = 0;  // button sound, static use
  virtual void PlayCue3() = 0;  // button sound, default mode
  virtual void PlayCue4() = 0;  // button sound mode 1, sub-menu shown
  // Ends the hold loop, then plays the purchase cue.
  virtual void PlayPurchase() = 0;
  // The press-and-hold loop on or off.
  virtual void SetHoldLoop(bool on) = 0;
  virtual void PlayCue8() = 0;  // an interactable came into reach
  virtual void PlayCue9() = 0;  // an offer that cannot be bought
  // Marks a panel open; kind 0 and 1 play their open cue, other kinds nothing.
  virtual void PanelOpened(int kind) = 0;
  // Only while a panel is marked open: clears the mark; kind 0 and 1 play their close cue.
  virtual void PanelClosed(int kind) = 0;
  virtual void PlayCue14() = 0;  // a camera focus ended
  virtual void PlayCue16() = 0;  // a quest completed
  virtual void PlayCue15() = 0;  // a hidden quest became active
};

}  // namespace game
