/*
 * Fills the quest journal from state events. Awake subscribes to the journal service and hides the
 * panel, the first event shows it, and each event then goes to the row under its translation key.
 * OnDestroy ends the subscription.
 */
#include "story/QuestJournalPanel.h"

#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

void QuestJournalPanel::Awake() {
  QuestJournalService* journal = ServiceLocator<QuestJournalService>::Get();
  if (!journal) {
    engine::Debug::LogError("QuestJournalPanel '" + name() + "': no quest journal service");
  } else {
    journal_ = journal;
    subscription_ = journal->QuestStateChanged().Add([self = engine::Ref<QuestJournalPanel>(this)](const QuestStateStruct& s) {
      if (QuestJournalPanel* panel = self.get()) panel->OnQuestState(s);
    });
  }
  // The subscription is a plain callback, so it still reaches the hidden panel; that is how the
  // first event can show it.
  gameObject()->SetActive(false);
}

void QuestJournalPanel::OnDestroy() {
  if (QuestJournalService* journal = journal_.get()) journal->QuestStateChanged().Remove(subscription_);
  subscription_ = 0;
}

void QuestJournalPanel::OnQuestState(const QuestStateStruct& s) {
  if (!shown_) {
    shown_ = true;
    gameObject()->SetActive(true);
  }
  AddOrUpdate(s);
}

void QuestJournalPanel::AddOrUpdate(const QuestStateStruct& s) {
  auto it = rows_.find(s.TranslateKey);
  // A destroyed row leaves an empty Ref under its key and is built anew; insert_or_assign replaces
  // that stale entry, where a plain insert would keep it.
  if (it == rows_.end() || !it->second) {
    engine::GameObject* prefab = entryPrefab_.get();
    engine::GameObject* row = prefab ? engine::Object::Instantiate(prefab, parent_.get()) : nullptr;
    QuestJournalEntry* entry = row ? row->GetComponent<QuestJournalEntry>() : nullptr;
    // Nothing is stored on failure, so the key's next event tries again.
    if (!entry) {
      engine::Debug::LogError("QuestJournalPanel '" + name() + "': the entry prefab has no QuestJournalEntry");
      return;
    }
    it = rows_.insert_or_assign(s.TranslateKey, engine::Ref<QuestJournalEntry>(entry)).first;
  }
  it->second->Set(s);
}

QuestJournalEntry* QuestJournalPanel::Row(const std::string& key) const {
  const auto it = rows_.find(key);
  return it == rows_.end() ? nullptr : it->second.get();
}

void QuestJournalPanel::Serialize(engine::Archive& a) {
  a("Parent", parent_);
  a("EntryPrefab", entryPrefab_);
}

}  // namespace game
