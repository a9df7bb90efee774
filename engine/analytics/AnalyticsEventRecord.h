#pragma once
// One event the analytics kit accepted: what its local backend writes and what listeners receive.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Custom fields of an event: a JSON object of name -> number, text or bool (null: none).
using GAFields = nlohmann::ordered_json;

struct AnalyticsEventRecord {
  long long sequence = 0;            // 1, 2, ... within one application run
  std::string category;              // "design" or "progression"
  std::string eventId;               // design: the event name; progression: "Start:Level_4" and so on
  std::optional<float> value;        // design events only
  int status = 0;                    // progression: 1 start, 2 complete, 3 fail
  std::vector<std::string> progression;  // progression: one to three level texts
  GAFields fields;                   // null when the event has none
  std::string build;
  double realtime = 0;               // Time::realtimeSinceStartupAsDouble() when sent
  int frame = 0;
  std::string line;                  // the JSON text of the line, without its newline
  bool written = false;              // the line reached the file
};

}  // namespace engine
