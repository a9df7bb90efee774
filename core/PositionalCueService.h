#pragma once
// Contract of the world-position cue spawner (also disposable).
#include "core/IGameService.h"

namespace game {

class PositionalCueService : public virtual IGameService {
 public:
  virtual void CueAt(float x, float y, float z) = 0;
  virtual void Dispose() = 0;
};

}  // namespace game
