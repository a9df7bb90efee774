// The analytics kit and its local backend: initialisation, submission switch, the JSON lines,
// refused input, failing writes and the engine's analytics switches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsFileBackend.h"
#include "engine/analytics/GameAnalytics.h"
#include "engine/analytics/PerformanceReporting.h"
#include "engine/core/Application.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Records what listeners receive, so a test can compare it with the lines in the file. The event
// object is a process-wide static that outlives each fixture, and the listener captures this, so
// TearDown has to remove it or a later event would reach a destroyed object.
class AnalyticsKit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is copied because the reference points to a local of Send that ends with the
    // call.
    listener = GameAnalytics::eventSent().Add([this](const AnalyticsEventRecord& r) { sent.push_back(r); });
  }
  void TearDown() override { GameAnalytics::eventSent().Remove(listener); }

  // The file's lines, parsed.
  static std::vector<GAFields> Lines() {
    // The file is read anew on each call. A missing file gives an empty list, and a line that is
    // not valid JSON makes parse throw, which fails the test.
    std::vector<GAFields> out;
    std::ifstream in(AnalyticsFileBackend::path());
    for (std::string line; std::getline(in, line);) out.push_back(GAFields::parse(line));
    return out;
  }

  // As a member it exists before SetUp and until after TearDown, so the listener is added and
  // removed while the world is alive.
  test::TestWorld world;
  std::vector<AnalyticsEventRecord> sent;
  // The handle from Add, needed to remove exactly this listener.
  int listener = 0;
};

TEST_F(AnalyticsKit, TheFileIsInTheDataFolder) {
  EXPECT_EQ(AnalyticsFileBackend::path(), world.dataFolder() / "analytics.jsonl");
}

TEST_F(AnalyticsKit, BeforeInitializeEventsAreDroppedWithAWarning) {
  EXPECT_FALSE(GameAnalytics::Initialized());
  GameAnalytics::NewDesignEvent("Menu:Open");
  GameAnalytics::NewDesignEvent("Menu:Value", 2.f);
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level_1");
  // One warning for each of the three calls, which cover both design overloads and a progression
  // event.
  EXPECT_EQ(world.log().Count(LogType::Warning), 3);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "not initialised"));
  // The backend creates the file only when it appends, so its absence shows that no write took
  // place.
  EXPECT_FALSE(std::filesystem::exists(AnalyticsFileBackend::path()));
  EXPECT_TRUE(sent.empty());
}

TEST_F(AnalyticsKit, DesignEventsAreWrittenAsJsonLines) {
  // Two entries show that only the first one, the build of this platform, ends up in the lines.
  GameAnalytics::SettingsGA().Build = {"2.3.4", "other platform"};
  GameAnalytics::Initialize();
  ASSERT_TRUE(GameAnalytics::Initialized());
  // Moves the frame count away from 0, so the check for frame 3 cannot pass on the record's
  // default.
  world.Frames(3);
  GameAnalytics::NewDesignEvent("Pause:Tab:Map");
  GameAnalytics::NewDesignEvent("Shop:Price", 0.1f);
  const GAFields fields = {{"seconds", 3.5}, {"count", 2}, {"where", "hall"}};
  GameAnalytics::NewDesignEvent("Screen:Tutorial", &fields);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["seq"], 1);
  EXPECT_EQ(lines[0]["category"], "design");
  EXPECT_EQ(lines[0]["eventId"], "Pause:Tab:Map");
  // An unset value or null fields leave the key out altogether. contains is used because reading a
  // missing key of a const JSON object with [] is not allowed.
  EXPECT_FALSE(lines[0].contains("value"));
  EXPECT_FALSE(lines[0].contains("fields"));
  EXPECT_EQ(lines[0]["build"], "2.3.4");
  EXPECT_EQ(lines[0]["frame"], 3);
  EXPECT_EQ(lines[1]["value"].get<double>(), 0.1);  // the float's shortest text, not 0.10000000149
  EXPECT_EQ(lines[2]["fields"], fields);
  EXPECT_EQ(lines[2]["seq"], 3);

  ASSERT_EQ(sent.size(), 3u);
  EXPECT_TRUE(sent[2].written);
  // The text given to listeners parses to the same object as the line in the file.
  EXPECT_EQ(GAFields::parse(sent[2].line), lines[2]);
}

