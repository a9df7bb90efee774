// The analytics bookkeeping: named timers across pause and resume, level counters with retries,
// and the session report that level results carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AnalyticsCounterStore.h"
#include "persistence/AnalyticsSession.h"
#include "persistence/AnalyticsTimerRegistry.h"
#include "persistence/AnalyticsTracker.h"
#include "persistence/PersistenceTypes.h"

using namespace game;
using engine::LogType;

namespace {

constexpr double kFrame = 1.0 / 30;  // two frames of slack: the world steps whole frames

class AnalyticsBook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
  }
  engine::test::TestWorld world;
  // Private to each test and separate from the tracker's shared registry. Sessions keep a pointer
  // to it, and as a fixture member it outlives the sessions made in the test bodies.
  AnalyticsTimerRegistry timers;
};

TEST_F(AnalyticsBook, ATimerCountsOnlyWhileItRuns) {
  timers.Start("Inventory");
  world.Seconds(2);
  timers.Pause("Inventory");
  world.Seconds(5);
  timers.Resume("Inventory");
  world.Seconds(1);
  // 2 s before the pause plus 1 s after it; the 5 s between do not count. Taking the time also
  // removes the timer, so the next take gives exactly 0.
  EXPECT_NEAR(timers.TakeElapsed("Inventory"), 3.0, kFrame);
  EXPECT_EQ(timers.TakeElapsed("Inventory"), 0.0);  // forgotten
  EXPECT_FALSE(timers.IsRunning("Inventory"));
}

TEST_F(AnalyticsBook, TimersUseRealtimeWhateverTheTimeScale) {
  timers.Start("Pause");
  engine::Time::set_timeScale(0.f);  // the pause menu stops game time, not the timer
  world.Seconds(2);
  engine::Time::set_timeScale(1.f);
  EXPECT_NEAR(timers.TakeElapsed("Pause"), 2.0, kFrame);
}

// Resuming a running timer banks the first second and counts on. The second Pause adds nothing, so
// the result is 1 + 1 = 2 s and the 3 s afterwards are ignored.
TEST_F(AnalyticsBook, PauseTwiceAndResumeOfARunningTimerLoseNoTime) {
  timers.Start("Map");
  world.Seconds(1);
  timers.Resume("Map");  // folds the stretch and runs on
  world.Seconds(1);
  timers.Pause("Map");
  timers.Pause("Map");
  world.Seconds(3);
  EXPECT_NEAR(timers.TakeElapsed("Map"), 2.0, kFrame);
}

TEST_F(AnalyticsBook, StartRestartsARunningTimerAtZero) {
  timers.Start("Dialog");
  world.Seconds(2);
  timers.Start("Dialog");
  world.Seconds(1);
  EXPECT_NEAR(timers.TakeElapsed("Dialog"), 1.0, kFrame);
}

// Resume on a name that was never started must not yield time: one second passes and the take
// still gives 0. It must not spoil a later Start of the same name either.
TEST_F(AnalyticsBook, ResumeOfAnUnknownNameTakesAsZeroAndALaterStartWorks) {
  timers.Resume("Never");
  world.Seconds(1);
  EXPECT_EQ(timers.TakeElapsed("Never"), 0.0);
  EXPECT_FALSE(timers.IsRunning("Never"));

  timers.Resume("Late");
  timers.Start("Late");  // a name running without accumulated time starts cleanly
  world.Seconds(1);
  EXPECT_NEAR(timers.TakeElapsed("Late"), 1.0, kFrame);
  EXPECT_EQ(timers.TakeElapsed("Unknown"), 0.0);
}

TEST_F(AnalyticsBook, TheTrackerOwnsOneRegistryClearedByAReset) {
  AnalyticsTracker::StartTimer("Screen");
  world.Seconds(1);
  EXPECT_TRUE(AnalyticsTracker::Registry().IsRunning("Screen"));
  // Called for its side effect of forgetting the timer; the elapsed time is not needed.
  AnalyticsTracker::TakeElapsed("Screen");
  EXPECT_FALSE(AnalyticsTracker::Registry().IsRunning("Screen"));
  AnalyticsTracker::StartTimer("Screen");
  engine::World::Reset();
  EXPECT_FALSE(AnalyticsTracker::Registry().IsRunning("Screen"));
}

// The session begins at level 5, so OnLevel(5) is a retry and OnLevel(6) a new level. After three
// increments a counter with flag 1 drops to 0 on the retry, while one with flag 0 keeps 3 until
// the level changes.
TEST_F(AnalyticsBook, RetryKeepsOnlyTheCountersThatDoNotResetOnRetry) {
  struct Case {
    int flag;
    int sameLevel;
    int newLevel;
  };
  for (const Case c : {Case{1, 0, 0}, Case{0, 3, 0}}) {
    // The new store also renews the shared counter table, so the second case does not start with
    // the counts of the first.
    AnalyticsSession session(5, AnalyticsCounterStore(), &timers);
    for (int i = 0; i < 3; ++i) session.Increment("Friends", c.flag);
    session.OnLevel(5);
    EXPECT_EQ(session.Counters().GetCount("Friends"), c.sameLevel) << "flag " << c.flag;
    session.OnLevel(6);
    EXPECT_EQ(session.Counters().GetCount("Friends"), c.newLevel) << "flag " << c.flag;
    EXPECT_EQ(session.Level(), 6);
  }
}

