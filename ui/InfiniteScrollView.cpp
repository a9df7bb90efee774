/*
 * Turns movement of the scroll content into calls on a layout and carries the layout's corrections
 * back into the drag. Each change is measured from lastContentPosition_, and the offset that
 * OnScroll returns moves the drag origin. The listener is removed before the layout is replaced or
 * given another source, and returns only when the setup coroutine runs its callback.
 */
#include "ui/InfiniteScrollView.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void InfiniteScrollView::Start() {
  set_horizontal(false);
  set_vertical(true);
  if (initializeOnStart_) Initialize();
}

void InfiniteScrollView::Initialize(ILoopScrollDataSource* source) {
  dataSource_ = source;
  Initialize();
}

// Id 0 stands for no listener, so repeated calls do nothing.
void InfiniteScrollView::StopListening() {
  if (listenerId_ != 0) onValueChanged().RemoveListener(listenerId_);
  listenerId_ = 0;
}

void InfiniteScrollView::StartSetup() {
  // A setup still running belongs to the pool being replaced.
  if (setup_) StopCoroutine(setup_);
  setup_ = StartCoroutine(layout_->Setup([this] {
    StopListening();
    listenerId_ = onValueChanged().AddListener([this](engine::Vector2 v) { OnValueChanged(v); });
  }));
}

void InfiniteScrollView::Initialize() {
  StopListening();
  // The running coroutine came from the old layout_, which is destroyed further down, so it has to
  // stop first.
  if (setup_) StopCoroutine(setup_);
  engine::RectTransform* view = viewport();
  engine::RectTransform* c = content();
  if (orientation_ != 0 && orientation_ != 1) {
    engine::Debug::LogError("InfiniteScrollView: orientation " + std::to_string(orientation_) +
                            " is neither 0 (vertical) nor 1 (horizontal); no list is built");
    layout_.reset();
    return;
  }
  if (!view || !c || !prototype_) {
    engine::Debug::LogError("InfiniteScrollView: the viewport, content or prototype is missing; no list is built");
    layout_.reset();
    return;
  }
  const int lines = gridLines_ < 2 ? 2 : gridLines_;
  if (orientation_ == 0) layout_ = std::make_unique<VerticalLoopLayout>(prototype_.get(), view, c, dataSource_, isGrid_, lines);
  else layout_ = std::make_unique<HorizontalLoopLayout>(prototype_.get(), view, c, dataSource_, isGrid_, lines);
  set_horizontal(orientation_ == 1);
  set_vertical(orientation_ == 0);
  // Baseline for the first delta; an outdated one would make the first change count as a long
  // scroll.
  lastContentPosition_ = c->anchoredPosition();
  StartSetup();
}

void InfiniteScrollView::Reload(ILoopScrollDataSource* source) {
  if (!layout_) return;
  StopMovement();
  StopListening();
  layout_->set_dataSource(source);
  StartSetup();
  if (engine::RectTransform* c = content()) lastContentPosition_ = c->anchoredPosition();
}

void InfiniteScrollView::OnValueChanged(engine::Vector2) {
  engine::RectTransform* c = content();
  if (!layout_ || !c) return;
  // Content going from y 100 to 130 passes a delta of 30. The position is read again afterwards
  // because recycling may have moved the content, and that shift must not count as scrolling next
  // time.
  const engine::Vector2 offset = layout_->OnScroll(c->anchoredPosition() - lastContentPosition_);
  set_dragStartPosition(dragStartPosition() + offset);
  lastContentPosition_ = c->anchoredPosition();
}

void InfiniteScrollView::Serialize(engine::Archive& a) {
  ScrollRect::Serialize(a);
  a("isGrid", isGrid_);
  a("prototype", prototype_);
  a("initializeOnStart", initializeOnStart_);
  a("orientation", orientation_);
  a("gridLines", gridLines_);
  if (a.reading() && gridLines_ < 2) gridLines_ = 2;
}

}  // namespace game
