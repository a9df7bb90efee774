/*
 * Holds one save-game history in memory for all instances and moves it between there and the save
 * store. Load leaves either the stored history or a new game behind, and GetData calls it on first
 * use. Whatever callers change in the shared history is what Save turns into text and hands to the
 * store. A world reset clears the history and the cached texts, so the next GetData reads the
 * store again.
 */
#include "persistence/SaveGameStore.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace game {

namespace {
constexpr const char* kWho = "SaveGameStore";
}

SaveGameStore::SaveGameStore(ISaveStore* store) : store_(store) {
  if (!store_) engine::Debug::LogError(std::string(kWho) + ": the save store is missing; nothing will be stored");
}

// Returned by reference, so an assignment replaces the history for all instances at once. A caller
// still holding the old pointer keeps the old history, which Save no longer writes.
std::shared_ptr<SaveGameData>& SaveGameStore::current() {
  static std::shared_ptr<SaveGameData> data;
  static const bool armed = [] {
    engine::World::OnReset([] { current().reset(); });
    return true;
  }();
  (void)armed;
  return data;
}

std::shared_ptr<SaveGameData> SaveGameStore::Current() { return current(); }

SaveGameData::TextCache& SaveGameStore::textCache() {
  static SaveGameData::TextCache cache;
  static const bool armed = [] {
    engine::World::OnReset([] { textCache().records.clear(); });
    return true;
  }();
  (void)armed;
  return cache;
}

void SaveGameStore::Load() {
  SaveGameData parsed;
  std::string problem;
  // A missing store counts as Absent, so the later branches that call store_ are reached only when
  // there is one.
  const ISaveStore::RecordRead read =
      store_ ? store_->ReadRecord(SaveKey::SaveGame, parsed, problem) : ISaveStore::RecordRead::Absent;
  if (read == ISaveStore::RecordRead::Absent) {
    current() = std::make_shared<SaveGameData>(SaveGameData::NewGame());
    return;
  }
  // The stored progress is copied aside before anything can be saved over it.
  if (read == ISaveStore::RecordRead::Unreadable) {
    engine::Debug::LogError(std::string(kWho) + ": the stored save game cannot be read; starting from a new game");
    store_->KeepAside(SaveKey::SaveGame, problem);
    current() = std::make_shared<SaveGameData>(SaveGameData::NewGame());
    return;
  }
  if (parsed.Records.empty()) {
    engine::Debug::LogError(std::string(kWho) + ": the stored save game holds no level record; starting from a new game");
    // A text can read well and still hold no record; problem may then be empty, and the copy kept
    // aside needs a reason.
    store_->KeepAside(SaveKey::SaveGame, problem.empty() ? std::string("holds no level record") : problem);
    current() = std::make_shared<SaveGameData>(SaveGameData::NewGame());
    return;
  }
  if (read == ISaveStore::RecordRead::Partly) {
    engine::Debug::LogError(std::string(kWho) + ": the stored save game is partly unreadable; playing on with what reads");
    store_->KeepAside(SaveKey::SaveGame, problem);
  }
  // Moving hands over the records themselves, where a copy would clone each of them.
  current() = std::make_shared<SaveGameData>(std::move(parsed));
}

std::shared_ptr<SaveGameData> SaveGameStore::GetData() {
  if (!current()) Load();
  return current();
}

void SaveGameStore::Save() {
  if (!current()) {
    engine::Debug::LogError(std::string(kWho) + ".Save: no save game is loaded; the stored one is kept");
    return;
  }
  if (!store_) {
    engine::Debug::LogError(std::string(kWho) + ".Save: the save store is missing; nothing is stored");
    return;
  }
  // With ten records of which only the last changed since the previous save, nine texts come from
  // the cache and one is written.
  store_->SetString(SaveKey::SaveGame, current()->ToJson(textCache()));
  store_->FlushInBackground();
}

std::optional<SavedItemState> SaveGameStore::GetInventorySnapshot() {
  std::shared_ptr<SaveGameData> data = GetData();
  // Tested here because GetLatest logs an error for an empty history.
  if (!data || data->Records.empty()) return std::nullopt;
  SaveGameData::RecordPtr latest = data->GetLatest();
  return latest ? latest->GetInventorySnapshot() : std::nullopt;
}

void SaveGameStore::Reset() {
  current() = std::make_shared<SaveGameData>(SaveGameData::NewGame());
  if (store_) store_->DeleteKey(SaveKey::SaveGame);
  else engine::Debug::LogError(std::string(kWho) + ".Reset: the save store is missing; the stored save game stays");
}

}  // namespace game
