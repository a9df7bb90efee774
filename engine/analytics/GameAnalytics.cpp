/*
 * Checks analytics events, numbers them and passes them to the file backend and then to listeners.
 * The public overloads feed Design or Progression, which ask Accepting about the kit state,
 * validate the input, build a record and hand it to Send. Shared state sits in one KitState behind
 * a mutex, and a World reset returns it to its defaults. Initialize must come first, and it copies
 * the build text from the settings at that moment.
 */
#include "engine/analytics/GameAnalytics.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/analytics/AnalyticsFileBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr size_t kMaxNameParts = 5;
// Compared with string_view sizes, so it counts bytes: a two-byte UTF-8 character uses up two of
// the 64.
constexpr size_t kMaxPartLength = 64;

// The mutex guards these fields inside the kit, but SettingsGA hands out settings by reference
// without it, which is why that field is tied to one thread.
struct KitState {
  std::mutex mutex;
  bool initialized = false;
  bool submission = true;
  std::string build;
  // The last number given out; Send increments before reading, so the first event gets 1.
  long long sequence = 0;
  GameAnalyticsSettings settings;
};

KitState& Kit() {
  // Never deleted, so the kit can still be used while other statics are destroyed at exit.
  static KitState* s = new KitState;
  static const bool installed = [] {
    World::OnReset([] {
      std::lock_guard lock(s->mutex);
      s->initialized = false;
      s->submission = true;
      s->build.clear();
      s->sequence = 0;
      s->settings = GameAnalyticsSettings{};
    });
    return true;
  }();
  (void)installed;
  return *s;
}

// Empty text when the name is valid, else what is wrong with it.
std::string CheckEventName(std::string_view name) {
  if (name.empty()) return "the event name is empty";
  size_t parts = 0;
  size_t start = 0;
  // Each round takes the text up to the next ':'. For "Menu:" the first part ends at 4, the next
  // starts at 5, the end of the text, and is refused as empty.
  while (true) {
    const size_t end = name.find(':', start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++parts;
    if (part.empty()) return "the event name has an empty part";
    if (part.size() > kMaxPartLength) return "a part of the event name is longer than 64 characters";
    // Read as unsigned char because UTF-8 bytes from 0x80 up would be negative in a signed char
    // and wrongly fall below 0x20.
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7f) return "the event name holds a control character";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts > kMaxNameParts) return "the event name has more than 5 parts";
  return {};
}

// ':' is refused because Progression joins the texts with it, and a text holding one would blur
// the levels in the event id. Empty text passes here; Progression deals with it.
std::string CheckLevelText(std::string_view text) {
  if (text.size() > kMaxPartLength) return "a level text is longer than 64 characters";
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f || c == ':') return "a level text holds ':' or a control character";
  return {};
}

std::string CheckFields(const GAFields* fields) {
  if (!fields || fields->is_null()) return {};
  if (!fields->is_object()) return "the fields are not a table of names to values";
  for (auto it = fields->begin(); it != fields->end(); ++it) {
    if (it.key().empty()) return "a field has an empty name";
    const GAFields& v = it.value();
    // JSON has no NaN or infinity, and the library would write null in their place.
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return "the field '" + it.key() + "' is not finite";
    if (!v.is_number() && !v.is_string() && !v.is_boolean())
      return "the field '" + it.key() + "' is not a number, text or bool";
  }
  return {};
}

// A float as its shortest text reads back, so 0.1f is written as 0.1.
double FloatForJson(float v) { return std::stod(fmt::format("{}", v)); }

// Kit state checks; true when the event may go on.
bool Accepting(std::string_view what) {
  KitState& k = Kit();
  bool initialized = false;
  bool submission = false;
  {
    // The flags are copied under the lock and the warning is logged after it is released. The
    // state may change once this returns, so the backend checks it again before writing.
    std::lock_guard lock(k.mutex);
    initialized = k.initialized;
    submission = k.submission;
  }
  if (!initialized) {
    Debug::LogWarning(fmt::format("GameAnalytics: not initialised; the {} is dropped", what));
    return false;
  }
  return submission;
}

void Send(AnalyticsEventRecord record) {
  KitState& k = Kit();
  {
    // The number and build are taken under one lock, which must end before Write: Write calls
    // Initialized, which locks the same non-recursive mutex. As numbers are given out before
    // writing, lines from different threads can land out of number order.
    std::lock_guard lock(k.mutex);
    record.sequence = ++k.sequence;
    record.build = k.build;
  }
  record.realtime = Time::realtimeSinceStartupAsDouble();
  record.frame = Time::frameCount();
  // Built once here, after all fields it contains are set, so the file and the listeners get the
  // same text.
  record.line = AnalyticsFileBackend::ToJsonLine(record);
  record.written = AnalyticsFileBackend::Write(record);
  // The line has already been handled by the backend, so a throwing listener neither undoes it nor
  // reaches the caller of the event method.
  try {
    GameAnalytics::eventSent().Invoke(record);
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("GameAnalytics: a listener of sent events failed: {}", e.what()));
  }
}

