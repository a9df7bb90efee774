/*
 * Keeps typed settings in a map that is filled from a JSON file on first access and written back
 * whole on request. Getters, setters and deletes enter through LockLoaded, which reads the file
 * with the state lock released and hands back that lock once the map is ready. Save turns the map
 * into text under the state lock, then writes the file holding only the save lock, so the disk
 * does not hold up readers. A background thread runs the same Save. Where locks nest, the load or
 * save mutex comes first, then the state or writer mutex; the reverse order could deadlock.
 */
#include "engine/core/PlayerPrefs.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;

struct Prefs {
  std::mutex mutex;                  // guards the fields below
  std::recursive_mutex loadMutex;    // one load at a time; no state lock held during file I/O
  std::recursive_mutex saveMutex;    // keeps writes in order
  bool loaded = false;
  bool dirty = false;
  bool blocked = false;              // a bad file could not be moved aside: never save over it
  std::uint64_t generation = 0;      // bumped by Reload
  // Fixed when the prefs are loaded. Save writes here even if the data folder changes later, until
  // Reload clears it.
  fs::path file;
  Entries entries;
};

// The instance is never deleted, so the detached writer thread cannot meet a destroyed mutex while
// the program exits.
Prefs& prefs() {
  static Prefs* instance = new Prefs;
  return *instance;
}

// The background writer: one thread, started on first use; requests made while it writes become
// one more write of the latest state.
struct Writer {
  // Guards both flags below. It is taken while the save mutex is held, so code holding it must not
  // ask for the save mutex.
  std::mutex mutex;
  std::condition_variable wake;
  bool requested = false;
  bool started = false;
};

Writer& writer() {
  static Writer* w = new Writer;
  return *w;
}

// True when a background save was requested and not yet begun; the request is taken.
bool TakeBackgroundRequest() {
  Writer& w = writer();
  std::lock_guard lock(w.mutex);
  return std::exchange(w.requested, false);
}

// Decides whether a set is a real change. Types must match, so int 1 and float 1 differ. Floats
// are compared by their bytes: storing the same NaN again is no change, though NaN never equals
// itself, and going from 0.0 to -0.0 is one.
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

std::string Serialize(const Entries& entries) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value)) {
      j[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      if (std::isfinite(*f)) {
        // The dump keeps a decimal point, so 2.0f is written as 2.0 and Parse reads it as a float
        // again, not as an int.
        j[key] = static_cast<double>(*f);  // the double form reads back to the same float
      } else {
        // JSON has no NaN or infinity, so these become an object such as {"float": "NaN"}, the one
        // object form Parse accepts.
        j[key] = {{"float", std::isnan(*f) ? "NaN" : (*f > 0 ? "Infinity" : "-Infinity")}};
      }
    } else {
      j[key] = std::get<std::string>(value);
    }
  }
  return j.dump() + "\n";  // the reader takes indented files (older saves) and compact ones alike
}

// Stores entries as it goes, so after a false return the map may be half filled and the caller
// must clear it. One bad entry rejects the whole file. The problem text is a phrase that follows
// the file name in the log.
bool Parse(const std::string& text, Entries& out, std::string& problem) {
  // The last argument turns parse exceptions off; bad text yields a discarded value instead.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    problem = "is not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    problem = "does not hold a JSON object";
    return false;
  }
  for (const auto& [key, v] : j.items()) {
    // The parser keeps non-negative integers as unsigned and negative ones as signed, and the
    // integer test below accepts both, so unsigned goes first. 3000000000 is above INT_MAX
    // (2147483647) and is refused here.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT_MAX)) {
        problem = "has an integer out of range for \"" + key + "\"";
        return false;
      }
      out[key] = static_cast<int>(u);
    } else if (v.is_number_integer()) {
      const auto i = v.get<std::int64_t>();
      if (i < INT_MIN || i > INT_MAX) {
        problem = "has an integer out of range for \"" + key + "\"";
        return false;
      }
      out[key] = static_cast<int>(i);
    } else if (v.is_number_float()) {
      const double d = v.get<double>();
      // Checked before narrowing, because converting a double beyond the float range is undefined.
      // 1e39 is refused.
      if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        problem = "has a float out of range for \"" + key + "\"";
        return false;
      }
      out[key] = static_cast<float>(d);
    } else if (v.is_string()) {
      out[key] = v.get<std::string>();
    } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_string()) {
      const std::string s = v["float"].get<std::string>();
      if (s == "NaN") {
        out[key] = std::numeric_limits<float>::quiet_NaN();
      } else if (s == "Infinity") {
        out[key] = std::numeric_limits<float>::infinity();
      } else if (s == "-Infinity") {
        out[key] = -std::numeric_limits<float>::infinity();
      } else {
        problem = "has an unknown float value for \"" + key + "\"";
        return false;
      }
    } else {
      problem = "has an entry of an unsupported type for \"" + key + "\"";
      return false;
    }
  }
  return true;
}

