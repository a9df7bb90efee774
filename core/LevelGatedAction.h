#pragma once
// The action a character's story step raises to let its level's message be said (its only raiser is
// the character task bridge), and the gate of the messages that belong to one level each.
#include <functional>
#include <string>
#include <vector>

#include "core/LevelUtility.h"

namespace game {

class LevelGatedAction {
 public:
  // Subscribing and raising are safe from any thread; the token removes the subscriber.
  static int AddRaised(std::function<void()> fn);
  static void RemoveRaised(int token);
  // Runs the subscribers there are, in subscription order.
  static void Raise();

  // Whether the message belongs to the level.
  static bool Allowed(int level, int messageId);
  // Plays the handler when the message belongs to the current level; otherwise nothing (onDone is not called).
  template <class Handler, class Done>
  void PlayIfLevelMatches(int messageId, Done onDone, Handler& handler) {
    if (Allowed(LevelUtility::CurrentLevelNumber(), messageId)) handler.Play(std::move(onDone), std::vector<std::string>{});
  }
};

}  // namespace game
