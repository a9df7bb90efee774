#pragma once
// Shared set-up of the record tests: a fresh world, the real save store, and builders of a long
// history and a full inventory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/CoreTypes.h"
#include "engine/core/Files.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "persistence/SaveGameData.h"
#include "world/items/SavedItemState.h"

namespace game::record_test {

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    store = Singleton<PrefsStore, ISaveStore>::Instance();
    ASSERT_NE(store, nullptr);
  }

  // What the next run reads: the preferences as written to disk.
  std::optional<std::string> OnDisk(SaveKey key) {
    engine::PlayerPrefs::Reload();
    return store->GetString(key);
  }

  // The copies kept beside the preferences of the record stored under the key, by file name.
  std::map<std::string, std::string> KeptAside(SaveKey key) {
    std::map<std::string, std::string> kept;
    const std::string prefix = "prefs.json." + SaveKeyName(key) + ".unreadable-";
    for (const auto& entry : std::filesystem::directory_iterator(world.dataFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) kept[name] = engine::files::ReadAll(entry.path()).value_or("");
    }
    return kept;
  }

  engine::test::TestWorld world;
  ISaveStore* store = nullptr;
};

// The player's row, three team members' rows and a full reserve.
inline SavedItemState FullInventory() {
  SavedItemState s;
  s.reserveCapacity = 12;
  SavedContainerState player;
  player.slots = {{ItemKind::UpgradePrimary, 40}, {ItemKind::Grenade, 3}, {ItemKind::FireExtinguisher, 1},
                  {ItemKind::Hammer, 1}};
  s.containers.push_back(player);
  const char* names[] = {"npc.anna", "npc.boris", "npc.chen"};
  const char* tags[] = {"Anna", "Boris", "Chen"};
  for (int m = 0; m < 3; ++m) {
    SavedContainerState member;
    member.nameKey = names[m];
    member.memberTag = tags[m];
    member.memberChanceMark = m == 0;
    member.memberSecondMark = m == 2;
    member.slots = {{ItemKind::StarterPrimary, -1}, {ItemKind::Shovel, 1}, {ItemKind::None, -1}, {ItemKind::Key, 1}};
    s.containers.push_back(member);
  }
  for (int i = 0; i < s.reserveCapacity; ++i) {
    ItemRecord r(i % 2 ? ItemKind::Key : ItemKind::ReserveKept, i + 1);
    r.max = i + 5;
    r.forceReplace = i % 3 == 0;
    s.reserveItems.push_back(r);
  }
  return s;
}

// One record per level 1..levels, each with a full inventory from level 2 on.
inline SaveGameData LongHistory(int levels) {
  SaveGameData data;
  for (int level = 1; level <= levels; ++level) {
    auto r = std::make_shared<LevelProgressRecord>(1000);
    r->Level = level;
    r->Score = level * 12345;
    r->Counters = {static_cast<uint32_t>(level * 7), 1000u + static_cast<uint32_t>(level) * 128u,
                   static_cast<uint32_t>(level), static_cast<uint32_t>(level % 4)};
    if (level > 1) r->Inventory = FullInventory();
    data.AddOrReplace(r);
  }
  return data;
}

}  // namespace game::record_test
