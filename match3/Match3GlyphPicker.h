#pragma once
// Chooses the sprites of the board: the target's sprite for a round, a pool of other sprites (at
// most poolSize of them, shuffled) for the remaining cells and the decoy's sprite from that pool.
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

class Match3GlyphPicker {
 public:
  static constexpr int kDefaultPoolSize = 25;

  explicit Match3GlyphPicker(std::vector<engine::Sprite*> sprites, int poolSize = kDefaultPoolSize);

  // A random target sprite; the pool becomes the other sprites (the first match removed), cut to
  // poolSize and shuffled. Null without sprites.
  engine::Sprite* NewRound();
  engine::Sprite* TargetSprite() const { return targetSprite_; }
  // A random pool sprite, drawn anew on every call; null with an empty pool.
  engine::Sprite* RandomOtherSprite() const;
  // Draws the decoy's sprite from the pool (null with an empty pool).
  engine::Sprite* NewSecond();
  engine::Sprite* SecondSprite() const { return secondSprite_; }
  void SetPoolSize(int size) { poolSize_ = size; }

  const std::vector<engine::Sprite*>& pool() const { return pool_; }

 private:
  int poolSize_;
  std::vector<engine::Sprite*> pool_;
  std::vector<engine::Sprite*> sprites_;
  engine::Sprite* targetSprite_ = nullptr;
  engine::Sprite* secondSprite_ = nullptr;
};

}  // namespace game
