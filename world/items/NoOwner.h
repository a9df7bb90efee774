#pragma once
// The placeholder owner of an inventory row that has no member: one shared instance whose
// operations do nothing and answer empty or zero (its name key is the placeholder key).
#include <string_view>

#include "ui/IHudEntity.h"
#include "world/items/ITeamMember.h"

namespace game {

class NoOwner final : public IHudEntity, public ITeamMember {
 public:
  static constexpr std::string_view kNameKey = "hud_entity_none";

  static NoOwner& Instance() {
    static NoOwner instance;
    return instance;
  }
  static bool Is(const IHudEntity* entity) { return entity == &Instance(); }

  void OnSlotChanged(const InventorySlotChange&) override {}
  std::string NameKey() const override { return std::string(kNameKey); }
  engine::Vector3 WorldPosition() const override { return {}; }
  bool MatchesTag() const override { return false; }
  LevelledVitals* Vitals() override { return nullptr; }
  float BarMaximum() const override { return 0.0f; }
  engine::Sprite* Icon() const override { return nullptr; }

  std::optional<ItemRecord> CarriedItem() const override { return std::nullopt; }
  std::string MemberTag() const override { return {}; }
  void SetNameKey(const std::string&) override {}
  void OnRestored() override {}
  engine::GameObject* Body() override { return nullptr; }
  void SetChanceMark(bool) override {}
  void SetSecondMark(bool) override {}

 private:
  NoOwner() = default;
};

}  // namespace game
