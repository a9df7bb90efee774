/*
 * Turns an event record into one line of JSON and appends it to a file in the persistent data
 * folder. Write first asks GameAnalytics whether events may be sent, then takes the record's ready
 * line or builds one. File errors travel back as text and end in a logged error and a false
 * result.
 */
#include "engine/analytics/AnalyticsFileBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "engine/analytics/GameAnalytics.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// Held across the whole open, write and close, so a line that needs several write calls is not
// mixed with one from another thread.
std::mutex gWriteMutex;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Appends data with one open, a full write and a close; empty text when it worked.
std::string AppendToFile(const std::filesystem::path& path, std::string_view data) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return "cannot create the folder: " + ec.message();
  }
  // O_APPEND places the data at the current end of the file, so lines of earlier runs stay.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot open the file: " + ErrnoText(errno);
  std::string error;
  const char* p = data.data();
  size_t left = data.size();
  // write may take fewer bytes than asked: if 10 of 25 go out, p moves on by 10 and the next round
  // sends the other 15.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // A signal arrived before a byte was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      error = "cannot write the line: " + ErrnoText(errno);
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // A close error is reported only when writing succeeded; otherwise the first cause is kept.
  if (::close(fd) != 0 && error.empty()) error = "cannot close the file: " + ErrnoText(errno);
  return error;
}

}  // namespace

std::filesystem::path AnalyticsFileBackend::path() {
  return std::filesystem::path(Application::persistentDataPath()) / std::string(kFileName);
}

std::string AnalyticsFileBackend::ToJsonLine(const AnalyticsEventRecord& r) {
  // The ordered JSON type keeps keys in insertion order, so the order of these assignments is the
  // order in the file.
  GAFields j = GAFields::object();
  j["seq"] = r.sequence;
  j["category"] = r.category;
  j["eventId"] = r.eventId;
  if (r.category == "progression") {
    j["status"] = r.status;
    j["progression"] = r.progression;
  }
  if (r.value) j["value"] = std::stod(fmt::format("{}", *r.value));
  if (!r.fields.is_null()) j["fields"] = r.fields;
  j["build"] = r.build;
  // Rounded to milliseconds: 1.23456 is written as 1.235.
  j["realtime"] = std::stod(fmt::format("{:.3f}", r.realtime));
  j["frame"] = r.frame;
  // Texts that are not valid UTF-8 are written with replacement characters rather than refused.
  return j.dump(-1, ' ', false, GAFields::error_handler_t::replace);
}

bool AnalyticsFileBackend::Write(const AnalyticsEventRecord& record) {
  if (!GameAnalytics::Initialized() || !GameAnalytics::eventSubmissionEnabled()) {
    Debug::LogWarning(fmt::format("AnalyticsFileBackend: the analytics kit is not sending events; '{}' is not written",
                                  record.eventId));
    return false;
  }
  const std::string line = (record.line.empty() ? ToJsonLine(record) : record.line) + "\n";
  const std::filesystem::path file = path();
  std::string error;
  {
    std::lock_guard lock(gWriteMutex);
    error = AppendToFile(file, line);
  }
  if (!error.empty()) {
    Debug::LogError(fmt::format("AnalyticsFileBackend: {} ({}); the event '{}' is dropped", error, file.string(),
                                record.eventId));
    return false;
  }
  return true;
}

}  // namespace engine
