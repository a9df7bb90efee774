/*
 * Draws one target sprite per round and keeps the remaining sprites as the pool from which filler
 * and decoy sprites come. NewRound has to run before the other draws, because until then the pool
 * still holds the full list.
 */
#include "match3/Match3GlyphPicker.h"

#include <algorithm>

#include "core/CollectionExtensions.h"
#include "engine/math/Random.h"

namespace game {

Match3GlyphPicker::Match3GlyphPicker(std::vector<engine::Sprite*> sprites, int poolSize)
    : poolSize_(poolSize), pool_(sprites), sprites_(std::move(sprites)) {}

engine::Sprite* Match3GlyphPicker::NewRound() {
  if (sprites_.empty()) {
    targetSprite_ = nullptr;
    pool_.clear();
    return nullptr;
  }
  targetSprite_ = sprites_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites_.size())))];
  pool_ = sprites_;
  // Erases a single occurrence, so a sprite listed twice can still turn up as a filler.
  if (auto it = std::find(pool_.begin(), pool_.end(), targetSprite_); it != pool_.end()) pool_.erase(it);
  // The cut precedes the shuffle: with 30 sprites and a limit of 25, 29 remain and the last 4 in
  // list order are dropped.
  if (poolSize_ >= 0 && pool_.size() > static_cast<size_t>(poolSize_)) pool_.resize(static_cast<size_t>(poolSize_));
  CollectionExtensions::Shuffle(&pool_);
  return targetSprite_;
}

engine::Sprite* Match3GlyphPicker::RandomOtherSprite() const {
  if (pool_.empty()) return nullptr;
  return pool_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool_.size())))];
}

engine::Sprite* Match3GlyphPicker::NewSecond() {
  secondSprite_ = pool_.empty() ? nullptr
                                : pool_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool_.size())))];
  return secondSprite_;
}

}  // namespace game
