// The panel manager: panels made from the configuration, opened by id with a payload, the priority
// rule, and the three panels other subsystems open (text notice, in-game message, consent question).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"
#include "ui/ConsentDialog.h"
#include "ui/InGameMessageView.h"
#include "ui/TextNoticePanel.h"
#include "engine/core/RuntimeInitialize.h"
#include "ui/UiPanelBootstrap.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelManager.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

using engine::LogType;

// A notice that may refuse to hide.
class StubbornNotice : public TextNoticePanel {
 public:
  // Tests switch this off to make the panel turn down the manager's request to hide it.
  bool allowHide = true;

 protected:
  bool CanHide() override { return allowHide; }
};

// Writes a small prefab for each panel type into temporary assets and fetches the manager. A test
// describes its panels with Entry, passes the map to Init and then opens them by id. A lower
// priority number ranks higher: a panel with 0 covers one with 2.
class PanelManagerTest : public ::testing::Test {
 protected:
  PanelManagerTest() {
    RegisterUiTypes();
    // This type exists only in the tests, so it is registered separately. Registration comes
    // before any prefab is loaded, because the prefabs name their components by type.
    engine::TypeRegistry::Register<StubbornNotice>("StubbornNotice");
    world.UseTempAssets();
    // Each prefab is one object carrying a single component of the type it is named after.
    for (const char* type : {"TextNoticePanel", "InGameMessageView", "ConsentDialog", "StubbornNotice"})
      world.WriteAsset(std::string("prefabs/ui/") + type + ".prefab",
                       std::string(R"({"objects": [{"id": 1, "name": ")") + type +
                           R"(", "components": [{"type": ")" + type + R"("}]}]})");
    // A prefab that loads correctly but carries no panel component, for the case where creation
    // must yield nothing.
    world.WriteAsset("prefabs/ui/Plain.prefab", R"({"objects": [{"id": 1, "name": "Plain"}]})");
    manager = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
  }

  // A configuration entry whose three variants use the prefab of that panel type ("" for none).
  static PanelPrefabEntry Entry(const std::string& type, int priority, bool showOnStart = false, bool keepOpen = false,
                                bool sceneBound = false) {
    // An empty type leaves the prefab null in all three variants, which describes an entry that
    // cannot be created.
    engine::GameObject* prefab =
        type.empty() ? nullptr
                     : dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/ui/" + type + ".prefab"));
    PanelOptions options;
    options.priority = priority;
    options.showOnStart = showOnStart;
    options.keepOpen = keepOpen;
    options.sceneBound = sceneBound;
    // The variants are identical, so the outcome does not depend on which one the manager picks.
    return PanelPrefabEntry({prefab, prefab, prefab}, options);
  }
  // The map travels as the first service argument; an argument of another type counts as no
  // configuration.
  void Init(const PanelMap& map) { manager->Initialize(ServiceArgs{map}); }
  UiPanel* Panel(int id) { return manager->GetPanel<UiPanel>(id); }
  bool Visible(int id) {
    UiPanel* p = Panel(id);
    return p && p->IsVisible();
  }

  engine::test::TestWorld world;
  UiPanelManager* manager = nullptr;
};

