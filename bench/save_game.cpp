// Saving and loading a full save game: 38 level records, each with a full inventory snapshot,
// through JsonUtility and the player preferences file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "persistence/SaveGameData.h"
#include "world/items/SavedItemState.h"

using namespace game;
using engine::JsonUtility;
using engine::PlayerPrefs;

namespace {

constexpr const char* kKey = "SaveGame";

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

uintmax_t PrefsFileSize() {
  std::error_code ec;
  const uintmax_t n =
      std::filesystem::file_size(std::filesystem::path(engine::Application::persistentDataPath()) / "prefs.json", ec);
  return ec ? 0 : n;
}

void BM_SaveGameSave(benchmark::State& state) {
  engine::test::TestWorld world;
  SaveGameData history = FullHistory();
  size_t jsonBytes = 0;
  for (auto _ : state) {
    history.Records.back()->Score += 1;  // a changed value, so every save writes the file
    const std::string text = JsonUtility::ToJson(history);
    PlayerPrefs::SetString(kKey, text);
    if (!PlayerPrefs::Save()) state.SkipWithError("PlayerPrefs::Save failed");
    jsonBytes = text.size();
  }
  state.counters["json_bytes"] = static_cast<double>(jsonBytes);
  state.counters["bytes_written"] = static_cast<double>(PrefsFileSize());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PrefsFileSize()));
}
BENCHMARK(BM_SaveGameSave)->Unit(benchmark::kMicrosecond);

void BM_SaveGameLoad(benchmark::State& state) {
  engine::test::TestWorld world;
  PlayerPrefs::SetString(kKey, JsonUtility::ToJson(FullHistory()));
  PlayerPrefs::Save();
  size_t records = 0;
  for (auto _ : state) {
    PlayerPrefs::Reload();  // read the file again, as a new run does
    const SaveGameData data = JsonUtility::FromJson<SaveGameData>(PlayerPrefs::GetString(kKey));
    records = data.Records.size();
    benchmark::DoNotOptimize(records);
  }
  if (records != 38) state.SkipWithError("the save game did not load back");
  state.counters["bytes_read"] = static_cast<double>(PrefsFileSize());
}
BENCHMARK(BM_SaveGameLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
