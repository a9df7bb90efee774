#pragma once
// Where core code finds the localization service. The service's implementation lives in a later layer,
// which installs its accessor here at start-up:
//   LocalizationAccess::SetSource(&Singleton<LocalizationManager, LocalizationService>::Instance);
#include "core/LocalizationService.h"

namespace game {

class LocalizationAccess {
 public:
  using Source = LocalizationService* (*)();

  // Null uninstalls. Thread-safe.
  static void SetSource(Source source);
  static Source source();
  // The service, or null when no source is installed or the source has none.
  static LocalizationService* Get();
};

}  // namespace game