// The second increment of Jump passes flag 1 and is counted, but the flag 0 from its creation
// stays in force, so the retry reset leaves it at 2. Find drops to 0 yet keeps its place among the
// keys.
TEST_F(AnalyticsBook, ACountersFlagIsFixedWhenItIsFirstCreated) {
  AnalyticsCounterStore store;
  store.Increment("Jump", 0);
  store.Increment("Jump", 1);
  store.Increment("Find", 1);
  EXPECT_EQ(store.GetCount("Jump"), 2);
  store.ResetRetryCounters();
  EXPECT_EQ(store.GetCount("Jump"), 2);
  EXPECT_EQ(store.GetCount("Find"), 0);
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Jump", "Find"}));
  EXPECT_EQ(store.GetCount("Missing"), 0);
}

// Copies see the same counts, and default-constructing a store empties the table for every
// existing one. Creating a store in the middle of a session would therefore wipe that session's
// counters.
TEST_F(AnalyticsBook, StoresShareOneTableThatANewStoreRenews) {
  AnalyticsCounterStore first;
  first.Increment("Door", 0);
  AnalyticsCounterStore copy = first;
  EXPECT_EQ(copy.GetCount("Door"), 1);
  AnalyticsCounterStore renewed;
  EXPECT_EQ(first.GetCount("Door"), 0);
  EXPECT_TRUE(renewed.Keys().empty());
}

// Counters keep the order in which they were first used; the second Shots raises its count to 2
// without moving it. LevelTime is added last.
TEST_F(AnalyticsBook, TheReportListsCountersInOrderThenTheLevelTime) {
  AnalyticsSession session(7, AnalyticsCounterStore(), &timers);
  session.OnLevel(7);
  session.Increment("Shots", 0);
  session.Increment("Friends", 1);
  session.Increment("Shots", 0);
  world.Seconds(2.5f);
  const AnalyticsSessionReport report = session.BuildReport();
  EXPECT_EQ(report.LevelText, "Level_7");
  ASSERT_EQ(report.Fields.size(), 3u);
  auto it = report.Fields.begin();
  EXPECT_EQ(it.key(), "Shots");
  EXPECT_EQ(*it, 2);
  // The increment inside the check moves the iterator on, so the line after it reads the value of
  // that same entry. Reordering these lines would break the walk.
  EXPECT_EQ((++it).key(), "Friends");
  EXPECT_EQ(*it, 1);
  EXPECT_EQ((++it).key(), "LevelTime");
  ASSERT_TRUE(it->is_string());
  EXPECT_NEAR(std::stod(it->get<std::string>()), 2.5, kFrame);

  // The level timer was taken: a second report has no time until the next level start.
  EXPECT_EQ(session.BuildReport().Fields["LevelTime"], "0.00");
}

TEST_F(AnalyticsBook, AReportWithoutCountersHoldsOnlyTheLevelTime) {
  AnalyticsSession session(1, AnalyticsCounterStore(), &timers);
  session.OnLevel(1);
  const AnalyticsFields fields = session.BuildReport().Fields;
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_TRUE(fields.contains("LevelTime"));
}

// Two running seconds, with the 4 s pause left out.
TEST_F(AnalyticsBook, TheLevelTimerPausesAndResumes) {
  AnalyticsSession session(2, AnalyticsCounterStore(), &timers);
  session.OnLevel(2);
  world.Seconds(1);
  session.PauseLevelTimer();
  world.Seconds(4);
  session.ResumeLevelTimer();
  world.Seconds(1);
  EXPECT_NEAR(session.TakeLevelElapsed(), 2.0, kFrame);
}

// A null registry is accepted: the session logs an error, counters work as usual and the level
// time is reported as the text 0.00.
TEST_F(AnalyticsBook, ASessionWithoutTimersLogsAndStillReports) {
  AnalyticsSession session(3, AnalyticsCounterStore(), nullptr);
  session.OnLevel(3);
  session.Increment("Keys", 0);
  const AnalyticsSessionReport report = session.BuildReport();
  EXPECT_EQ(report.Fields["Keys"], 1);
  EXPECT_EQ(report.Fields["LevelTime"], "0.00");
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no timer registry"));
}

// Text values are printed without quotes, and an empty table leaves just the header and the
// footer.
TEST_F(AnalyticsBook, DumpTextHasAHeaderALinePerEntryAndAFooter) {
  const AnalyticsFields table = {{"Shots", 4}, {"LevelTime", "12.50"}};
  EXPECT_EQ(AnalyticsSession::DumpText(9, table),
            "Level 9 analytics\nShots: 4\nLevelTime: 12.50\nEnd of level 9\n");
  EXPECT_EQ(AnalyticsSession::DumpText(1, AnalyticsFields()), "Level 1 analytics\nEnd of level 1\n");
}

}  // namespace