TEST_F(PanelManagerTest, PanelsOpenByIdWithTheirPayloads) {
  Init({{UiPanelIds::InGameMessage, Entry("InGameMessageView", 3)},
        {UiPanelIds::TextNotice, Entry("TextNoticePanel", 2)},
        {UiPanelIds::ConsentDialog, Entry("ConsentDialog", 0)}});
  // 3, 7 and 20 are the ids of the text notice, the in-game message and the consent dialog, used
  // as plain numbers in the rest of this test.
  for (int id : {3, 7, 20}) EXPECT_FALSE(Visible(id)) << "panel " << id << " waits hidden until opened";

  manager->Open(UiPanelIds::InGameMessage, InGameMessageArgs{2, "Level up!"});
  ASSERT_TRUE(Visible(7));
  const auto& shown = manager->GetPanel<InGameMessageView>(7)->current();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->style, 2);
  EXPECT_EQ(shown->text, "Level up!");

  manager->Open(UiPanelIds::TextNotice, std::string("Level 4"), ServiceArgs{});
  EXPECT_TRUE(Visible(3));
  EXPECT_FALSE(Visible(7)) << "a higher-priority panel hides the one below";
  EXPECT_EQ(manager->GetPanel<TextNoticePanel>(3)->text(), "Level 4");

  std::vector<bool> answers;
  // The lambda is wrapped so that the payload carries the callback type rather than the lambda's
  // own unnamed type.
  manager->Open(UiPanelIds::ConsentDialog, ConsentAnswerCallback([&answers](bool yes) { answers.push_back(yes); }));
  ASSERT_TRUE(Visible(20));
  auto* dialog = manager->GetPanel<ConsentDialog>(20);
  dialog->AnswerYes();
  // The second answer must not reach the callback, so the list keeps the single true from
  // AnswerYes.
  dialog->AnswerNo();
  EXPECT_EQ(answers, std::vector<bool>{true}) << "answered once";
  EXPECT_FALSE(Visible(20)) << "the dialog closes after the answer";
  EXPECT_TRUE(Visible(3)) << "the panel under it comes back";
  // The message panel was hidden by the notice, not closed, so 7 is still listed as open beneath
  // 3.
  EXPECT_EQ(manager->openIds(), (std::vector<int>{7, 3}));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(PanelManagerTest, PayloadsOfAnotherTypeLeaveThePanelAsItWas) {
  Init({{3, Entry("TextNoticePanel", 2)}, {7, Entry("InGameMessageView", 2)}});
  manager->Open(3, std::string("First"));
  // An int is not a text: the panel warns and keeps "First" instead of going blank.
  manager->Open(3, 42);
  EXPECT_EQ(manager->GetPanel<TextNoticePanel>(3)->text(), "First");
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "not a text"));
  manager->Open(7, std::string("not a message"));
  EXPECT_TRUE(Visible(7)) << "the view still shows";
  EXPECT_FALSE(manager->GetPanel<InGameMessageView>(7)->current().has_value());
}

TEST_F(PanelManagerTest, AnIdWithoutAPanelOpensNothingWithADiagnosticAndNoError) {
  // Ids 3 and 5 have the same kind of entry, yet only 3 gets a panel, so for 5 it is the id that
  // decides. 42, tried below, is not configured at all.
  Init({{3, Entry("TextNoticePanel", 2)},
        {4, Entry("", 2)},                  // no prefab: never created
        {5, Entry("TextNoticePanel", 2)},   // never created at start-up
        {6, Entry("Plain", 2)}});           // a prefab without a panel
  manager->Open(3, std::string("Shown"));
  for (int id : {42, 4, 5, 6}) {
    SCOPED_TRACE(id);
    // Cleared for each id, so a line left by Init or by the previous round cannot satisfy the
    // checks.
    world.log().Clear();
    manager->Open(id, std::string("x"));
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
    EXPECT_TRUE(world.log().Contains(LogType::Log, std::to_string(id)));
    EXPECT_EQ(manager->TryGetPanel(id), nullptr);
    EXPECT_EQ(manager->openIds(), std::vector<int>{3});
    EXPECT_TRUE(Visible(3)) << "nothing else changes";
  }
}

