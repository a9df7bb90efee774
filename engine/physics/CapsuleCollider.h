#pragma once
// A capsule along a local axis (direction 0, 1, 2 = x, y, z). Height is end to end, caps
// included; a height below twice the radius gives a sphere. The radius scales with the larger
// of the two lossy-scale axes across the capsule, the height with the one along it.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void set_center(const Vector3& v);
  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }
  void set_height(float h);
  // 0, 1 or 2; anything else is reported and ignored.
  int direction() const { return direction_; }
  void set_direction(int d);

  void Serialize(Archive& a) override;
  void OnValidate() override;
  physics_detail::Shape WorldShape() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace engine
