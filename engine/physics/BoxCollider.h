#pragma once
// An oriented box: centre and size in the object's local space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void set_center(const Vector3& v);
  // Negative components count as their absolute value; non-finite ones are refused.
  Vector3 size() const { return size_; }
  void set_size(const Vector3& v);

  void Serialize(Archive& a) override;
  void OnValidate() override;
  physics_detail::Shape WorldShape() const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace engine
