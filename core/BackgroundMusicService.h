#pragma once
// Contract of the background music player. Code outside the audio library finds the service through
// ServiceLocator<BackgroundMusicService> (installed when the audio library registers its types).
#include "core/IGameService.h"

namespace game {

class BackgroundMusicService : public virtual IGameService {
 public:
  // Muted stops the current state's track; unmuted starts it again at its full state level.
  virtual void SetMuted(bool muted) = 0;
};

}  // namespace game
