/*
 * Appear stores the callback and shows the panel, and PlayHide calls that callback without waiting
 * for the hide clip to end.
 */
#include "story/DialogAvatarAnim.h"

#include "core/PlatformContext.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

void DialogAvatarAnim::Serialize(engine::Archive& a) { a("animation", animation_); }

void DialogAvatarAnim::PlayClip(std::string_view name) {
  engine::Animation* anim = animation_.get();
  // A missing animation or clip is skipped, and the caller's remaining steps still run.
  if (anim && anim->GetClip(name)) anim->Play(name);
}

bool DialogAvatarAnim::Portrait() const {
  // The cast gives both branches the same interface type.
  return (platform_ ? *platform_ : static_cast<const IPlatformContext&>(PlatformContext::Instance())).IsPortrait();
}

void DialogAvatarAnim::Appear(Done onDone) {
  onDone_ = std::move(onDone);
  gameObject()->SetActive(true);
  PlayClip(kShowClip);
  OnAppeared();
}

void DialogAvatarAnim::Disappear() {
  OnDisappearing();
  gameObject()->SetActive(false);
}

void DialogAvatarAnim::PlayHide() {
  PlayClip(kHideClip);
  if (onDone_) {
    const Done done = onDone_;  // the callback may give the panel a new one
    done();
  }
}

}  // namespace game
