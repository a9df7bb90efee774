// The panel manager's rules, step by step: priorities, waiting and re-showing, keep-open panels,
// destroyed panels, CloseAll, ids that open nothing, the cues, and one show per open.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Graphic.h"
#include "ui/TextNoticePanel.h"
#include "ui/UiPanelManager.h"
#include "ui/UiScreen.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"

namespace game {
namespace {

using engine::LogType;

// Counts its shows; may refuse to hide, or close itself while it is being shown.
class ProbePanel : public TextNoticePanel {
 public:
  int shows = 0;
  bool allowHide = true;
  bool closeOnShow = false;

 protected:
  void OnShown() override {
    ++shows;
    // Raises Closed from inside the show, so the manager gets the close while its own Open call
    // has not yet returned.
    if (closeOnShow) RaiseClosed();
  }
  bool CanHide() override { return allowHide; }
};

// A screen without menu input, for the re-show rule's preference.
class ProbeScreen : public UiScreen {
 protected:
  engine::GameObject* GetNavigationRoot() override { return nullptr; }
};

// Table rows fill this by position: {1, 3, false, true} is id 1, priority 3, not keep-open, built
// from the screen prefab. A smaller priority number ranks higher, so 0 beats 4.
struct PanelSpec {
  int id;
  int priority;
  bool keepOpen = false;
  bool screen = false;
};

struct RuleCase {
  const char* name;
  std::vector<PanelSpec> panels;
  // "open N", "close N" (the panel raises Closed), "refuse N" (refuses Hide from now on),
  // "destroy N", "closeall".
  std::vector<std::string> steps;
  // A set, so the order of showing does not matter; open is compared in opening order and also
  // holds panels that are hidden or waiting.
  std::set<int> visible;
  std::vector<int> open;
  std::vector<std::string> cues;  // panel cues of the steps (each probe plays kind 0)
};

class PanelRulesTest : public ::testing::TestWithParam<RuleCase> {
 protected:
  PanelRulesTest() : located(&cues) {
    RegisterUiTypes();
    engine::TypeRegistry::Register<ProbePanel>("ProbePanel");
    engine::TypeRegistry::Register<ProbeScreen>("ProbeScreen");
    world.UseTempAssets();
    // Both sound kinds are 0 in each prefab, which is why the cues in the rule table all end in 0.
    for (const char* type : {"ProbePanel", "ProbeScreen"})
      world.WriteAsset(std::string("prefabs/") + type + ".prefab",
                       std::string(R"({"objects": [{"id": 1, "name": ")") + type + R"(", "components": [{"type": ")" +
                           type + R"(", "fields": {"openSoundKind": 0, "closeSoundKind": 0}}]}]})");
    manager = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
  }

  // One prefab fills all three slots of an entry, so the panel is the same whichever slot is used.
  // Priority and keepOpen travel in the options, not in the prefab.
  void Init(const std::vector<PanelSpec>& specs, bool withNeverSpawned = true) {
    PanelMap map;
    for (const PanelSpec& s : specs) {
      auto* prefab = dynamic_cast<engine::GameObject*>(
          engine::AssetDatabase::Load(s.screen ? "prefabs/ProbeScreen.prefab" : "prefabs/ProbePanel.prefab"));
      PanelOptions options;
      options.priority = s.priority;
      options.keepOpen = s.keepOpen;
      map.emplace(s.id, PanelPrefabEntry({prefab, prefab, prefab}, options));
    }
    // Id 5 gets an entry with a valid prefab, so finding no panel for it shows the manager's own
    // rule and not a missing entry.
    if (withNeverSpawned) {
      auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/ProbePanel.prefab"));
      map.emplace(5, PanelPrefabEntry({prefab, prefab, prefab}, PanelOptions{}));
    }
    manager->Initialize(ServiceArgs{map});
    // Anything played during Initialize is dropped here, so expected cues start with the first
    // step.
    cues.calls.clear();
  }
  UiPanel* Panel(int id) { return manager->GetPanel<UiPanel>(id); }
  std::set<int> VisibleIds(const std::vector<PanelSpec>& specs) {
    std::set<int> ids;
    for (const PanelSpec& s : specs)
      if (UiPanel* p = Panel(s.id); p && p->IsVisible()) ids.insert(s.id);
    return ids;
  }
  // closeall carries no number, so id stays 0 and is not used. close, refuse and destroy
  // dereference the panel without a check and need an id that was set up through Init. A panel can
  // be fetched before it is first opened, which lets refuse 1 come before open 1.
  void Run(const std::string& step) {
    std::istringstream in(step);
    std::string verb;
    int id = 0;
    in >> verb >> id;
    if (verb == "open") manager->Open(id);
    else if (verb == "close") Panel(id)->RaiseClosed();
    else if (verb == "refuse") manager->GetPanel<ProbePanel>(id)->allowHide = false;
    else if (verb == "destroy") {
      engine::Object::Destroy(Panel(id)->gameObject());
      world.Frames(1);
    } else if (verb == "closeall") manager->CloseAll();
    else FAIL() << "unknown step " << step;
  }

  // The member order matters: cues exists before located takes its address, and both are
  // constructed before world and destroyed after it.
  ui_test::RecordingCues cues;
  ui_test::LocatedCues located;
  engine::test::TestWorld world;
  UiPanelManager* manager = nullptr;
};

