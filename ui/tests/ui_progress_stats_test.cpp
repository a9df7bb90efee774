// The progress summary: score and points texts, the completion bar and its travelling label, and
// the rank panel over the real leaderboard service (not ready, rank 0, a rank, overlapping downloads).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/LocalizationAccess.h"
#include "core/LocalizationService.h"
#include "core/Singleton.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/steam/SteamManager.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AppBootstrap.h"
#include "persistence/DiscoverableObject.h"
#include "persistence/DiscoverablesRegistry.h"
#include "persistence/IProgressService.h"
#include "persistence/IScoreService.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/LevelProgressRecord.h"
#include "persistence/PersistenceTypes.h"
#include "ui/ProgressStatsView.h"
#include "ui/UiTypes.h"
#include "world/shop/UpgradeCatalog.h"

namespace game {
namespace {

using engine::GameObject;
using engine::TMP_Text;

// Echoes the lookup key in brackets instead of translating it. A test can then tell a localized
// text from a literal one and see which key was asked for, without needing a string table.
class BracketLocalization : public LocalizationService {
 public:
  void Initialize(const ServiceArgs&) override {}
  engine::Event<>& LanguageChanged() override { return changed_; }
  engine::Task<std::string> GetStringAsync(std::string key) override { co_return "[" + key + "]"; }
  std::string Translate(std::string_view key) override { return "[" + std::string(key) + "]"; }
  GameLanguage CurrentLanguage() override { return GameLanguage{}; }

 private:
  engine::Event<> changed_;
};

// BracketSource is a plain function with no captures, so it can reach the fixture's localization
// only through this global. SetUp points it at the fixture member and TearDown clears it.
BracketLocalization* g_localization = nullptr;
LocalizationService* BracketSource() { return g_localization; }

class ProgressStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterUiTypes();
    previousSource = LocalizationAccess::source();
    g_localization = &localization;
    LocalizationAccess::SetSource(&BracketSource);
    catalog = engine::ScriptableObject::CreateInstance<UpgradeCatalog>();
    AppBootstrap::SetCatalogSource([this]() -> const UpgradeCatalog* { return catalog; });
    registry = engine::ScriptableObject::CreateInstance<DiscoverablesRegistry>();
  }
  void TearDown() override {
    // The old source goes back before the pointer is cleared, so no lookup in between gets a null
    // service from BracketSource.
    LocalizationAccess::SetSource(previousSource);
    g_localization = nullptr;
    // The flag is static, so a failure switched on by Boot(false) would otherwise outlast the
    // test.
    engine::SteamManager::set_simulateIOFailure(false);
  }

  // The failure flag is set before the hub is first asked for, so the leaderboard's start-up
  // already sees it. The five frames let the hub start, and tests fetch its services only
  // afterwards.
  void Boot(bool leaderboardReachable = true) {
    engine::SteamManager::set_simulateIOFailure(!leaderboardReachable);
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    world.Frames(5);
  }

  TMP_Text* Text(const std::string& name) { return world.Add<engine::TextMeshProUGUI>(name); }

  // Registers the objects in whatever registry the member holds now and marks the first ones
  // found: 3 of 20 marks Find0 to Find2. A test that wants a fresh registry must replace the
  // member before this call.
  void Found(int found, int registered) {
    for (int i = 0; i < registered; ++i) {
      GameObject* go = world.Spawn("Find" + std::to_string(i));
      auto* d = go->AddComponent<DiscoverableObject>();
      registry->Register(d);
      if (i < found) registry->MarkFound(d);
    }
  }

