#pragma once
// What core code asks of the analytics service when the player changes the consent: the engine's
// own analytics switch, the analytics kit's switch, and the stored answer. The persistence layer
// implements it and installs it through ServiceLocator<AnalyticsSwitches>.

namespace game {

class AnalyticsSwitches {
 public:
  virtual ~AnalyticsSwitches() = default;
  virtual void SetEngineAnalytics(bool enabled) = 0;
  // Starts the kit when it is not running yet and `enabled` is true.
  virtual void SetKitEnabled(bool enabled) = 0;
  // Stores the answer under the consent save key ("1" or "0").
  virtual void SetConsent(bool consent) = 0;
};

}  // namespace game
