/*
 * Moves the four experience counters between memory and JSON, turning out-of-range numbers into
 * the nearest valid one instead of failing the load. A missing field or one of the wrong type
 * leaves the counter as it was, so a new record keeps its defaults.
 */
#include "persistence/ProgressCounters.h"

#include <cmath>
#include <limits>
#include <string>

namespace game {

namespace {

void CounterField(engine::Archive& a, const char* name, uint32_t& v) {
  if (a.writing()) {
    a(name, v);
    return;
  }
  if (!a.node().is_object()) return;
  auto it = a.node().find(name);
  if (it == a.node().end()) return;
  const engine::Json& j = *it;
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  if (j.is_number_unsigned()) {
    // Read as 64 bits so that 4294967296 is seen as too large and clamped, not wrapped to 0.
    const uint64_t u = j.get<uint64_t>();
    if (u > kMax) a.Error("field '" + std::string(name) + "' is above the counter range; clamped");
    v = u > kMax ? kMax : static_cast<uint32_t>(u);
  } else if (j.is_number_integer()) {  // negative
    a.Error("field '" + std::string(name) + "' is negative; read as 0");
    v = 0;
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    // Written as a negated comparison so that NaN also lands here; it then fails d > 0.0 and
    // becomes 0.
    if (!(d >= 0.0) || d > static_cast<double>(kMax)) {
      a.Error("field '" + std::string(name) + "' is outside the counter range; clamped");
      v = d > 0.0 ? kMax : 0;
    } else {
      // Fractions are dropped: 12.9 reads as 12.
      v = static_cast<uint32_t>(std::trunc(d));
    }
  } else {
    a.Error("field '" + std::string(name) + "' has the wrong type");
  }
}

}  // namespace

void ProgressCounters::CopyFrom(const ProgressCounters* other) {
  if (!other) return;
  Experience = other->Experience;
  ExperienceToNextLevel = other->ExperienceToNextLevel;
  PlayerLevel = other->PlayerLevel;
  UpgradePoints = other->UpgradePoints;
}

void ProgressCounters::Serialize(engine::Archive& a) {
  CounterField(a, "Experience", Experience);
  CounterField(a, "ExperienceToNextLevel", ExperienceToNextLevel);
  CounterField(a, "PlayerLevel", PlayerLevel);
  CounterField(a, "UpgradePoints", UpgradePoints);
}

}  // namespace game
