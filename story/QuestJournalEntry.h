#pragma once
// One row of the quest journal: the quest's translated name, the completed or failed animation and
// the marker of an open required quest. Set returns at once; the row changes when the translation
// arrives (the update that finishes last sets the text) and never after the row is gone.
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/TextMeshPro.h"
#include "story/QuestStateStruct.h"

namespace game {

class QuestJournalEntry : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kCompletedTriggerName = "Completed";
  static constexpr std::string_view kFailedTriggerName = "Failed";
  static constexpr int kPlayCompleted = 1;
  static constexpr int kPlayFailed = 2;

  void Set(const QuestStateStruct& s);
  // Kind 1 plays the completed trigger, 2 the failed one, any other nothing.
  void PlayTrigger(int kind);

  engine::TMP_Text* text() const { return text_.get(); }
  engine::GameObject* requiredMarker() const { return requiredMarker_.get(); }
  engine::Animator* animator() const { return animator_.get(); }
  int completedTrigger() const { return completedTrigger_; }
  int failedTrigger() const { return failedTrigger_; }
  void set_text(engine::TMP_Text* t) { text_ = t; }
  void set_requiredMarker(engine::GameObject* m) { requiredMarker_ = m; }
  void set_animator(engine::Animator* a) { animator_ = a; }

  void Serialize(engine::Archive& a) override;

 private:
  static engine::Task<> UpdateAsync(engine::Ref<QuestJournalEntry> self, QuestStateStruct s);
  void Apply(const std::string& text, const QuestStateStruct& s);

  const int completedTrigger_ = engine::Animator::StringToHash(kCompletedTriggerName);
  const int failedTrigger_ = engine::Animator::StringToHash(kFailedTriggerName);
  engine::Ref<engine::TMP_Text> text_;
  engine::Ref<engine::GameObject> requiredMarker_;
  engine::Ref<engine::Animator> animator_;
};

}  // namespace game
