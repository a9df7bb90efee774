#pragma once
// The level's quest director: at each level start it builds that level's quests from the settings,
// relays every quest state change to its listeners (the quest journal), publishes the required-quest
// state (GameplayEventHub::RequiredQuestsState: 3 pending, 0 done) and reports a failed required
// quest as a lost level. Quest state lives in memory only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/QuestJournalService.h"
#include "core/Singleton.h"
#include "engine/core/Ref.h"
#include "story/QuestBase.h"
#include "story/QuestsOnLevelsSettings.h"

namespace engine {
class Archive;
}

namespace game {

class QuestDirector : public Singleton<QuestDirector, QuestJournalService>, public QuestJournalService {
 public:
  static constexpr std::string_view kSingletonPrefab = "JournalQuestsManager";
  static constexpr int kRequiredPending = 3;
  static constexpr int kRequiredDone = 0;
  // Makes the quest of a full class name, null when there is none.
  using QuestFactory = std::function<std::unique_ptr<IQuest>(const std::string& className)>;

  // Builds the current level's quests (the previous level's are disposed first).
  using IGameService::Initialize;
  void Initialize(const ServiceArgs& args) override;

  engine::Event<const QuestStateStruct&>& QuestStateChanged() override { return questStateChanged_; }
  // The settings' master switch; false without settings.
  bool IsEnabled() override;
  // True once the current level's build went through; false while quests are off.
  bool IsBuilt() override { return isBuilt_; }
  int RequiredState() override { return requiredState_; }

  void BuildLevelQuests();
  void DisposeQuests();

  const QuestsOnLevelsSettings* settings() const { return settings_.get(); }
  void set_settings(QuestsOnLevelsSettings* settings) { settings_ = settings; }
  // Replaces the registry of quest classes (null: the registry again).
  void set_questFactory(QuestFactory factory) { questFactory_ = std::move(factory); }
  const std::vector<std::unique_ptr<IQuest>>& quests() const { return quests_; }

  void Serialize(engine::Archive& a) override;
  void OnDestroy() override;

 private:
  // False when the build stopped at an authoring fault.
  bool FindLevelEntry();
  bool CreateQuests(const std::vector<const ILevelQuestItem*>& items, int level);
  void OnQuestStateChanged(const QuestStateStruct& s);
  void CheckRequiredDone();
  bool AnyRequiredPending() const;

  engine::Event<const QuestStateStruct&> questStateChanged_;
  engine::Ref<QuestsOnLevelsSettings> settings_;
  QuestFactory questFactory_;
  std::vector<std::unique_ptr<IQuest>> quests_;
  bool isBuilt_ = false;
  int requiredState_ = kRequiredDone;
  bool warnedNoSettings_ = false;
};

}  // namespace game
