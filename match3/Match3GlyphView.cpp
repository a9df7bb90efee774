/*
 * Drives one button of the board from its glyph's flags: it plays the appear and disappear states,
 * turns a click into a pick and recolours the button. Animate records a start time, and both
 * IsAnimating and OnClick compare the clock with it, so input is refused until the animation time
 * has run out. A pick locks the glyph first, then gives sound and colour, and finally raises the
 * selection event. The view only points to its glyph, which must outlive it or be replaced through
 * set_glyph.
 */
#include "match3/Match3GlyphView.h"

#include "audio_fx/Match3SelectionSounds.h"
#include "core/PlatformContext.h"
#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "input_camera/InputActionsHolder.h"
#include "match3/Match3Palette.h"

namespace game {

engine::Button* Match3GlyphView::button() const { return button_.get(); }
engine::Image* Match3GlyphView::image() const { return image_.get(); }

void Match3GlyphView::Serialize(engine::Archive& a) {
  a("image", image_);
  a("button", button_);
  a("animator", animator_);
  a("sounds", sounds_);
  a("appear0", states_[0]);
  a("disappear0", states_[1]);
  a("appear1", states_[2]);
  a("disappear1", states_[3]);
  a("speedParameter", speedParameter_);
}

// References already set by serialization are kept; components on the same object only fill the
// gaps. The listener captures this, which is why OnDestroy has to remove it.
void Match3GlyphView::Awake() {
  engine::GameObject* go = gameObject();
  if (!image_) image_ = go->GetComponent<engine::Image>();
  if (!button_) button_ = go->GetComponent<engine::Button>();
  if (!animator_) animator_ = go->GetComponent<engine::Animator>();
  if (!sounds_) sounds_ = go->GetComponent<Match3SelectionSounds>();
  if (engine::Button* b = button_.get()) clickListener_ = b->onClick().AddListener([this] { OnClick(); });
  if (engine::Animator* animator = animator_.get()) animator->set_updateMode(engine::AnimatorUpdateMode::UnscaledTime);
}

void Match3GlyphView::Start() { MeasureAnimation(); }

void Match3GlyphView::MeasureAnimation() {
  measured_ = true;
  engine::Animator* animator = animator_.get();
  engine::AnimatorController* controller = animator ? animator->runtimeAnimatorController() : nullptr;
  engine::AnimationClip* clip = controller ? controller->clip(0) : nullptr;
  if (!clip) {
    animationDuration_ = 0.f;
    return;
  }
  float speed = animator->GetFloat(speedParameter_);
  // Written as a negation so that NaN is caught along with zero and negative speeds, none of which
  // may reach the division below.
  if (!(speed > 0.f)) {
    engine::Debug::LogWarning("Match3GlyphView '" + name() + "': speed parameter '" + speedParameter_ +
                              "' is not positive; the clip's own speed is used");
    speed = 1.f;
  }
  // A clip of 0.5 seconds at speed 2 gives 2 * 0.5 / 2 = 0.5 seconds.
  animationDuration_ = 2.f * clip->length() / speed;
}

void Match3GlyphView::OnDestroy() {
  if (engine::Button* b = button_.get(); b && clickListener_) b->onClick().RemoveListener(clickListener_);
  clickListener_ = 0;
}

// A locked glyph keeps the look its pick gave it, and its start time stays untouched too. A
// rotation outside 0 and 1 is refused because it would index past states_.
void Match3GlyphView::Animate(bool appear) {
  if (glyph_ && glyph_->IsLocked()) return;
  if (rotation_ < 0 || rotation_ >= kOrientations) return;
  if (!measured_) MeasureAnimation();  // asked before its first frame
  // Orientation 1 disappearing reads index 1 * 2 + 1 = 3, the last entry.
  const std::string& state = states_[rotation_ * 2 + (appear ? 0 : 1)];
  if (engine::Animator* animator = animator_.get()) animator->Play(state, -1, engine::Animator::kKeepTime);
  lastState_ = state;
  animationStart_ = engine::Time::unscaledTime();
}

// The end instant still counts as animating, matching the strict comparison in OnClick. Before the
// first Animate the start is minus infinity, so this is false and clicks are accepted.
bool Match3GlyphView::IsAnimating() const {
  return animationStart_ + animationDuration_ >= engine::Time::unscaledTime();
}

void Match3GlyphView::OnClick() {
  if (!active_ || !glyph_ || glyph_->IsLocked()) return;
  if (!(engine::Time::unscaledTime() > animationStart_ + animationDuration_)) return;
  // Locking before the sound and the event means that a second click, or a reshuffle started by a
  // listener, already finds this glyph taken.
  glyph_->Lock();
  PlayPickSound();
  engine::Color color = Match3Palette::RightPick;
  if (!glyph_->IsInTarget()) {
    color = Match3Palette::WrongPick;
    glyph_->SetFree(false);
  }
  // Both colours are set so that the result shows whether or not the button keeps the focus.
  SetColors(color, color);
  // Raised last, so listeners see the final flags: Locked, and for a wrong pick no longer Free.
  selected_.Invoke(*glyph_);
}

void Match3GlyphView::SetSprite(engine::Sprite* sprite) {
  if (engine::Image* image = image_.get()) image->set_sprite(sprite);
  ResetLook();
}

void Match3GlyphView::ResetLook() {
  SetColors(Match3Palette::IdleNormal, Match3Palette::IdleSelected);
  navigation_ = engine::Navigation{};
  navigation_.mode = engine::Navigation::Mode::Automatic;
  ApplyNavigation();
}

// The selected colour is left alone when none is given. An unchanged block returns early, which
// also keeps colorWrites_ a count of real writes.
void Match3GlyphView::SetColors(const engine::Color& normal, std::optional<engine::Color> selected) {
  engine::Button* b = button_.get();
  if (!b) return;
  engine::ColorBlock block = b->colors();
  block.normalColor = normal;
  if (selected) block.selectedColor = *selected;
  if (block == b->colors()) return;
  b->set_colors(block);
  ++colorWrites_;
}

void Match3GlyphView::FocusIfDefault() {
  if (PlatformContext::Instance().IsPortrait()) return;
  if (glyph_ && glyph_->IsDefaultFocus())
    if (engine::Button* b = button_.get()) b->Select();
}

void Match3GlyphView::TakeFocus() {
  if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(gameObject());
}

void Match3GlyphView::PlayHoverSound() {
  if (Match3SelectionSounds* s = sounds_.get()) s->PlaySelected();
}

void Match3GlyphView::PlayPickSound() {
  Match3SelectionSounds* s = sounds_.get();
  if (!s) return;
  if (glyph_ && glyph_->IsInTarget())
    s->PlaySuccess();
  else
    s->PlayFailed();
}

void Match3GlyphView::DisableNavigationIfLocked() {
  if (glyph_ && glyph_->IsLocked()) DisableNavigation();
}

void Match3GlyphView::DisableNavigation() {
  navigation_.mode = engine::Navigation::Mode::None;
  ApplyNavigation();
}

void Match3GlyphView::ApplyNavigation() {
  if (engine::Button* b = button_.get()) b->set_navigation(navigation_);
}

}  // namespace game
