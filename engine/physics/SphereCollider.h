#pragma once
// A sphere: centre in local space; the radius scales with the largest lossy-scale axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void set_center(const Vector3& v);
  // A negative radius counts as its absolute value; a non-finite one is refused.
  float radius() const { return radius_; }
  void set_radius(float r);

  void Serialize(Archive& a) override;
  void OnValidate() override;
  physics_detail::Shape WorldShape() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
