#pragma once
// The analytics kit (headless): initialise, switch event submission, send design and progression
// events. Accepted events go to the local backend (AnalyticsFileBackend) and to eventSent's listeners.
// Until Initialize, events are dropped with a warning; with submission off they are dropped silently.
// Bad input (event names, values, fields, statuses, level texts) is refused with an error.
// Event names: 1 to 5 parts separated by ':', each 1 to 64 printable characters.
// A world reset (a new application run) uninitialises the kit and restores the settings.
// Calls are thread-safe; SettingsGA belongs to the main thread.
#include <string_view>

#include "engine/analytics/AnalyticsEventRecord.h"
#include "engine/analytics/GameAnalyticsSettings.h"
#include "engine/core/Event.h"

namespace engine {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// "Start", "Complete", "Fail"; "Undefined" for anything else.
const char* GAProgressionStatusName(GAProgressionStatus status);

class GameAnalytics {
 public:
  // Reads the build of this platform from the settings; a second call only warns.
  static void Initialize();
  static bool Initialized();
  // On by default once initialised.
  static void SetEnabledEventSubmission(bool enabled);
  static bool eventSubmissionEnabled();
  static GameAnalyticsSettings& SettingsGA();

  static void NewDesignEvent(std::string_view eventName, const GAFields* fields = nullptr);
  static void NewDesignEvent(std::string_view eventName, float eventValue, const GAFields* fields = nullptr);
  // Empty level texts count as absent; the first is required, the third needs the second.
  static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                  const GAFields* fields = nullptr);
  static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                  std::string_view progression02, const GAFields* fields = nullptr);
  static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                  std::string_view progression02, std::string_view progression03,
                                  const GAFields* fields = nullptr);

  // Raised on the sending thread for every accepted event, after the backend's write
  // (record.written tells whether the line reached the file). Survives world resets.
  static Event<const AnalyticsEventRecord&>& eventSent();
};

}  // namespace engine
