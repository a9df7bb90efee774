/*
 * Converts between a 100 ns tick count and calendar dates, clock readings and text. Calendar work
 * goes through a pair of day-number helpers, so the other methods handle a date as whole days
 * times TicksPerDay plus a time of day. Sums that could leave the tick range are formed in 128
 * bits and clamped with a logged error, while Parse reports bad text by returning nullopt. The
 * current time comes from a replaceable source shared by all threads under a mutex, with the
 * system clock as fallback. Formatting expands a standard letter to a custom pattern, then walks
 * that pattern run by run.
 */
#include "engine/core/DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>

#include "engine/core/Debug.h"

namespace engine {
namespace {

using std::int64_t;
// Multiplied by TicksPerDay this equals DateTime::UnixEpochTicks, so the two constants must agree.
constexpr int64_t kDaysBeforeUnixEpoch = 719'162;  // 0001-01-01 to 1970-01-01

// Days since 1970-01-01 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to get a floor and keep
  // yoe in 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: the 153/5 step reproduces the 31 and 30 day month pattern.
  // January is month 10, so January 1 gives 1532 / 5 = 306.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
  // 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, undoing its steps in reverse: era, year of era, day of year, month,
// day.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Removes the leap days accumulated so far before dividing by 365, so the last day of a leap
  // year doesn't spill into the next year. For doe 135080 this is (135080 - 92 + 3 - 0) / 365 =
  // 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March as 0, so 10 and 11 are January and February, which also need the year
  // moved on by one below.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Days since 0001-01-01.
int64_t DayNumber(int year, int month, int day) { return DaysFromCivil(year, month, day) + kDaysBeforeUnixEpoch; }

// Takes 128 bits so that a caller can add two 64-bit counts and have the true sum tested here,
// before any wraparound. The word in what names the value in the log.
int64_t ClampTicks(__int128 ticks, const char* what) {
  if (ticks < 0 || ticks > DateTime::MaxTicks) {
    Debug::LogError(std::string("DateTime: ") + what + " is out of the range 0001-01-01 to 9999-12-31; clamped");
    return ticks < 0 ? 0 : DateTime::MaxTicks;
  }
  return static_cast<int64_t>(ticks);
}

// value * scale in ticks, rounded to the nearest tick. False (and a clamped or zero result) on
// NaN or overflow.
bool DoubleToTicks(double value, int64_t scale, int64_t& out) {
  // NaN compares false with everything, so it would slip past the range test below and reach an
  // undefined conversion to integer.
  if (std::isnan(value)) {
    out = 0;
    return false;
  }
  // The whole part is scaled in integers and just the fraction in floating point, which keeps
  // large values exact to the tick. 1.5 days gives 864,000,000,000 + 432,000,000,000 ticks.
  const double whole = std::trunc(value);
  const double limit = static_cast<double>(std::numeric_limits<int64_t>::max() / scale);
  // Staying strictly below the limit leaves one full unit of room, so adding the rounded fraction
  // can't overflow either.
  if (std::fabs(whole) >= limit) {
    out = value < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return false;
  }
  out = static_cast<int64_t>(whole) * scale + std::llround((value - whole) * static_cast<double>(scale));
  return true;
}

// DoubleToTicks has already stored zero or the saturated value in ticks on failure; this adds the
// log entry and uses that result.
TimeSpan SpanFromDouble(double value, int64_t scale, const char* name) {
  int64_t ticks = 0;
  if (!DoubleToTicks(value, scale, ticks)) {
    Debug::LogError(std::string("TimeSpan::") + name + ": " + std::to_string(value) +
                    (std::isnan(value) ? " is not a number; using zero" : " is out of range; clamped"));
  }
  return TimeSpan(ticks);
}

// The parts arrive as int, but int days in ticks can exceed 64 bits, so the arithmetic stays in
// 128 bits until the range is checked.
TimeSpan SpanFromParts(__int128 ms) {
  const __int128 ticks = ms * TimeSpan::TicksPerMillisecond;
  if (ticks > std::numeric_limits<int64_t>::max() || ticks < std::numeric_limits<int64_t>::min()) {
    Debug::LogError("TimeSpan: value is out of range; clamped");
    return TimeSpan(ticks < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max());
  }
  return TimeSpan(static_cast<int64_t>(ticks));
}

// Guards gSource, which is read and replaced from different threads.
std::mutex gSourceMutex;
std::function<std::chrono::system_clock::time_point()> gSource;

// Copies the source under the lock and calls it after release, so a source that itself calls
// SetNowSource or Now doesn't deadlock. An empty source means the system clock.
std::chrono::system_clock::time_point CurrentPoint() {
  std::function<std::chrono::system_clock::time_point()> source;
  {
    std::lock_guard lock(gSourceMutex);
    source = gSource;
  }
  return source ? source() : std::chrono::system_clock::now();
}

using TickDuration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// Indexed by month - 1. The three-letter forms are the first three characters of these names.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Indexed by the DayOfWeek value, so the order must match that enum, Sunday first.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Pads with leading zeros but never cuts: 7 at width 2 gives "07", 2024 at width 2 stays "2024".
// The value must not be negative, as zeros would go before the sign.
void AppendNumber(std::string& out, int64_t value, int minDigits) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  out += digits;
}

// Offset from UTC of a local wall-clock time, in minutes.
int LocalOffsetMinutes(const DateTime& t) {
  std::tm tm{};
  tm.tm_year = t.Year() - 1900;
  tm.tm_mon = t.Month() - 1;
  tm.tm_mday = t.Day();
  tm.tm_hour = t.Hour();
  tm.tm_min = t.Minute();
  tm.tm_sec = t.Second();
  // A negative value lets mktime work out whether daylight saving time applies to this wall-clock
  // time.
  tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  std::tm local{};
  // A time the C library can't convert is given offset 0.
  if (when == static_cast<std::time_t>(-1) || !localtime_r(&when, &local)) return 0;
  // tm_gmtoff is in seconds east of UTC: 19800 becomes 330 minutes, written later as +05:30.
  return static_cast<int>(local.tm_gmtoff / 60);
}

// Custom pattern for a one-letter standard format, or nullptr so that the caller treats the letter
// as a custom token. The T and Z inside these patterns aren't tokens and are copied as they stand.
const char* StandardPattern(char c) {
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'M':
    case 'm': return "MMMM dd";
    case 'o':
    case 'O': return "yyyy-MM-ddTHH:mm:ss.fffffffK";
    case 's': return "yyyy-MM-ddTHH:mm:ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy-MM-dd HH:mm:ssZ";
    case 'Y':
    case 'y': return "yyyy MMMM";
    default: return nullptr;
  }
}