  // Builds a complete but still disabled view. Each call overwrites the fixture's pointers, so
  // when a loop builds several views the assertions look at the newest one.
  void BuildView() {
    GameObject* go = world.Spawn("Stats");
    // The object is inactive before the component is added, so the view cannot be enabled or
    // started until every reference below is set.
    go->SetActive(false);
    view = go->AddComponent<ProgressStatsView>();
    view->set_discoverables(registry);
    view->set_scoreText(score = Text("Score"));
    view->set_upgradePointsText(points = Text("Points"));
    view->set_completionFill(fill = world.Add<engine::Image>("Fill"));
    view->set_completionLabel(label = Text("Percent"));
    // A second object that the panel switches together with its own, which is why the tests check
    // both.
    extra = world.Spawn("RankFrame");
    panel = world.Add<LeaderboardRankPanel>("Rank");
    panel->set_panelObject(extra);
    panel->set_label(Text("RankText"));
    view->set_rankPanel(panel);
  }
  // Turns the view on and runs two frames, so its start, which does the first refresh, is over
  // before a test reads the texts.
  void Enable() {
    view->gameObject()->SetActive(true);
    world.Frames(2);
  }
  // Tests the condition before each frame and once more at the end, so a condition met by the last
  // frame still counts. After success it is evaluated again for the return value, so it must have
  // no side effects.
  bool RunUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) world.Frames(1);
    return done();
  }
  std::string RankText() const { return panel->label()->text(); }

  engine::test::TestWorld world;
  BracketLocalization localization;
  LocalizationAccess::Source previousSource = nullptr;
  UpgradeCatalog* catalog = nullptr;
  DiscoverablesRegistry* registry = nullptr;
  PlayerProgressService* hub = nullptr;
  ProgressStatsView* view = nullptr;
  TMP_Text *score = nullptr, *points = nullptr, *label = nullptr;
  engine::Image* fill = nullptr;
  GameObject* extra = nullptr;
  LeaderboardRankPanel* panel = nullptr;
};

// The expected margins at 0.5, 1 and 0.1501 lie on one line, 745 - 690 * ratio, which gives 400,
// 55 and 641.43. At 0 and 0.15 the margin is a fixed 690 instead. The line would give 641.5 at
// 0.15, so the label jumps by about 48 there.
TEST_F(ProgressStatsTest, TheLabelTravelsAlongTheBar) {
  struct Case { int found, registered; float ratio, margin; const char* text; };
  // The first row has nothing registered, so the ratio would be 0 / 0; the view must show an empty
  // bar and 0% rather than a NaN.
  const std::vector<Case> cases = {
      {0, 0, 0, 690, "0%"},      // nothing to discover
      {3, 20, 0.15f, 690, "15%"},
      {1, 2, 0.5f, 400, "50%"},
      {4, 4, 1, 55, "100%"},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without a new registry the finds would add up over the cases: the third would see 4 of 22
    // instead of 1 of 2. It has to come before Found and BuildView, which both use the member.
    registry = engine::ScriptableObject::CreateInstance<DiscoverablesRegistry>();
    Found(c.found, c.registered);
    BuildView();
    Enable();
    EXPECT_FLOAT_EQ(fill->fillAmount(), c.ratio);
    // The travelling is done by the right margin alone, held in z; the other three sides must stay
    // at zero.
    EXPECT_FLOAT_EQ(label->margin().z, c.margin);
    EXPECT_FLOAT_EQ(label->margin().x, 0);
    EXPECT_FLOAT_EQ(label->margin().y, 0);
    EXPECT_FLOAT_EQ(label->margin().w, 0);
    EXPECT_EQ(label->text(), c.text);
  }
  EXPECT_NEAR(ProgressStatsView::LabelRightMargin(0.1501f), 641.43f, 0.01f) << "just above 0.15 it jumps";
}

// Zero upgrade points must give an empty text, while other amounts carry a plus sign. The score is
// added once before the loop, so each view shows the same 1234.
TEST_F(ProgressStatsTest, ScoreAndPointsComeFromTheCurrentRecord) {
  struct Case { uint32_t points; const char* text; };
  Boot();
  hub->Get<IScoreService>()->AddScore(1234);
  for (const Case& c : std::vector<Case>{{0, ""}, {1, "+1"}, {12, "+12"}}) {
    // This writes straight into the live record, so it must happen before the view is enabled and
    // reads it.
    hub->Get<IProgressService>()->CurrentRecord().Counters.UpgradePoints = c.points;
    BuildView();
    Enable();
    EXPECT_EQ(score->text(), "1234");
    EXPECT_EQ(points->text(), c.text) << c.points;
  }
}

// A call to Refresh on a view that has not started must return without writing the texts or
// starting a rank refresh.
TEST_F(ProgressStatsTest, NothingRefreshesBeforeTheFirstStart) {
  Boot();
  BuildView();
  view->Refresh();
  EXPECT_EQ(view->rankRefreshesStarted(), 0);
  EXPECT_EQ(score->text(), "");
  Enable();  // the enable runs before the start: one refresh, from the start
  EXPECT_EQ(view->rankRefreshesStarted(), 1);
}

TEST_F(ProgressStatsTest, TheRankPanelIsHiddenWhileTheLeaderboardIsNotReady) {
  Boot(/*leaderboardReachable=*/false);
  BuildView();
  Enable();
  world.Frames(3);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_FALSE(extra->activeSelf());
  EXPECT_EQ(label->text(), "0%") << "the rest of the view is unaffected";
}