// The results can differ: with priorities 2 and 1, opening both leaves panel 2 alone visible, but
// both ids are listed. No step may log an error, not even opening an unknown id.
TEST_P(PanelRulesTest, StepsLeaveTheExpectedPanelsShownAndListed) {
  const RuleCase& c = GetParam();
  Init(c.panels);
  for (const std::string& step : c.steps) Run(step);
  EXPECT_EQ(VisibleIds(c.panels), c.visible);
  EXPECT_EQ(manager->openIds(), c.open);
  EXPECT_EQ(cues.calls, c.cues);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// In the last row, screen 1 and panel 2 share priority 3, so opening 2 hides 1; panel 3 with
// priority 0 then hides 2. Closing 3 brings back screen 1 although panel 2 was opened later, which
// makes seven cues. A keep-open panel that is shown again plays an open cue without a close before
// it, while reopening an ordinary open panel closes it first. A destroyed panel plays no close cue
// and its id stays listed.
INSTANTIATE_TEST_SUITE_P(
    Rules, PanelRulesTest,
    ::testing::Values(
        RuleCase{"Open", {{1, 2}}, {"open 1"}, {1}, {1}, {"open 0"}},
        RuleCase{"AHigherPriorityHidesTheLower", {{1, 2}, {2, 1}}, {"open 1", "open 2"}, {2}, {1, 2},
                 {"open 0", "close 0", "open 0"}},
        RuleCase{"ALowerPriorityWaitsUnshownThenComesBack", {{1, 0}, {2, 4}}, {"open 1", "open 2", "close 1"}, {2}, {2},
                 {"open 0", "close 0", "open 0"}},
        RuleCase{"OfEqualPrioritiesTheLaterHidesTheEarlier", {{1, 2}, {2, 2}}, {"open 1", "open 2", "close 2"}, {1},
                 {1}, {"open 0", "close 0", "open 0", "close 0", "open 0"}},
        RuleCase{"OfEqualPrioritiesTheLaterWaitsBehindOneThatRefusesToHide", {{1, 2}, {2, 2}},
                 {"refuse 1", "open 1", "open 2"}, {1}, {1, 2}, {"open 0"}},
        RuleCase{"AKeepOpenPanelNeverBlocksNorHides", {{1, 0, true}, {2, 5}}, {"open 1", "open 2"}, {1, 2}, {1, 2},
                 {"open 0", "open 0"}},
        RuleCase{"AKeepOpenCandidateIsShownAgain", {{1, 5, true}, {2, 0}}, {"open 1", "open 2", "close 2"}, {1}, {1},
                 {"open 0", "open 0", "close 0", "open 0"}},
        RuleCase{"ReopeningAnOpenPanelShowsItAgain", {{1, 2}}, {"open 1", "open 1"}, {1}, {1},
                 {"open 0", "close 0", "open 0"}},
        RuleCase{"DestroyedPanelsAreSkipped", {{1, 2}, {2, 2}}, {"open 1", "destroy 1", "open 2"}, {2}, {1, 2},
                 {"open 0", "open 0"}},
        RuleCase{"CloseAllHidesAndForgetsEveryOpenPanel", {{1, 2}, {2, 5, true}}, {"open 1", "open 2", "closeall"}, {2},
                 {}, {"open 0", "close 0"}},
        RuleCase{"CloseAllOnNothingOpen", {{1, 2}}, {"closeall"}, {}, {}, {}},
        RuleCase{"IdFiveIsNeverCreated", {{1, 9}}, {"open 1", "open 5"}, {1}, {1}, {"open 0"}},
        RuleCase{"AnUnknownIdOpensNothingAndChangesNothing", {{1, 9}}, {"open 1", "open 42"}, {1}, {1}, {"open 0"}},
        RuleCase{"TheLastOpenScreenComesBackBeforeALaterPanel", {{1, 3, false, true}, {2, 3}, {3, 0}},
                 {"open 1", "open 2", "open 3", "close 3"}, {1}, {1, 2},
                 {"open 0", "close 0", "open 0", "close 0", "open 0", "close 0", "open 0"}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

using PanelManagerRulesTest = PanelRulesTest;

// Id 42 has no map entry and id 5 has one that yields no panel, yet both must end in a plain log
// message containing the id. Clearing the log each round keeps the first id's messages out of the
// second check.
TEST_F(PanelManagerRulesTest, AnIdWithoutAPanelIsADiagnosticNotAnError) {
  Init({{1, 2}});
  for (int id : {42, 5}) {
    world.log().Clear();
    manager->Open(id);
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
    EXPECT_TRUE(world.log().Contains(LogType::Log, std::to_string(id))) << id;
  }
}

// Panel 2 has priority 4 against 0, so it waits with shows at 0 while its text is already set.
// Closing panel 1 shows it once, and opening it again while visible adds exactly one show.
TEST_F(PanelManagerRulesTest, EachOpenShowsThePanelOnceWithItsPayload) {
  Init({{1, 0}, {2, 4}});
  manager->Open(1, std::string("top"));
  EXPECT_EQ(manager->GetPanel<ProbePanel>(1)->shows, 1);
  manager->Open(2, std::string("below"));
  auto* waiting = manager->GetPanel<ProbePanel>(2);
  EXPECT_EQ(waiting->shows, 0) << "a waiting panel is not shown";
  EXPECT_EQ(waiting->text(), "below") << "but it holds its payload";
  Panel(1)->RaiseClosed();
  EXPECT_EQ(waiting->shows, 1);
  manager->Open(2, std::string("again"));
  EXPECT_EQ(waiting->shows, 2);
  EXPECT_EQ(waiting->text(), "again");
}

// Panel 2 ranks highest, so opening it hides panel 1, and its close during the show must bring 1
// back. Panel 3 then waits behind 1; it would stay hidden after 1 closes if panel 2 still counted
// as open.
TEST_F(PanelManagerRulesTest, APanelThatClosesWhileItOpensEndsClosedAndBlocksNothing) {
  Init({{1, 3}, {2, 1}, {3, 4}});
  manager->Open(1);
  manager->GetPanel<ProbePanel>(2)->closeOnShow = true;
  manager->Open(2);
  EXPECT_FALSE(Panel(2)->IsVisible());
  EXPECT_TRUE(Panel(1)->IsVisible()) << "the panel it hid comes back";
  EXPECT_EQ(manager->openIds(), std::vector<int>{1});
  manager->Open(3);
  Panel(1)->RaiseClosed();
  EXPECT_TRUE(Panel(3)->IsVisible()) << "a later, lower panel does not wait behind it";
}

TEST_F(PanelManagerRulesTest, PanelsUnderAShownScreenTakeNoInputUntilItHides) {
  Init({{1, 3}, {2, 0}});
  manager->Open(1);
  manager->Open(2);
  // The notifications are sent by hand, so the test covers what the manager does on them, whoever
  // sends them.
  manager->OnPanelShown(Panel(2));
  EXPECT_FALSE(Panel(1)->canvasGroup()->interactable());
  EXPECT_TRUE(Panel(2)->canvasGroup()->interactable());
  manager->OnPanelHidden(Panel(2));
  EXPECT_TRUE(Panel(1)->canvasGroup()->interactable());
}

struct CueCase {
  int kind;
  std::vector<std::string> cues;
};

class PanelCueTest : public PanelRulesTest {};

// Init is bypassed because its prefabs fix both kinds at 0. Each round writes a prefab with its
// own kind, for example Cue2 under id 32, and initializes the manager again with that single
// entry.
TEST_F(PanelCueTest, EachSoundKindIsHandedToTheSoundBank) {
  for (const CueCase& c : {CueCase{0, {"open 0", "close 0"}}, CueCase{1, {"open 1", "close 1"}},
                           CueCase{2, {"open 2", "close 2"}}}) {
    SCOPED_TRACE(c.kind);
    const std::string kind = std::to_string(c.kind);
    const std::string path = "prefabs/Cue" + kind + ".prefab";
    world.WriteAsset(path, R"({"objects": [{"id": 1, "name": "Cue", "components": [{"type": "ProbePanel", "fields": )"
                               R"({"openSoundKind": )" + kind + R"(, "closeSoundKind": )" + kind + "}}]}]}");
    auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load(path));
    const int id = 30 + c.kind;
    manager->Initialize(ServiceArgs{PanelMap{{id, PanelPrefabEntry({prefab, prefab, prefab}, PanelOptions{})}}});
    cues.calls.clear();
    manager->Open(id);
    ASSERT_NE(Panel(id), nullptr);
    Panel(id)->RaiseClosed();
    EXPECT_EQ(cues.calls, c.cues);
  }
}

}  // namespace
}  // namespace game