// Reads exactly count digits, with no sign or blanks. The position moves on success alone, but
// value may be overwritten even on failure.
bool ReadDigits(std::string_view s, size_t& i, size_t count, int& value) {
  if (i + count > s.size()) return false;
  value = 0;
  for (size_t k = 0; k < count; ++k) {
    const char c = s[i + k];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  i += count;
  return true;
}

}  // namespace

// ---- TimeSpan ----

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : TimeSpan(SpanFromParts((static_cast<__int128>(hours) * 3600 + static_cast<__int128>(minutes) * 60 + seconds) *
                             1000)) {}

// Parts may be negative or beyond their usual range because they are simply summed: 1 day and -1
// hour make 23 hours.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : TimeSpan(SpanFromParts(((static_cast<__int128>(days) * 86400 + static_cast<__int128>(hours) * 3600 +
                               static_cast<__int128>(minutes) * 60 + seconds) *
                              1000) +
                             milliseconds)) {}

TimeSpan TimeSpan::FromMilliseconds(double value) { return SpanFromDouble(value, TicksPerMillisecond, "FromMilliseconds"); }
TimeSpan TimeSpan::FromSeconds(double value) { return SpanFromDouble(value, TicksPerSecond, "FromSeconds"); }
TimeSpan TimeSpan::FromMinutes(double value) { return SpanFromDouble(value, TicksPerMinute, "FromMinutes"); }
TimeSpan TimeSpan::FromHours(double value) { return SpanFromDouble(value, TicksPerHour, "FromHours"); }
TimeSpan TimeSpan::FromDays(double value) { return SpanFromDouble(value, TicksPerDay, "FromDays"); }

