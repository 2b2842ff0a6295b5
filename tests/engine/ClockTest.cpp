/*
 * Checks dates against tick counts, calendar arithmetic, the two text forms and the replaceable
 * current clock. Dates are written out as expected values, so no test depends on the day it runs.
 * Only the last test touches shared state, the clock behind Clock::Current(), and it installs its
 * own for one inner scope.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, TicksMatchTheCommonEpochs) {
  EXPECT_EQ((DateTime{1, 1, 1}.ToTicks()), 0);
  // 1970-01-01 lies 719162 days after 0001-01-01, and 719162 * 864000000000 ticks a day gives this
  // number, so a tick is 100 ns.
  EXPECT_EQ((DateTime{1970, 1, 1}.ToTicks()), 621355968000000000LL);
  EXPECT_EQ((DateTime{2026, 12, 23, 8, 0, 0}.ToTicks()), (DateTime{2026, 12, 23}.ToTicks() + 8 * TICKS_PER_HOUR));
  const DateTime dt{2024, 2, 29, 23, 59, 58, 123};
  EXPECT_EQ(DateTime::FromTicks(dt.ToTicks()), dt);
}

TEST(Clock, CalendarArithmetic) {
  EXPECT_EQ(DateTime({2026, 12, 23}).DayOfWeek(), 3);  // a Wednesday
  EXPECT_EQ(DateTime({2026, 12, 27}).DayOfWeek(), 0);  // Sunday
  EXPECT_EQ(DateTime({2026, 12, 31}).AddDays(1), (DateTime{2027, 1, 1}));
  // February 2026 has no day 31, so the day is cut to 28 instead of running on into March.
  EXPECT_EQ(DateTime({2026, 1, 31}).AddMonths(1), (DateTime{2026, 2, 28}));
  EXPECT_EQ(DateTime({2026, 1, 15}).AddMonths(-2), (DateTime{2025, 11, 15}));
  EXPECT_EQ(DateTime({2024, 12, 31}).DayOfYear(), 366);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(Clock, TextFormsRoundTrip) {
  const DateTime dt{2026, 3, 7, 9, 5, 1};
  EXPECT_EQ(dt.ToShortDateString(), "2026-03-07");
  EXPECT_EQ(dt.ToString(), "2026-03-07 09:05:01");
  EXPECT_EQ(DateTime::Parse("2026-03-07 09:05:01"), dt);
  EXPECT_EQ(DateTime::Parse("2026-03-07"), dt.Date());
  for (const char* bad : {"", "2026-3-7", "2026-02-30", "2026-03-07 25:00:00", "2026-03-07T09:05:01", "x"})
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(Clock, FixedClockIsInstalledAndAdvanced) {
  FixedClock fixed(DateTime{2026, 12, 23, 7, 59, 0}, 60);
  {
    ScopedClock scoped(fixed);
    EXPECT_EQ(Clock::Current().Now(), (DateTime{2026, 12, 23, 7, 59, 0}));
    // The clock's second argument is the offset from UTC in minutes: 07:59 less 60 minutes is
    // 06:59.
    EXPECT_EQ(Clock::Current().UtcNow(), (DateTime{2026, 12, 23, 6, 59, 0}));
    fixed.Advance(60);
    EXPECT_EQ(Clock::Current().Now().hour, 8);
  }
  EXPECT_NE(&Clock::Current(), &fixed);
}

}  // namespace
