#pragma once
// A character shown on the HUD's bars and cards (the player and each team member implement it).
#include <string>

#include "engine/math/Vector.h"
#include "world/items/InventorySlotChange.h"

namespace engine {
class Sprite;
}

namespace game {

class LevelledVitals;

class IHudEntity {
 public:
  virtual ~IHudEntity() = default;
  // 1. A slot of the entity's inventory row changed.
  virtual void OnSlotChanged(const InventorySlotChange& change) = 0;
  // 2. The localization key of its name.
  virtual std::string NameKey() const = 0;
  // 3.
  virtual engine::Vector3 WorldPosition() const = 0;
  // 4. Its object carries the entity's configured tag.
  virtual bool MatchesTag() const = 0;
  // 5. Null when the entity has none.
  virtual LevelledVitals* Vitals() = 0;
  // 6. The value a full bar stands for.
  virtual float BarMaximum() const = 0;
  // 7. Null when the entity has none.
  virtual engine::Sprite* Icon() const = 0;
};

}  // namespace game