void Design(std::string_view name, std::optional<float> value, const GAFields* fields) {
  // The kit state comes first, so a bad name sent before Initialize gives only the warning, not an
  // error as well.
  if (!Accepting(fmt::format("design event '{}'", name))) return;
  std::string problem = CheckEventName(name);
  if (problem.empty() && value && !std::isfinite(*value)) problem = "the value is not finite";
  if (problem.empty()) problem = CheckFields(fields);
  if (!problem.empty()) {
    Debug::LogError(fmt::format("GameAnalytics.NewDesignEvent: {}; the event '{}' is dropped", problem, name));
    return;
  }
  AnalyticsEventRecord r;
  r.category = "design";
  r.eventId = std::string(name);
  if (value) r.value = static_cast<float>(FloatForJson(*value));
  if (fields) r.fields = *fields;
  Send(std::move(r));
}

void Progression(GAProgressionStatus status, std::vector<std::string_view> texts, const GAFields* fields) {
  const int code = static_cast<int>(status);
  if (!Accepting(fmt::format("progression event of status {}", code))) return;
  // Trailing absent texts are dropped; a gap before a present one is an error.
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  std::string problem;
  // An enum class can hold a cast value outside its names, such as 4, so the status is compared
  // with each accepted one.
  if (status != GAProgressionStatus::Start && status != GAProgressionStatus::Complete &&
      status != GAProgressionStatus::Fail)
    problem = fmt::format("the status {} is not 1 (start), 2 (complete) or 3 (fail)", code);
  else if (texts.empty())
    problem = "the first level text is required";
  // Stops at the first problem. Trailing empty texts are already gone, so an empty one here has a
  // present one after it: "World", "", "Boss" fails at index 1.
  for (size_t i = 0; problem.empty() && i < texts.size(); ++i) {
    if (texts[i].empty()) problem = "a level text is missing before a later one";
    else problem = CheckLevelText(texts[i]);
  }
  if (problem.empty()) problem = CheckFields(fields);
  if (!problem.empty()) {
    Debug::LogError(fmt::format("GameAnalytics.NewProgressionEvent: {}; the event is dropped", problem));
    return;
  }
  AnalyticsEventRecord r;
  r.category = "progression";
  r.status = code;
  r.eventId = GAProgressionStatusName(status);
  // Complete with "World" and "Level_4" gives the id "Complete:World:Level_4", while progression
  // keeps the two texts apart.
  for (std::string_view t : texts) {
    r.progression.emplace_back(t);
    r.eventId += ':';
    r.eventId += t;
  }
  if (fields) r.fields = *fields;
  Send(std::move(r));
}

}  // namespace

const char* GAProgressionStatusName(GAProgressionStatus status) {
  switch (status) {
    case GAProgressionStatus::Start: return "Start";
    case GAProgressionStatus::Complete: return "Complete";
    case GAProgressionStatus::Fail: return "Fail";
    default: return "Undefined";
  }
}

void GameAnalytics::Initialize() {
  KitState& k = Kit();
  bool already = false;
  std::string build;
  {
    std::lock_guard lock(k.mutex);
    already = k.initialized;
    if (!already) {
      k.initialized = true;
      // Overrides an earlier SetEnabledEventSubmission(false), so submission has to be switched
      // off after Initialize.
      k.submission = true;
      // A copy: later edits of the settings do not change the build of events until a reset and a
      // new Initialize. An empty list gives an empty build.
      k.build = k.settings.Build.empty() ? std::string() : k.settings.Build.front();
      build = k.build;
    }
  }
  if (already) Debug::LogWarning("GameAnalytics.Initialize: already initialised; the call is ignored");
  else Debug::Log(fmt::format("GameAnalytics: initialised (build {})", build.empty() ? "<none>" : build));
}

bool GameAnalytics::Initialized() {
  KitState& k = Kit();
  std::lock_guard lock(k.mutex);
  return k.initialized;
}

void GameAnalytics::SetEnabledEventSubmission(bool enabled) {
  KitState& k = Kit();
  std::lock_guard lock(k.mutex);
  k.submission = enabled;
}

bool GameAnalytics::eventSubmissionEnabled() {
  KitState& k = Kit();
  std::lock_guard lock(k.mutex);
  return k.submission;
}

GameAnalyticsSettings& GameAnalytics::SettingsGA() { return Kit().settings; }

void GameAnalytics::NewDesignEvent(std::string_view eventName, const GAFields* fields) {
  Design(eventName, std::nullopt, fields);
}

// A value of 0 still counts as present and is written, unlike the overload without a value.
void GameAnalytics::NewDesignEvent(std::string_view eventName, float eventValue, const GAFields* fields) {
  Design(eventName, eventValue, fields);
}

// The texts are copied into the record, so the caller's strings need to live only for the call.
void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        const GAFields* fields) {
  Progression(status, {progression01}, fields);
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02, const GAFields* fields) {
  Progression(status, {progression01, progression02}, fields);
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02, std::string_view progression03,
                                        const GAFields* fields) {
  Progression(status, {progression01, progression02, progression03}, fields);
}

// Kept outside KitState, so the reset hook leaves the listeners registered.
Event<const AnalyticsEventRecord&>& GameAnalytics::eventSent() {
  static Event<const AnalyticsEventRecord&>* e = new Event<const AnalyticsEventRecord&>;
  return *e;
}

}  // namespace engine
