#include "characters/combat/Cooldown.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

namespace {
// The range of a 64-bit count of milliseconds.
constexpr double kLimitMs = 9.2e14;
}  // namespace

bool Cooldown::IsReady() const {
  if (!started_) return true;
  const double elapsedMs =
      std::clamp((engine::Time::realtimeSinceStartupAsDouble() - startSeconds_) * 1000.0, -kLimitMs, kLimitMs);
  return elapsedMs > static_cast<double>(durationMs_);
}

void Cooldown::Restart() {
  startSeconds_ = engine::Time::realtimeSinceStartupAsDouble();
  started_ = true;
}

}  // namespace game