struct Loaded {
  Entries entries;
  bool blocked = false;
};

// Reads the file; no prefs lock is held, so logging here is safe.
Loaded ReadPrefs(const fs::path& file) {
  Loaded result;
  std::error_code ec;
  // The link itself is tested, not its target, so a dangling symlink counts as present and is not
  // mistaken for a first run.
  if (!fs::exists(fs::symlink_status(file, ec))) return result;  // first run
  std::string problem;
  if (const auto text = files::ReadAll(file); !text) {
    problem = "cannot be read";
  } else if (Parse(*text, result.entries, problem)) {
    return result;
  }
  // Parse may have stored some entries before it failed.
  result.entries.clear();
  if (const auto moved = files::MoveAside(file, "corrupt")) {
    Debug::LogError("PlayerPrefs: \"" + file.string() + "\" " + problem + "; moved it to \"" + moved->string() +
                    "\" and started with empty prefs");
  } else {
    result.blocked = true;
    Debug::LogError("PlayerPrefs: \"" + file.string() + "\" " + problem +
                    " and could not be moved aside; started with empty prefs, which will not be saved over it");
  }
  return result;
}

// The state lock, with the prefs loaded.
std::unique_lock<std::mutex> LockLoaded() {
  Prefs& p = prefs();
  for (;;) {
    {
      std::unique_lock lock(p.mutex);
      if (p.loaded) return lock;
    }
    std::lock_guard loadLock(p.loadMutex);
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(p.mutex);
      // Another thread finished loading while this one waited; the next pass takes the lock and
      // returns.
      if (p.loaded) continue;
      generation = p.generation;
    }
    const fs::path file = PlayerPrefs::FilePath();
    Loaded loaded = ReadPrefs(file);
    std::unique_lock lock(p.mutex);
    // Loads are serialized, so only a nested one on this thread, which the recursive mutex allows,
    // can have finished meanwhile. Its entries may already have been changed, so they stay.
    if (p.loaded) return lock;
    if (p.generation != generation) continue;  // reloaded meanwhile; read again
    p.entries = std::move(loaded.entries);
    p.blocked = loaded.blocked;
    p.file = file;
    p.dirty = false;
    p.loaded = true;
    return lock;
  }
}

// Storing an equal value leaves the dirty flag alone, so the next Save has nothing to write. A
// value of another type replaces the old one.
void SetValue(std::string_view key, Value value) {
  Prefs& p = prefs();
  auto lock = LockLoaded();
  const auto it = p.entries.find(key);
  if (it != p.entries.end()) {
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    p.entries.emplace(std::string(key), std::move(value));
  }
  p.dirty = true;
}

