#pragma once
// The analytics kit's local backend: every accepted event is one JSON line appended to
// "<persistentDataPath>/analytics.jsonl". Each line is written and flushed on its own; a failing
// write is logged and the event dropped. It writes nothing while the kit is not initialised or its
// event submission is off. Thread-safe.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/analytics/AnalyticsEventRecord.h"

namespace engine {

class AnalyticsFileBackend {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  // Where the events of the current data folder go.
  static std::filesystem::path path();
  // The record's JSON line (no newline).
  static std::string ToJsonLine(const AnalyticsEventRecord& record);
  // Appends the record's line; false when the kit refuses events or the write failed (logged).
  static bool Write(const AnalyticsEventRecord& record);
};

}  // namespace engine
