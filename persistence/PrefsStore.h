#pragma once
// The save store over the engine's player preferences: one entry per save key, named after the key.
//
// Writes are queued and land on the main thread at the dispatcher's next drain, in the order they
// were made; a read in the same frame still sees the old value. Flush, DeleteKey and DeleteAll act at
// once and first apply every write queued before them, so a flush right after a write saves the new
// value and a delete is never undone by an older queued write. Queued writes are also applied when
// the application quits, before the engine saves the preferences.
//
// A stored text that a reader could not read is copied aside before anything can replace it; when
// no copy can be made, writes to that key are refused for the rest of the run.
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "persistence/ISaveStore.h"

namespace game {

class PrefsStore : public Singleton<PrefsStore, ISaveStore>, public ISaveStore {
 public:
  // The cipher's pass phrase: set_passPhrase when set, else the environment variable when it is set
  // and not empty, else the built-in default.
  static constexpr std::string_view kDefaultPassPhrase = "Quillstone.PrefsStore.v1";
  static constexpr const char* kPassPhraseVariable = "GAME_SAVE_PASSPHRASE";
  static std::string passPhrase();
  // Any thread. Empty text goes back to the environment variable or the default.
  static void set_passPhrase(std::string phrase);

  // Any thread: prepares the text (encrypted when asked) and queues the write.
  void SetString(SaveKey key, std::string value, bool encrypt = false) override;
  // Missing or empty text, and text that does not decrypt (logged), give nothing.
  std::optional<std::string> GetString(SaveKey key, bool decrypt = false) override;
  // Main thread, like the three below.
  void Flush() override;
  void FlushInBackground() override;
  void DeleteKey(SaveKey key) override;
  void DeleteAll(const std::vector<SaveKey>* keep) override;
  using ISaveStore::DeleteAll;
  // Main thread. The copy is a file beside the preferences file,
  // "prefs.json.<key>.unreadable-<yyyyMMdd-HHmmss>".
  bool KeepAside(SaveKey key, std::string_view problem) override;

  // Writes queued and not yet applied.
  static size_t queuedWriteCount();
  // Main thread: applies every queued write now, in order.
  static void ApplyQueuedWrites();

  void Awake() override;
  void OnApplicationQuit() override;
};

}  // namespace game