// Copies the value out while the lock is held, so no caller keeps a pointer into the map. A
// missing key and a value of another type both give nullopt.
template <class T>
std::optional<T> GetValue(std::string_view key) {
  Prefs& p = prefs();
  auto lock = LockLoaded();
  const auto it = p.entries.find(key);
  if (it == p.entries.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

// The JSON writer throws on invalid UTF-8, so one bad key let in here would make later saves fail.
// Callers check before taking the state lock, which keeps logging outside it.
bool CheckKey(std::string_view key, const char* function) {
  if (IsValidUtf8(key)) return true;
  Debug::LogError(std::string("PlayerPrefs::") + function + ": the key is not valid UTF-8; ignored");
  return false;
}

}  // namespace

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (!CheckKey(key, "SetString")) return;
  if (!IsValidUtf8(value)) {
    Debug::LogError("PlayerPrefs::SetString: the value for \"" + std::string(key) + "\" is not valid UTF-8; ignored");
    return;
  }
  SetValue(key, std::string(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  if (auto v = GetValue<std::string>(key)) return std::move(*v);
  return std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  if (CheckKey(key, "SetInt")) SetValue(key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return GetValue<int>(key).value_or(defaultValue);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (CheckKey(key, "SetFloat")) SetValue(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return GetValue<float>(key).value_or(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  Prefs& p = prefs();
  auto lock = LockLoaded();
  return p.entries.find(key) != p.entries.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Prefs& p = prefs();
  auto lock = LockLoaded();
  const auto it = p.entries.find(key);
  if (it == p.entries.end()) return;
  // Only a key that was present marks the prefs dirty.
  p.entries.erase(it);
  p.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Prefs& p = prefs();
  auto lock = LockLoaded();
  if (p.entries.empty()) return;
  p.entries.clear();
  p.dirty = true;
}

void PlayerPrefs::SaveInBackground() {
  Writer& w = writer();
  {
    std::lock_guard lock(w.mutex);
    w.requested = true;
    if (!w.started) {
      w.started = true;
      // Detached: every path that ends a run (Save, Reload) takes or waits for its work first.
      std::thread([&w] {
        for (;;) {
          {
            std::unique_lock lock(w.mutex);
            w.wake.wait(lock, [&w] { return w.requested; });
          }
          // The request is taken only with the save lock held, so a Reload either takes it
          // itself or waits for this save to end.
          std::lock_guard saveLock(prefs().saveMutex);
          // Another Save or a Reload may have taken the request while this thread waited for the
          // lock. Save locks the same mutex again, which is why it is recursive.
          if (TakeBackgroundRequest()) Save();
        }
      }).detach();
    }
  }
  // No wakeup is lost if the thread is not waiting yet: the wait checks the flag before it sleeps.
  w.wake.notify_one();
}

bool PlayerPrefs::Save() {
  Prefs& p = prefs();
  (void)TakeBackgroundRequest();  // this save covers it
  std::lock_guard saveLock(p.saveMutex);  // held by a background save in progress too
  std::string text;
  fs::path file;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(p.mutex);
    if (!p.loaded || !p.dirty) return true;
    if (!p.blocked) {
      text = Serialize(p.entries);
      file = p.file;
      generation = p.generation;
      // Cleared before the write, not after, so a change made during the write sets it again and
      // is kept for the next save.
      p.dirty = false;
    }
  }
  // Empty only when the prefs are blocked. The dirty flag is still set then, so each later Save
  // reports the failure again.
  if (file.empty()) {
    Debug::LogError("PlayerPrefs::Save: not saved; the unreadable prefs file could not be moved aside");
    return false;
  }
  if (files::WriteAtomic(file, text)) return true;
  std::lock_guard lock(p.mutex);
  // After a reload the entries that failed to save are gone, and the fresh ones must not be marked
  // as changed.
  if (p.generation == generation) p.dirty = true;
  return false;
}

std::string PlayerPrefs::FilePath() { return (fs::path(Application::persistentDataPath()) / "prefs.json").string(); }

void PlayerPrefs::Reload() {
  Prefs& p = prefs();
  if (TakeBackgroundRequest()) Save();  // a save already asked for is not an unsaved change
  std::lock_guard saveLock(p.saveMutex);
  std::lock_guard lock(p.mutex);
  p.loaded = false;
  p.dirty = false;
  p.blocked = false;
  p.entries.clear();
  p.file.clear();
  // A load in progress does not hold the save lock. The new number tells it to drop what it read
  // and start over.
  ++p.generation;
}

}  // namespace engine
