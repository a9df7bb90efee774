// Analytics consent and events: consent under its save key, the start-up routine, events reaching
// the kit's file only with consent, progression events with the session's fields, screen timers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreTypes.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/GameAnalytics.h"
#include "engine/analytics/PerformanceReporting.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AnalyticsService.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"

using namespace game;
using engine::LogType;
using engine::PlayerPrefs;

namespace {

// One frame at 30 frames per second, used as the tolerance for times measured while the world
// steps whole frames.
constexpr double kFrame = 1.0 / 30;

class AnalyticsConsent : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();  // the dispatcher events and writes go through
    // The listener captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed; the event source outlives a single test.
    listener = AnalyticsService::EventSent().Add([this](const engine::AnalyticsEventRecord& r) { sent.push_back(r); });
  }
  void TearDown() override { AnalyticsService::EventSent().Remove(listener); }

  // Goes through the number, not the enumerator, so renumbering SaveKey would make the first test
  // fail instead of silently moving the stored consent.
  static std::string KeyName() { return SaveKeyName(static_cast<SaveKey>(26)); }
  // What an earlier run left in the preferences.
  static void Stored(const char* text) { PlayerPrefs::SetString(KeyName(), text); }
  static std::string Raw() { return PlayerPrefs::GetString(KeyName(), "<none>"); }

  // Parses the events file with one record per line, in the order written. A file that does not
  // exist gives an empty list, not a failure.
  static std::vector<engine::GAFields> Lines() {
    std::vector<engine::GAFields> out;
    std::ifstream in(AnalyticsService::EventsFilePath());
    for (std::string line; std::getline(in, line);) out.push_back(engine::GAFields::parse(line));
    return out;
  }

  // The start-up routine as the engine runs it, stepped until it is done.
  void RunStartup() {
    engine::Task<> t = AnalyticsService::InitializeAsync();
    // Ten frames are the upper bound, so a routine that hangs fails the assertion instead of
    // blocking the test run. A failed assertion leaves this helper only; the calling test goes on.
    for (int i = 0; i < 10 && !t.IsCompleted(); ++i) world.Frames(1);
    ASSERT_TRUE(t.IsCompleted());
  }

  // Consent given and the kit started, as after a "yes" from an earlier run.
  void StartWithConsent() {
    // Has to be stored before the routine runs, since the routine decides from the stored answer
    // whether to start the kit or to ask.
    Stored("1");
    RunStartup();
    ASSERT_TRUE(engine::GameAnalytics::Initialized());
  }

  engine::test::TestWorld world;
  std::vector<engine::AnalyticsEventRecord> sent;
  int listener = 0;
};

TEST_F(AnalyticsConsent, ConsentIsStoredAndReadUnderKey26) {
  EXPECT_EQ(KeyName(), "AnalyticsConsent");
  AnalyticsService::SetConsent(true);
  world.Frames(1);  // the store's writes land at the next drain
  EXPECT_EQ(Raw(), "1");
  EXPECT_TRUE(AnalyticsService::GetConsent());
  AnalyticsService::SetConsent(false);
  world.Frames(1);
  EXPECT_EQ(Raw(), "0");
  EXPECT_FALSE(AnalyticsService::GetConsent());
}

// Checks a missing key, an empty value and an unexpected word. Each reads as no, so damaged
// preferences cannot switch analytics on.
TEST_F(AnalyticsConsent, APlayerWhoWasNeverAskedHasNotConsented) {
  EXPECT_FALSE(AnalyticsService::GetConsent());
  Stored("");
  EXPECT_FALSE(AnalyticsService::GetConsent());
  Stored("yes");  // anything but "1" is no
  EXPECT_FALSE(AnalyticsService::GetConsent());
}

TEST_F(AnalyticsConsent, StoredYesStartsEverythingWithoutAsking) {
  StartWithConsent();
  EXPECT_TRUE(AnalyticsService::ConsentKnown());
  EXPECT_TRUE(AnalyticsService::ConsentAnswer());
  EXPECT_TRUE(AnalyticsService::Started());
  EXPECT_TRUE(engine::Analytics::enabled());
  EXPECT_TRUE(engine::Analytics::deviceStatsEnabled());
  EXPECT_TRUE(engine::PerformanceReporting::enabled());
  EXPECT_TRUE(engine::GameAnalytics::eventSubmissionEnabled());

  // Cleared so that the count below covers the second run alone: it must neither start the kit
  // again nor log anything.
  world.log().Clear();
  RunStartup();  // a second run does nothing
  EXPECT_FALSE(world.log().Contains("already initialised"));
  EXPECT_EQ(world.log().Count(), 0);
}

