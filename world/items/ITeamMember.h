#pragma once
// A team member as an inventory row sees it. Members also implement IHudEntity.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "world/items/ItemRecord.h"

namespace engine {
class GameObject;
}

namespace game {

class ITeamMember {
 public:
  virtual ~ITeamMember() = default;
  // The item the member brings when it joins, or none.
  virtual std::optional<ItemRecord> CarriedItem() const = 0;
  // The tag text by which the member's prefab is found again after a level change.
  virtual std::string MemberTag() const = 0;
  virtual void SetNameKey(const std::string& key) = 0;
  // The member was restored into a row after a level change.
  virtual void OnRestored() = 0;
  // Null when it has none.
  virtual engine::GameObject* Body() = 0;
  virtual void SetChanceMark(bool value) = 0;
  virtual void SetSecondMark(bool value) = 0;
  // The member's change sources; null when the member has none.
  virtual engine::Event<bool>* ChanceMarkSource() { return nullptr; }
  virtual engine::Event<bool>* SecondMarkSource() { return nullptr; }
  virtual engine::Event<int>* ShotCountSource() { return nullptr; }
};

}  // namespace game
