// Score, experience, the level-up rule, upgrade points and the kill combo multiplier.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/GameEvents.h"
#include "core/LocalizationAccess.h"
#include "core/ServiceLocator.h"
#include "persistence/ProgressRecordController.h"
#include "persistence/SaveGameStore.h"
#include "record_fixture.h"
#include "score_fakes.h"

using namespace game;
using namespace game::record_test;
using namespace game::score_test;
using engine::LogType;

namespace {

// The sources below are plain functions and cannot capture the fixture, so they reach its fakes
// through these globals, which SetUp points at the current test's objects.
FakeHub* g_hub = nullptr;
FakeLocalization* g_localization = nullptr;
FakePanels* g_panels = nullptr;
int g_deviceKind = 0;

EventsMonitorHub* HubSource() { return g_hub; }
LocalizationService* LocalizationSource() { return g_localization; }
UiPanelService* PanelSource() { return g_panels; }
std::optional<int> DeviceKind() { return g_deviceKind; }

// Runs a real controller over a real save store, with fakes for the services it reports to. SetUp
// registers those fakes in places shared by all tests and TearDown takes them out again, so a
// source that is added here needs a line in both.
class ScoreTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    saves = std::make_unique<SaveGameStore>(store);
    saves->Load();
    // The player service is null because these tests change the working record and never commit a
    // level.
    controller = std::make_unique<ProgressRecordController>(saves.get(), [] { return nullptr; });
    controller->SetLeaderboard([this]() -> LeaderboardService* { return &leaderboard; });
    g_hub = &hub;
    g_localization = &localization;
    g_panels = &panels;
    // Globals outlive a test, so the device chosen by the previous one is set back.
    g_deviceKind = 0;
    ServiceLocator<EventsMonitorHub>::SetSource(&HubSource);
    LocalizationAccess::SetSource(&LocalizationSource);
    ServiceLocator<UiPanelService>::SetSource(&PanelSource);
    ProgressRecordController::SetDeviceKindSource(&DeviceKind);
    levelledUp = GameEvents::PlayerLevelledUp.Subscribe([this] { ++levelUps; });
    controller->AddCountersChanged([this](const ProgressCounters&) { ++countersChanged; });
  }
  void TearDown() override {
    // The globals still point at this fixture's fakes, which are about to be destroyed. Clearing
    // the sources keeps later code from reaching them.
    ServiceLocator<EventsMonitorHub>::SetSource(nullptr);
    LocalizationAccess::SetSource(nullptr);
    ServiceLocator<UiPanelService>::SetSource(nullptr);
    ProgressRecordController::SetDeviceKindSource(nullptr);
  }

  TestClock clock;
  FakeLeaderboard leaderboard;
  FakeHub hub;
  FakeLocalization localization;
  FakePanels panels;
  std::unique_ptr<SaveGameStore> saves;
  // Declared after `saves` and `leaderboard`, so it is destroyed before them; it was given
  // pointers to both.
  std::unique_ptr<ProgressRecordController> controller;
  HubSubscription levelledUp;
  int levelUps = 0;
  int countersChanged = 0;
};

// Each threshold is about 1.128 times the one before, with the fraction dropped: 1272 * 1.128 is
// roughly 1434.8 and gives 1434, not 1435. Each result feeds the next step, so one wrong rounding
// would shift the values after it.
TEST(LevelUpThreshold, GrowsByTruncatedSinglePrecisionProductAndSaturates) {
  uint32_t t = 1000;
  const uint32_t expected[] = {1128, 1272, 1434, 1617, 1823, 2056};
  for (uint32_t next : expected) {
    t = ProgressRecordController::NextThreshold(t);
    EXPECT_EQ(t, next);
  }
  // The product no longer fits in 32 bits. It has to stop at the maximum, since a wrapped value
  // would be a small threshold and hand out levels.
  EXPECT_EQ(ProgressRecordController::NextThreshold(std::numeric_limits<uint32_t>::max() - 5),
            std::numeric_limits<uint32_t>::max());
}