TEST_F(AnalyticsConsent, StoredNoKeepsEverythingOffWithoutAsking) {
  Stored("0");
  RunStartup();
  EXPECT_TRUE(AnalyticsService::ConsentKnown());
  EXPECT_FALSE(AnalyticsService::ConsentAnswer());
  EXPECT_FALSE(AnalyticsService::Started());
  EXPECT_FALSE(engine::Analytics::enabled());
  EXPECT_FALSE(engine::Analytics::deviceStatsEnabled());
  EXPECT_FALSE(engine::PerformanceReporting::enabled());
  EXPECT_FALSE(engine::GameAnalytics::Initialized());

  // Tracking stays allowed without consent. The events are dropped with a log line when the queue
  // is drained, and the events file is not even created.
  AnalyticsService::TrackDesignEvent("Menu:Open");
  AnalyticsService::TrackLevelStart("Level_1");
  world.Frames(2);
  EXPECT_TRUE(world.log().Contains(LogType::Log, "not initialised"));
  EXPECT_FALSE(std::filesystem::exists(AnalyticsService::EventsFilePath()));
  EXPECT_EQ(Raw(), "0");  // nothing asked, nothing rewritten
}

// No frame is stepped after the hook: with a stored yes the whole start-up finishes within the
// call.
TEST_F(AnalyticsConsent, TheStartUpRoutineIsTheEnginesAfterSceneLoadHook) {
  Stored("1");
  engine::RuntimeInitialize::RunAfterFirstScene();
  EXPECT_TRUE(AnalyticsService::Started());
  EXPECT_TRUE(engine::GameAnalytics::Initialized());
}

TEST_F(AnalyticsConsent, TheAppVersionIsEveryBuildOfTheKit) {
  const std::string previous = engine::Application::version();
  engine::Application::set_version("2.5.1");
  // Three different values show that every slot is overwritten while the number of slots stays the
  // same.
  engine::GameAnalytics::SettingsGA().Build = {"a", "b", "c"};
  StartWithConsent();
  // Restored before the checks, so a failed assertion further down cannot leave the changed
  // version behind for other tests.
  engine::Application::set_version(previous);
  EXPECT_EQ(engine::GameAnalytics::SettingsGA().Build, (std::vector<std::string>{"2.5.1", "2.5.1", "2.5.1"}));
  AnalyticsService::TrackDesignEvent("Build:Check");
  world.Frames(1);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]["build"], "2.5.1");
}

TEST_F(AnalyticsConsent, EventsAreRecordedOnlyWithConsent) {
  // Tracked before the kit is up: dropped at the drain, never sent later.
  AnalyticsService::TrackDesignEvent("Early:Event");
  // Drains the early event while the kit is still down. The count of three lines further below
  // proves that it was dropped and not kept for later.
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Log, "Early:Event"));
  StartWithConsent();
  AnalyticsService::TrackDesignEvent("Pause:Tab");
  AnalyticsService::TrackDesignValue("Shop:Spent", 12.5f);
  AnalyticsService::TrackDesignFields("Quest:Done", {{"reward", 3}});
  // Tracking only queues; the file appears once a frame drains the queue.
  EXPECT_FALSE(std::filesystem::exists(AnalyticsService::EventsFilePath()));  // queued, not yet sent
  world.Frames(1);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["eventId"], "Pause:Tab");
  EXPECT_EQ(lines[1]["eventId"], "Shop:Spent");
  // 12.5 has an exact binary form, so the float survives the trip through the file and can be
  // compared without a tolerance.
  EXPECT_EQ(lines[1]["value"], 12.5);
  EXPECT_EQ(lines[2]["fields"]["reward"], 3);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].eventId, "Pause:Tab");
}

// A value event takes another way than a plain design event: it gets as far as the kit, which
// refuses it with a warning, where the plain one ends in an ordinary log line.
TEST_F(AnalyticsConsent, AValueEventBeforeTheKitIsUpIsRefusedByTheKit) {
  AnalyticsService::TrackDesignValue("Shop:Spent", 1.f);
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "GameAnalytics: not initialised"));
  EXPECT_TRUE(sent.empty());
}

