/*
 * Converts between ticks and civil dates, and supplies the clocks that produce those ticks. Both
 * directions pass through a day number counted from 1970, which one constant shifts to the
 * year-one start of ticks. Adding days or seconds goes to ticks and back, so carries into months
 * and years fall out of the conversion, while AddMonths works on the fields. RunningClock keeps a
 * movable base and adds the elapsed seconds to it on each read.
 */
#include "engine/base/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>

namespace {
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t EPOCH_DAYS_FROM_YEAR_ONE = 719162;

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February count to the year before and a leap day
  // comes last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day within the March-based year: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 =
  // 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing, so even the era's last day, 146096, gives year 399
  // and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the following civil year, undoing the March-based count.
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// Rounds towards minus infinity where plain division rounds towards zero: FloorDiv(-1, 12) is -1,
// not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return days[(month - 1) % 12];
}

DateTime DateTime::FromTicks(Ticks ticks) {
  // Flooring keeps the rest within 0 and one day even for negative ticks, so the time fields never
  // turn negative.
  const int64_t days = FloorDiv(ticks, TICKS_PER_DAY);
  Ticks rest = ticks - days * TICKS_PER_DAY;
  DateTime dt;
  CivilFromDays(days - EPOCH_DAYS_FROM_YEAR_ONE, dt.year, dt.month, dt.day);
  dt.hour = static_cast<int>(rest / TICKS_PER_HOUR);
  rest %= TICKS_PER_HOUR;
  dt.minute = static_cast<int>(rest / TICKS_PER_MINUTE);
  rest %= TICKS_PER_MINUTE;
  dt.second = static_cast<int>(rest / TICKS_PER_SECOND);
  rest %= TICKS_PER_SECOND;
  // Ticks below a millisecond are dropped here, so a trip through DateTime does not give back the
  // exact tick count.
  dt.millisecond = static_cast<int>(rest / 10'000);
  return dt;
}

Ticks DateTime::ToTicks() const {
  // Normalise the month first so that AddMonths-style arithmetic can pass month 0 or 13.
  int64_t y = year + FloorDiv(month - 1, 12);
  // Month 0 of 2024 becomes December 2023: FloorDiv(-1, 12) is -1, which takes a year off, and -1
  // + 12 + 1 = 12.
  const unsigned m = static_cast<unsigned>(month - 1 - FloorDiv(month - 1, 12) * 12 + 1);
  // Only the first of the month is converted and the day added afterwards, so 32 January becomes 1
  // February.
  const int64_t days = DaysFromCivil(y, m, 1) + (day - 1) + EPOCH_DAYS_FROM_YEAR_ONE;
  return days * TICKS_PER_DAY + hour * TICKS_PER_HOUR + minute * TICKS_PER_MINUTE + second * TICKS_PER_SECOND +
         static_cast<Ticks>(millisecond) * 10'000;
}

int DateTime::DayOfWeek() const {
  const int64_t days = FloorDiv(ToTicks(), TICKS_PER_DAY);  // 0001-01-01 was a Monday
  // Day 0 must give 1 for Monday, hence the + 1.
  return static_cast<int>((days + 1) % 7);
}

int DateTime::DayOfYear() const {
  return static_cast<int>((Date().ToTicks() - DateTime{year, 1, 1}.ToTicks()) / TICKS_PER_DAY) + 1;
}

DateTime DateTime::AddDays(int days) const { return FromTicks(ToTicks() + days * TICKS_PER_DAY); }

DateTime DateTime::AddMonths(int months) const {
  const int total = (year * 12 + (month - 1)) + months;
  DateTime dt = *this;
  // 2024-01-31 plus one month: total is 24289, giving year 2024 and month 2, and the day drops to
  // 29. The time of day stays.
  dt.year = total / 12;
  dt.month = total % 12 + 1;
  dt.day = std::min(day, DaysInMonth(dt.year, dt.month));
  return dt;
}

DateTime DateTime::AddSeconds(double seconds) const {
  return FromTicks(ToTicks() + static_cast<Ticks>(seconds * TICKS_PER_SECOND));
}

std::string DateTime::ToShortDateString() const { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }

std::string DateTime::ToString() const {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  DateTime dt;
  int consumed = 0;
  const std::string s(text);
  // %n stores how many characters the pattern used. Requiring the full length refuses
  // "2024-1-5ab", where three numbers are read but only 8 of 10 characters.
  if (s.size() == 10 && std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &dt.year, &dt.month, &dt.day, &consumed) == 3 &&
      consumed == 10) {
  } else if (s.size() == 19 && std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &dt.year, &dt.month, &dt.day,
                                           &dt.hour, &dt.minute, &dt.second, &consumed) == 6 &&
             consumed == 19) {
  } else {
    return std::nullopt;
  }
  // The month must be checked before the day, because DaysInMonth uses it to index its table.
  if (dt.year < 1 || dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > DaysInMonth(dt.year, dt.month) ||
      dt.hour > 23 || dt.minute > 59 || dt.second > 59 || dt.hour < 0 || dt.minute < 0 || dt.second < 0)
    return std::nullopt;
  return dt;
}

ServiceSlot<Clock>& Clock::Slot() {
  // A local static is built on first use, so the slot works whatever order the program's globals
  // are initialised in.
  static ServiceSlot<Clock> slot([] { return std::make_unique<SystemClock>(); });
  return slot;
}

namespace {
Ticks UnixToTicks(std::chrono::system_clock::time_point tp) {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch()).count();
  return EPOCH_DAYS_FROM_YEAR_ONE * TICKS_PER_DAY + since / 100;
}
}  // namespace

Ticks SystemClock::NowUtc() const { return UnixToTicks(std::chrono::system_clock::now()); }

Ticks SystemClock::NowLocal() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The offset is looked up for the same instant that is converted, so daylight saving is counted
  // as it stands at that moment.
  return UnixToTicks(now) + static_cast<Ticks>(local.tm_gmtoff) * TICKS_PER_SECOND;
}

namespace {
int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// local − UTC of the system's zone at a local instant (as the zone says it was then).
Ticks ZoneOffsetAt(DateTime local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // A negative value lets mktime work out whether daylight saving applies.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  std::tm back{};
  // When the conversion fails, the offset is 0 and local time counts as UTC.
  if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &back)) return 0;
  return static_cast<Ticks>(back.tm_gmtoff) * TICKS_PER_SECOND;
}
}  // namespace

RunningClock::RunningClock(DateTime local, Pace pace)
    : m_pace(pace), m_base(local.ToTicks()), m_offset(ZoneOffsetAt(local)), m_startNanos(SteadyNanos()) {}

double RunningClock::Elapsed() const {
  // The steady clock is unaffected by changes to the system time, so those do not move a running
  // clock.
  return m_pace == Pace::Real ? static_cast<double>(SteadyNanos() - m_startNanos) / 1e9 : m_told;
}

Ticks RunningClock::NowLocal() const {
  return m_base + static_cast<Ticks>(Elapsed() * static_cast<double>(TICKS_PER_SECOND));
}

// Moves the base by the gap between the wanted and the present time. The elapsed count is left
// alone and simply runs on from there.
void RunningClock::Set(DateTime local) { m_base += local.ToTicks() - NowLocal(); }

void RunningClock::Shift(double seconds) { m_base += static_cast<Ticks>(seconds * static_cast<double>(TICKS_PER_SECOND)); }

void RunningClock::Advance(double seconds) {
  // Negative steps are ignored, so told time never runs backwards; Shift is the way to go back.
  if (m_pace == Pace::Told && seconds > 0) m_told += seconds;
}
