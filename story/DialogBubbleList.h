#pragma once
// The bubble list of the first level's conversation: expanded and detached to the scene root at the
// start, hidden at the end through its animator's two triggers.
#include "engine/animation/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game {

class DialogBubbleList : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<DialogBubbleList>& t) {
    t.Method("Expand", &DialogBubbleList::Expand);
    t.Method("AttachHome", &DialogBubbleList::AttachHome);
  }

  void Show();
  void Hide();
  // Both axes of the list's rect to the largest finite float.
  void Expand();
  // Back under its home parent, keeping its world position, as the first child.
  void AttachHome();

  void Serialize(engine::Archive& a) override;

  const int showTrigger;
  const int hideTrigger;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Transform> homeParent;
  engine::Ref<engine::RectTransform> rect;

  DialogBubbleList();

 private:
  void Detach();
  void Fire(int trigger);
};

}  // namespace game
