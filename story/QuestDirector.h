#pragma once
// The level's quest director as the level manager and the journal reach it. No level has quests yet:
// initialising builds the current level's (empty) quest list, so nothing is required of the player.
#include <string_view>

#include "core/QuestJournalService.h"
#include "core/Singleton.h"

namespace game {

class QuestDirector : public Singleton<QuestDirector, QuestJournalService>, public QuestJournalService {
 public:
  static constexpr std::string_view kSingletonPrefab = "JournalQuestsManager";

  using IGameService::Initialize;
  void Initialize(const ServiceArgs& args) override;
  engine::Event<const QuestStateStruct&>& QuestStateChanged() override { return questStateChanged_; }
  bool IsEnabled() override { return built_; }
  bool IsBuilt() override { return built_; }
  int RequiredState() override { return 0; }
  int builtLevel() const { return builtLevel_; }

 private:
  engine::Event<const QuestStateStruct&> questStateChanged_;
  bool built_ = false;
  int builtLevel_ = 0;
};

}  // namespace game
