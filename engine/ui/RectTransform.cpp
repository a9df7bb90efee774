/*
 * Computes a UI rectangle from its parent's rectangle and writes the resulting position to the
 * Transform. rect() gives the size, AnchorReference the point that anchoredPosition is measured
 * from, and Apply adds the two offsets into the local position. The layout setters store their
 * value and then call Apply, so the Transform never lags behind a setter. Nothing is cached: a
 * size query climbs the parents until one has no RectTransform.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform()->parent();
  return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Calls the parent's rect(), which asks for its own parent's size in turn. Without a parent
// rectangle the size is zero, so sizeDelta alone decides the size.
Vector2 RectTransform::ParentSize() const {
  const RectTransform* p = parentRect();
  return p ? p->rect().size() : Vector2::zero();
}

// The pivot picks the point between the two anchors. With a parent rectangle from x -100 and 200
// wide, anchors 0.25 and 0.75 and pivot 0, ax is 0.25 and the reference x is -100 + 50 = -50.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  const Rect pr = p ? p->rect() : Rect{};
  const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
  const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
  return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

Rect RectTransform::rect() const {
  const Vector2 parent = ParentSize();
  // A parent 200 wide, anchors 0.25 and 0.75 and a sizeDelta of 20 give 200 * 0.5 + 20 = 120; with
  // pivot 0.5 the rectangle then starts at x -60.
  const float w = parent.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float h = parent.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return Rect{-pivot_.x * w, -pivot_.y * h, w, h};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Transform* t = transform();
  // The order matters to callers: ScrollRect takes corners 0 and 2 as the minimum and maximum.
  return {t->TransformPoint(Vector3(r.xMin(), r.yMin(), 0)), t->TransformPoint(Vector3(r.xMin(), r.yMax(), 0)),
          t->TransformPoint(Vector3(r.xMax(), r.yMax(), 0)), t->TransformPoint(Vector3(r.xMax(), r.yMin(), 0))};
}

void RectTransform::Apply() {
  const Vector2 ref = AnchorReference();
  const Vector3 local = transform()->localPosition();
  // Layout decides x and y only; the depth set on the Transform is carried over.
  transform()->set_localPosition(Vector3(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, local.z));
}

void RectTransform::set_anchorMin(const Vector2& v) {
  anchorMin_ = v;
  Apply();
}
void RectTransform::set_anchorMax(const Vector2& v) {
  anchorMax_ = v;
  Apply();
}
void RectTransform::set_pivot(const Vector2& v) {
  pivot_ = v;
  Apply();
}
void RectTransform::set_sizeDelta(const Vector2& v) {
  sizeDelta_ = v;
  Apply();
}
void RectTransform::set_anchoredPosition(const Vector2& v) {
  anchoredPosition_ = v;
  Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Vector2 parent = ParentSize();
  // The width formula of rect() solved for sizeDelta: a size of 120 in a parent 200 wide with an
  // anchor span of 0.5 needs 120 - 100 = 20.
  if (axis == Axis::Horizontal) sizeDelta_.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
  else sizeDelta_.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
  Apply();
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
  transform()->SetParent(parent, worldPositionStays);
  // The reverse of Apply: the Transform's position is kept and the offset derived from it,
  // measured against the new parent. This has to follow the reparenting, since AnchorReference
  // looks up the current parent.
  if (worldPositionStays) {
    const Vector2 ref = AnchorReference();
    const Vector3 local = transform()->localPosition();
    anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
  } else {
    Apply();
  }
}

void RectTransform::Serialize(Archive& a) {
  a("anchorMin", anchorMin_);
  a("anchorMax", anchorMax_);
  a("pivot", pivot_);
  a("sizeDelta", sizeDelta_);
  a("anchoredPosition", anchoredPosition_);
}

}  // namespace engine