TEST_F(PanelManagerTest, WithoutAConfigurationNothingIsMade) {
  manager->Initialize(ServiceArgs{std::string("not a configuration")});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no panel configuration"));
  // The expected error is removed, so the count below covers only the Open call. Opening without
  // panels is logged as an ordinary line, not an error.
  world.log().Clear();
  manager->Open(3);
  EXPECT_TRUE(world.log().Contains(LogType::Log, "id 3"));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(PanelManagerTest, ALowerPriorityPanelWaitsUntilTheTopOneCloses) {
  Init({{1, Entry("TextNoticePanel", 0)}, {2, Entry("StubbornNotice", 4)}});
  manager->Open(1, std::string("top"));
  manager->Open(2, std::string("below"));
  EXPECT_TRUE(Visible(1));
  EXPECT_FALSE(Visible(2)) << "waits hidden";
  // Ids are listed in the order they were opened, and a waiting panel is listed although it is not
  // visible.
  EXPECT_EQ(manager->openIds(), (std::vector<int>{1, 2}));
  // The payload is delivered when the panel is opened, not when it appears, so it can be shown
  // later without a second Open.
  EXPECT_EQ(manager->GetPanel<TextNoticePanel>(2)->text(), "below") << "it has its payload already";
  // The close comes from the panel itself. The manager drops it from the open list and shows the
  // one that waited.
  Panel(1)->RaiseClosed();
  EXPECT_FALSE(Visible(1));
  EXPECT_TRUE(Visible(2));
  EXPECT_EQ(manager->openIds(), std::vector<int>{2});
}

TEST_F(PanelManagerTest, OfEqualPrioritiesTheLaterHidesTheEarlierUnlessItRefuses) {
  Init({{1, Entry("StubbornNotice", 2)}, {2, Entry("TextNoticePanel", 2)}});
  manager->Open(1);
  manager->Open(2);
  EXPECT_FALSE(Visible(1));
  EXPECT_TRUE(Visible(2));

  // Closing 2 brings 1 back. From here 1 refuses to hide, so opening 2 again leaves 1 visible and
  // makes 2 wait, though their priorities are equal.
  Panel(2)->RaiseClosed();
  manager->GetPanel<StubbornNotice>(1)->allowHide = false;
  manager->Open(1);
  manager->Open(2);
  EXPECT_TRUE(Visible(1)) << "it refused to hide";
  EXPECT_FALSE(Visible(2)) << "so the later one waits";
}

TEST_F(PanelManagerTest, AKeepOpenPanelIsNeverHiddenAndNeverBlocks) {
  // The last flag of the first entry is keepOpen. With priority 0 against 5, panel 1 would
  // normally make panel 2 wait; as a keep-open panel it takes no part in that rule.
  Init({{1, Entry("TextNoticePanel", 0, false, true)}, {2, Entry("TextNoticePanel", 5)}});
  manager->Open(1);
  manager->Open(2);
  EXPECT_TRUE(Visible(1));
  EXPECT_TRUE(Visible(2)) << "a keep-open panel on top does not block a lower one";
  // Even a direct call to hide is turned down, and the false result says so.
  EXPECT_FALSE(Panel(1)->Hide());
  EXPECT_TRUE(Visible(1));
}

TEST_F(PanelManagerTest, ReopeningAnOpenPanelShowsItWithTheNewPayload) {
  Init({{3, Entry("TextNoticePanel", 2)}});
  manager->Open(3, std::string("Level 1"));
  manager->Open(3, std::string("You died."));
  EXPECT_TRUE(Visible(3));
  EXPECT_EQ(manager->GetPanel<TextNoticePanel>(3)->text(), "You died.");
  // Reopening replaces the payload without adding a second entry to the open list.
  EXPECT_EQ(manager->openIds(), std::vector<int>{3});
}

TEST_F(PanelManagerTest, StartPanelsOpenAndSceneBoundPanelsGoWithTheirScene) {
  // Panel 1 is marked to show on start and panel 2 is bound to its scene. Neither is opened by the
  // test.
  Init({{1, Entry("TextNoticePanel", 3, true)}, {2, Entry("TextNoticePanel", 3, false, false, true)}});
  EXPECT_TRUE(Visible(1)) << "shown on start";
  EXPECT_FALSE(Visible(2));
  EXPECT_EQ(manager->GetOpen<TextNoticePanel>(1), manager->GetPanel<TextNoticePanel>(1));
  // Panel 2 exists but is not open, so GetOpen gives null where GetPanel would find it. Asking for
  // a type the panel does not have also gives null.
  EXPECT_EQ(manager->GetOpen<TextNoticePanel>(2), nullptr);
  EXPECT_EQ(manager->GetPanel<ConsentDialog>(1), nullptr) << "not of the asked type";

  world.LoadScene(R"({"objects": []})", "Other");
  EXPECT_NE(Panel(1), nullptr) << "kept across scene loads";
  EXPECT_EQ(Panel(2), nullptr) << "a scene-bound panel goes with its scene";

  // The pointer is kept to prove identity: a second Init must leave the same object in place, not
  // an equal new one.
  UiPanel* kept = Panel(1);
  Init({{1, Entry("TextNoticePanel", 3, true)}});
  EXPECT_EQ(Panel(1), kept) << "a kept panel is not made again";
  manager->CloseAll();
  EXPECT_FALSE(Visible(1));
  EXPECT_TRUE(manager->openIds().empty());
}

TEST_F(PanelManagerTest, TheBootstrapStartsTheManagerFromItsConfigurationAsset) {
  // Id 3 appears twice with different panel types, so the type found afterwards tells which entry
  // won. Only the middle variant of each entry has a prefab, so the panels can come from nowhere
  // else.
  world.WriteAsset("ui/Panels.asset", R"({"type": "UiPanelsConfig", "fields": {"entries": [
      {"id": 3, "prefabs": [null, {"asset": "prefabs/ui/TextNoticePanel.prefab"}, null], "options": {"priority": 2}},
      {"id": 3, "prefabs": [null, {"asset": "prefabs/ui/ConsentDialog.prefab"}, null]},
      {"id": 20, "prefabs": [null, {"asset": "prefabs/ui/ConsentDialog.prefab"}, null], "options": {"priority": 0}}]}})");
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Menu", "components": [
      {"type": "UiPanelBootstrap", "fields": {"config": {"asset": "ui/Panels.asset"}}}]}]})");
  // The bootstrap is a component of the loaded scene and needs a frame to run before the panels
  // exist.
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "configured twice"));
  EXPECT_NE(manager->GetPanel<TextNoticePanel>(3), nullptr) << "the first entry of an id wins";
  EXPECT_NE(manager->GetPanel<ConsentDialog>(20), nullptr);

  // Code built before the interface library opens panels through the locator.
  UiPanelService* located = ServiceLocator<UiPanelService>::Get();
  // The locator must give the very same object, so a panel opened through it appears in the
  // manager used here.
  ASSERT_EQ(located, static_cast<UiPanelService*>(manager));
  located->Open(3, std::string("Level 2"));
  EXPECT_EQ(manager->GetPanel<TextNoticePanel>(3)->text(), "Level 2");
}

