#pragma once
// The quest journal in the level's HUD: one row per translation key, created in the order of the
// quests' first state changes. It listens to the quest director from its awake (before the level
// manager builds the quests, so it hears every first state) and stays hidden until the first event.
#include <map>
#include <string>

#include "core/QuestJournalService.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "story/QuestJournalEntry.h"

namespace game {

class QuestJournalPanel : public engine::MonoBehaviour {
 public:
  void OnQuestState(const QuestStateStruct& s);
  void AddOrUpdate(const QuestStateStruct& s);

  bool shown() const { return shown_; }
  // The row of that key, null when none was made.
  QuestJournalEntry* Row(const std::string& key) const;
  size_t rowCount() const { return rows_.size(); }
  void set_parent(engine::Transform* t) { parent_ = t; }
  void set_entryPrefab(engine::GameObject* p) { entryPrefab_ = p; }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  bool shown_ = false;
  engine::Ref<engine::Transform> parent_;
  engine::Ref<engine::GameObject> entryPrefab_;
  std::map<std::string, engine::Ref<QuestJournalEntry>> rows_;
  engine::Ref<QuestJournalService> journal_;
  int subscription_ = 0;
};

}  // namespace game
