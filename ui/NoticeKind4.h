#pragma once
// The fire extinguisher's notice: once the inventory took it, the pickup is told, the interaction
// line 5 is narrated, the pickup sound plays on its own object (which then goes) and hint 5 is asked.
#include "engine/core/Ref.h"
#include "ui/NoticeBase.h"

namespace game {

class ExtinguisherPickupSounds;
class IPickupFeedback;

class NoticeKind4 : public NoticeBase {
 public:
  static constexpr int kNarrationLine = 5, kHint = 5;

  NoticeKind4(engine::GameObject* noticeObject, engine::TMP_Text* label)
      : NoticeBase(ItemKind::FireExtinguisher, 1, noticeObject, label) {}

  engine::Task<bool> CollectAsync() override;
  // The narration step alone: line, sound, hint.
  void Narrate();

  void set_feedback(IPickupFeedback* feedback, engine::Component* asComponent) {
    feedback_ = feedback;
    feedbackOwner_ = asComponent;
  }
  void set_sounds(ExtinguisherPickupSounds* sounds);

 private:
  IPickupFeedback* feedback_ = nullptr;  // valid while feedbackOwner_ lives
  engine::Ref<engine::Component> feedbackOwner_;
  engine::Ref<ExtinguisherPickupSounds> sounds_;
};

}  // namespace game
