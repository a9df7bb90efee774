#pragma once
// One glyph button of the decoding board: shows its cell's sprite in one of two orientations,
// animates in and out (on unscaled time: the world is paused while the board is up), colours itself
// by the result of a pick and reports the picked glyph.
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Selectable.h"
#include "match3/Match3Glyph.h"

namespace engine {
class Animator;
class Archive;
class Button;
class Image;
class Sprite;
}

namespace game {

class Match3SelectionSounds;

class Match3GlyphView : public engine::MonoBehaviour {
 public:
  static constexpr int kOrientations = 2;

  engine::Event<Match3Glyph&>& Selected() { return selected_; }

  // Plays the appear or disappear state of the current orientation; nothing for a Locked glyph.
  void Animate(bool appear);
  bool IsAnimating() const;
  // The button's click: picks the glyph when it is active, not Locked and done appearing.
  void OnClick();
  void SetSprite(engine::Sprite* sprite);
  // The idle colours and automatic navigation.
  void ResetLook();
  // Replaces the block's normal colour and, when given, its selected colour; writes the block only
  // when it changes.
  void SetColors(const engine::Color& normal, std::optional<engine::Color> selected);
  void FocusIfDefault();
  void TakeFocus();
  void PlayHoverSound();
  void PlayPickSound();
  void DisableNavigationIfLocked();
  void DisableNavigation();
  void Activate() { active_ = true; }
  void Deactivate() { active_ = false; }

  bool active() const { return active_; }
  int rotation() const { return rotation_; }
  void set_rotation(int r) { rotation_ = r; }
  Match3Glyph* glyph() const { return glyph_; }
  void set_glyph(Match3Glyph* g) { glyph_ = g; }
  float animationDuration() const { return animationDuration_; }
  engine::Button* button() const;
  engine::Image* image() const;
  // How often the colour block was written.
  int colorWrites() const { return colorWrites_; }
  // The state the last Animate played (empty before any).
  const std::string& lastState() const { return lastState_; }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyNavigation();
  // animationDuration: both halves of the first clip at the animator's speed parameter.
  void MeasureAnimation();

  engine::Event<Match3Glyph&> selected_;
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<Match3SelectionSounds> sounds_;
  Match3Glyph* glyph_ = nullptr;
  float animationStart_ = -std::numeric_limits<float>::infinity();
  float animationDuration_ = 0.f;
  engine::Navigation navigation_;
  int rotation_ = 0;
  bool active_ = true;
  // Appear and disappear states of orientation 0, then of orientation 1, and the speed parameter.
  std::string states_[4] = {"Appear0", "Disappear0", "Appear1", "Disappear1"};
  std::string speedParameter_ = "GlyphSpeed";
  int clickListener_ = 0;
  int colorWrites_ = 0;
  bool measured_ = false;
  std::string lastState_;
};

}  // namespace game
