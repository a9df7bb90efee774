#pragma once
// Centres a child of a scroll view vertically, at once or with a short eased animation run on a
// host component. Only the animation started last is tracked; a new ScrollTo stops it.
#include <array>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"

namespace engine {
class MonoBehaviour;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class ScrollRectFocusHelper {
 public:
  static constexpr float kEase = 0.25f;
  static constexpr float kLimitSeconds = 2.0f;

  static void ScrollTo(engine::ScrollRect* scrollRect, engine::RectTransform* child, engine::MonoBehaviour* host,
                       bool animated);
  // The child's world corners in `space`'s local coordinates; empty bounds without a child.
  static engine::Bounds GetBoundsIn(engine::RectTransform* child, engine::RectTransform* space);
  // A distance along the axis as a change of normalized position; 0 when the content is no larger
  // than the viewport along it (nothing to scroll).
  static float ToNormalized(engine::ScrollRect* scrollRect, int axis, float distance);
  // Rounded to three decimals, as the animation compares positions.
  static float Round3(float v);
  static bool animating();

 private:
  static engine::IEnumerator Animate(engine::ScrollRect* scrollRect, float target);
  static inline std::array<engine::Vector3, 4> s_corners{};
  static inline engine::Coroutine s_running;
  static inline engine::Ref<engine::MonoBehaviour> s_runningHost;
};

}  // namespace game
