#pragma once
// A scroll view that shows a list of any length through a small fixed pool of items (see LoopLayout).
// Its owner gives the rows through ILoopScrollDataSource; the source must outlive the list (it is
// usually the screen the list sits on).
//
// Start makes the list vertical-scrolling and, with initializeOnStart, initialises it. Initialize
// makes a layout for `orientation` (0 top to bottom, 1 left to right; anything else is a logged error
// and builds nothing) and builds the pool over the following frame; the scroll listener is attached
// once the pool is ready. Reload stops any movement or drag and rebuilds the pool from row 0 with the
// content back at (0, 0). While the content moves, recycled items shift the content back and the drag
// origin by the same distance, so a drag goes on smoothly.
#include <memory>

#include "engine/core/Coroutine.h"
#include "engine/ui/ScrollRect.h"
#include "ui/ILoopScrollDataSource.h"
#include "ui/LoopLayout.h"

namespace game {

class InfiniteScrollView : public engine::ScrollRect {
 public:
  ILoopScrollDataSource* dataSource() const { return dataSource_; }
  void set_dataSource(ILoopScrollDataSource* source) { dataSource_ = source; }
  bool isGrid() const { return isGrid_; }
  void set_isGrid(bool v) { isGrid_ = v; }
  engine::RectTransform* prototype() const { return prototype_.get(); }
  void set_prototype(engine::RectTransform* rt) { prototype_ = rt; }
  bool initializeOnStart() const { return initializeOnStart_; }
  void set_initializeOnStart(bool v) { initializeOnStart_ = v; }
  int orientation() const { return orientation_; }
  void set_orientation(int v) { orientation_ = v; }
  int GridLines() const { return gridLines_; }
  // Stores at least 2.
  void set_GridLines(int v) { gridLines_ = v < 2 ? 2 : v; }

  // Null before Initialize (and after an Initialize that built nothing).
  LoopLayout* layout() const { return layout_.get(); }
  bool listening() const { return listenerId_ != 0; }

  void Initialize();
  void Initialize(ILoopScrollDataSource* source);
  void Reload() { Reload(dataSource_); }
  void Reload(ILoopScrollDataSource* source);

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  void OnValueChanged(engine::Vector2 value);
  void StartSetup();
  void StopListening();

  ILoopScrollDataSource* dataSource_ = nullptr;
  bool isGrid_ = false;
  engine::Ref<engine::RectTransform> prototype_;
  bool initializeOnStart_ = true;
  int orientation_ = 0;
  int gridLines_ = 2;
  std::unique_ptr<LoopLayout> layout_;
  engine::Vector2 lastContentPosition_{0, 0};
  int listenerId_ = 0;
  engine::Coroutine setup_;
};

}  // namespace game
