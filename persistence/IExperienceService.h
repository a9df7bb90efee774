#pragma once
// The experience side of the player's progress: counters, player level and upgrade points.
#include <cstdint>
#include <functional>

#include "persistence/ProgressCounters.h"

namespace game {

class IExperienceService {
 public:
  using CountersCallback = std::function<void(const ProgressCounters&)>;
  using PointsCallback = std::function<void(uint32_t)>;
  virtual ~IExperienceService() = default;

  // 1-4. Handlers of counter and point changes; Add gives the id to remove with.
  virtual int AddCountersChanged(CountersCallback handler) = 0;
  virtual void RemoveCountersChanged(int id) = 0;
  virtual int AddPointsChanged(PointsCallback handler) = 0;
  virtual void RemovePointsChanged(int id) = 0;
  // 5-8.
  virtual const ProgressCounters& Counters() const = 0;
  virtual uint32_t PlayerLevel() const = 0;
  virtual uint32_t ExperienceToNextLevel() const = 0;
  virtual uint32_t UpgradePoints() const = 0;
  // 9. Spends points when the balance covers the cost; false (and nothing changes) otherwise.
  virtual bool TrySpendPoints(int cost) = 0;
};

}  // namespace game
