/*
 * Keeps a grid of glyph cells and their views in step. A new target or a reshuffle asks the rules
 * which cells belong to a group, hands the result to the checker, then repaints and turns the
 * cells that are not Locked. A pick travels the other way, from a view's Selected event to the
 * checker. Views are held by references that can become null, so each loop tests them first.
 */
#include "match3/Match3Board.h"

#include "core/MainThreadDispatcher.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "match3/Match3GlyphView.h"

namespace game {

// The rules are built from grid_, so grid_ must stay declared before rules_ in the class.
// BuildViews comes last because it uses the grid and the parent.
Match3Board::Match3Board(const Match3BoardConfig& config, Match3GlyphPicker& picker, IMatch3Checker& checker)
    : glyphPrefab_(config.glyphPrefab.get()),
      parent_(config.root ? config.root->transform() : nullptr),
      picker_(picker),
      grid_(Match3GlyphGrid::kRows, Match3GlyphGrid::kColumns),
      rules_(grid_),
      checker_(checker) {
  BuildViews();
}

// The handlers capture this, and the views can outlive the board, so each one is removed.
// views_[i] and selectedHandlers_[i] belong together.
Match3Board::~Match3Board() {
  for (size_t i = 0; i < views_.size(); ++i)
    if (Match3GlyphView* v = views_[i].get()) v->Selected().Remove(selectedHandlers_[i]);
}

void Match3Board::BuildViews() {
  const Match3GlyphView* prefab = glyphPrefab_.get();
  if (!prefab) {
    engine::Debug::LogError("Match3Board: no glyph prefab; the board has no glyphs");
    return;
  }
  for (int row = 0; row < grid_.rows(); ++row)
    for (int column = 0; column < grid_.columns(); ++column) {
      Match3GlyphView* view = engine::Object::Instantiate(prefab, parent_, false);
      if (!view) continue;
      view->gameObject()->SetActive(true);
      view->transform()->set_localScale({1.f, 1.f, 1.f});
      selectedHandlers_.push_back(view->Selected().Add([this](Match3Glyph& g) { OnGlyphSelected(g); }));
      view->set_glyph(&grid_.at(row, column));
      views_.emplace_back(view);
    }
}

// With 6 columns, row 2 and column 3 give index 15. The column is checked by itself because a too
// large one would land in the next row; a too large row fails the size check.
Match3GlyphView* Match3Board::view(int row, int column) const {
  const int index = row * grid_.columns() + column;
  if (row < 0 || column < 0 || column >= grid_.columns() || index >= static_cast<int>(views_.size())) return nullptr;
  return views_[static_cast<size_t>(index)].get();
}

// The first group wins if a glyph is in both. The view must have a glyph.
void Match3Board::ApplySprite(Match3GlyphView& view) {
  const Match3Glyph& glyph = *view.glyph();
  engine::Sprite* sprite = nullptr;
  if (rules_.IsInFirst(glyph))
    sprite = picker_.TargetSprite();
  else if (rules_.IsInSecond(glyph))
    sprite = picker_.SecondSprite();
  else
    sprite = picker_.RandomOtherSprite();
  view.SetSprite(sprite);
}

void Match3Board::RandomRotation(Match3GlyphView& view) {
  view.set_rotation(engine::Random::Range(0, Match3GlyphView::kOrientations));
  view.Animate(true);
}

void Match3Board::ShowNewTarget() {
  const std::optional<Match3Group> first = rules_.NewTarget();
  picker_.NewSecond();
  checker_.Reset();
  checker_.SetTarget(first ? *first : Match3Group{});
  for (auto& ref : views_) {
    Match3GlyphView* view = ref.get();
    if (!view || !view->glyph() || view->glyph()->IsLocked()) continue;
    ApplySprite(*view);
    RandomRotation(*view);
    view->Activate();
    if (view->glyph()->IsDefaultFocus()) {
      engine::Ref<Match3GlyphView> keep(view);
      // Focus is set later through the dispatcher queue; the reference gives null if the view is
      // destroyed before then.
      MainThreadDispatcher::Enqueue([keep] {
        if (Match3GlyphView* v = keep.get()) v->FocusIfDefault();
      });
    }
  }
  if (!views_.empty())
    if (Match3GlyphView* v = views_.front().get()) animationTime_ = v->animationDuration();
}

void Match3Board::Reshuffle() {
  rules_.NewTarget();
  picker_.NewSecond();
  const std::optional<Match3Groups> groups = rules_.FindTargetGroups();
  checker_.SetTargets(groups);
  if (!groups) return;
  for (auto& ref : views_) {
    Match3GlyphView* view = ref.get();
    if (!view || !view->glyph() || view->glyph()->IsLocked()) continue;
    ApplySprite(*view);
    RandomRotation(*view);
    view->Activate();
  }
}

// Locked cells stay visible here, while DeactivateGlyphs below takes every view.
void Match3Board::HideGlyphs() {
  for (auto& ref : views_) {
    Match3GlyphView* view = ref.get();
    if (!view || (view->glyph() && view->glyph()->IsLocked())) continue;
    view->Deactivate();
    view->Animate(false);
  }
}

void Match3Board::DeactivateGlyphs() {
  for (auto& ref : views_)
    if (Match3GlyphView* view = ref.get()) view->Deactivate();
}

void Match3Board::DisableNavigation() {
  for (auto& ref : views_)
    if (Match3GlyphView* view = ref.get()) view->DisableNavigation();
}

}  // namespace game
