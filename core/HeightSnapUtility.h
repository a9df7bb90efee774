#pragma once
// Puts its object on the floor height used by the level's markers, keeping x and z. Runs at start and
// from scene wiring.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class HeightSnapUtility : public engine::MonoBehaviour {
 public:
  static constexpr float kHeight = 0.1248143f;

  void Start() override { SnapHeight(); }
  void SnapHeight();

  static void Reflect(engine::TypeBuilder<HeightSnapUtility>& t) { t.Method("SnapHeight", &HeightSnapUtility::SnapHeight); }
};

}  // namespace game