// The application installs the default configuration at load, whether the first scene is the menu
// (whose bootstrap names the same asset) or a level booted directly; either way once.
TEST_F(PanelManagerTest, TheDefaultConfigurationIsInstalledAtLoadOnEveryRoadAndOnce) {
  struct Case {
    const char* road;
    const char* scene;
  };
  const Case cases[] = {
      {"a level booted directly", R"({"objects": [{"id": 1, "name": "GameManager"}]})"},
      {"the menu", R"({"objects": [{"id": 1, "name": "Menu", "components": [
          {"type": "UiPanelBootstrap", "fields": {"config": {"asset": "ui/Panels.asset"}}}]}]})"},
  };
  constexpr const char* kNotice = "prefabs/ui/TextNoticePanel.prefab";
  // The notice is marked to show on start, so each time a configuration is applied afresh it would
  // open again. Counting the openings therefore counts the installs.
  const std::string config = std::string(R"({"type": "UiPanelsConfig", "fields": {"entries": [{"id": 3, "prefabs": [)") +
                             R"({"asset": ")" + kNotice + R"("}, {"asset": ")" + kNotice + R"("}, {"asset": ")" + kNotice +
                             R"("}], "options": {"priority": 2, "showOnStart": true}}]}})";
  RegisterUiStartupHooks();
  // Startup hooks outlive a single test world. The destructor removes this one even when an
  // assertion leaves the test early, so later tests do not run it.
  struct Unregister {
    ~Unregister() { engine::RuntimeInitialize::Unregister("UiPanelBootstrap.InstallDefault"); }
  } unregister;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    engine::test::TestWorld run;  // a fresh application run
    run.UseTempAssets();
    run.WriteAsset(kNotice, R"({"objects": [{"id": 1, "name": "Notice", "components": [{"type": "TextNoticePanel"}]}]})");
    run.WriteAsset(UiPanelBootstrap::kDefaultConfigPath, config);
    // Follows the order of an application start: the hooks before the first scene, the scene
    // itself, the hooks after it, then frames in which the scene's own bootstrap can run.
    engine::RuntimeInitialize::RunBeforeFirstScene();
    run.LoadScene(c.scene, "First", 1);
    engine::RuntimeInitialize::RunAfterFirstScene();
    run.Frames(2);
    // Asked for again here, because the fixture fetched its manager before this run's world was
    // created.
    auto* panels = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
    ASSERT_NE(panels, nullptr);
    EXPECT_NE(panels->GetPanel<TextNoticePanel>(3), nullptr);
    int opened = 0;
    // Counts the log lines that begin with the opening of panel 3. On the menu road both the
    // default install and the scene's bootstrap supply a configuration, and the count must still
    // be 1.
    for (const auto& e : run.log().entries()) opened += e.message.rfind("ui: open panel 3", 0) == 0 ? 1 : 0;
    EXPECT_EQ(opened, 1) << "opened at start once";
    EXPECT_EQ(run.log().Count(LogType::Error), 0);
  }
}

}  // namespace
}  // namespace game
