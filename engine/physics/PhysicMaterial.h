#pragma once
// Surface settings of a collider: how much of the approach speed a contact gives back.
#include "engine/core/Assets.h"

namespace engine {

// How two colliders' values combine; when they differ, the later one in
// Average < Minimum < Multiply < Maximum wins (the engine's priority). Values as the engine's.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

class PhysicMaterial final : public ScriptableObject {
 public:
  // 0 (no bounce) .. 1 (no loss); values outside are clamped.
  float bounciness() const { return bounciness_; }
  void set_bounciness(float v);
  PhysicMaterialCombine bounceCombine() const { return bounceCombine_; }
  void set_bounceCombine(PhysicMaterialCombine c) { bounceCombine_ = c; }

  // The restitution of a contact between two materials (null is the default material: 0, Average).
  static float CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b);

  void Serialize(Archive& a) override;
  void OnValidate() override;

 private:
  float bounciness_ = 0.f;
  PhysicMaterialCombine bounceCombine_ = PhysicMaterialCombine::Average;
};

}  // namespace engine
