/*
 * Shows a long list or grid with a ring of item copies that are moved and bound again while
 * scrolling. Setup prepares the content, has CreateItems fill it and then sets the counters;
 * OnScroll picks a direction, and one of the two recycle methods moves items across. Distances
 * along the scroll axis grow from the start (x, or minus y), so the same comparisons serve both
 * axes. firstItem_ and lastItem_ are ring slots, while nextIndex_ is the data index after the last
 * shown one: with n items, nextIndex_ - n to nextIndex_ - 1 are shown.
 */
#include "ui/LoopLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// lines_ is kept at 1 or more because item sizes and step counts are divided by it.
LoopLayout::LoopLayout(int axis, RectTransform* prototype, RectTransform* viewport, RectTransform* content,
                       ILoopScrollDataSource* source, bool isGrid, int gridLines)
    : axis_(axis),
      dataSource_(source),
      viewport_(viewport),
      content_(content),
      prototype_(prototype),
      isGrid_(isGrid),
      lines_(isGrid ? std::max(gridLines, 1) : 1) {}

void LoopLayout::Anchor(RectTransform* rt, Vector2 point) {
  // The size is read before the anchors move; with both anchors on one point sizeDelta is the full
  // size, which AlongSize relies on.
  const engine::Rect r = rt->rect();
  rt->set_anchorMin(point);
  rt->set_anchorMax(point);
  rt->set_pivot(point);
  rt->set_sizeDelta({r.width, r.height});  // the rectangle keeps its size
}

float LoopLayout::Along(const RectTransform* rt) const {
  const Vector2 p = rt->anchoredPosition();
  return axis_ == 0 ? p.x : -p.y;
}

float LoopLayout::AlongSize(const RectTransform* rt) const {
  return axis_ == 0 ? rt->sizeDelta().x : rt->sizeDelta().y;
}

float LoopLayout::AcrossOf(const RectTransform* rt) const {
  const Vector2 p = rt->anchoredPosition();
  return axis_ == 0 ? p.y : p.x;
}

void LoopLayout::Place(RectTransform* rt, float along, float across) {
  rt->set_anchoredPosition(axis_ == 0 ? Vector2{along, across} : Vector2{across, -along});
}

float LoopLayout::LineOffset(int line) const {
  return axis_ == 0 ? -static_cast<float>(line) * itemHeight_ : static_cast<float>(line) * itemWidth_;
}

float LoopLayout::WorldStart(const RectTransform* rt) const {
  // Negating y swaps the ends: in a vertical layout an item from y 150 to 200 starts at -200 and
  // ends at -150.
  return axis_ == 0 ? RectTransformExtensions::WorldMinX(rt) : -RectTransformExtensions::WorldMaxY(rt);
}

float LoopLayout::WorldEnd(const RectTransform* rt) const {
  return axis_ == 0 ? RectTransformExtensions::WorldMaxX(rt) : -RectTransformExtensions::WorldMinY(rt);
}

float LoopLayout::BoundsStart() const { return axis_ == 0 ? bounds_.min().x : -bounds_.max().y; }
float LoopLayout::BoundsEnd() const { return axis_ == 0 ? bounds_.max().x : -bounds_.min().y; }

void LoopLayout::GrowContent(float by) {
  if (by == 0) return;
  RectTransform* c = content_.get();
  const float now = axis_ == 0 ? c->rect().width : c->rect().height;
  c->SetSizeWithCurrentAnchors(axis_ == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, now + by);
}

// Items and content move by opposite amounts, so the items stay in place on screen: with itemsBy
// -100 an item at 150 goes to 50 while a horizontal content's x rises by 100.
void LoopLayout::MoveAll(float itemsBy) {
  for (auto& item : items_) Place(item.get(), Along(item.get()) + itemsBy, AcrossOf(item.get()));
  RectTransform* c = content_.get();
  const Vector2 p = c->anchoredPosition();
  c->set_anchoredPosition(axis_ == 0 ? Vector2{p.x - itemsBy, p.y} : Vector2{p.x, p.y + itemsBy});
}

void LoopLayout::UpdateBounds() {
  const auto c = RectTransformExtensions::WorldCorners(viewport_.get());
  if (axis_ == 0) {
    // Widens only the scroll axis, by the same share of the viewport at both ends, so items are
    // recycled outside the visible area.
    const float m = (c[2].x - c[0].x) * kBoundsMargin;
    bounds_.SetMinMax({c[0].x - m, c[0].y, 0}, {c[2].x + m, c[2].y, 0});
  } else {
    const float m = (c[2].y - c[0].y) * kBoundsMargin;
    bounds_.SetMinMax({c[0].x, c[0].y - m, 0}, {c[2].x, c[2].y + m, 0});
  }
}

