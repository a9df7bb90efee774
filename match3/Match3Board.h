#pragma once
// The visible decoding board: one glyph view per cell of the 4 by 6 grid, the rules over the same
// cells, and the operations the decoding game calls (new target, reshuffle, hiding, navigation).
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "match3/IMatch3Checker.h"
#include "match3/Match3GlyphGrid.h"
#include "match3/Match3GlyphPicker.h"
#include "match3/Match3Rules.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}

namespace game {

class Match3GlyphView;

struct Match3BoardConfig {
  engine::Ref<engine::GameObject> root;
  engine::Ref<Match3GlyphView> glyphPrefab;
  std::vector<engine::Sprite*> spriteList;

  // A copy of the sprite list.
  std::vector<engine::Sprite*> sprites() const { return spriteList; }
};

class Match3Board {
 public:
  // Builds one view per cell, row by row, under the config's root. The picker and the checker
  // must outlive the board.
  Match3Board(const Match3BoardConfig& config, Match3GlyphPicker& picker, IMatch3Checker& checker);
  ~Match3Board();
  Match3Board(const Match3Board&) = delete;
  Match3Board& operator=(const Match3Board&) = delete;

  void ResetGrid() { grid_.ResetAll(); }
  // A new target (and maybe a decoy): the checker gets it, the free cells are repainted and appear.
  void ShowNewTarget();
  // After a rotation: the groups that complete the target go to the checker; the cells that are
  // not Locked are repainted.
  void Reshuffle();
  void HideGlyphs();
  void DeactivateGlyphs();
  void DisableNavigation();
  float AnimationTime() const { return animationTime_; }
  void SetPoolSize(int size) { picker_.SetPoolSize(size); }
  void SetSecondGroupChance(float chance) { rules_.SetSecondGroupChance(chance); }

  Match3GlyphGrid& grid() { return grid_; }
  Match3Rules& rules() { return rules_; }
  // Row-major; null where a view is gone.
  Match3GlyphView* view(int row, int column) const;
  int viewCount() const { return static_cast<int>(views_.size()); }

 private:
  void BuildViews();
  void OnGlyphSelected(Match3Glyph& glyph) { checker_.Select(glyph); }
  void ApplySprite(Match3GlyphView& view);
  static void RandomRotation(Match3GlyphView& view);

  engine::Ref<Match3GlyphView> glyphPrefab_;
  engine::Transform* parent_ = nullptr;
  std::vector<engine::Ref<Match3GlyphView>> views_;
  std::vector<int> selectedHandlers_;
  Match3GlyphPicker& picker_;
  Match3GlyphGrid grid_;
  Match3Rules rules_;
  IMatch3Checker& checker_;
  float animationTime_ = 0.f;
};

}  // namespace game