// The kit can be up while Started is false, because the toggle brings it up without the start-up
// routine. Switching off must therefore go by the kit's own state, or events would keep flowing
// here.
TEST_F(AnalyticsConsent, SwitchingTheKitOffStopsEventsEvenWhenTheToggleStartedIt) {
  // The consent toggle switching on a kit the start-up never started, then off again.
  AnalyticsService::SetKitEnabled(true);
  ASSERT_TRUE(engine::GameAnalytics::Initialized());
  EXPECT_FALSE(AnalyticsService::Started());
  AnalyticsService::SetKitEnabled(false);
  EXPECT_FALSE(engine::GameAnalytics::eventSubmissionEnabled());
  AnalyticsService::TrackDesignEvent("After:Off");
  world.Frames(1);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(std::filesystem::exists(AnalyticsService::EventsFilePath()));

  AnalyticsService::SetKitEnabled(true);
  AnalyticsService::TrackDesignEvent("On:Again");
  world.Frames(1);
  // One line and not two: the event tracked while the kit was off was dropped, not held back until
  // it was on again.
  EXPECT_EQ(Lines().size(), 1u);
}

// Switching off must not bring the kit up as a side effect.
TEST_F(AnalyticsConsent, SwitchingAnUninitialisedKitOffLeavesItUninitialised) {
  AnalyticsService::SetKitEnabled(false);
  EXPECT_FALSE(engine::GameAnalytics::Initialized());
}

// The engine's analytics switches are changed only once it reports itself initialised, but
// performance reporting is not held back by that test. The first call therefore changes
// performance reporting alone, and the second changes the rest.
TEST_F(AnalyticsConsent, EngineSwitchesFollowTheirInitialisedTest) {
  engine::Analytics::SetInitializedForTest(false);
  AnalyticsService::SetEngineAnalytics(false);
  EXPECT_TRUE(engine::Analytics::enabled());  // not initialised: left alone
  EXPECT_TRUE(engine::Analytics::deviceStatsEnabled());
  EXPECT_FALSE(engine::PerformanceReporting::enabled());
  engine::Analytics::SetInitializedForTest(true);
  AnalyticsService::SetEngineAnalytics(false);
  EXPECT_FALSE(engine::Analytics::enabled());
  EXPECT_FALSE(engine::Analytics::deviceStatsEnabled());
}

// Plays a failed attempt and a retry of level 4. The flag given to TrackFlag decides what a retry
// does to a counter: 1 clears it, 0 keeps it. The first attempt reports FriendJoined 1 and Dash 1
// after 2 s; the retry reports FriendJoined 0, Dash 1 + 1 = 2 and 1 s, since the level time starts
// again.
TEST_F(AnalyticsConsent, ProgressionEventsCarryTheLevelAndTheSessionReport) {
  StartWithConsent();
  AnalyticsService::StartSession(4);
  AnalyticsService::TrackLevelStart("Level_4");
  AnalyticsService::TrackFlag("FriendJoined", 1);
  AnalyticsService::TrackFlag("Dash", 0);
  world.Seconds(2);
  AnalyticsService::TrackLevelFail("Level_4");

  // The retry: the friend counter starts again, the dash counter goes on.
  AnalyticsService::StartSession(4);
  // Status 1 given as a number writes the same kind of start event as TrackLevelStart.
  AnalyticsService::TrackProgressionText(1, "Level_4");
  AnalyticsService::TrackFlag("Dash", 0);
  world.Seconds(1);
  AnalyticsService::TrackLevelComplete("Level_4");
  // Completing a level ends the session. Failing does not, which is why Dash could carry over into
  // the retry.
  EXPECT_EQ(AnalyticsService::Session(), nullptr);
  AnalyticsService::TrackFlag("Dash", 0);  // no session: nothing counted
  AnalyticsService::TrackProgression3(1, "Chapter_2", "Level_5", "Boss");
  world.Frames(1);

  const auto lines = Lines();
  // Start, fail, start, complete and the three-part event; the flags themselves write no lines of
  // their own.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["status"], 1);
  EXPECT_EQ(lines[0]["progression"], engine::GAFields::array({"Level_4"}));
  EXPECT_FALSE(lines[0].contains("fields"));

  EXPECT_EQ(lines[1]["status"], 3);
  EXPECT_EQ(lines[1]["progression"], engine::GAFields::array({"Level_4"}));
  EXPECT_EQ(lines[1]["fields"]["FriendJoined"], 1);
  EXPECT_EQ(lines[1]["fields"]["Dash"], 1);
  // LevelTime is stored as text, so it has to be converted before it can be compared.
  EXPECT_NEAR(std::stod(lines[1]["fields"]["LevelTime"].get<std::string>()), 2.0, kFrame);

  EXPECT_EQ(lines[2]["status"], 1);
  EXPECT_EQ(lines[3]["status"], 2);
  // A cleared counter stays in the report with the value 0 instead of disappearing.
  EXPECT_EQ(lines[3]["fields"]["FriendJoined"], 0);
  EXPECT_EQ(lines[3]["fields"]["Dash"], 2);
  EXPECT_NEAR(std::stod(lines[3]["fields"]["LevelTime"].get<std::string>()), 1.0, kFrame);

  // The three-part form is sent as a design event: status 1 becomes the word Start, and the parts
  // are joined with colons.
  EXPECT_EQ(lines[4]["eventId"], "Start:Chapter_2:Level_5:Boss");
}

