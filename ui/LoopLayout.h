#pragma once
// The item work of a recycling list: a fixed pool of copies of one prototype item, laid along the
// list's axis (left to right or top to bottom), each bound to one data row. While the content
// scrolls, items that have left the widened viewport move to the other end of the pool and are bound
// to the next row there; the content then moves back by the distance the items moved, so nothing
// moves on screen and the content never grows beyond the pool. In grid mode several items share one
// step along the axis (rows of a horizontal list, columns of a vertical one).
//
// The pool is made once per Setup: at least min(rows, 10) items and enough to cover 1.5 viewport
// lengths; scrolling makes no item and costs one Bind per recycled item.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"
#include "ui/ILoopScrollDataSource.h"

namespace game {

// World-space corner reads of a rectangle (engine order: bottom-left, top-left, top-right, bottom-right).
struct RectTransformExtensions {
  static std::array<engine::Vector3, 4> WorldCorners(const engine::RectTransform* rt) { return rt->GetWorldCorners(); }
  static float WorldMinX(const engine::RectTransform* rt) { return WorldCorners(rt)[0].x; }
  static float WorldMaxX(const engine::RectTransform* rt) { return WorldCorners(rt)[2].x; }
  static float WorldMinY(const engine::RectTransform* rt) { return WorldCorners(rt)[0].y; }
  static float WorldMaxY(const engine::RectTransform* rt) { return WorldCorners(rt)[1].y; }
};

class LoopLayout {
 public:
  static constexpr const char* kItemName = "LoopItem";

  virtual ~LoopLayout() = default;

  // Rebuilds the pool from row 0 with the content at (0, 0); onDone runs when the pool is ready.
  virtual engine::IEnumerator Setup(std::function<void()> onDone);
  // Handles a content move of `delta`; returns how far the layout moved the content back.
  engine::Vector2 OnScroll(engine::Vector2 delta);

  void set_dataSource(ILoopScrollDataSource* source) { dataSource_ = source; }
  ILoopScrollDataSource* dataSource() const { return dataSource_; }

  // Read-only views of the pool for owners and tests.
  int itemCount() const { return static_cast<int>(items_.size()); }
  engine::RectTransform* item(int i) const { return items_[static_cast<size_t>(i)].get(); }
  LoopScrollCell* cell(int i) const { return cells_[static_cast<size_t>(i)].get(); }
  int nextIndex() const { return nextIndex_; }
  int firstItem() const { return firstItem_; }
  int lastItem() const { return lastItem_; }
  int firstLine() const { return firstLine_; }
  int lastLine() const { return lastLine_; }
  int lines() const { return lines_; }
  bool busy() const { return busy_; }
  const engine::Bounds& bounds() const { return bounds_; }
  float itemWidth() const { return itemWidth_; }
  float itemHeight() const { return itemHeight_; }

  static constexpr float kFillFactor = 1.5f;
  static constexpr int kMaxInitialItems = 10;
  static constexpr float kBoundsMargin = 0.2f;

 protected:
  // axis 0: the list runs left to right along x; axis 1: top to bottom along -y.
  LoopLayout(int axis, engine::RectTransform* prototype, engine::RectTransform* viewport,
             engine::RectTransform* content, ILoopScrollDataSource* source, bool isGrid, int gridLines);

  virtual engine::Vector2 ContentAnchor() const = 0;
  virtual engine::Vector2 PrototypeAnchor() const = 0;
  // The vertical list waits for a data source before it starts.
  virtual bool WaitsForDataSource() const { return false; }

 private:
  static void Anchor(engine::RectTransform* rt, engine::Vector2 point);
  void UpdateBounds();
  void CreateItems();
  engine::Vector2 RecycleFirstToEnd();
  engine::Vector2 RecycleLastToFront();

  // Positions along the list (growing with later rows) and across it, in anchored and world terms.
  float Along(const engine::RectTransform* rt) const;
  float AlongSize(const engine::RectTransform* rt) const;
  void Place(engine::RectTransform* rt, float along, float across);
  float AcrossOf(const engine::RectTransform* rt) const;
  float LineOffset(int line) const;
  float WorldStart(const engine::RectTransform* rt) const;
  float WorldEnd(const engine::RectTransform* rt) const;
  float BoundsStart() const;
  float BoundsEnd() const;
  float ItemAlong() const { return axis_ == 0 ? itemWidth_ : itemHeight_; }
  void GrowContent(float by);
  void MoveAll(float itemsBy);

  int axis_;
  ILoopScrollDataSource* dataSource_;
  engine::Ref<engine::RectTransform> viewport_, content_, prototype_;
  bool isGrid_;
  int lines_;
  float itemWidth_ = 0, itemHeight_ = 0;
  std::vector<engine::Ref<engine::RectTransform>> items_;
  std::vector<engine::Ref<LoopScrollCell>> cells_;
  bool poolMade_ = false;
  engine::Bounds bounds_;
  bool busy_ = false;
  int nextIndex_ = 0;
  int firstItem_ = 0, lastItem_ = -1;
  int firstLine_ = 0, lastLine_ = 0;
};

class HorizontalLoopLayout : public LoopLayout {
 public:
  HorizontalLoopLayout(engine::RectTransform* prototype, engine::RectTransform* viewport,
                       engine::RectTransform* content, ILoopScrollDataSource* source, bool isGrid, int gridLines)
      : LoopLayout(0, prototype, viewport, content, source, isGrid, gridLines), grid_(isGrid) {}

 protected:
  engine::Vector2 ContentAnchor() const override { return grid_ ? engine::Vector2{0, 1} : engine::Vector2{0, 0.5f}; }
  engine::Vector2 PrototypeAnchor() const override { return ContentAnchor(); }

 private:
  bool grid_;
};

class VerticalLoopLayout : public LoopLayout {
 public:
  VerticalLoopLayout(engine::RectTransform* prototype, engine::RectTransform* viewport,
                     engine::RectTransform* content, ILoopScrollDataSource* source, bool isGrid, int gridLines)
      : LoopLayout(1, prototype, viewport, content, source, isGrid, gridLines), grid_(isGrid) {}

 protected:
  engine::Vector2 ContentAnchor() const override { return {0.5f, 1}; }
  engine::Vector2 PrototypeAnchor() const override { return grid_ ? engine::Vector2{0, 1} : engine::Vector2{0.5f, 1}; }
  bool WaitsForDataSource() const override { return true; }

 private:
  bool grid_;
};

}  // namespace game
