#pragma once
// The shared tag tests (the player, the special tag, two tag groups) and the layer-in-mask test.
#include <array>
#include <string_view>

#include "engine/core/LayerMask.h"

namespace engine {
class GameObject;
}

namespace game {

class TagHelper {
 public:
  static constexpr std::string_view kPlayerTag = "Player";
  // The special tag, also the last tag of group B.
  static constexpr std::string_view kTagB = "Boss";
  // Group A: the player's side (friends and bystanders).
  static constexpr std::array<std::string_view, 4> kTagsA = {"Friend", "Ally", "Civilian", "Survivor"};
  // Group B: the monsters.
  static constexpr std::array<std::string_view, 4> kTagsB = {"Monster", "MonsterRanged", "MonsterBrute", kTagB};

  // A null object is an error (logged) and answers false.
  static bool IsPlayer(const engine::GameObject* obj);
  static bool HasTagB(const engine::GameObject* obj);
  static bool IsAnyOfTagsA(const engine::GameObject* obj);
  static bool IsAnyOfTagsB(const engine::GameObject* obj);
  // The mask has the bit of the object's layer.
  static bool IsInLayerMask(const engine::GameObject* obj, engine::LayerMask mask);
};

}  // namespace game