TEST_F(ScoreTest, TheLevelUpRuleOnANewGame) {
  struct Case {
    int amount;
    uint32_t level, points, experience, threshold;
    int notices, levelUpEvents, countersEvents;
  };
  // For 2500: 2500 - 1000 = 1500, then 1500 - 1128 = 372, which is below 1272. That is two levels
  // and two points, with a level-up event for each but a single notice. The counters event comes
  // once for the amount and once per level, so 3 times. The rows for 1000 and for the
  // four-threshold sum show that reaching a threshold exactly is enough.
  const Case cases[] = {
      {999, 0, 0, 999, 1000, 0, 0, 1},
      {1000, 1, 1, 0, 1128, 1, 1, 2},
      {2500, 2, 2, 372, 1272, 1, 2, 3},
      {1000 + 1128 + 1272 + 1434, 4, 4, 0, 1617, 1, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    controller->Reset();
    // Cleared after Reset, so that nothing reported by the reset itself is counted for this case.
    hub.progress.shown.clear();
    levelUps = countersChanged = 0;
    controller->AddScore(c.amount);
    EXPECT_EQ(controller->Score(), c.amount);
    EXPECT_EQ(controller->PlayerLevel(), c.level);
    EXPECT_EQ(controller->UpgradePoints(), c.points);
    EXPECT_EQ(controller->Counters().Experience, c.experience);
    EXPECT_EQ(controller->ExperienceToNextLevel(), c.threshold);
    EXPECT_EQ(static_cast<int>(hub.progress.shown.size()), c.notices);
    EXPECT_EQ(levelUps, c.levelUpEvents);
    EXPECT_EQ(countersChanged, c.countersEvents);
  }
}

TEST_F(ScoreTest, TheLevelUpNoticeNamesTheLevelAndThePromptOfTheDevice) {
  controller->AddScore(1000);
  ASSERT_EQ(hub.progress.shown.size(), 1u);
  EXPECT_EQ(hub.progress.shown[0].id, 0);
  EXPECT_EQ(hub.progress.shown[0].arguments, (std::vector<std::string>{"1", "Tab"}));
  // The device is asked for again at each notice, so changing it between two levels changes the
  // prompt from Tab to Inventory.
  g_deviceKind = 1;
  controller->AddScore(1128);
  ASSERT_EQ(hub.progress.shown.size(), 2u);
  EXPECT_EQ(hub.progress.shown[1].arguments, (std::vector<std::string>{"2", "Inventory"}));
}

TEST_F(ScoreTest, WithoutALibraryOrAnInputHolderTheCountersStillChange) {
  ServiceLocator<EventsMonitorHub>::SetSource(nullptr);
  controller->AddScore(1000);
  EXPECT_EQ(controller->PlayerLevel(), 1u);
  // The other checks pass part of a message, so an empty text stands for any error at all. A
  // missing hub is passed over silently.
  EXPECT_FALSE(world.log().Contains(LogType::Error, ""));

  ServiceLocator<EventsMonitorHub>::SetSource(&HubSource);
  // The hub is back but the device is unknown. This time an error is logged and no notice appears,
  // while the level still counts.
  ProgressRecordController::SetDeviceKindSource(nullptr);
  controller->AddScore(1128);
  EXPECT_EQ(controller->PlayerLevel(), 2u);
  EXPECT_TRUE(hub.progress.shown.empty());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "input holder"));
}

TEST_F(ScoreTest, EveryScoreChangeIsUploadedAndReported) {
  std::vector<int32_t> reported;
  // Add returns the extended callback and does not change the controller's own, so the result has
  // to be set back. Remove works the same way.
  controller->set_ScoreChanged(controller->ScoreChanged().Add(this, [&](int32_t s) { reported.push_back(s); }));
  controller->AddScore(30);
  controller->AddScaledScore(5);
  controller->AddScore(-10);
  // AddScaledScore(5) is the first hit and counts once, so the totals run 30, 35, 25. The uploads
  // are totals and not the amounts added.
  EXPECT_EQ(leaderboard.uploads, (std::vector<int32_t>{30, 35, 25}));
  EXPECT_EQ(reported, leaderboard.uploads);
  ScoreChangedCallback chained = controller->ScoreChanged();
  ASSERT_TRUE(chained.Contains(this));
  controller->set_ScoreChanged(chained.Remove(this));
  controller->AddScore(1);
  EXPECT_EQ(reported.size(), 3u);
}

TEST_F(ScoreTest, NegativeAndHugeAmountsNeverWrapTheCounters) {
  controller->AddScore(-50);
  // The score is signed and may fall below zero. Experience is unsigned, so a negative amount has
  // to stop at 0 instead of wrapping to a huge value that would bring levels.
  EXPECT_EQ(controller->Score(), -50);
  EXPECT_EQ(controller->Counters().Experience, 0u);
  EXPECT_EQ(controller->PlayerLevel(), 0u);

  controller->AddScore(600);
  // Takes 1000 from the 600 experience just gained, which also has to end at 0.
  controller->AddExperience(-1000);
  EXPECT_EQ(controller->Counters().Experience, 0u);

  controller->Reset();
  controller->CurrentRecord().Score = std::numeric_limits<int32_t>::max() - 1;
  controller->AddScore(10);
  // One below the maximum plus 10 would overflow a signed int, so the score stops at the maximum.
  EXPECT_EQ(controller->Score(), std::numeric_limits<int32_t>::max());
}

