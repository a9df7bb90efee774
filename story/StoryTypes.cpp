/*
 * Makes the story components and assets known to the engine by name, then connects the story
 * singletons to two lookup paths: typed ServiceLocator sources and GameServices entries by id.
 * Both paths are given functions rather than objects, so the code here asks for no instance
 * itself. In between, it supplies the factory through which message zones obtain their healing.
 */
#include "story/StoryTypes.h"

#include "core/GameServices.h"
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "story/DialogAssets.h"
#include "story/DialogBubbleList.h"
#include "story/DialogChoicePanel.h"
#include "story/DialogLineView.h"
#include "story/DialogReplyPanel.h"
#include "story/DialogScreen.h"
#include "story/DialogSoundManager.h"
#include "story/InGameMessagesManager.h"
#include "story/LevelConditionalSwitch.h"
#include "story/OneTimeHints.h"
#include "story/QuestDefinition.h"
#include "story/QuestDirector.h"
#include "story/QuestJournalEntry.h"
#include "story/QuestJournalPanel.h"
#include "story/QuestsOnLevelsSettings.h"
#include "story/TextLibraryHub.h"
#include "story/MessageTriggers.h"
#include "characters/vitals/HealPool.h"
#include <memory>
#include "story/CutsceneVolumeDucker.h"
#include "story/VideoSubtitleScreen.h"

namespace game {

// The strings are the names that asset data uses, as in "type": "QuestsOnLevelsSettings", so
// renaming a class must leave its string alone or existing assets no longer match. The dialog
// panel tests call this once per fixture, so repeated calls in one process have to work.
void RegisterStoryTypes() {
  engine::TypeRegistry::Register<QuestDirector>("QuestDirector");
  engine::TypeRegistry::Register<InGameMessagesManager>("InGameMessagesManager");
  engine::TypeRegistry::Register<TextLibraryHub>("TextLibraryHub");
  engine::TypeRegistry::Register<MessageOnEnterTrigger>("MessageOnEnterTrigger");
  engine::TypeRegistry::Register<MessageZone>("MessageZone");
  engine::TypeRegistry::Register<NoticeKind4Host>("NoticeKind4Host");
  // The healing zones share their points through the team heal pool.
  MessageZone::SetHealPoolFactory([](int first, int second) -> NoticeKind3::HealDistributor {
    // Each factory call makes a separate pool. The returned lambda captures it by shared_ptr, so
    // copies of that lambda draw on the same pool, which lives until the last copy is gone.
    auto pool = std::make_shared<HealPool>(first, second);
    return [pool](const std::vector<engine::Ref<LevelledVitals>>& team) { return pool->Distribute(team); };
  });
  engine::TypeRegistry::Register<OneTimeHints>("OneTimeHints");
  engine::TypeRegistry::Register<VideoSubtitleScreen>("VideoSubtitleScreen");
  engine::TypeRegistry::Register<CutsceneVolumeDucker>("CutsceneVolumeDucker");
  engine::TypeRegistry::Register<DialogsManager>("DialogsManager");
  engine::TypeRegistry::Register<DialogDefinition>("DialogDefinition");
  engine::TypeRegistry::Register<AvatarsDefinition>("AvatarsDefinition");
  engine::TypeRegistry::Register<DialogSoundManager>("DialogSoundManager");
  engine::TypeRegistry::Register<DialogChoicePanel>("DialogChoicePanel");
  engine::TypeRegistry::Register<DialogReplyPanel>("DialogReplyPanel");
  engine::TypeRegistry::Register<DialogLineView>("DialogLineView");
  engine::TypeRegistry::Register<DialogBubbleList>("DialogBubbleList");
  engine::TypeRegistry::Register<DialogScreen>("DialogScreen");
  engine::TypeRegistry::Register<InGameMessagesSettings>("InGameMessagesSettings");
  engine::TypeRegistry::Register<LevelConditionalSwitch>("LevelConditionalSwitch");
  // The Progress, ObjectInteractions and Other settings are empty subclasses of KeyedLineTable and
  // behave alike; the registered name is what tells their assets apart. The base class is not
  // registered here.
  engine::TypeRegistry::Register<ProgressEventsMonitorSettings>("ProgressEventsMonitorSettings");
  engine::TypeRegistry::Register<ObjectInteractionsEventsMonitorSettings>("ObjectInteractionsEventsMonitorSettings");
  engine::TypeRegistry::Register<OtherEventsMonitorSettings>("OtherEventsMonitorSettings");
  engine::TypeRegistry::Register<CombatEventsMonitorSettings>("CombatEventsMonitorSettings");
  engine::TypeRegistry::Register<TeamEventsMonitorSettings>("TeamEventsMonitorSettings");
  engine::TypeRegistry::Register<QuestDefinition>("QuestDefinition");
  engine::TypeRegistry::Register<QuestsOnLevelsSettings>("QuestsOnLevelsSettings");
  engine::TypeRegistry::Register<QuestJournalPanel>("QuestJournalPanel");
  engine::TypeRegistry::Register<QuestJournalEntry>("QuestJournalEntry");

  // Installed at every call.
  ServiceLocator<QuestJournalService>::SetSource(&QuestDirector::Instance);
  ServiceLocator<InGameMessageService>::SetSource(&InGameMessagesManager::Instance);
  ServiceLocator<EventsMonitorHub>::SetSource(&TextLibraryHub::Instance);
  // The cast converts the concrete singleton pointer to its IGameService base, adjusting the
  // address if that base lies at an offset; a null instance stays null.
  GameServices::Install(GameServiceId::QuestJournal, [] { return static_cast<IGameService*>(QuestDirector::Instance()); });
  GameServices::Install(GameServiceId::InGameMessages,
                        [] { return static_cast<IGameService*>(InGameMessagesManager::Instance()); });
  GameServices::Install(GameServiceId::EventsMonitor, [] { return static_cast<IGameService*>(TextLibraryHub::Instance()); });
  // Reached by id only: no ServiceLocator source is set for it above.
  GameServices::Install(GameServiceId::OneTimeHints, [] { return static_cast<IGameService*>(OneTimeHints::Instance()); });
}

}  // namespace game
