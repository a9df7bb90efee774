// The narration services the level manager brings up: the quest director, messages, text lines and
// once-only hints.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameServices.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "core/MainThreadDispatcher.h"
#include "engine/testing/TestWorld.h"
#include "story/InGameMessagesManager.h"
#include "story/OneTimeHints.h"
#include "story/QuestDirector.h"
#include "story/StoryTypes.h"
#include "story/TextLibraryHub.h"
#include "ui/InGameMessageArgs.h"

namespace game {
namespace {

// Runs the narration services inside a test world and checks them through what they leave behind:
// opened panels, log entries, shown lines and saved flags. The panel opener installed by the
// fixture captures nothing, so it reaches the running test's list through this pointer, which is
// set before the opener goes in.
std::vector<std::pair<int, std::any>>* g_panels = nullptr;

class StoryServicesTest : public ::testing::Test {
 protected:
  StoryServicesTest() {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterStoryTypes();
    g_panels = &panels_;
    GameServices::SetPanelOpener([](int id, std::any payload) { g_panels->emplace_back(id, std::move(payload)); });
  }
  // The opener is removed before the pointer is cleared and before the members go. Members are
  // destroyed in reverse order, panels_ ahead of world_, so a panel opened during the world's
  // teardown would otherwise land in a dead list.
  ~StoryServicesTest() override {
    GameServices::SetPanelOpener(nullptr);
    g_panels = nullptr;
  }
  engine::test::TestWorld world_;
  std::vector<std::pair<int, std::any>> panels_;
};

TEST_F(StoryServicesTest, ServicesAreInstalledByIdAndComeFromTheirPrefabNames) {
  EXPECT_EQ(QuestDirector::PrefabName(), "JournalQuestsManager");
  EXPECT_EQ(InGameMessagesManager::PrefabName(), "InGameMessagesManager");
  EXPECT_EQ(TextLibraryHub::PrefabName(), "EventsMonitorManager");
  for (GameServiceId id : {GameServiceId::QuestJournal, GameServiceId::InGameMessages, GameServiceId::EventsMonitor,
                           GameServiceId::OneTimeHints}) {
    EXPECT_NE(GameServices::Get(id), nullptr) << GameServices::Name(id);
  }
  auto* quests = dynamic_cast<QuestDirector*>(GameServices::Get(GameServiceId::QuestJournal));
  ASSERT_NE(quests, nullptr);
  // Fetching the director does not build it; only Initialize does, so code that needs built quests
  // must call it first.
  EXPECT_FALSE(quests->IsBuilt());
  quests->Initialize();
  EXPECT_TRUE(quests->IsBuilt());
  EXPECT_EQ(quests->RequiredState(), 0);
}

TEST_F(StoryServicesTest, AMessageManagerWithoutItsTableStaysUninitialisedAndSaysNothing) {
  auto* go = engine::GameObject::Create("Messages");
  auto* messages = go->AddComponent<InGameMessagesManager>();
  messages->Initialize();
  messages->Say(12, {"3"});
  // A second of world time lets a delayed message appear, so the empty panel list means the
  // message was dropped and not merely late.
  world_.Seconds(1.f);
  EXPECT_FALSE(messages->initialised());
  EXPECT_TRUE(panels_.empty());
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "no message settings"));
}

// Id 1 occurs twice and the earlier entry is kept, so Show(1) gives "All clear". Show(0, "4")
// fills {0} to give "Level up to 4!", and Show(9) finds no entry and adds no line.
TEST_F(StoryServicesTest, KeyedLinesFirstEntryWinsAndAreFormattedWithTheirArgument) {
  world_.UseTempAssets();
  world_.WriteAsset("text/Progress.asset", R"({"type": "ProgressEventsMonitorSettings", "fields": {"Entries": [
    {"Id": 0, "Key": "Level up to {0}!"}, {"Id": 1, "Key": "All clear"}, {"Id": 1, "Key": "ignored"}]}})");
  world_.LoadScene(R"({"objects": [{"id": 1, "name": "Hub", "components": [{"type": "TextLibraryHub",
      "fields": {"ProgressTables": [{"asset": "text/Progress.asset"}]}}]}]})");
  auto* hub = engine::GameObject::Find("Hub")->GetComponent<TextLibraryHub>();
  std::vector<std::string> lines;
  hub->LineShown().Add([&](const std::string& t) { lines.push_back(t); });
  EXPECT_EQ(hub->Get<ProgressTextLibrary>(), nullptr);  // built by the first initialisation
  hub->Initialize();
  hub->Initialize();
  auto* progress = hub->Get<ProgressTextLibrary>();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(hub->GetLibrary(std::type_index(typeid(TextLibrary))), nullptr);  // a kind never registered
  progress->Show(1);
  progress->Show(0, "4");
  progress->Show(9);
  EXPECT_EQ(lines, (std::vector<std::string>{"All clear", "Level up to 4!"}));
}

TEST_F(StoryServicesTest, EachHintShowsOncePerSave) {
  MainThreadDispatcher::EnsureCreated();
  auto* hints = OneTimeHints::Instance();
  hints->ShowOnce({5});
  world_.Frames(1);  // the flag write is queued
  hints->ShowOnce({5});
  hints->ShowOnce({12});
  hints->ShowOnce({11});
  // Four requests open two panels: the repeated 5 is stopped by its saved flag and 11 is rejected
  // with an error. The assertion is fatal because the lines below index the list.
  ASSERT_EQ(panels_.size(), 2u);
  EXPECT_EQ(panels_[0].first, 17);
  EXPECT_EQ(std::any_cast<OneTimeHint>(panels_[0].second).Kind, 5);
  EXPECT_EQ(std::any_cast<OneTimeHint>(panels_[1].second).Kind, 12);
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "unknown hint kind 11"));
  // A missing flag reads as an empty string here, so it fails the comparison instead of
  // dereferencing an empty optional.
  EXPECT_EQ(PrefsStore::Instance()->GetString(SaveKey::TutorialHint5).value_or(""), "1");
}

}  // namespace
}  // namespace game