engine::IEnumerator LoopLayout::Setup(std::function<void()> onDone) {
  if (WaitsForDataSource())
    while (!dataSource_) co_await engine::NextFrame{};
  if (!viewport_ || !content_ || !prototype_) {
    engine::Debug::LogError("LoopLayout: the viewport, content or prototype is missing; the list stays empty");
    co_return;
  }
  Anchor(content_.get(), ContentAnchor());
  content_->set_anchoredPosition({0, 0});
  co_await engine::NextFrame{};
  if (!viewport_ || !content_ || !prototype_) co_return;
  UpdateBounds();
  CreateItems();
  const int n = itemCount();
  nextIndex_ = n;
  firstItem_ = 0;
  lastItem_ = n - 1;
  // Rounds up so that a partly filled step gets its room: 7 items on 3 lines give (7 + 2) / 3 = 3
  // steps.
  const int steps = (n + lines_ - 1) / lines_;
  RectTransform* c = content_.get();
  const engine::Rect r = c->rect();
  c->set_sizeDelta(axis_ == 0 ? Vector2{steps * itemWidth_, r.height} : Vector2{r.width, steps * itemHeight_});
  Anchor(c, ContentAnchor());
  if (onDone) onDone();
}

void LoopLayout::CreateItems() {
  for (auto& item : items_) {
    if (RectTransform* rt = item.get()) {
      rt->gameObject()->SetActive(false);  // gone from view now, destroyed at the end of the frame
      engine::Object::Destroy(rt->gameObject());
    }
  }
  items_.clear();
  cells_.clear();
  firstLine_ = lastLine_ = 0;
  if (!dataSource_) {
    engine::Debug::LogError("LoopLayout: no data source; the list stays empty");
    return;
  }
  RectTransform* proto = prototype_.get();
  proto->gameObject()->SetActive(true);
  Anchor(proto, PrototypeAnchor());
  const Vector2 protoSize = proto->sizeDelta();
  const engine::Rect contentRect = content_->rect();
  if (protoSize.x <= 0 || protoSize.y <= 0) {
    engine::Debug::LogError("LoopLayout: the prototype item has no size; the list stays empty");
    return;
  }
  if (axis_ == 0) {
    // The lines share the content's height and the width keeps the prototype's proportions: a 160
    // by 80 prototype, height 300 and 3 lines give items of 200 by 100.
    itemHeight_ = contentRect.height / static_cast<float>(lines_);
    itemWidth_ = protoSize.x / protoSize.y * itemHeight_;
  } else {
    itemWidth_ = contentRect.width / static_cast<float>(lines_);
    itemHeight_ = protoSize.y / protoSize.x * itemWidth_;
  }
  const engine::Rect viewRect = viewport_->rect();
  const float target = (axis_ == 0 ? viewRect.width : viewRect.height) * kFillFactor;
  const int count = dataSource_->Count();
  const int limit = std::min(count, kMaxInitialItems);
  float along = 0, covered = 0;
  // limit is a minimum here, not a cap: copies continue past it until covered reaches target, and
  // count ends the loop first if the data runs out.
  for (int i = 0; (i < limit || covered < target) && i < count; ++i) {
    auto* copy = engine::Object::Instantiate(proto->gameObject());
    copy->set_name(kItemName);
    RectTransform* rt = copy->GetComponent<RectTransform>();
    rt->set_sizeDelta({itemWidth_, itemHeight_});
    items_.emplace_back(rt);
    rt->SetParent(content_->transform(), false);
    if (isGrid_) {
      Place(rt, along, LineOffset(lastLine_));
      if (++lastLine_ == lines_) {
        lastLine_ = 0;
        along += ItemAlong();
        covered += AlongSize(rt);
      }
    } else {
      Place(rt, along, 0);
      along = Along(rt) + AlongSize(rt);
      covered += AlongSize(rt);
    }
    LoopScrollCell* cell = copy->GetComponent<LoopScrollCell>();
    cells_.emplace_back(cell);
    dataSource_->Bind(cell, i);
  }
  // The loop leaves lastLine_ on the next free line; this steps back to the last item's line, so 7
  // items on 3 lines turn 1 into 0.
  if (isGrid_) lastLine_ = (lastLine_ + lines_ - 1) % lines_;
  if (proto->gameObject()->scene().IsValid()) proto->gameObject()->SetActive(false);
}

