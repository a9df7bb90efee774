#pragma once
// At most one damage sound per second of local wall-clock time, counted from construction.
#include "engine/core/DateTime.h"

namespace game {

struct DamageSoundThrottle {
  engine::DateTime last = engine::DateTime::Now();

  // True (and now remembered) when at least one second has passed since the last pass.
  bool TryPass() {
    const engine::DateTime now = engine::DateTime::Now();
    if (now < last.AddSeconds(1.0)) return false;
    last = now;
    return true;
  }
};

}  // namespace game
