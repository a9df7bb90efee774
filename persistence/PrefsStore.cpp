#include "persistence/PrefsStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "core/MainThreadDispatcher.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"
#include "persistence/StringCipher.h"

namespace game {
namespace {

struct QueuedWrite {
  std::uint64_t sequence;
  std::string key;
  std::string value;
};

struct WriteQueue {
  std::mutex mutex;                // guards the fields below
  std::mutex applyMutex;           // one applier at a time, so batches reach the prefs in order
  std::deque<QueuedWrite> writes;  // sequence order
  std::uint64_t nextSequence = 1;  // never restarts, so a drain action of an earlier run matches nothing
};

WriteQueue& queue() {
  static WriteQueue* q = new WriteQueue;
  // A world reset is a new application run: what it had queued goes with it, as in the dispatcher.
  static const bool armed = [] {
    engine::World::OnReset([] {
      std::lock_guard lock(q->mutex);
      q->writes.clear();
    });
    return true;
  }();
  (void)armed;
  return *q;
}

// Applies the queued writes up to and including `last`, oldest first.
void ApplyUpTo(std::uint64_t last) {
  WriteQueue& q = queue();
  std::lock_guard applying(q.applyMutex);
  std::deque<QueuedWrite> batch;
  {
    std::lock_guard lock(q.mutex);
    while (!q.writes.empty() && q.writes.front().sequence <= last) {
      batch.push_back(std::move(q.writes.front()));
      q.writes.pop_front();
    }
  }
  for (const QueuedWrite& w : batch) engine::PlayerPrefs::SetString(w.key, w.value);
}

// Texts kept aside in this run, and keys whose unreadable text could not be kept.
struct Kept {
  std::mutex mutex;
  std::map<std::string, std::string> texts;  // by key name: the last text kept
  std::set<std::string> refused;
};

Kept& kept() {
  static Kept* k = new Kept;
  static const bool armed = [] {
    engine::World::OnReset([] {
      std::lock_guard lock(k->mutex);
      k->texts.clear();
      k->refused.clear();
    });
    return true;
  }();
  (void)armed;
  return *k;
}

std::mutex gPhraseMutex;
std::string gPhrase;  // empty: not set

}  // namespace

std::string PrefsStore::passPhrase() {
  {
    std::lock_guard lock(gPhraseMutex);
    if (!gPhrase.empty()) return gPhrase;
  }
  if (const char* fromEnvironment = std::getenv(kPassPhraseVariable); fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  return std::string(kDefaultPassPhrase);
}

void PrefsStore::set_passPhrase(std::string phrase) {
  std::lock_guard lock(gPhraseMutex);
  gPhrase = std::move(phrase);
}

void PrefsStore::SetString(SaveKey key, std::string value, bool encrypt) {
  {
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    if (k.refused.count(SaveKeyName(key))) {
      engine::Debug::LogError("PrefsStore.SetString: '" + SaveKeyName(key) +
                              "' not written: its unreadable stored text could not be kept aside");
      return;
    }
  }
  if (encrypt) {
    std::optional<std::string> cipher = StringCipher::Encrypt(value, passPhrase());
    if (!cipher) {
      engine::Debug::LogError("PrefsStore.SetString: '" + SaveKeyName(key) +
                              "' not written: the value could not be encrypted");
      return;
    }
    value = std::move(*cipher);
  }
  WriteQueue& q = queue();
  std::uint64_t sequence = 0;
  {
    std::lock_guard lock(q.mutex);
    sequence = q.nextSequence++;
    q.writes.push_back({sequence, SaveKeyName(key), std::move(value)});
  }
  // Each drain action applies everything up to its own write, so writes keep their order even when
  // two threads hand their actions to the dispatcher the other way round.
  MainThreadDispatcher::Enqueue([sequence] { ApplyUpTo(sequence); });
}

std::optional<std::string> PrefsStore::GetString(SaveKey key, bool decrypt) {
  const std::string name = SaveKeyName(key);
  std::string text = engine::PlayerPrefs::GetString(name, "");
  if (text.empty()) return std::nullopt;
  if (!decrypt) return text;
  std::optional<std::string> plain = StringCipher::Decrypt(text, passPhrase());
  if (!plain) {
    engine::Debug::LogError("PrefsStore.GetString: the value stored under '" + name +
                            "' does not decrypt with the store's pass phrase; read as absent");
    return std::nullopt;
  }
  if (plain->empty()) return std::nullopt;
  return plain;
}

void PrefsStore::Flush() {
  ApplyQueuedWrites();
  engine::PlayerPrefs::Save();  // a failed write is logged there and retried by the next save
}

void PrefsStore::FlushInBackground() {
  ApplyQueuedWrites();
  engine::PlayerPrefs::SaveInBackground();
}

void PrefsStore::DeleteKey(SaveKey key) {
  ApplyQueuedWrites();
  engine::PlayerPrefs::DeleteKey(SaveKeyName(key));
}

void PrefsStore::DeleteAll(const std::vector<SaveKey>* keep) {
  ApplyQueuedWrites();
  if (!keep) {
    engine::PlayerPrefs::DeleteAll();
    return;
  }
  for (const auto& [key, name] : kSaveKeys) {
    if (std::find(keep->begin(), keep->end(), key) == keep->end()) engine::PlayerPrefs::DeleteKey(name);
  }
}

bool PrefsStore::KeepAside(SaveKey key, std::string_view problem) {
  const std::string name = SaveKeyName(key);
  const std::string text = engine::PlayerPrefs::GetString(name, "");
  if (text.empty()) return true;  // nothing to lose
  Kept& k = kept();
  {
    std::lock_guard lock(k.mutex);
    if (auto it = k.texts.find(name); it != k.texts.end() && it->second == text) return true;
  }
  const std::optional<std::filesystem::path> copy =
      engine::files::WriteAside(engine::PlayerPrefs::FilePath(), name + ".unreadable", text);
  {
    std::lock_guard lock(k.mutex);
    if (copy) k.texts[name] = text;
    else k.refused.insert(name);
  }
  if (!copy) {
    engine::Debug::LogError("PrefsStore: the record stored under '" + name + "' " + std::string(problem) +
                            " and no copy of it could be kept; it is not written over in this run");
    return false;
  }
  engine::Debug::LogError("PrefsStore: the record stored under '" + name + "' " + std::string(problem) +
                          "; a copy is kept in \"" + copy->string() + "\"");
  return true;
}

size_t PrefsStore::queuedWriteCount() {
  WriteQueue& q = queue();
  std::lock_guard lock(q.mutex);
  return q.writes.size();
}

void PrefsStore::ApplyQueuedWrites() {
  std::uint64_t last = 0;
  {
    WriteQueue& q = queue();
    std::lock_guard lock(q.mutex);
    if (q.writes.empty()) return;
    last = q.writes.back().sequence;
  }
  ApplyUpTo(last);
}

void PrefsStore::Awake() {
  // Without a dispatcher the queued writes would wait for the next flush.
  MainThreadDispatcher::EnsureCreated();
  (void)queue();
}

void PrefsStore::OnApplicationQuit() { ApplyQueuedWrites(); }

}  // namespace game