std::string TimeSpan::ToString() const {
  std::string out;
  unsigned long long t = static_cast<unsigned long long>(ticks_);
  if (ticks_ < 0) {
    out += '-';
    // Negating as unsigned also works for the smallest 64-bit value, whose magnitude doesn't fit a
    // signed one.
    t = 0ull - t;
  }
  const auto perDay = static_cast<unsigned long long>(TicksPerDay);
  const auto perSecond = static_cast<unsigned long long>(TicksPerSecond);
  // The day part appears from one full day up: 1.5 days prints "1.12:00:00", 90 minutes
  // "01:30:00".
  if (t >= perDay) {
    out += std::to_string(t / perDay);
    out += '.';
  }
  const unsigned long long secs = t % perDay / perSecond;
  AppendNumber(out, static_cast<int64_t>(secs / 3600), 2);
  out += ':';
  AppendNumber(out, static_cast<int64_t>(secs / 60 % 60), 2);
  out += ':';
  AppendNumber(out, static_cast<int64_t>(secs % 60), 2);
  if (const unsigned long long fraction = t % perSecond; fraction != 0) {
    out += '.';
    // Padded to 7 digits because the fraction counts ticks: 5,000 ticks print as ".0005000".
    AppendNumber(out, static_cast<int64_t>(fraction), 7);
  }
  return out;
}

// ---- DateTime ----

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ClampTicks(ticks, "tick count")), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  // DaysInMonth gives 0 for a year or month out of range, so it is never asked to index its table
  // with a bad month.
  const bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                     day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
                     second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
  if (!valid) {
    Debug::LogError("DateTime: invalid date or time " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                    std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                    std::to_string(second) + "." + std::to_string(millisecond) + "; using MinValue");
    // ticks_ keeps its default of 0, which is MinValue, while the requested kind stays set.
    return;
  }
  ticks_ = DayNumber(year, month, day) * TimeSpan::TicksPerDay +
           ((hour * 60LL + minute) * 60 + second) * TimeSpan::TicksPerSecond +
           millisecond * TimeSpan::TicksPerMillisecond;
}

// Century years are leap years only when divisible by 400: 2000 is one, 1900 isn't.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// An empty function has the same effect as ResetNowSource, since CurrentPoint then falls back to
// the system clock.
void DateTime::SetNowSource(std::function<std::chrono::system_clock::time_point()> source) {
  std::lock_guard lock(gSourceMutex);
  gSource = std::move(source);
}

void DateTime::ResetNowSource() {
  std::lock_guard lock(gSourceMutex);
  gSource = nullptr;
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point point) {
  // Floors rather than truncates, so instants before 1970 also round toward the past: -150 ns
  // becomes -2 ticks.
  const int64_t since = std::chrono::floor<TickDuration>(point.time_since_epoch()).count();
  return DateTime(ClampTicks(static_cast<__int128>(UnixEpochTicks) + since, "time point"), DateTimeKind::Utc);
}

DateTime DateTime::UtcNow() { return FromTimePoint(CurrentPoint()); }

