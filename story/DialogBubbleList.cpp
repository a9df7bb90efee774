/*
 * Showing expands the list, moves it to the scene root and fires the show trigger; hiding detaches
 * it again, in case AttachHome has put it back under its parent, and fires the other trigger.
 */
#include "story/DialogBubbleList.h"

#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "story/DialogAvatarAnim.h"

namespace game {

// The trigger ids are const, so they are hashed here, once, from the clip names the dialog panel
// uses.
DialogBubbleList::DialogBubbleList()
    : showTrigger(engine::Animator::StringToHash(DialogAvatarAnim::kShowClip)),
      hideTrigger(engine::Animator::StringToHash(DialogAvatarAnim::kHideClip)) {}

void DialogBubbleList::Serialize(engine::Archive& a) {
  a("animator", animator);
  a("homeParent", homeParent);
  a("rect", rect);
}

// A null parent means the scene root; true keeps the world position.
void DialogBubbleList::Detach() { transform()->SetParent(nullptr, true); }

void DialogBubbleList::Fire(int trigger) {
  if (engine::Animator* a = animator.get()) a->SetTrigger(trigger);
}

void DialogBubbleList::Show() {
  Expand();
  Detach();
  Fire(showTrigger);
}

void DialogBubbleList::Hide() {
  Detach();
  Fire(hideTrigger);
}

void DialogBubbleList::Expand() {
  engine::RectTransform* r = rect.get();
  // Without a rect the size stays, but Show still detaches and fires.
  if (!r) return;
  constexpr float kLargest = std::numeric_limits<float>::max();
  r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kLargest);
  r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, kLargest);
}

void DialogBubbleList::AttachHome() {
  transform()->SetParent(homeParent.get(), true);
  transform()->SetAsFirstSibling();
}

}  // namespace game
