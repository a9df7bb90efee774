/*
 * Turns the gap between a child's centre and the viewport's centre into a normalized scroll
 * position, then sets it directly or eases towards it. All measuring happens in the viewport's
 * local space, so distances and sizes share one scale. The tracked coroutine and its host are
 * static, so one animation is followed across all scroll views.
 */
#include "ui/ScrollRectFocusHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace game {

namespace {
engine::RectTransform* ViewportOf(engine::ScrollRect* scrollRect) {
  if (!scrollRect) return nullptr;
  return scrollRect->viewport();  // the view's own rectangle when none is set
}
}  // namespace

float ScrollRectFocusHelper::Round3(float v) { return std::round(v * 1000.f) * 0.001f; }

engine::Bounds ScrollRectFocusHelper::GetBoundsIn(engine::RectTransform* child, engine::RectTransform* space) {
  if (!child || !space) return engine::Bounds();
  // The corner buffer is shared and overwritten by each call.
  s_corners = child->GetWorldCorners();
  const float big = std::numeric_limits<float>::max();
  // The box starts inside out, so the first corner sets both ends.
  engine::Vector3 lo(big, big, big);
  engine::Vector3 hi(-big, -big, -big);
  for (const engine::Vector3& corner : s_corners) {
    const engine::Vector3 p = space->transform()->InverseTransformPoint(corner);
    lo = engine::Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = engine::Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  engine::Bounds b(lo, engine::Vector3(0, 0, 0));
  b.Encapsulate(hi);
  return b;
}

float ScrollRectFocusHelper::ToNormalized(engine::ScrollRect* scrollRect, int axis, float distance) {
  engine::RectTransform* view = ViewportOf(scrollRect);
  if (!view) return 0.f;
  // Measured in the viewport's space, the content's size includes its scale. Content 1000 high in
  // a viewport of 400 leaves room for 600, so a distance of 150 becomes 0.25.
  const engine::Vector3 contentSize = GetBoundsIn(scrollRect->content(), view).size();
  const engine::Rect vr = view->rect();
  const float room = (axis == 0 ? contentSize.x - vr.width : contentSize.y - vr.height);
  // Content no larger than its viewport does not scroll.
  if (room <= 0.f) return 0.f;
  return distance / room;
}

bool ScrollRectFocusHelper::animating() {
  // The host reference stays set after an animation ends by itself, so the coroutine has to be
  // asked as well.
  return s_runningHost && engine::World::coroutines().IsRunning(s_running);
}

void ScrollRectFocusHelper::ScrollTo(engine::ScrollRect* scrollRect, engine::RectTransform* child,
                                     engine::MonoBehaviour* host, bool animated) {
  engine::RectTransform* view = ViewportOf(scrollRect);
  if (!view || !child) return;
  const engine::Rect viewRect = view->rect();
  const engine::Bounds childBounds = GetBoundsIn(child, view);
  // A child centred 150 below the viewport's centre gives an offset of 150; with room for 600,
  // position 0.5 becomes 0.25.
  const float offset = (viewRect.y + viewRect.height * 0.5f) - childBounds.center().y;
  float target = scrollRect->verticalNormalizedPosition() - ToNormalized(scrollRect, 1, offset);
  // Stopped before either path below, or the old animation would keep overwriting the new
  // position.
  if (engine::MonoBehaviour* running = s_runningHost.get()) running->StopCoroutine(s_running);
  s_running = engine::Coroutine();
  s_runningHost = nullptr;
  // A child near either end of the content cannot be centred, so the view stops at its edge.
  target = std::clamp(target, 0.f, 1.f);
  if (!animated || !host) {
    scrollRect->set_verticalNormalizedPosition(target);
    return;
  }
  s_running = host->StartCoroutine(Animate(scrollRect, target));
  s_runningHost = host;
}

engine::IEnumerator ScrollRectFocusHelper::Animate(engine::ScrollRect* scrollRect, float target) {
  const engine::Ref<engine::ScrollRect> view(scrollRect);
  // Unscaled time keeps the limit running while the time scale is 0.
  const double start = engine::Time::unscaledTimeAsDouble();
  for (;;) {
    engine::ScrollRect* sr = view.get();
    if (!sr) co_return;
    // Each frame covers a quarter of what is left: from 0 to 1 it goes 0.25, then about 0.44.
    sr->set_verticalNormalizedPosition(engine::Mathf::Lerp(sr->verticalNormalizedPosition(), target, kEase));
    co_await engine::WaitForEndOfFrame{};
    sr = view.get();
    if (!sr) co_return;
    const bool apart = Round3(sr->verticalNormalizedPosition()) != Round3(target);
    // Quarter steps only approach the target, so the loop ends once both agree to three decimals
    // or after 2 seconds, and then writes the exact value.
    if (!apart || engine::Time::unscaledTimeAsDouble() - start >= kLimitSeconds) {
      sr->set_verticalNormalizedPosition(target);
      co_return;
    }
  }
}

}  // namespace game
