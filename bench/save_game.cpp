// Saving and loading a full save game: 38 level records, each with a full inventory snapshot, saved
// the way a finished level saves it (SaveGameStore::Save: the record's JSON, the save store's
// queue, the flush to the preferences file) beside the settings, upgrades and flags a player has.
// Goal: a save costs the main thread at most 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CoreTypes.h"
#include "engine/core/Application.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "persistence/SaveGameData.h"
#include "persistence/SaveGameStore.h"
#include "persistence/UpgradeRecordList.h"
#include "persistence/UserSettingsData.h"
#include "world/items/SavedItemState.h"

using namespace game;
using engine::JsonUtility;
using engine::PlayerPrefs;

namespace {

constexpr double kGoalMicroseconds = 1000.0;
double gSaveMicroseconds = -1;  // main-thread time of one save, as measured

// The player's row, three team members' rows and a full reserve of twelve.
SavedItemState FullInventory() {
  SavedItemState s;
  s.reserveCapacity = 12;
  SavedContainerState player;
  player.slots = {{ItemKind::UpgradePrimary, 40}, {ItemKind::Grenade, 3}, {ItemKind::FireExtinguisher, 1},
                  {ItemKind::Hammer, 1}};
  s.containers.push_back(player);
  for (const char* tag : {"Anna", "Boris", "Chen"}) {
    SavedContainerState member;
    member.nameKey = std::string("npc.") + tag;
    member.memberTag = tag;
    member.slots = {{ItemKind::StarterPrimary, -1}, {ItemKind::Shovel, 1}, {ItemKind::None, -1}, {ItemKind::Key, 1}};
    s.containers.push_back(member);
  }
  for (int i = 0; i < s.reserveCapacity; ++i) s.reserveItems.emplace_back(i % 2 ? ItemKind::Key : ItemKind::ReserveKept, i + 1);
  return s;
}

SaveGameData FullHistory() {
  SaveGameData data;
  for (int level = 1; level <= 38; ++level) {
    auto r = std::make_shared<LevelProgressRecord>(1000);
    r->Level = level;
    r->Score = level * 12345;
    r->Counters = {static_cast<uint32_t>(level * 7), 1000u + static_cast<uint32_t>(level) * 128u,
                   static_cast<uint32_t>(level), static_cast<uint32_t>(level % 4)};
    r->Inventory = FullInventory();
    data.AddOrReplace(r);
  }
  return data;
}

// What else a player's preferences hold: settings, bought upgrades, version and once-only flags.
void StoreTheRest(ISaveStore& store) {
  store.Save(SaveKey::UserSettings, UserSettingsData{});
  UpgradeRecordList upgrades;
  upgrades.CatalogRevision = 5;
  for (int i = 0; i < 12; ++i) upgrades.Add({"upgrade." + std::to_string(i), {}});
  store.Save(SaveKey::UpgradeRecords, upgrades);
  store.SetString(SaveKey::AppVersion, "1.0.0");
  store.SetString(SaveKey::AnalyticsConsent, "1");
  for (SaveKey hint : {SaveKey::TutorialHint0, SaveKey::TutorialHint1, SaveKey::TutorialHint2, SaveKey::TutorialHint3})
    store.SetString(hint, "1");
}

uintmax_t PrefsFileSize() {
  std::error_code ec;
  const uintmax_t n = std::filesystem::file_size(PlayerPrefs::FilePath(), ec);
  return ec ? 0 : n;
}

struct Game {
  engine::test::TestWorld world;
  ISaveStore* store = nullptr;
  Game() {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    store = PrefsStore::Instance();
    StoreTheRest(*store);
    store->Save(SaveKey::SaveGame, FullHistory());
    store->Flush();
  }
};

void BM_SaveGameSave(benchmark::State& state) {
  Game game;
  if (!game.store) return state.SkipWithError("no save store");
  SaveGameStore saves(game.store);
  saves.Load();
  const std::shared_ptr<SaveGameData> history = saves.GetData();
  if (history->Records.size() != 38) return state.SkipWithError("the save game did not load");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    history->Records.back()->Score += 1;  // a changed value, so every save writes the file
    saves.Save();
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  gSaveMicroseconds = spent.count() / static_cast<double>(state.iterations());
  game.store->Flush();
  PlayerPrefs::Reload();
  const std::optional<SaveGameData> back = game.store->Load<SaveGameData>(SaveKey::SaveGame);
  if (!back || back->Records.size() != 38 || back->Records.back()->Score != history->Records.back()->Score)
    state.SkipWithError("the last save did not reach the file");
  state.counters["goal_us"] = kGoalMicroseconds;
  state.counters["file_bytes"] = static_cast<double>(PrefsFileSize());
}
BENCHMARK(BM_SaveGameSave)->Unit(benchmark::kMicrosecond);

// The part of a save that is the record's JSON text.
void BM_SaveGameToJson(benchmark::State& state) {
  engine::test::TestWorld world;
  const SaveGameData history = FullHistory();
  for (auto _ : state) benchmark::DoNotOptimize(JsonUtility::ToJson(history));
}
BENCHMARK(BM_SaveGameToJson)->Unit(benchmark::kMicrosecond);

void BM_SaveGameLoad(benchmark::State& state) {
  Game game;
  size_t records = 0;
  for (auto _ : state) {
    PlayerPrefs::Reload();  // read the file again, as a new run does
    SaveGameStore saves(game.store);
    saves.Load();
    records = saves.GetData()->Records.size();
    benchmark::DoNotOptimize(records);
  }
  if (records != 38) state.SkipWithError("the save game did not load back");
  state.counters["file_bytes"] = static_cast<double>(PrefsFileSize());
}
BENCHMARK(BM_SaveGameLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gSaveMicroseconds >= 0)
    std::printf("save of 38 level records: %.0f us on the main thread; goal <= %.0f us: %s\n", gSaveMicroseconds,
                kGoalMicroseconds, gSaveMicroseconds <= kGoalMicroseconds ? "met" : "NOT met");
  return 0;
}