TEST_F(ScoreTest, AZeroThresholdIsAnErrorAndChangesNothingMore) {
  // Any experience meets a threshold of 0, and subtracting 0 uses none of it up, so levelling
  // could go on without end. The 5000 is still added, but no level is given.
  controller->CurrentRecord().Counters.ExperienceToNextLevel = 0;
  controller->AddScore(5000);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "threshold is 0"));
  EXPECT_EQ(controller->PlayerLevel(), 0u);
  EXPECT_EQ(controller->Counters().Experience, 5000u);
  EXPECT_EQ(levelUps, 0);
}

TEST_F(ScoreTest, SpendingPointsNeverGoesBelowZero) {
  struct Case {
    uint32_t points;
    int cost;
    bool spent;
    uint32_t left;
  };
  // A free item is refused with 0 points but accepted with 2, where listeners are told although
  // the count does not change. A cost of -1 is refused, since subtracting it would add a point.
  const Case cases[] = {{0, 0, false, 0}, {0, 1, false, 0}, {1, 1, true, 0}, {3, 2, true, 1},
                        {1, 2, false, 1}, {2, -1, false, 2}, {2, 0, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, cost " + std::to_string(c.cost));
    controller->CurrentRecord().Counters.UpgradePoints = c.points;
    int changed = 0;
    uint32_t told = 0;
    const int id = controller->AddPointsChanged([&](uint32_t p) {
      ++changed;
      told = p;
    });
    EXPECT_EQ(controller->TrySpendPoints(c.cost), c.spent);
    EXPECT_EQ(controller->UpgradePoints(), c.left);
    EXPECT_EQ(changed, c.spent ? 1 : 0);
    if (c.spent) {
      EXPECT_EQ(told, c.left);
    }
    // The callback refers to locals of this pass of the loop, while the controller lives on, so it
    // has to be removed before they go out of scope.
    controller->RemovePointsChanged(id);
  }
}

TEST_F(ScoreTest, TheComboMultiplierWindows) {
  struct Hit {
    double gap;  // seconds since the previous hit
    int gained;
    const char* notice;  // the notice shown by this hit, if any
  };
  // The third hit of a run brings x2 and the fifth x4, and the hit that raises the multiplier
  // already earns it. After the 12 s gap two hits count at x1. The 6 s gap then restarts the
  // count, so the next hit is first again and x2 comes on the twelfth hit, not the tenth.
  const Hit hits[] = {
      {0, 10, nullptr},   {1, 10, nullptr},  {1, 20, "Combo x2!"}, {1, 20, nullptr},
      {1, 40, "Combo x4!"}, {1, 40, nullptr}, {7, 40, nullptr},     // a 5 to 10 s gap keeps x4
      {12, 10, nullptr},  {1, 10, nullptr},  {6, 10, nullptr},     // 12 s: back to x1; 6 s restarts the count
      {1, 10, nullptr},   {1, 20, "Combo x2!"},
  };
  int32_t before = controller->Score();
  size_t notices = 0;
  for (size_t i = 0; i < std::size(hits); ++i) {
    SCOPED_TRACE("hit " + std::to_string(i + 1));
    // The gap lies before the hit, so the clock has to move first.
    clock.Advance(hits[i].gap);
    controller->AddScaledScore(10);
    EXPECT_EQ(controller->Score() - before, hits[i].gained);
    before = controller->Score();
    if (hits[i].notice) {
      // Messages pile up over all the hits, so the expected count goes up by one here. Hits
      // without a notice check that it has not moved.
      ASSERT_EQ(panels.messages.size(), ++notices);
      EXPECT_EQ(panels.messages.back().text, hits[i].notice);
      EXPECT_EQ(panels.messages.back().style, 2);
    } else {
      EXPECT_EQ(panels.messages.size(), notices);
    }
  }
}

TEST_F(ScoreTest, AMissingNoticeServiceDoesNotStopTheMultiplier) {
  LocalizationAccess::SetSource(nullptr);
  for (int i = 0; i < 3; ++i) {
    clock.Advance(1);
    controller->AddScaledScore(10);
  }
  // Three hits one second apart earn 10 + 10 + 20, so the third was doubled even though its notice
  // could not be shown.
  EXPECT_EQ(controller->Score(), 40);
  EXPECT_EQ(controller->Multiplier.Value, 2u);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "localization service is missing"));
}

TEST_F(ScoreTest, ARestartDropsWhatTheLevelGained) {
  // Worth one level, with 500 experience left over. Nothing has been committed, so UndoLast goes
  // back to the new-game record and all of it is dropped.
  controller->AddScore(1500);
  controller->UndoLast();
  EXPECT_EQ(controller->Score(), 0);
  EXPECT_EQ(controller->PlayerLevel(), 0u);
  EXPECT_EQ(controller->Counters().Experience, 0u);
}

}  // namespace
