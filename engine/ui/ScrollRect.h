#pragma once
// A scroll view, headless: a content rectangle moved inside a viewport by a drag and, after the
// drag, by its remaining velocity (inertia, unscaled time). The content is not clamped to the
// viewport (an unrestricted scroll). Every change of the content's anchored position through this
// component raises onValueChanged with the normalized position.
//
// A drag is driven with pointer positions in the viewport's local space: OnBeginDrag, OnDrag, OnEndDrag.
// During a drag the content sits at dragStartPosition + (pointer - pointer at the start) along the
// enabled axes; a subclass that moves the content under a drag shifts dragStartPosition by the same
// amount so the drag goes on smoothly. StopMovement drops the velocity and ends a drag in progress.
//
// Scene fields: {"content": ref, "viewport": ref, "horizontal", "vertical", "inertia", "decelerationRate"}.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The value-changed event of a scroll view: listeners get the normalized position.
class ScrollRectEvent {
 public:
  using Callback = std::function<void(Vector2)>;
  // Returns the id that RemoveListener takes; an empty callback is refused (id 0).
  int AddListener(Callback callback);
  bool RemoveListener(int id);
  void RemoveAllListeners();
  int listenerCount() const { return list_ ? static_cast<int>(list_->size()) : 0; }
  // Listeners added or removed during the invoke take effect from the next one.
  void Invoke(Vector2 value);

 private:
  using List = std::vector<std::pair<int, Callback>>;
  std::shared_ptr<const List> list_;
  int nextId_ = 0;
};

class ScrollRect : public MonoBehaviour {
 public:
  RectTransform* content() const { return content_.get(); }
  void set_content(RectTransform* rt) { content_ = rt; }
  // The viewport, or this object's own rectangle when none is set.
  RectTransform* viewport() const;
  void set_viewport(RectTransform* rt) { viewport_ = rt; }
  bool horizontal() const { return horizontal_; }
  void set_horizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void set_vertical(bool v) { vertical_ = v; }
  bool inertia() const { return inertia_; }
  void set_inertia(bool v) { inertia_ = v; }
  // Fraction of the velocity kept per second.
  float decelerationRate() const { return decelerationRate_; }
  void set_decelerationRate(float v) { decelerationRate_ = v < 0 ? 0 : v; }
  Vector2 velocity() const { return velocity_; }
  void set_velocity(const Vector2& v) { velocity_ = v; }

  // 0 = content's left/bottom edge at the viewport's, 1 = right/top edge at the viewport's; 0 along an
  // axis where the content is no larger than the viewport. Setters move the content.
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void set_normalizedPosition(const Vector2& v);
  float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
  void set_horizontalNormalizedPosition(float v) { SetNormalizedAlong(0, v); }
  float verticalNormalizedPosition() const { return NormalizedAlong(1); }
  void set_verticalNormalizedPosition(float v) { SetNormalizedAlong(1, v); }

  ScrollRectEvent& onValueChanged() { return onValueChanged_; }

  void StopMovement();
  bool dragging() const { return dragging_; }
  Vector2 dragStartPosition() const { return contentStartPosition_; }
  void set_dragStartPosition(const Vector2& v) { contentStartPosition_ = v; }

  // Nothing while inactive or without content.
  virtual void OnBeginDrag(const Vector2& pointer);
  virtual void OnDrag(const Vector2& pointer);
  virtual void OnEndDrag();

  // Moves the content (enabled axes only) and raises onValueChanged when it moved.
  void SetContentAnchoredPosition(Vector2 position);

  void LateUpdate() override;
  void OnDisable() override;
  void Serialize(Archive& a) override;

 private:
  float NormalizedAlong(int axis) const;
  void SetNormalizedAlong(int axis, float value);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  Vector2 pointerStart_{0, 0};
  Vector2 contentStartPosition_{0, 0};
  Vector2 previousPosition_{0, 0};
  ScrollRectEvent onValueChanged_;
};

}  // namespace engine