// Without an own entry the rank is 0 and the fixed text appears. After a score is added and the
// view is enabled again, a new download brings rank 1.
TEST_F(ProgressStatsTest, RankZeroShowsTheFixedTextAndARankItsNumber) {
  Boot();
  BuildView();
  Enable();
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(extra->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return RankText() == ProgressStatsView::kNoRankText; }))
      << "no own entry yet; shown: " << RankText();
  hub->Get<IScoreService>()->AddScore(50);
  world.Frames(3);
  // Enabling a view that has already started begins another refresh, so switching it off and on
  // asks for the rank again.
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  // No frame has run since the enable, so the placeholder must be written at once and not when the
  // download ends. The brackets show that it went through localization.
  EXPECT_EQ(RankText(), std::string("[") + ProgressStatsView::kRankPlaceholderKey + "]") << "placeholder while downloading";
  ASSERT_TRUE(RunUntil([&] { return RankText() == "1"; })) << RankText();
}


// Own-rank downloads that finish when the test says so, in call order.
class HeldRanks : public ILeaderboardBackend {
 public:
  // The backend is made inside the factory and the test never holds the instance, so it is steered
  // through statics. There must be one answer for each expected call.
  static inline std::vector<int32_t> answers;
  // A count, not an index: call n, counted from 0, finishes once this is greater than n.
  static inline int released = 0;
  static inline int calls = 0;
  engine::Task<bool> FindAsync() override { co_return true; }
  bool IsReady() override { return true; }
  void UploadScore(int32_t) override {}
  engine::Task<int32_t> DownloadOwnRankAsync() override {
    // The number is taken before the first wait, so answers belong to downloads in the order they
    // were started. With released at 1, call 0 returns 7 while call 1 keeps waiting.
    const int mine = calls++;
    while (released <= mine) co_await engine::Delay(10);
    co_return answers[static_cast<size_t>(mine)];
  }
  engine::Task<LeaderboardEntryList> DownloadGlobalAsync() override { co_return LeaderboardEntryList{}; }
  bool FindFailed() override { return false; }
};

TEST_F(ProgressStatsTest, TwoOverlappingDownloadsBothWriteTheLaterOneLast) {
  HeldRanks::answers = {7, 3};
  // The statics outlive a test, so both counters must start at zero or the calls would get the
  // wrong numbers.
  HeldRanks::released = HeldRanks::calls = 0;
  // Installed before Boot so that the leaderboard service started with the hub uses this backend.
  LeaderboardServiceHost::SetBackendFactory([] { return std::make_unique<HeldRanks>(); });
  Boot();
  BuildView();
  Enable();
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);  // a second refresh before the first download ended
  // Both downloads must be running before the first is released, otherwise they would not overlap.
  ASSERT_TRUE(RunUntil([&] { return HeldRanks::calls == 2; }));
  HeldRanks::released = 1;
  ASSERT_TRUE(RunUntil([&] { return RankText() == "7"; })) << "the first download writes";
  HeldRanks::released = 2;
  ASSERT_TRUE(RunUntil([&] { return RankText() == "3"; })) << "the later one writes last";
  // The factory is static too; clearing it keeps the held backend away from later tests.
  LeaderboardServiceHost::SetBackendFactory(nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(ProgressStatsTest, TheMainMenusProgressPageIsWired) {
  Boot();
  hub->Get<IScoreService>()->AddScore(75);
  auto* prefab = dynamic_cast<GameObject*>(engine::AssetDatabase::Load("prefabs/ui/SubMenu18.prefab"));
  ASSERT_NE(prefab, nullptr);
  GameObject* page = engine::Object::Instantiate(prefab);
  world.Frames(2);
  // The true argument includes inactive children, so the view is found even if the page hides it;
  // the started check below then proves it really ran.
  auto* stats = page->GetComponentInChildren<ProgressStatsView>(true);
  ASSERT_NE(stats, nullptr);
  EXPECT_TRUE(stats->started());
  // Relies on the score text being the first text in the page's hierarchy. A text placed ahead of
  // it in the prefab would break this check.
  auto* texts = page->GetComponentsInChildren<engine::TextMeshProUGUI>(true).front();
  EXPECT_EQ(texts->text(), "75") << "the score text";
  for (const auto& e : world.log().entries())
    if (e.type == engine::LogType::Error) ADD_FAILURE() << e.message;
}

}  // namespace
}  // namespace game
