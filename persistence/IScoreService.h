#pragma once
// The score side of the player's progress.
#include <cstdint>
#include <functional>

namespace game {

class IScoreService {
 public:
  using ScoreCallback = std::function<void(int32_t)>;
  virtual ~IScoreService() = default;

  // 1-2. The callback told the new total after every score change (a plain property: read it, chain
  // your handler, write it back).
  virtual ScoreCallback ScoreChanged() const = 0;
  virtual void set_ScoreChanged(ScoreCallback callback) = 0;
  // 3. Adds to the total score and the experience and uploads the new total.
  virtual void AddScore(int amount) = 0;
  // 4. The same with the amount multiplied by the kill combo multiplier (one hit registered).
  virtual void AddScaledScore(int amount) = 0;
  // 5. The total score of the working record.
  virtual int32_t Score() const = 0;
};

}  // namespace game
