#pragma once
// The layout rectangle of a UI object, headless. It sits beside the object's Transform and keeps the
// Transform's local position in step: the position is the anchor reference point inside the parent's
// rectangle (the parent object's RectTransform; none: a zero-size rectangle at the origin) plus
// anchoredPosition. The size is the parent's size times (anchorMax - anchorMin) plus sizeDelta.
// Children are not re-laid out when a parent's rectangle changes; they follow at their next setter.
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(const Vector2& v);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(const Vector2& v);
  Vector2 pivot() const { return pivot_; }
  // Moves the rectangle around the Transform's position, as the engine does.
  void set_pivot(const Vector2& v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(const Vector2& v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void set_anchoredPosition(const Vector2& v);

  // In local space, relative to the pivot.
  Rect rect() const;
  // Bottom-left, top-left, top-right, bottom-right, in world space.
  std::array<Vector3, 4> GetWorldCorners() const;
  // Sets sizeDelta so that the size along the axis is `size` under the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Reparents the Transform. worldPositionStays: the object stays where it is in the world and
  // anchoredPosition is recomputed; otherwise anchoredPosition is kept and the position follows.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // The RectTransform of the parent object, or null.
  RectTransform* parentRect() const;

  void Serialize(Archive& a) override;

 private:
  Vector2 ParentSize() const;
  // The anchor reference point in the parent's local space.
  Vector2 AnchorReference() const;
  void Apply();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 anchoredPosition_{0.0f, 0.0f};
};

}  // namespace engine