DateTime DateTime::Now() {
  const auto point = CurrentPoint();
  const auto sinceEpoch = std::chrono::floor<TickDuration>(point.time_since_epoch());
  // Flooring keeps subSecond in 0 to 9,999,999 before 1970 too: -0.5 s splits into second -1 plus
  // 5,000,000 ticks.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const int64_t subSecond = (sinceEpoch - seconds).count();
  const std::time_t when = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  if (!localtime_r(&when, &local)) {
    Debug::LogError("DateTime::Now: the local time is unavailable; using UTC");
    DateTime utc = FromTimePoint(point);
    // The fallback holds UTC clock values but is still marked Local, so the kind returned by Now
    // doesn't vary.
    utc.kind_ = DateTimeKind::Local;
    return utc;
  }
  // tm_sec may be 60 in a leap second; capping it at 59 keeps the time from running into the next
  // minute.
  const __int128 ticks =
      static_cast<__int128>(DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) * TimeSpan::TicksPerDay +
      ((local.tm_hour * 60LL + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * TimeSpan::TicksPerSecond +
      subSecond;
  DateTime result;
  result.ticks_ = ClampTicks(ticks, "local time");
  result.kind_ = DateTimeKind::Local;
  return result;
}

DateTime DateTime::Today() { return Now().Date(); }

// Does the full conversion on every call, so code needing more than one of year, month and day
// should call this once rather than Year, Month and Day in turn.
void DateTime::Civil(int& year, int& month, int& day) const {
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysBeforeUnixEpoch, year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

// Difference between this day number and that of January 1, plus one, so January 1 is day 1.
int DateTime::DayOfYear() const {
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay - DayNumber(Year(), 1, 1)) + 1;
}

// Adding 1 maps day 0 to Monday in an enum that starts with Sunday. For 1970-01-01, (719162 + 1) %
// 7 = 4, Thursday.
engine::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<engine::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
  DateTime result;
  result.ticks_ = ticks_ - ticks_ % TimeSpan::TicksPerDay;
  result.kind_ = kind_;
  return result;
}

// The other Add methods except AddMonths end here, so clamping and keeping the kind are handled in
// one place for them.
DateTime DateTime::AddTicks(int64_t ticks) const {
  DateTime result;
  result.ticks_ = ClampTicks(static_cast<__int128>(ticks_) + ticks, "result of the addition");
  result.kind_ = kind_;
  return result;
}

namespace {
DateTime AddScaled(const DateTime& t, double value, int64_t scale) {
  int64_t ticks = 0;
  // Just NaN stops here. An overflowing value has been saturated to a 64-bit limit, which AddTicks
  // then clamps to MinValue or MaxValue and logs.
  if (!DoubleToTicks(value, scale, ticks) && std::isnan(value)) {
    Debug::LogError("DateTime: cannot add NaN; value unchanged");
    return t;
  }
  return t.AddTicks(ticks);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddSeconds(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerSecond); }
DateTime DateTime::AddMinutes(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerMinute); }
DateTime DateTime::AddHours(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerHour); }
DateTime DateTime::AddDays(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerDay); }

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  Civil(y, m, d);
  // Months counted from zero across years, so a carry is plain division. 2024-01-31 plus 1 month:
  // 24288 + 0 + 1 = 24289, giving year 2024 and remainder 1, February.
  const int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  const int64_t year = total / 12;
  // Totals below 12, negative ones included, give a year under 1 and leave here, so the remainder
  // below is never negative.
  if (year < 1 || year > 9999) {
    Debug::LogError("DateTime::AddMonths: result is out of the range 0001-01-01 to 9999-12-31; clamped");
    DateTime result(year < 1 ? 0 : MaxTicks);
    result.kind_ = kind_;
    return result;
  }
  const int month = static_cast<int>(total % 12) + 1;
  // January 31 plus one month in 2024 becomes min(31, 29) = 29.
  const int day = std::min(d, DaysInMonth(static_cast<int>(year), month));
  DateTime result;
  result.ticks_ = DayNumber(static_cast<int>(year), month, day) * TimeSpan::TicksPerDay + ticks_ % TimeSpan::TicksPerDay;
  result.kind_ = kind_;
  return result;
}

std::string DateTime::ToString() const { return ToString("yyyy-MM-ddTHH:mm:ss"); }

