/*
 * Refreshes a journal row from a quest state. Set starts a task that waits for the translated
 * text, and Apply then changes text, animation, marker and visibility together, so a new state is
 * not shown beside the old name. Text, marker and animator are optional; an unset one is skipped.
 */
#include "story/QuestJournalEntry.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

void QuestJournalEntry::Set(const QuestStateStruct& s) { engine::Forget(UpdateAsync(engine::Ref<QuestJournalEntry>(this), s)); }

// Both parameters are taken by value because the task can outlive the call to Set; the Ref reads
// as null once the row is gone.
engine::Task<> QuestJournalEntry::UpdateAsync(engine::Ref<QuestJournalEntry> self, QuestStateStruct s) {
  const std::string text = co_await s.GetTextAsync();
  if (QuestJournalEntry* entry = self.get()) entry->Apply(text, s);
}

void QuestJournalEntry::Apply(const std::string& text, const QuestStateStruct& s) {
  if (engine::TMP_Text* t = text_.get()) t->set_text(text);
  if (s.State == static_cast<int>(QuestState::Completed)) PlayTrigger(kPlayCompleted);
  else if (s.State == static_cast<int>(QuestState::Failed)) PlayTrigger(kPlayFailed);
  if (engine::GameObject* marker = requiredMarker_.get())
    marker->SetActive(s.IsRequired && s.State != static_cast<int>(QuestState::Completed));
  gameObject()->SetActive(s.State != static_cast<int>(QuestState::Hidden));
}

void QuestJournalEntry::PlayTrigger(int kind) {
  engine::Animator* a = animator_.get();
  if (!a) return;
  if (kind == kPlayCompleted) a->SetTrigger(completedTrigger_);
  else if (kind == kPlayFailed) a->SetTrigger(failedTrigger_);
}

void QuestJournalEntry::Serialize(engine::Archive& a) {
  a("text", text_);
  a("requiredMarker", requiredMarker_);
  a("animator", animator_);
}

}  // namespace game
