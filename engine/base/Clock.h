#pragma once
// Wall-clock time as the game sees it: local and UTC instants as ticks (100 ns since 0001-01-01 00:00),
// civil dates, and the one fixed text form of dates. Time is read through Clock::Current() (a service
// slot, engine/base/Service.h: the system clock, or the FixedClock a test installs); nothing else in the
// program reads the system clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Service.h"

using Ticks = int64_t;  // 100-nanosecond ticks since 0001-01-01 00:00

constexpr Ticks TICKS_PER_SECOND = 10'000'000;
constexpr Ticks TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
constexpr Ticks TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
constexpr Ticks TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

// A civil date and time without zone; which zone it means is the caller's (local unless stated).
struct DateTime {
  int year = 1;
  int month = 1;   // 1 … 12
  int day = 1;     // 1 … 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  static DateTime FromTicks(Ticks ticks);
  Ticks ToTicks() const;  // out-of-range fields are normalised (month 13 = January of next year)

  DateTime Date() const { return DateTime{year, month, day}; }  // midnight of the same day
  int DayOfWeek() const;  // 0 = Sunday … 6 = Saturday
  int DayOfYear() const;  // 1 … 366
  DateTime AddDays(int days) const;
  DateTime AddMonths(int months) const;  // day clamped to the target month's length
  DateTime AddSeconds(double seconds) const;

  std::string ToShortDateString() const;  // "yyyy-MM-dd"
  std::string ToString() const;           // "yyyy-MM-dd HH:mm:ss"
  // Parses either form above; nothing for any other text.
  static std::optional<DateTime> Parse(std::string_view text);

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ToTicks() <=> b.ToTicks(); }
};

int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Ticks NowLocal() const = 0;
  virtual Ticks NowUtc() const = 0;

  DateTime Now() const { return DateTime::FromTicks(NowLocal()); }
  DateTime UtcNow() const { return DateTime::FromTicks(NowUtc()); }
  DateTime Today() const { return Now().Date(); }

  // The clock the program reads; the system clock unless a test installed another (not owned).
  static Clock& Current() { return Slot().Current(); }
  static void SetCurrent(Clock* clock) { Slot().Install(clock); }  // nullptr restores the system clock
  static ServiceSlot<Clock>& Slot();
};

// The operating system's clock and time zone.
class SystemClock : public Clock {
 public:
  Ticks NowLocal() const override;
  Ticks NowUtc() const override;
};

// A clock that stands still until told to move; UTC is local minus a fixed offset.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime local, int utcOffsetMinutes = 0)
      : m_local(local.ToTicks()), m_offset(utcOffsetMinutes * TICKS_PER_MINUTE) {}
  Ticks NowLocal() const override { return m_local; }
  Ticks NowUtc() const override { return m_local - m_offset; }
  void Set(DateTime local) { m_local = local.ToTicks(); }
  void Advance(double seconds) { m_local += static_cast<Ticks>(seconds * TICKS_PER_SECOND); }

 private:
  Ticks m_local;
  Ticks m_offset;
};

// A wall clock started at a chosen local instant that runs on from there, either with real time
// (Pace::Real: a window) or only as it is told (Pace::Told: Advance by the frames of a headless run,
// on the virtual clock). Set and Shift change it as a player changing the device clock would; UTC
// keeps the offset the system's zone had at the instant it was started at.
class RunningClock : public Clock {
 public:
  enum class Pace { Real, Told };
  RunningClock(DateTime local, Pace pace);
  Ticks NowLocal() const override;
  Ticks NowUtc() const override { return NowLocal() - m_offset; }
  void Set(DateTime local);
  void Shift(double seconds);    // the device clock moved (days passing, a change of time zone)
  void Advance(double seconds);  // time passed (Pace::Told only; a real-paced clock ignores it)
  Pace GetPace() const { return m_pace; }

 private:
  double Elapsed() const;  // seconds since the start, as the pace counts them

  Pace m_pace;
  Ticks m_base;      // local time when RealElapsed() was 0, plus every Set and Shift
  Ticks m_offset;    // local − UTC
  double m_told = 0.0;  // seconds Advance added
  int64_t m_startNanos = 0;
};

// Installs a clock for the lifetime of the guard (tests).
using ScopedClock = ScopedService<Clock>;