std::string DateTime::ToString(std::string_view format) const {
  if (format.empty()) return ToString();
  if (format.size() == 1) {
    // A single letter without a standard pattern, such as "H", falls through and is read as a
    // custom token.
    if (const char* standard = StandardPattern(format[0])) format = standard;
  }
  int year, month, day;
  Civil(year, month, day);
  const int hour = Hour();
  const int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    // Length of the run of equal characters; it selects the form of a token, as in d, dd, ddd and
    // dddd.
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    switch (c) {
      case 'y':
        if (run <= 2) {
          // 2005 gives "05" for yy and "5" for y.
          AppendNumber(out, year % 100, static_cast<int>(run));
        } else {
          AppendNumber(out, year, static_cast<int>(run));
        }
        break;
      case 'M':
        if (run <= 2) {
          AppendNumber(out, month, static_cast<int>(run));
        } else {
          out += run == 3 ? std::string(kMonthNames[month - 1], 3) : kMonthNames[month - 1];
        }
        break;
      case 'd':
        if (run <= 2) {
          AppendNumber(out, day, static_cast<int>(run));
        } else {
          const char* name = kDayNames[static_cast<int>(DayOfWeek())];
          out += run == 3 ? std::string(name, 3) : name;
        }
        break;
      case 'H': AppendNumber(out, hour, run >= 2 ? 2 : 1); break;
      // Twelve-hour clock: hours 0 and 12 both show as 12, and 13 shows as 1.
      case 'h': AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, run >= 2 ? 2 : 1); break;
      case 'm': AppendNumber(out, Minute(), run >= 2 ? 2 : 1); break;
      case 's': AppendNumber(out, Second(), run >= 2 ? 2 : 1); break;
      case 'f':
      case 'F': {
        const size_t n = std::min<size_t>(run, 7);
        // Drops the digits not asked for, by truncation: for fff the divisor is 10,000, so
        // 1,234,567 ticks give "123".
        int64_t divisor = 1;
        for (size_t k = n; k < 7; ++k) divisor *= 10;
        std::string digits;
        AppendNumber(digits, fraction / divisor, static_cast<int>(n));
        // F removes trailing zeros, and the dot before it when no digit is left: "ss.FFF" prints
        // "07.5" for half a second and "07" for none.
        if (c == 'F') {
          const size_t last = digits.find_last_not_of('0');
          digits.resize(last == std::string::npos ? 0 : last + 1);
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't':
        out += hour < 12 ? (run >= 2 ? "AM" : "A") : (run >= 2 ? "PM" : "P");
        break;
      case 'K':
        // An Unspecified time writes nothing for K.
        for (size_t k = 0; k < run; ++k) {
          if (kind_ == DateTimeKind::Utc) {
            out += 'Z';
          } else if (kind_ == DateTimeKind::Local) {
            const int offset = LocalOffsetMinutes(*this);
            // The sign is written separately and the parts use the absolute value, so -210 minutes
            // gives "-03:30".
            out += offset < 0 ? '-' : '+';
            AppendNumber(out, std::abs(offset) / 60, 2);
            out += ':';
            AppendNumber(out, std::abs(offset) % 60, 2);
          }
        }
        break;
      case '\'':
      case '"': {
        const size_t end = format.find(c, i + 1);
        // A quote without a partner takes the rest of the format as literal text.
        const size_t stop = end == std::string_view::npos ? format.size() : end;
        out.append(format.substr(i + 1, stop - i - 1));
        i = stop == format.size() ? stop : stop + 1;
        continue;
      }
      case '\\':
        // A backslash at the very end writes nothing; the step of 2 then ends the loop.
        if (i + 1 < format.size()) out += format[i + 1];
        i += 2;
        continue;
      // Since "%d" is two characters long, it skips the standard-letter lookup and prints the day
      // number, where "d" alone gives a full date.
      case '%':
        i += 1;  // the next letter is a single custom specifier
        continue;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  // Blanks are allowed around the text but not inside it, apart from the single space that may
  // stand for T.
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);

  size_t i = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;
  auto expect = [&](char c) {
    if (i < text.size() && text[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  if (!ReadDigits(text, i, 4, year) || !expect('-') || !ReadDigits(text, i, 2, month) || !expect('-') ||
      !ReadDigits(text, i, 2, day)) {
    return std::nullopt;
  }
  if (i < text.size() && (text[i] == 'T' || text[i] == ' ')) {
    ++i;
    if (!ReadDigits(text, i, 2, hour) || !expect(':') || !ReadDigits(text, i, 2, minute)) return std::nullopt;
    if (expect(':')) {
      if (!ReadDigits(text, i, 2, second)) return std::nullopt;
      if (expect('.')) {
        size_t digits = 0;
        // Accepts an eighth digit so that the check below can reject a fraction that is too long
        // instead of leaving it half read.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 8) {
          fraction = fraction * 10 + (text[i] - '0');
          ++i;
          ++digits;
        }
        if (digits == 0 || digits > 7) return std::nullopt;
        // Scales to ticks: ".5" is read as 5 and becomes 5,000,000.
        for (; digits < 7; ++digits) fraction *= 10;
      }
    }
  }
  if (expect('Z')) kind = DateTimeKind::Utc;
  // Leftover text fails the whole parse, so "2024-01-02x" gives nullopt.
  if (i != text.size()) return std::nullopt;
  // Checked here because the constructor would log an error and return MinValue instead of
  // failing. Four digits already limit the year to 9999.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  DateTime result(year, month, day, hour, minute, second, 0, kind);
  // The fraction is below one second, so even 9999-12-31 23:59:59.9999999 just reaches MaxTicks
  // and no clamping is needed.
  result.ticks_ += fraction;
  return result;
}

}  // namespace engine