TEST_F(AnalyticsKit, ProgressionEventsCarryStatusAndLevelTexts) {
  GameAnalytics::Initialize();
  // A text that looks like a number stays text, so "12.50" keeps its last zero.
  const GAFields fields = {{"LevelTime", "12.50"}};
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level_4");
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Complete, "Level_4", &fields);
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Fail, "World", "Level_4", "Boss");
  // The empty third text is dropped before validation, so two levels remain and no error is
  // raised.
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "World", "Level_5", "");  // absent third

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["status"], 1);
  EXPECT_EQ(lines[0]["eventId"], "Start:Level_4");
  EXPECT_EQ(lines[0]["progression"], GAFields::array({"Level_4"}));
  EXPECT_EQ(lines[1]["status"], 2);
  EXPECT_EQ(lines[1]["fields"], fields);
  EXPECT_EQ(lines[2]["status"], 3);
  // The id is the status name followed by the level texts in call order, joined with ':'.
  EXPECT_EQ(lines[2]["eventId"], "Fail:World:Level_4:Boss");
  EXPECT_EQ(lines[3]["progression"], GAFields::array({"World", "Level_5"}));
}

TEST_F(AnalyticsKit, SubmissionOffWritesNothingUntilSwitchedBackOn) {
  GameAnalytics::Initialize();
  // Has to follow Initialize, which turns submission on.
  GameAnalytics::SetEnabledEventSubmission(false);
  GameAnalytics::NewDesignEvent("Off:One");
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level_1");
  EXPECT_FALSE(std::filesystem::exists(AnalyticsFileBackend::path()));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  GameAnalytics::SetEnabledEventSubmission(true);
  GameAnalytics::NewDesignEvent("On:Again");
  // One line only: events dropped while submission was off are not queued and sent later.
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]["eventId"], "On:Again");
}

// Calls the backend directly, past the checks in Accepting, to show that Write has its own. It
// refuses first because the kit is not initialised, then because submission is off, and writes
// once both conditions hold.
TEST_F(AnalyticsKit, TheBackendRefusesToWriteForAKitThatIsNotSending) {
  AnalyticsEventRecord r;
  r.category = "design";
  r.eventId = "Direct:Write";
  EXPECT_FALSE(AnalyticsFileBackend::Write(r));
  GameAnalytics::Initialize();
  GameAnalytics::SetEnabledEventSubmission(false);
  EXPECT_FALSE(AnalyticsFileBackend::Write(r));
  EXPECT_FALSE(std::filesystem::exists(AnalyticsFileBackend::path()));
  GameAnalytics::SetEnabledEventSubmission(true);
  // The record has no ready line, so Write builds it. Send did not number it either, so its seq
  // stays 0.
  EXPECT_TRUE(AnalyticsFileBackend::Write(r));
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsKit, LinesAreAppendedToWhatIsThere) {
  // Stands in for the output of an earlier run; opening the file with truncation would lose this
  // line and leave one instead of two.
  world.WriteData("analytics.jsonl", "{\"seq\":0,\"eventId\":\"earlier run\"}\n");
  GameAnalytics::Initialize();
  GameAnalytics::NewDesignEvent("Later:Run");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["eventId"], "earlier run");
  EXPECT_EQ(lines[1]["eventId"], "Later:Run");
}

TEST_F(AnalyticsKit, BadInputIsRefusedWithAnError) {
  GameAnalytics::Initialize();
  const GAFields notATable = GAFields::array({1, 2});
  // A brace list of pairs that start with text becomes a JSON object, so this is {"list":[1]} and
  // the next is {"":1}. Each breaks a different rule of CheckFields.
  const GAFields nested = {{"list", GAFields::array({1})}};
  const GAFields unnamed = {{"", 1}};
  struct Case {
    // Printed when the expectation fails, as the loop alone would not show which input was
    // accepted.
    const char* what;
    std::function<void()> send;
  };
  // The cases sit just past the limits: six parts against five, 65 characters against 64, statuses
  // 0 and 4 around the range 1 to 3. Lambdas with [&] refer to the JSON values above, so they must
  // run within this test.
  const std::vector<Case> cases = {
      {"empty name", [] { GameAnalytics::NewDesignEvent(""); }},
      {"empty part", [] { GameAnalytics::NewDesignEvent("Menu::Open"); }},
      {"trailing colon", [] { GameAnalytics::NewDesignEvent("Menu:"); }},
      {"six parts", [] { GameAnalytics::NewDesignEvent("a:b:c:d:e:f"); }},
      {"long part", [] { GameAnalytics::NewDesignEvent(std::string(65, 'x')); }},
      {"control character", [] { GameAnalytics::NewDesignEvent("Menu\n"); }},
      {"NaN value", [] { GameAnalytics::NewDesignEvent("Value", std::numeric_limits<float>::quiet_NaN()); }},
      {"infinite value", [] { GameAnalytics::NewDesignEvent("Value", std::numeric_limits<float>::infinity()); }},
      {"fields not a table", [&] { GameAnalytics::NewDesignEvent("Fields", &notATable); }},
      {"nested field", [&] { GameAnalytics::NewDesignEvent("Fields", &nested); }},
      {"unnamed field", [&] { GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "L", &unnamed); }},
      {"status 0", [] { GameAnalytics::NewProgressionEvent(GAProgressionStatus::Undefined, "Level_1"); }},
      {"status 4", [] { GameAnalytics::NewProgressionEvent(static_cast<GAProgressionStatus>(4), "Level_1"); }},
      {"no level", [] { GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, ""); }},
      {"gap", [] { GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "World", "", "Boss"); }},
      {"colon in level", [] { GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level:1"); }},
  };
  for (const Case& c : cases) {
    // Cleared before each case so that the count belongs to this input alone. Exactly one error
    // also shows that checking stops at the first problem.
    world.log().Clear();
    c.send();
    EXPECT_EQ(world.log().Count(LogType::Error), 1) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(AnalyticsFileBackend::path()));
  EXPECT_TRUE(sent.empty());
}

