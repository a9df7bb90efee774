/*
 * Checks how a log message travels from the Debug calls through the enabled switch and the
 * severity filter to the console and the registered sinks. These settings and the sink list are
 * shared by the whole process, so the fixture resets the settings and the tests remove the sinks
 * they add. LogCapture collects messages for as long as it lives and serves as the usual observer.
 * The later tests cover sinks that log, throw or change the sink list during delivery, and logging
 * from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Every test starts from the default logger settings, with the console quiet.
class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::set_logEnabled(true);
    Debug::set_filterLogType(LogType::Log);
    Debug::set_consoleEnabled(false);
  }
  // Repeats the reset because a failed assertion can leave a test with logging off or a strict
  // filter, which would silence the tests after it.
  void TearDown() override {
    Debug::set_logEnabled(true);
    Debug::set_filterLogType(LogType::Log);
    Debug::set_consoleEnabled(true);
  }
};

TEST_F(DebugTest, SinkReceivesTypeAndTextUntilRemoved) {
  std::vector<std::pair<LogType, std::string>> got;
  // The text is copied into a string because a view does not own its characters and may not
  // outlive the call.
  const int id = Debug::AddSink([&](LogType t, std::string_view m) { got.emplace_back(t, std::string(m)); });
  Debug::Log("hello");
  Debug::LogWarning("careful");
  Debug::LogError("broken");
  Debug::LogAssertion("not true");
  Debug::LogException(std::runtime_error("thrown"));
  Debug::RemoveSink(id);
  Debug::Log("after removal");

  // Compared as a whole, so order, type and text must all match, and the message logged after
  // removal must be absent. For an exception the text is what().
  const std::vector<std::pair<LogType, std::string>> want = {{LogType::Log, "hello"},
                                                             {LogType::Warning, "careful"},
                                                             {LogType::Error, "broken"},
                                                             {LogType::Assert, "not true"},
                                                             {LogType::Exception, "thrown"}};
  EXPECT_EQ(got, want);
}

TEST_F(DebugTest, CaptureCountsFindsAndClears) {
  LogCapture capture;
  Debug::Log("first line");
  Debug::LogWarning("a warning about volume");
  Debug::LogWarning("another warning");
  Debug::Assert(true, "never logged");
  Debug::Assert(false, "health must be positive");
  Debug::Assert(false);

  // One plain message, two warnings and two failed assertions make five; the assertion that held
  // adds nothing.
  EXPECT_EQ(capture.Count(), 5);
  EXPECT_EQ(capture.Count(LogType::Warning), 2);
  EXPECT_EQ(capture.Count(LogType::Assert), 2);
  EXPECT_TRUE(capture.Contains("volume"));
  EXPECT_TRUE(capture.Contains(LogType::Warning, "volume"));
  EXPECT_FALSE(capture.Contains(LogType::Error, "volume"));
  EXPECT_FALSE(capture.Contains("never logged"));
  // Comes from the call without a message, which falls back to this text.
  EXPECT_TRUE(capture.Contains(LogType::Assert, "Assertion failed"));
  // Stops the test before entries()[0] is read from a list that may be empty.
  ASSERT_EQ(capture.entries().size(), 5u);
  EXPECT_EQ(capture.entries()[0].message, "first line");

  // Clearing drops the stored entries but leaves the capture listening, as the next error shows.
  capture.Clear();
  EXPECT_EQ(capture.Count(), 0);
  Debug::LogError("later");
  EXPECT_EQ(capture.Count(LogType::Error), 1);
}

TEST_F(DebugTest, FormatVariantsFormatTheirArguments) {
  LogCapture capture;
  Debug::LogFormat("{0} coins", 12);
  Debug::LogWarningFormat("{0:F1}s left", 2.25f);
  // Placeholders select arguments by index, so {1}-{0} swaps them.
  Debug::LogErrorFormat("{1}-{0}", "a", "b");
  const auto e = capture.entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].message, "12 coins");
  EXPECT_EQ(e[1].type, LogType::Warning);
  // 2.25 is exact in binary and lies halfway between 2.2 and 2.3. The expected result rounds away
  // from zero, where printf's usual round-to-even would give 2.2.
  EXPECT_EQ(e[1].message, "2.3s left");
  EXPECT_EQ(e[2].type, LogType::Error);
  EXPECT_EQ(e[2].message, "b-a");
}

TEST_F(DebugTest, DisabledLoggerReachesNoSinkAndNoConsole) {
  LogCapture capture;
  int calls = 0;
  const int id = Debug::AddSink([&](LogType, std::string_view) { ++calls; });
  // The console is switched on so that its silence can only come from the disabled logger.
  Debug::set_consoleEnabled(true);
  Debug::set_logEnabled(false);
  ::testing::internal::CaptureStderr();
  Debug::Log("x");
  Debug::LogError("x");
  Debug::LogException(std::runtime_error("x"));
  Debug::LogErrorFormat("{0}", 1);
  const std::string console = ::testing::internal::GetCapturedStderr();
  Debug::RemoveSink(id);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(capture.Count(), 0);
  EXPECT_EQ(console, "");
}

TEST_F(DebugTest, FilterKeepsTypesAtLeastAsSevere) {
  struct Case {
    LogType filter;
    std::vector<LogType> passing;
  };
  // The order from mild to severe is Log, Warning, Assert, Error, Exception. Each passing list
  // follows the order of the array below, since messages are recorded in the order they are sent.
  const std::vector<Case> cases = {
      {LogType::Log, {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception}},
      {LogType::Warning, {LogType::Error, LogType::Assert, LogType::Warning, LogType::Exception}},
      {LogType::Assert, {LogType::Error, LogType::Assert, LogType::Exception}},
      {LogType::Error, {LogType::Error, LogType::Exception}},
      {LogType::Exception, {LogType::Exception}},
  };
  const LogType all[] = {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception};
  for (const Case& c : cases) {
    SCOPED_TRACE(LogTypeName(c.filter));
    Debug::set_filterLogType(c.filter);
    // Created anew for each filter, so entries from the previous case do not mix in.
    LogCapture capture;
    for (LogType t : all) Debug::Log(t, "message");
    std::vector<LogType> got;
    for (const auto& e : capture.entries()) got.push_back(e.type);
    EXPECT_EQ(got, c.passing);
  }
}

TEST_F(DebugTest, ConsoleWritesPrefixedLinesAndCanBeSwitchedOff) {
  Debug::set_consoleEnabled(true);
  ::testing::internal::CaptureStderr();
  Debug::LogWarning("low health");
  Debug::LogError("no save");
  Debug::Log("plain");
  // Switched off while stderr is still being captured, so a leaked "hidden" line would show up in
  // the text.
  Debug::set_consoleEnabled(false);
  Debug::LogError("hidden");
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(console, "[warning] low health\n[error] no save\n[log] plain\n");
}

TEST_F(DebugTest, SinkMayLogAddAndRemoveSinksWithoutDeadlock) {
  LogCapture capture;
  int inner = 0;
  int innerId = 0;
  // Declared before the sink so the lambda can refer to it; the id is assigned by the time the
  // first message arrives.
  int selfId = 0;
  selfId = Debug::AddSink([&](LogType, std::string_view m) {
    // Without this test the sink would act on other messages too and add another counter for each.
    if (m != "outer") return;
    Debug::LogError("logged from a sink");  // console only, never back into the sinks
    innerId = Debug::AddSink([&](LogType, std::string_view) { ++inner; });
    // The sink removes itself while it is running, so delivery must neither hold a lock that
    // RemoveSink needs nor destroy the function being called.
    Debug::RemoveSink(selfId);
  });
  Debug::Log("outer");
  EXPECT_FALSE(capture.Contains("logged from a sink"));
  EXPECT_EQ(capture.Count(), 1);
  Debug::Log("second");  // the removed sink stays quiet, the added one hears it
  // A count of 1 over both messages shows that a sink added during delivery starts with the next
  // message.
  EXPECT_EQ(inner, 1);
  // This sink holds a reference to a local variable, so it must go before the test returns.
  Debug::RemoveSink(innerId);
}

TEST_F(DebugTest, ThrowingSinkDoesNotStopOtherSinks) {
  // Registered ahead of the capture, so that with delivery in order of registration the throw
  // comes first.
  const int id = Debug::AddSink([](LogType, std::string_view) { throw std::runtime_error("bad sink"); });
  LogCapture capture;
  EXPECT_NO_THROW(Debug::Log("still delivered"));
  Debug::RemoveSink(id);
  EXPECT_TRUE(capture.Contains("still delivered"));
}

TEST_F(DebugTest, ManyThreadsLogWholeMessagesWhileSinksComeAndGo) {
  constexpr int kThreads = 8;
  constexpr int kMessages = 300;
  LogCapture capture;
  std::atomic<bool> stop{false};
  // Adds and removes sinks all through the run, so the list changes while other threads deliver
  // from it.
  std::thread churn([&] {
    while (!stop.load()) {
      LogCapture transient;
      const int id = Debug::AddSink([](LogType, std::string_view) {});
      Debug::RemoveSink(id);
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop variable changes while the thread
    // runs.
    threads.emplace_back([t] {
      for (int i = 0; i < kMessages; ++i) {
        Debug::LogFormat("thread {0} message {1} end", t, i);
      }
    });
  }
  // The writers are joined first, which keeps the churn going until the last message. All threads
  // are joined before any ASSERT, as leaving with a joinable std::thread would end the process.
  for (auto& th : threads) th.join();
  stop.store(true);
  churn.join();

  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kMessages));
  // Holds the message number expected next from each thread. Threads may interleave freely, but a
  // lost, repeated or reordered message breaks the count of its own thread.
  std::vector<int> next(kThreads, 0);
  for (const auto& e : entries) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(e.message.c_str(), "thread %d message %d end", &t, &i), 2) << e.message;
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(i, next[t]) << "messages of one thread arrive in order";
    next[t] = i + 1;
  }
}

}  // namespace
}  // namespace engine
