/*
 * Checks calendar dates, time spans, formatting and parsing against values known in advance. Both
 * DateTime and TimeSpan rest on a count of 100 ns ticks, so many checks compare tick counts or
 * build the same moment in two ways. The clock is a replaceable source shared by the process: a
 * test injects a fixed instant, and the fixture puts the system clock back afterwards. Bad input
 * is expected to log an error and give a fallback value, which the tests observe through a
 * LogCapture that must exist before the call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 2024-03-05 22:30:15.250 UTC
Clock::time_point FixedInstant() {
  // sys_days counts whole days since the Unix epoch, so the time of day is added as separate
  // durations, with no time zone involved.
  return Clock::time_point(std::chrono::sys_days(std::chrono::year(2024) / 3 / 5).time_since_epoch()) + 22h +
         30min + 15s + 250ms;
}

// Sets the process time zone for one test (POSIX form, no tz database needed).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the environment changes.
    if (const char* old = std::getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // Runs even when an assertion leaves the test early, so the zone cannot leak into later tests.
  // The tzset call is needed for the C library to pick up the restored value.
  ~ScopedTimeZone() {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Tells a TZ that was unset from one set to an empty string; the first must be removed again,
  // not set to empty.
  bool had_ = false;
  std::string old_;
};

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::set_consoleEnabled(false); }
  void TearDown() override {
    // The injected source outlives the test that set it, so it is dropped here even if that test
    // failed halfway.
    DateTime::ResetNowSource();
    Debug::set_consoleEnabled(true);
  }
};

TEST_F(DateTimeTest, ComponentsAndTicksMatchTheCalendar) {
  const DateTime t(2024, 2, 29, 13, 45, 30, 123);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 2);
  EXPECT_EQ(t.Day(), 29);
  EXPECT_EQ(t.Hour(), 13);
  EXPECT_EQ(t.Minute(), 45);
  EXPECT_EQ(t.Second(), 30);
  EXPECT_EQ(t.Millisecond(), 123);
  // January has 31 days, so 29 February is day 31 + 29 = 60.
  EXPECT_EQ(t.DayOfYear(), 60);
  EXPECT_EQ(t.DayOfWeek(), DayOfWeek::Thursday);
  EXPECT_EQ(t.Date(), DateTime(2024, 2, 29));
  EXPECT_EQ(t.TimeOfDay(), TimeSpan(0, 13, 45, 30, 123));

  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
  // A millisecond is 10,000 ticks. The last millisecond of year 9999 starts 9,999 ticks before the
  // largest value, which is the final tick of that day.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9999);
  EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), DayOfWeek::Saturday);
}

TEST_F(DateTimeTest, CalendarRoundTripsOverTheWholeRange) {
  const std::int64_t lastDay = DateTime::MaxTicks / TimeSpan::TicksPerDay;
  // Stepping by 997 days keeps the loop to a few thousand dates. As 997 is a prime that does not
  // divide the week, the year or the leap cycles, the samples drift through different months and
  // days.
  for (std::int64_t day = 0; day <= lastDay; day += 997) {
    const DateTime t(day * TimeSpan::TicksPerDay);
    ASSERT_EQ(DateTime(t.Year(), t.Month(), t.Day()), t) << "day " << day;
  }
  // Leap rules: 1900 is not a leap year, 2000 is.
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DateTime(1900, 2, 28).AddDays(1), DateTime(1900, 3, 1));
  EXPECT_EQ(DateTime(2000, 2, 28).AddDays(1), DateTime(2000, 2, 29));
}

TEST_F(DateTimeTest, InvalidComponentsGiveMinValueAndAnError) {
  struct Bad {
    int y, mo, d, h, mi, s, ms;
  };
  // Each row has one component just outside its range. Hour 24 and millisecond 1000 are refused,
  // not carried into the next day or second.
  const std::vector<Bad> cases = {{2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},
                                  {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0},
                                  {2024, 1, 1, 0, 0, 0, 1000}};
  for (const Bad& b : cases) {
    // A new capture for each row makes the count of 1 apply to a single constructor call.
    LogCapture capture;
    const DateTime t(b.y, b.mo, b.d, b.h, b.mi, b.s, b.ms);
    EXPECT_EQ(t, DateTime::MinValue());
    EXPECT_EQ(capture.Count(LogType::Error), 1) << b.y << "-" << b.mo << "-" << b.d;
  }
}

TEST_F(DateTimeTest, InjectedClockDrivesUtcNowNowAndToday) {
  // POSIX zone strings count hours west of UTC as positive, so -3 lies east and 22:30 UTC becomes
  // 01:30 on the next day.
  ScopedTimeZone zone("XYZ-3");  // UTC+3
  DateTime::SetNowSource(FixedInstant);

  const DateTime utc = DateTime::UtcNow();
  EXPECT_EQ(utc, DateTime(2024, 3, 5, 22, 30, 15, 250));
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);

  const DateTime local = DateTime::Now();
  EXPECT_EQ(local, DateTime(2024, 3, 6, 1, 30, 15, 250)) << "three hours ahead, past midnight";
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  // Subtraction works on the stored ticks and does not convert kinds, so the same instant read as
  // local and as UTC differs by the zone offset.
  EXPECT_EQ((local - utc).TotalHours(), 3.0);

  // The local date is already the 6th while the UTC date is still the 5th, so this fails if Today
  // is taken from UTC.
  EXPECT_EQ(DateTime::Today(), DateTime(2024, 3, 6));
  EXPECT_EQ(DateTime::Today().Kind(), DateTimeKind::Local);
}

TEST_F(DateTimeTest, ResetSourceReturnsToTheSystemClock) {
  DateTime::SetNowSource(FixedInstant);
  DateTime::ResetNowSource();
  // Two system clock readings bracket the call. Had the fixed source stayed in place, now would be
  // in March 2024 and fall before the first one.
  const DateTime before = DateTime::FromTimePoint(Clock::now());
  const DateTime now = DateTime::UtcNow();
  const DateTime after = DateTime::FromTimePoint(Clock::now());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

TEST_F(DateTimeTest, ArithmeticAndSpans) {
  const DateTime a(2024, 1, 31, 12, 0, 0);
  EXPECT_EQ(a.AddSeconds(90), DateTime(2024, 1, 31, 12, 1, 30));
  EXPECT_EQ(a.AddMinutes(-1), DateTime(2024, 1, 31, 11, 59, 0));
  EXPECT_EQ(a.AddHours(12), DateTime(2024, 2, 1));
  EXPECT_EQ(a.AddDays(1.5), DateTime(2024, 2, 2));
  EXPECT_EQ(a.AddMilliseconds(1.5).Ticks() - a.Ticks(), 15'000);
  EXPECT_EQ(a.AddMonths(1), DateTime(2024, 2, 29, 12, 0, 0)) << "clamped to the month's last day";
  // Thirteen months before January 2024 is December 2022, which has 31 days, so the day needs no
  // clamping.
  EXPECT_EQ(a.AddMonths(-13), DateTime(2022, 12, 31, 12, 0, 0));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));

  const DateTime b = a.AddDays(1.5);
  const TimeSpan span = b - a;
  EXPECT_EQ(span.TotalDays(), 1.5);
  EXPECT_EQ(span.TotalHours(), 36.0);
  EXPECT_EQ(span.TotalMinutes(), 36.0 * 60);
  EXPECT_EQ(span.TotalSeconds(), 36.0 * 3600);
  EXPECT_EQ(span.TotalMilliseconds(), 36.0 * 3600 * 1000);
  // Days and Hours are the parts of the span, unlike the totals above: 36 hours split into 1 day
  // and 12 hours.
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 12);
  EXPECT_EQ((a - b), -span);
  EXPECT_EQ(a + span, b);
  EXPECT_EQ(b - span, a);
  EXPECT_LT(a, b);
  EXPECT_EQ(DateTime(a.Ticks(), DateTimeKind::Utc), a) << "kind is not compared";

  EXPECT_EQ(TimeSpan::FromSeconds(1.5).TotalMilliseconds(), 1500.0);
  EXPECT_EQ(TimeSpan::FromMilliseconds(250).Ticks(), 2'500'000);
  EXPECT_EQ(TimeSpan::FromSeconds(-0.25).Ticks(), -2'500'000);
  // The fraction has seven digits, one per tick place: 5 ms is 50,000 ticks, written .0050000. The
  // next two lines show that a zero day part and a zero fraction are left out.
  EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString(), "1.02:03:04.0050000");
  EXPECT_EQ(TimeSpan::FromMinutes(-90).ToString(), "-01:30:00");
  EXPECT_EQ(TimeSpan::Zero().ToString(), "00:00:00");
}

TEST_F(DateTimeTest, OutOfRangeResultsClampAndLog) {
  LogCapture capture;
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  // The sign of a huge amount picks the limit, so adding to the minimum ends at the maximum. NaN
  // has no direction, and the next check expects the start value unchanged.
  EXPECT_EQ(DateTime::MinValue().AddDays(1e300), DateTime::MaxValue());
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(std::nan("")), DateTime(2024, 1, 1));
  EXPECT_EQ(DateTime(9999, 6, 1).AddMonths(12), DateTime::MaxValue());
  EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan::Zero());
  // Six calls above, one error from each.
  EXPECT_EQ(capture.Count(LogType::Error), 6);
}

TEST_F(DateTimeTest, ToStringFormats) {
  const DateTime t(2024, 3, 5, 14, 7, 9, 45);
  // Has no milliseconds, to show that FFF then drops the decimal point as well, where 45 ms gives
  // .045.
  const DateTime whole(2024, 3, 5, 14, 7, 9);
  struct Case {
    DateTime value;
    const char* format;
    const char* want;
  };
  // A lone letter such as "d" selects a standard format, here the short date; "%d" forces the
  // custom meaning, the plain day number. Quotes and backslashes protect literal text, and
  // midnight is 12 on the 12-hour clock.
  const std::vector<Case> cases = {
      {t, "yyyy-MM-dd HH:mm:ss.fff", "2024-03-05 14:07:09.045"},
      {t, "yy/M/d H:m:s", "24/3/5 14:7:9"},
      {t, "hh:mm tt", "02:07 PM"},
      {DateTime(2024, 3, 5, 0, 5), "h:mm t", "12:05 A"},
      {t, "dddd, MMMM d", "Tuesday, March 5"},
      {t, "ddd dd MMM", "Tue 05 Mar"},
      {t, "'Day' d", "Day 5"},
      {t, "HH\\h", "14h"},
      {t, "%d", "5"},
      {t, "ss.FFF", "09.045"},
      {whole, "ss.FFF", "09"},
      {t, "yyyyMMdd-HHmmss", "20240305-140709"},
      {t, "s", "2024-03-05T14:07:09"},
      {t, "o", "2024-03-05T14:07:09.0450000"},
      {DateTime(t.Ticks(), DateTimeKind::Utc), "u", "2024-03-05 14:07:09Z"},
      {t, "d", "03/05/2024"},
      {t, "T", "14:07:09"},
      {t, "", "2024-03-05T14:07:09"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.want) << c.format;
  EXPECT_EQ(t.ToString(), "2024-03-05T14:07:09");
}

TEST_F(DateTimeTest, ParseReadsTheRoundTripForm) {
  const DateTime t(2024, 3, 5, 14, 7, 9);
  // This holds because t has no milliseconds; the default text stops at whole seconds.
  EXPECT_EQ(DateTime::Parse(t.ToString()), t);
  EXPECT_EQ(DateTime::Parse("2024-03-05"), DateTime(2024, 3, 5));
  EXPECT_EQ(DateTime::Parse(" 2024-03-05 14:07 "), DateTime(2024, 3, 5, 14, 7, 0));
  EXPECT_EQ(DateTime::Parse("2024-03-05T14:07:09.5"), DateTime(2024, 3, 5, 14, 7, 9, 500));
  // Seven fraction digits reach down to a single tick, so ticks are compared; .0450000 is 45 ms.
  EXPECT_EQ(DateTime::Parse("2024-03-05T14:07:09.0450000")->Ticks(), DateTime(2024, 3, 5, 14, 7, 9, 45).Ticks());
  const auto utc = DateTime::Parse("2024-03-05T14:07:09Z");
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->Kind(), DateTimeKind::Utc);

  // Covers missing padding, impossible dates and hours, trailing text, an hour without minutes, a
  // point without digits, and an eighth fraction digit, which is finer than a tick.
  for (const char* bad : {"", "garbage", "2024-3-5", "2024-02-30T00:00:00", "2024-03-05T25:00:00",
                          "2024-03-05T10:00:00junk", "2024-03-05T10:00:00.12345678", "2024-03-05T10:00:00.",
                          "0000-01-01", "2024-03-05T10"}) {
    EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace engine