TEST_F(AnalyticsKit, AFailingWriteIsLoggedAndDropped) {
  // Opening a folder for writing fails, which takes Write down its error path without touching
  // permissions.
  std::filesystem::create_directories(AnalyticsFileBackend::path());  // a folder where the file should be
  GameAnalytics::Initialize();
  GameAnalytics::NewDesignEvent("Lost:Event");
  EXPECT_TRUE(world.log().Contains(LogType::Error, "Lost:Event"));
  // Listeners hear of the event even though its line was lost; written tells the two outcomes
  // apart.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].written);

  // The folder is empty, so remove can delete it. The backend opens the file for each line, so the
  // next event succeeds without a new Initialize.
  std::filesystem::remove(AnalyticsFileBackend::path());
  GameAnalytics::NewDesignEvent("Kept:Event");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["eventId"], "Kept:Event");
}

TEST_F(AnalyticsKit, AThrowingListenerIsLoggedAndTheLineStaysWritten) {
  const int bad = GameAnalytics::eventSent().Add([](const AnalyticsEventRecord&) { throw std::runtime_error("boom"); });
  GameAnalytics::Initialize();
  GameAnalytics::NewDesignEvent("Listener:Fails");
  // Removed before the test ends, because the event object would otherwise keep the throwing
  // listener for later tests.
  GameAnalytics::eventSent().Remove(bad);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "boom"));
  // The write comes before the listeners are called, so the exception cannot cost the line.
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsKit, InitializeTwiceWarnsAndAResetUninitialises) {
  GameAnalytics::SettingsGA().Build = {"9.9"};
  GameAnalytics::Initialize();
  // Gives the second Initialize something to disturb: had it run in full, submission would be on
  // again.
  GameAnalytics::SetEnabledEventSubmission(false);
  GameAnalytics::Initialize();
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "already initialised"));
  EXPECT_FALSE(GameAnalytics::eventSubmissionEnabled());  // the second call changed nothing

  World::Reset();
  EXPECT_FALSE(GameAnalytics::Initialized());
  // The reset puts submission back to on, but events are still refused until the kit is
  // initialised again.
  EXPECT_TRUE(GameAnalytics::eventSubmissionEnabled());
  EXPECT_EQ(GameAnalytics::SettingsGA().Build, std::vector<std::string>{"0.1"});
  GameAnalytics::Initialize();
  GameAnalytics::NewDesignEvent("New:Run");
  // The fixture's listener was added before the reset and still receives this event, so listeners
  // survive it.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sequence, 1);
  // Initialize read the settings again after the reset, so the build is the restored default and
  // not "9.9".
  EXPECT_EQ(sent[0].build, "0.1");
}

TEST_F(AnalyticsKit, EngineSwitchesHoldTheirStateUntilAReset) {
  EXPECT_TRUE(Analytics::IsInitialized());
  EXPECT_TRUE(Analytics::enabled());
  EXPECT_TRUE(Analytics::deviceStatsEnabled());
  EXPECT_TRUE(PerformanceReporting::enabled());
  // All four switches are turned off, each away from its default, so the checks after the reset
  // cannot pass by chance.
  Analytics::set_enabled(false);
  Analytics::set_deviceStatsEnabled(false);
  PerformanceReporting::set_enabled(false);
  Analytics::SetInitializedForTest(false);
  EXPECT_FALSE(Analytics::enabled());
  EXPECT_FALSE(Analytics::deviceStatsEnabled());
  EXPECT_FALSE(PerformanceReporting::enabled());
  EXPECT_FALSE(Analytics::IsInitialized());
  // The switches are process-wide statics with reset hooks of their own; this one call has to
  // reach both Analytics and PerformanceReporting.
  World::Reset();
  EXPECT_TRUE(Analytics::IsInitialized());
  EXPECT_TRUE(Analytics::enabled());
  EXPECT_TRUE(Analytics::deviceStatsEnabled());
  EXPECT_TRUE(PerformanceReporting::enabled());
}

}  // namespace
