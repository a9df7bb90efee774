/*
 * Collects notices in public vectors in the order they arrive, so a test can run the inventory
 * first and check content and sequence afterwards. A container view holds its slot views by value
 * and hands out pointers to them; each slot view carries its own pickup table. A team member
 * builds on the plain owner and adds a carried item, marks and an event that the test can fire
 * itself. The spawner notes each request and creates nothing.
 */
#pragma once
// Views, owners and a spawner that record what the inventory does to them.
#include <memory>
#include <string>
#include <vector>

#include "core/AddressablePrefabSpawner.h"
#include "ui/IHudEntity.h"
#include "world/items/IItemContainerView.h"
#include "world/items/ITeamMember.h"

namespace game::testing {

// Entry k pairs the kind with value k with the key "pickup_k", so kind 7 finds "pickup_7". Value 0
// has no entry.
inline std::vector<ItemPrefabEntry> PickupTable() {
  std::vector<ItemPrefabEntry> table;
  for (int k = 1; k <= 9; ++k) table.push_back({static_cast<ItemKind>(k), engine::AssetReference("pickup_" + std::to_string(k))});
  return table;
}

class FakeSlotView : public IItemSlotView {
 public:
  const std::vector<ItemPrefabEntry>& PrefabTable() const override { return table_; }
  void OnSlotChanged(const InventorySlotChange& change) override { changes.push_back(change); }
  std::vector<InventorySlotChange> changes;

 private:
  std::vector<ItemPrefabEntry> table_ = PickupTable();
};

class FakeContainerView : public IItemContainerView {
 public:
  FakeContainerView(bool player, int slotCount) : slots_(slotCount), player_(player) {}
  bool IsPlayerRow() const override { return player_; }
  // The pointers lead into slots_, so they hold only while that vector is neither resized nor
  // destroyed.
  std::vector<IItemSlotView*> SlotViews() override {
    std::vector<IItemSlotView*> out;
    for (auto& s : slots_) out.push_back(&s);
    return out;
  }
  void OnContainerChanged(const ContainerChange& change) override { changes.push_back(change); }
  std::vector<ContainerChange> changes;
  std::vector<FakeSlotView> slots_;

 private:
  bool player_;
};

class FakeOwner : public IHudEntity {
 public:
  explicit FakeOwner(bool tagged = false, engine::Vector3 position = {}) : tagged_(tagged), position_(position) {}
  void OnSlotChanged(const InventorySlotChange& change) override { slotChanges.push_back(change); }
  std::string NameKey() const override { return nameKey; }
  engine::Vector3 WorldPosition() const override { return position_; }
  bool MatchesTag() const override { return tagged_; }
  LevelledVitals* Vitals() override { return nullptr; }
  float BarMaximum() const override { return 0; }
  engine::Sprite* Icon() const override { return nullptr; }
  std::vector<InventorySlotChange> slotChanges;
  std::string nameKey = "player_name";

 private:
  bool tagged_;
  engine::Vector3 position_;
};

class FakeMember : public FakeOwner, public ITeamMember {
 public:
  // The body reads tag_, not the parameter, which has been moved from by then. "Friend" gives the
  // name key "Friend_name".
  explicit FakeMember(std::string tag, engine::Vector3 position = {}) : FakeOwner(false, position), tag_(std::move(tag)) {
    nameKey = tag_ + "_name";
  }
  std::optional<ItemRecord> CarriedItem() const override { return carried; }
  std::string MemberTag() const override { return tag_; }
  void SetNameKey(const std::string& key) override { nameKey = key; }
  void OnRestored() override { ++restored; }
  engine::GameObject* Body() override { return nullptr; }
  void SetChanceMark(bool v) override { chance = v; }
  void SetSecondMark(bool v) override { second = v; }
  engine::Event<bool>* ChanceMarkSource() override { return &chanceSource; }
  std::optional<ItemRecord> carried;
  int restored = 0;
  bool chance = false, second = false;
  engine::Event<bool> chanceSource;

 private:
  std::string tag_;
};

class RecordingSpawner : public IPrefabSpawner {
 public:
  struct Spawned {
    std::string key;
    engine::Vector3 position;
    int id;
  };
  // The callback is dropped, so code that waits for the spawned object hears nothing back.
  void Spawn(const engine::AssetReference& key, const engine::Vector3& position, int id, SpawnedCallback) override {
    spawned.push_back({key.RuntimeKey(), position, id});
  }
  std::vector<Spawned> spawned;
};

}  // namespace game::testing