Vector2 LoopLayout::OnScroll(Vector2 delta) {
  // The empty check also keeps lastItem_, which is -1 when there are no items, from being used as
  // an index.
  if (busy_ || items_.empty() || !dataSource_ || !viewport_ || !content_) return {0, 0};
  UpdateBounds();
  const float d = axis_ == 0 ? delta.x : -delta.y;
  if (d < 0 && WorldStart(items_[static_cast<size_t>(lastItem_)].get()) < BoundsEnd()) return RecycleFirstToEnd();
  if (d > 0 && WorldEnd(items_[static_cast<size_t>(firstItem_)].get()) > BoundsStart()) return RecycleLastToFront();
  return {0, 0};
}

// Later rows come in: items wholly before the widened viewport move behind the last one.
Vector2 LoopLayout::RecycleFirstToEnd() {
  busy_ = true;
  const int n = itemCount();
  const int count = dataSource_->Count();
  int removedSteps = 0, stepDelta = 0;
  float along = Along(item(lastItem_));
  while (WorldEnd(item(firstItem_)) < BoundsStart() && nextIndex_ < count) {
    RectTransform* moving = item(firstItem_);
    if (isGrid_) {
      // A wrap opens a new step at the end and an emptied first step closes one; the content grows
      // only by the difference, so moving one full step of 3 lines adds nothing.
      if (++lastLine_ == lines_) {
        lastLine_ = 0;
        ++stepDelta;
        along = Along(item(lastItem_)) + ItemAlong();
      }
      Place(moving, along, LineOffset(lastLine_));
      if (++firstLine_ == lines_) {
        firstLine_ = 0;
        --stepDelta;
        ++removedSteps;
      }
    } else {
      Place(moving, Along(item(lastItem_)) + AlongSize(item(lastItem_)), AcrossOf(moving));
      ++removedSteps;
    }
    // Binding uses the slot before the ring turns; with 5 items, slot 0 then becomes the last and
    // slot 1 the first.
    dataSource_->Bind(cell(firstItem_), nextIndex_);
    lastItem_ = firstItem_;
    firstItem_ = (firstItem_ + 1) % n;
    ++nextIndex_;
  }
  if (isGrid_) GrowContent(static_cast<float>(stepDelta) * ItemAlong());
  // The first shown step returns to the content's start.
  const float shift = static_cast<float>(removedSteps) * AlongSize(item(firstItem_));
  MoveAll(-shift);
  busy_ = false;
  return axis_ == 0 ? Vector2{shift, 0} : Vector2{0, -shift};
}

// Earlier rows come in: items wholly past the widened viewport move before the first one.
Vector2 LoopLayout::RecycleLastToFront() {
  busy_ = true;
  const int n = itemCount();
  int addedSteps = 0, stepDelta = 0;
  float along = Along(item(firstItem_));
  while (WorldStart(item(lastItem_)) > BoundsEnd() && n < nextIndex_) {
    RectTransform* moving = item(lastItem_);
    if (isGrid_) {
      if (--firstLine_ < 0) {
        firstLine_ = lines_ - 1;
        ++addedSteps;
        ++stepDelta;
        along = Along(item(firstItem_)) - ItemAlong();
      }
      Place(moving, along, LineOffset(firstLine_));
      if (--lastLine_ < 0) {
        lastLine_ = lines_ - 1;
        --stepDelta;
      }
    } else {
      Place(moving, Along(item(firstItem_)) - AlongSize(item(firstItem_)), AcrossOf(moving));
      ++addedSteps;
    }
    // This index precedes the first shown one: with n 5 and nextIndex_ 8, indices 3 to 7 are shown
    // and 2 is bound. The loop's n < nextIndex_ keeps it at 0 or more.
    dataSource_->Bind(cell(lastItem_), nextIndex_ - n - 1);
    --nextIndex_;
    firstItem_ = lastItem_;
    // Adding n avoids a negative remainder: slot 0 of 5 steps back to 4.
    lastItem_ = (lastItem_ + n - 1) % n;
  }
  if (isGrid_) GrowContent(static_cast<float>(stepDelta) * ItemAlong());
  // Added steps lie before the content's start; two steps of 100 begin at -200, and the shift of
  // 200 brings them to 0.
  const float shift = static_cast<float>(addedSteps) * AlongSize(item(firstItem_));
  MoveAll(shift);
  busy_ = false;
  return axis_ == 0 ? Vector2{-shift, 0} : Vector2{0, shift};
}

}  // namespace game