// Fail and complete must work with no session running: both events are still sent, only the
// counters and the level time are left out.
TEST_F(AnalyticsConsent, LevelResultsWithoutASessionCarryNoFields) {
  StartWithConsent();
  AnalyticsService::TrackLevelFail("Level_2");
  AnalyticsService::TrackLevelComplete("Level_2");
  world.Frames(1);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["status"], 3);
  EXPECT_EQ(lines[1]["status"], 2);
  EXPECT_FALSE(lines[0].contains("fields"));
  EXPECT_FALSE(lines[1].contains("fields"));
}

// The counter has flag 0 and would survive a retry, so the zero comes from the change of level
// from 1 to 2.
TEST_F(AnalyticsConsent, ANewLevelInTheSessionClearsItsCounters) {
  AnalyticsService::StartSession(1);
  AnalyticsService::TrackFlag("Dash", 0);
  AnalyticsService::StartSession(2);
  ASSERT_NE(AnalyticsService::Session(), nullptr);
  EXPECT_EQ(AnalyticsService::Session()->Level(), 2);
  EXPECT_EQ(AnalyticsService::Session()->Counters().GetCount("Dash"), 0);
}

// The 4 s pause is left out: 1 s before it plus 1 s after it gives 2 s.
TEST_F(AnalyticsConsent, PausingTheSessionStopsTheLevelTimerUntilItResumes) {
  AnalyticsService::PauseSession();  // no session: nothing
  AnalyticsService::ResumeSession();
  EXPECT_EQ(AnalyticsService::Session(), nullptr);
  AnalyticsService::StartSession(1);
  world.Seconds(1);
  AnalyticsService::PauseSession();
  world.Seconds(4);
  AnalyticsService::ResumeSession();
  world.Seconds(1);
  ASSERT_NE(AnalyticsService::Session(), nullptr);
  EXPECT_NEAR(AnalyticsService::Session()->TakeLevelElapsed(), 2.0, kFrame);
}

// 1.5 s plus 0.5 s give 2.0, without the 3 s pause. Taking the time forgets the timer, so the
// second call still sends an event, but with 0 seconds. Here the seconds are a number, unlike the
// text of LevelTime.
TEST_F(AnalyticsConsent, ScreenTimeIsADesignEventWithItsSeconds) {
  StartWithConsent();
  AnalyticsService::StartScreenTimer("Tutorial");
  world.Seconds(1.5f);
  AnalyticsService::PauseScreenTimer("Tutorial");
  world.Seconds(3);
  AnalyticsService::ResumeScreenTimer("Tutorial");
  world.Seconds(0.5f);
  AnalyticsService::TrackScreenTime("Tutorial");
  AnalyticsService::TrackScreenTime("Tutorial");  // forgotten after the first
  world.Frames(1);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["eventId"], "Tutorial");
  EXPECT_NEAR(lines[0]["fields"]["seconds"].get<double>(), 2.0, kFrame);
  EXPECT_EQ(lines[1]["fields"]["seconds"], 0.0);
}

TEST_F(AnalyticsConsent, EventsTrackedOnAnotherThreadAreSentOnTheMainThread) {
  StartWithConsent();
  std::thread worker([] {
    for (int i = 0; i < 20; ++i) AnalyticsService::TrackDesignValue("Worker:Step", static_cast<float>(i));
  });
  worker.join();
  // Still empty after the join, so the worker only queued its events. The listener runs during the
  // next frame, and the values 0 to 19 below show that the queue keeps their order.
  EXPECT_TRUE(sent.empty());
  world.Frames(1);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)]["value"], i);
}

// The service's state is static and would otherwise leak into the next test. The reset drops the
// session, the remembered answer and the kit's initialised state together.
TEST_F(AnalyticsConsent, AResetIsANewRun) {
  StartWithConsent();
  AnalyticsService::StartSession(3);
  engine::World::Reset();
  EXPECT_FALSE(AnalyticsService::Started());
  EXPECT_FALSE(AnalyticsService::ConsentKnown());
  EXPECT_EQ(AnalyticsService::Session(), nullptr);
  EXPECT_FALSE(engine::GameAnalytics::Initialized());
}

}  // namespace
