/*
 * Moves a content rectangle by drags, by leftover velocity and by normalized position, and tells
 * listeners about it. All three routes end in SetContentAnchoredPosition, which holds disabled
 * axes still and raises the event only on a real change. A drag records its start in OnBeginDrag
 * and positions the content from there in OnDrag, while LateUpdate samples the velocity; after
 * OnEndDrag, LateUpdate lets the content glide until the velocity dies out. The listener list is
 * copied on each change and never edited in place, so an Invoke in progress keeps its own version.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

int ScrollRectEvent::AddListener(Callback callback) {
  if (!callback) return 0;
  auto next = std::make_shared<List>(list_ ? *list_ : List{});
  // Ids are incremented before use and so start at 1, which leaves 0 free to mean refused.
  next->emplace_back(++nextId_, std::move(callback));
  list_ = std::move(next);
  return nextId_;
}

bool ScrollRectEvent::RemoveListener(int id) {
  if (!list_) return false;
  auto next = std::make_shared<List>();
  bool found = false;
  for (const auto& e : *list_) {
    if (e.first == id && !found) found = true;
    else next->push_back(e);
  }
  // An unknown id leaves the current list in place and the copy is dropped.
  if (found) list_ = next->empty() ? nullptr : std::move(next);
  return found;
}

void ScrollRectEvent::RemoveAllListeners() { list_.reset(); }

void ScrollRectEvent::Invoke(Vector2 value) {
  // The snapshot keeps the list alive while listeners change it.
  if (auto list = list_)
    for (const auto& e : *list) e.second(value);
}

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Measures in the viewport's local space, so the scale of either object is accounted for. With a
// view from 0 to 100 and content from -50 to 250, room is 200 and the result is (0 + 50) / 200 =
// 0.25.
float ScrollRect::NormalizedAlong(int axis) const {
  RectTransform* view = viewport();
  RectTransform* c = content();
  if (!view || !c) return 0;
  const auto corners = c->GetWorldCorners();
  const Vector3 lo = view->transform()->InverseTransformPoint(corners[0]);
  const Vector3 hi = view->transform()->InverseTransformPoint(corners[2]);
  const Rect vr = view->rect();
  const float contentMin = axis == 0 ? lo.x : lo.y;
  const float contentSize = axis == 0 ? hi.x - lo.x : hi.y - lo.y;
  const float viewMin = axis == 0 ? vr.xMin() : vr.yMin();
  const float viewSize = axis == 0 ? vr.width : vr.height;
  const float room = contentSize - viewSize;
  // Also keeps the division below from meeting a zero room.
  if (room <= 0) return 0;
  return (viewMin - contentMin) / room;
}

void ScrollRect::SetNormalizedAlong(int axis, float value) {
  RectTransform* view = viewport();
  RectTransform* c = content();
  if (!view || !c) return;
  const auto corners = c->GetWorldCorners();
  const Vector3 lo = view->transform()->InverseTransformPoint(corners[0]);
  const Vector3 hi = view->transform()->InverseTransformPoint(corners[2]);
  const Rect vr = view->rect();
  const float contentMin = axis == 0 ? lo.x : lo.y;
  const float contentSize = axis == 0 ? hi.x - lo.x : hi.y - lo.y;
  const float viewMin = axis == 0 ? vr.xMin() : vr.yMin();
  const float viewSize = axis == 0 ? vr.width : vr.height;
  const float room = contentSize - viewSize;
  if (room <= 0) return;
  // NormalizedAlong solved for the content's edge: with viewMin 0, room 200 and value 0.25 the
  // edge belongs at -50, so content now at -20 shifts by -30.
  const float shift = (viewMin - value * room) - contentMin;
  // The shift is measured in the viewport's space; the content moves in its parent's.
  Vector3 world = view->transform()->TransformVector(axis == 0 ? Vector3(shift, 0, 0) : Vector3(0, shift, 0));
  Transform* parent = c->transform()->parent();
  // Converted as a vector, not a point: a displacement must not pick up the parent's position.
  Vector3 local = parent ? parent->InverseTransformVector(world) : world;
  const Vector2 p = c->anchoredPosition();
  // The axis flags are swapped for the call so that a position set from code works on an axis
  // closed to dragging and leaves the other axis alone.
  const bool wasH = horizontal_, wasV = vertical_;
  horizontal_ = axis == 0;
  vertical_ = axis == 1;
  SetContentAnchoredPosition({p.x + local.x, p.y + local.y});
  horizontal_ = wasH;
  vertical_ = wasV;
}

// The axes move one after the other, so a change on both raises the event twice.
void ScrollRect::set_normalizedPosition(const Vector2& v) {
  SetNormalizedAlong(0, v.x);
  SetNormalizedAlong(1, v.y);
}

void ScrollRect::StopMovement() {
  velocity_ = {0, 0};
  dragging_ = false;
}

void ScrollRect::OnBeginDrag(const Vector2& pointer) {
  if (!isActiveAndEnabled() || !content()) return;
  dragging_ = true;
  velocity_ = {0, 0};
  pointerStart_ = pointer;
  contentStartPosition_ = content()->anchoredPosition();
  // Gives the first velocity sample of the drag a starting point; an older position would show up
  // as a jump.
  previousPosition_ = contentStartPosition_;
}

void ScrollRect::OnDrag(const Vector2& pointer) {
  if (!dragging_ || !isActiveAndEnabled() || !content()) return;
  // Computed from the start of the drag rather than added step by step, so rounding does not build
  // up.
  SetContentAnchoredPosition(contentStartPosition_ + (pointer - pointerStart_));
}

// The velocity is kept on purpose: LateUpdate carries the glide on from it.
void ScrollRect::OnEndDrag() { dragging_ = false; }

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  if (!horizontal_) position.x = now.x;
  if (!vertical_) position.y = now.y;
  // An unchanged position raises nothing, so a listener that sets the same position again does not
  // loop.
  if (position.x == now.x && position.y == now.y) return;
  c->set_anchoredPosition(position);
  onValueChanged_.Invoke(normalizedPosition());
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  // A zero time step would divide by zero in the velocity sample.
  if (dt <= 0) return;
  const Vector2 pos = c->anchoredPosition();
  if (dragging_) {
    // Blends towards the velocity of the latest frame to smooth out uneven pointer steps; at dt
    // 0.02 the new sample weighs 0.2.
    if (inertia_) velocity_ = Vector2::Lerp(velocity_, (pos - previousPosition_) / dt, dt * 10);
  } else if (velocity_.x != 0 || velocity_.y != 0) {
    if (!inertia_) {
      velocity_ = {0, 0};
    } else {
      // The power makes the decay independent of the frame rate: at a rate of 0.135, two steps of
      // 0.5 s keep about 0.367 each, the same 0.135 as a single step of 1 s.
      const float keep = std::pow(decelerationRate_, dt);
      velocity_ = velocity_ * keep;
      // Decay by a factor only approaches zero, so each axis is stopped once it is slower than 1
      // unit per second.
      if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
      if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
      SetContentAnchoredPosition(pos + velocity_ * dt);
    }
  }
  // Read again instead of reusing pos, as the glide or a listener may have moved the content
  // since.
  previousPosition_ = c->anchoredPosition();
}

// A drag cut off here stays ended after re-enabling; OnDrag does nothing until the next
// OnBeginDrag.
void ScrollRect::OnDisable() { StopMovement(); }

void ScrollRect::Serialize(Archive& a) {
  MonoBehaviour::Serialize(a);
  a("content", content_);
  a("viewport", viewport_);
  a("horizontal", horizontal_);
  a("vertical", vertical_);
  a("inertia", inertia_);
  a("decelerationRate", decelerationRate_);
}

}  // namespace engine
