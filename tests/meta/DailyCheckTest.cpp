// The player's day on an injected clock: the login check over journeys of days, the login bonus
// cycle, the countdown's numbers, the claims (each pays once), the mail draw and hours, the mails'
// expiry, damaged stored values, and a process killed in the middle of a reset or a claim.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "engine/base/Localization.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "meta/DailyCheck.h"
#include "meta/LoginBonusData.h"
#include "meta/MailReward.h"

namespace {

using Result = DailyCheck::Result;

class DailyCheckTest : public DataFixture {
 protected:
  GameData& Data() { return GameData::Instance(); }
  // The parse result is dereferenced unchecked, so `when` must be a readable date and time. Moving
  // the clock alone neither restarts the game nor runs the check, and several tests rely on that.
  void At(const std::string& when) { m_clock.Set(*DateTime::Parse(when)); }
  // The game opened at `when`: a new launch, then the check the game screen runs.
  Result OpenAt(const std::string& when) {
    // The clock moves before the restart, so both the new launch and the check after it already
    // see the new time.
    At(when);
    Restart();
    return DailyCheck::CheckLogin();
  }
  // The login day as kept in the save, as text that can be compared with a step's storedDay;
  // "none" stands for a value that cannot be read as a day.
  std::string StoredDay() {
    const auto day = Data().LoginDay();
    return day ? day->ToShortDateString() : "none";
  }
};

// ---- journeys of days ----

struct Step {
  const char* when;
  bool claimBonus;      // take today's bonus after the check
  Result result;        // of the check
  int loginCount;
  int bonusDay;         // claimable (or taken) day after the check
  const char* storedDay;
};
struct Journey {
  const char* name;
  std::vector<Step> steps;
};

// Each journey runs as one test. Its steps share one save, so every step starts from what the
// openings and claims before it left behind.
class DailyJourneyTest : public DailyCheckTest, public ::testing::WithParamInterface<Journey> {};

TEST_P(DailyJourneyTest, EachOpeningStartsTheRightDay) {
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(step.when);
    EXPECT_EQ(OpenAt(step.when), step.result);
    EXPECT_EQ(Data().LoginCount(), step.loginCount);
    EXPECT_EQ(DailyCheck::BonusDay(), step.bonusDay);
    EXPECT_EQ(StoredDay(), step.storedDay);
    if (step.claimBonus) {
      // The claim comes after the checks, so its effect shows in the next step: with day 0 taken
      // on the 15th, a second opening on the 15th still reports day 0 and the 16th reports day 1.
      // It asserts because the later steps build on the claim.
      ASSERT_TRUE(DailyCheck::ClaimLogin(step.bonusDay));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Days, DailyJourneyTest,
    ::testing::Values(
        Journey{"FirstStart", {{"2024-05-15 12:00:00", false, Result::NewDay, 1, 0, "2024-05-15"}}},
        Journey{"TwiceTheSameDay",
                {{"2024-05-15 09:00:00", true, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2024-05-15 22:00:00", false, Result::SameDay, 1, 0, "2024-05-15"}}},
        Journey{"NextDayWithTheBonusTaken",
                {{"2024-05-15 12:00:00", true, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2024-05-16 08:00:00", false, Result::NewDay, 2, 1, "2024-05-16"}}},
        Journey{"NextDayWithoutTheBonus",
                {{"2024-05-15 12:00:00", false, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2024-05-16 08:00:00", false, Result::NewDay, 2, 0, "2024-05-16"}}},
        Journey{"ASkippedDayKeepsTheClaimableDay",
                {{"2024-05-15 12:00:00", true, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2024-05-16 12:00:00", false, Result::NewDay, 2, 1, "2024-05-16"},
                 {"2024-05-18 12:00:00", true, Result::NewDay, 3, 1, "2024-05-18"},
                 {"2024-05-19 12:00:00", false, Result::NewDay, 4, 2, "2024-05-19"}}},
        Journey{"DaySevenThenDayOne",
                {{"2024-05-01 12:00:00", true, Result::NewDay, 1, 0, "2024-05-01"},
                 {"2024-05-02 12:00:00", true, Result::NewDay, 2, 1, "2024-05-02"},
                 {"2024-05-03 12:00:00", true, Result::NewDay, 3, 2, "2024-05-03"},
                 {"2024-05-04 12:00:00", true, Result::NewDay, 4, 3, "2024-05-04"},
                 {"2024-05-05 12:00:00", true, Result::NewDay, 5, 4, "2024-05-05"},
                 {"2024-05-06 12:00:00", true, Result::NewDay, 6, 5, "2024-05-06"},
                 {"2024-05-07 12:00:00", true, Result::NewDay, 7, 6, "2024-05-07"},
                 {"2024-05-08 12:00:00", false, Result::NewDay, 8, 0, "2024-05-08"}}},
        Journey{"TheClockSetBackADayStartsNoDay",
                {{"2024-05-15 12:00:00", true, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2024-05-14 12:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-15 18:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-16 07:00:00", false, Result::NewDay, 2, 1, "2024-05-16"}}},
        // A day once started years ahead is a real date: the clock back starts nothing until then.
        Journey{"TheClockYearsAheadAndBack",
                {{"2024-05-15 12:00:00", true, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2034-05-15 12:00:00", false, Result::NewDay, 2, 1, "2034-05-15"},
                 {"2024-05-16 12:00:00", false, Result::SameDay, 2, 1, "2034-05-15"},
                 {"2024-05-17 08:00:00", false, Result::SameDay, 2, 1, "2034-05-15"},
                 {"2034-05-16 08:00:00", false, Result::NewDay, 3, 1, "2034-05-16"}}},
        // Back two days and forward one, again and again: never a new day, until the real next one.
        Journey{"TheClockBackTwoDaysForwardOneRepeated",
                {{"2024-05-15 12:00:00", true, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2024-05-13 12:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-14 12:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-12 12:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-13 12:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-11 12:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-12 12:00:00", false, Result::SameDay, 1, 0, "2024-05-15"},
                 {"2024-05-16 08:00:00", false, Result::NewDay, 2, 1, "2024-05-16"}}},
        Journey{"MidnightOverARestart",
                {{"2024-05-15 23:59:59", false, Result::NewDay, 1, 0, "2024-05-15"},
                 {"2024-05-16 00:00:01", false, Result::NewDay, 2, 0, "2024-05-16"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A player turning the clock back two days and forward one, and claiming whatever can be claimed
// at each opening: the first day's bonus, login mission and mails are paid once, and nothing of the
// day comes back until the real next day.
TEST_F(DailyCheckTest, TurningTheClockBackAndForthPaysTheDayOnce) {
  const auto claimEverything = [&] {
    int paid = 0;
    for (int day = 0; day < LoginBonusData::DAYS; ++day) paid += DailyCheck::ClaimLogin(day) ? 1 : 0;
    paid += DailyCheck::ClaimMission(MissionData::MISSION_LOGIN) ? 1 : 0;
    for (const int mail : Data().MailList()) paid += DailyCheck::ClaimMail(mail) ? 1 : 0;
    return paid;
  };
  ASSERT_EQ(OpenAt("2024-05-15 19:00:00"), Result::NewDay);
  EXPECT_EQ(claimEverything(), 4);  // the bonus, the login mission, the two mails open at 19:00
  const GameData::UserData paid = Data().userData();
  const std::vector<int> mails = Data().MailList();

  DateTime when = *DateTime::Parse("2024-05-15 19:00:00");
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    for (const int days : {-2, 1}) {
      when = when.AddDays(days);
      EXPECT_EQ(OpenAt(when.ToString()), Result::SameDay);
      EXPECT_EQ(claimEverything(), 0);
    }
  }
  EXPECT_EQ(Data().LoginCount(), 1);
  EXPECT_EQ(Data().LoginBonusCount(), 0);
  EXPECT_EQ(Data().MailList(), mails);
  const GameData::UserData after = Data().userData();
  EXPECT_EQ(after.m_Gold, paid.m_Gold);
  EXPECT_EQ(after.m_undoItem, paid.m_undoItem);
  EXPECT_EQ(after.m_hintItem, paid.m_hintItem);
  EXPECT_EQ(after.m_cupAddItem, paid.m_cupAddItem);
  // The next real day is a day again.
  EXPECT_EQ(OpenAt("2024-05-16 08:00:00"), Result::NewDay);
  EXPECT_TRUE(DailyCheck::ClaimLogin(1));
}

// Each daily flag is first set to the opposite of what a new day should hold, so no expectation
// below can pass just because the value was never touched.
TEST_F(DailyCheckTest, ANewDayResetsEveryDailyFeature) {
  OpenAt("2024-05-15 12:00:00");
  GameData::DailyMissionData busy = Data().DailyMission();
  busy.AddMissionCount(3, 60).ClaimMission(0);
  Data().DailyMission(busy);
  Data().hasFreeGoldClaim(false);
  Data().hasFreeGoldAds(true);
  Data().hasChallengePlay(false);
  Data().SetMailClaim(Data().MailList()[1], true);
  Data().SetMailDelete(Data().MailList()[1], true);

  // Exactly midnight: the first moment of the next date already counts as the new day.
  EXPECT_EQ(OpenAt("2024-05-16 00:00:00"), Result::NewDay);
  const GameData::DailyMissionData missions = Data().DailyMission();
  // Not all zeros, because the check that resets the counts also leaves a count of 1 in slots 0
  // and 7. That is why a mission is claimable right after the reset.
  EXPECT_EQ(missions.m_missionCounts, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(missions.m_missionClaimed, std::vector<bool>(8, false));
  EXPECT_TRUE(Data().hasMissionClaim());
  EXPECT_TRUE(Data().hasFreeGoldClaim());
  EXPECT_FALSE(Data().hasFreeGoldAds());
  EXPECT_TRUE(Data().hasChallengePlay());
  // Goes over every mail id and not just today's list, since the marks are kept by id and one left
  // behind would stick to that mail when a later day draws it.
  for (int id = 0; id < Define::KEY_MAIL_COUNT; ++id) {
    EXPECT_FALSE(Data().GetMailClaim(id)) << id;
    EXPECT_FALSE(Data().GetMailDelete(id)) << id;
  }
  EXPECT_FALSE(Data().LoginClaim());
}

// ---- damaged stored values ----

struct StoredTime {
  std::string text;
  bool readable;
};

TEST_F(DailyCheckTest, OnlyTicksOfRealDatesAreALoginDay) {
  // The day before the fixture's clock, which this test leaves at 2024-05-15. Readable and
  // unreadable values therefore both end in NewDay, and only LoginDay() tells them apart.
  const Ticks may14 = DateTime{2024, 5, 14}.ToTicks();
  // The number has to fill the whole text, so a leading space or trailing letters make it
  // unreadable. The last two values fit into 64 bits but lie past the last date, so a successful
  // number parse alone is not enough.
  const std::vector<StoredTime> cases = {
      {std::to_string(may14), true},
      {std::to_string(may14 + 5 * TICKS_PER_HOUR), true},  // a time of day: its date counts
      {"{}", false},
      {"", false},
      {"-1", false},
      {"12abc", false},
      {" 638512", false},
      {"99999999999999999999999", false},                         // beyond 64 bits
      {std::to_string(DateTime{9999, 12, 31}.ToTicks() + TICKS_PER_DAY), false},  // past the last date
      {"9223372036854775807", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Data().LoginTime(c.text);
    Data().LoginCount(5);
    EXPECT_EQ(Data().LoginDay().has_value(), c.readable);
    // Unreadable: a new day. Readable (yesterday): a new day too, from its date.
    EXPECT_EQ(DailyCheck::CheckLogin(), Result::NewDay);
    // Up by exactly one from the 5 set above: a damaged login time does not cost the player the
    // login count.
    EXPECT_EQ(Data().LoginCount(), 6);
    EXPECT_EQ(StoredDay(), "2024-05-15");
  }
}

TEST_F(DailyCheckTest, ADamagedNegativeBonusCountStillGivesAClaimableDay) {
  // The day is the count modulo 7, brought into 0 … 6 for negative counts too. C++ gives -8 % 7 =
  // -1, which is no day; adding 7 gives 6. INT_MIN % 7 is -2, hence 5, and INT_MAX % 7 is 1.
  const std::vector<std::pair<int, int>> cases = {{-1, 6}, {-7, 0}, {-8, 6}, {INT_MIN, 5}, {INT_MAX, 1}, {13, 6}};
  for (const auto& [count, day] : cases) {
    SCOPED_TRACE(count);
    Data().LoginBonusCount(count);
    // The claim at the end of the previous pass marked the bonus as taken; without clearing the
    // mark, this pass's claim would be refused.
    Data().LoginClaim(false);
    EXPECT_EQ(DailyCheck::BonusDay(), day);
    EXPECT_TRUE(DailyCheck::ClaimLogin(day));
  }
  // A taken bonus at the largest count moves on without overflowing.
  Data().LoginBonusCount(INT_MAX);
  Data().LoginClaim(true);
  At("2024-05-16 12:00:00");
  // The day moves on in the check, not in the claim. Day 1 (INT_MAX % 7) was taken, so day 2 must
  // follow, although INT_MAX + 1 does not fit into an int.
  DailyCheck::CheckLogin();
  EXPECT_EQ(DailyCheck::BonusDay(), 2);
}

// ---- countdown ----

TEST_F(DailyCheckTest, TheCountdownShowsWholeHoursAndMinutesToTheEndOfTheMissionsDay) {
  OpenAt("2024-05-15 08:00:00");
  struct Case {
    const char* when;
    const char* shown;
  };
  const Case cases[] = {
      {"2024-05-15 21:30:00", "Resets in 02:30"},
      {"2024-05-15 21:00:30", "Resets in 02:59"},
      {"2024-05-15 23:59:59", "Resets in 00:00"},
      {"2024-05-15 00:00:00", "Resets in 24:00"},
      {"2024-05-15 12:00:59", "Resets in 11:59"},
      // Left open over midnight: the missions are still yesterday's until the next check.
      {"2024-05-16 00:30:00", "Resets in 00:00"},
      // The clock set back: the next day starts only after the stored one ends.
      {"2024-05-14 12:00:00", "Resets in 36:00"},
      {"2024-05-13 00:00:00", "Resets in 72:00"},
  };
  for (const Case& c : cases) {
    At(c.when);
    EXPECT_EQ(DailyCheck::Countdown("Ui_Refresh"), c.shown) << c.when;
  }
}

// ---- claims pay once ----

TEST_F(DailyCheckTest, EveryClaimPaysOnceAndOnlyWhatIsClaimable) {
  // Evening, because the mail in slot 1 can be claimed from 08:00 and the one in slot 2 from
  // 18:00.
  OpenAt("2024-05-15 19:00:00");
  const int gold = Data().userData().m_Gold;

  EXPECT_FALSE(DailyCheck::ClaimLogin(1)) << "not today's day";
  ASSERT_TRUE(DailyCheck::ClaimLogin(0));
  EXPECT_FALSE(DailyCheck::ClaimLogin(0));
  EXPECT_EQ(Data().userData().m_Gold, gold + 300);

  EXPECT_FALSE(DailyCheck::ClaimMission(MissionData::MISSION_STAGE)) << "not complete";
  ASSERT_TRUE(DailyCheck::ClaimMission(MissionData::MISSION_LOGIN));
  EXPECT_FALSE(DailyCheck::ClaimMission(MissionData::MISSION_LOGIN));
  // Missions are numbered 0 … 7, so 8 is the first index past the end.
  EXPECT_FALSE(DailyCheck::ClaimMission(8));
  EXPECT_EQ(Data().userData().m_Gold, gold + 330);

  const int mail = Data().MailList()[1];
  const GameData::UserData before = Data().userData();
  ASSERT_TRUE(DailyCheck::ClaimMail(mail));
  EXPECT_FALSE(DailyCheck::ClaimMail(mail));
  EXPECT_FALSE(DailyCheck::ClaimMail(MailReward::ADVERT_MAIL)) << "only by its advert";
  const GameData::UserData after = Data().userData();
  // Which mail was drawn decides whether gold or an item is paid, so the four differences are
  // added up; the sum must be the mail's reward whatever its kind.
  const int paid = (after.m_Gold - before.m_Gold) + (after.m_undoItem - before.m_undoItem) +
                   (after.m_hintItem - before.m_hintItem) + (after.m_cupAddItem - before.m_cupAddItem);
  EXPECT_EQ(paid, MailReward::GetRewards(mail));
  EXPECT_FALSE(DailyCheck::ClaimMail(9));
}

TEST_F(DailyCheckTest, DaySevenPaysEverySlotAndTheSkinOnlyWhenNotOwned) {
  OpenAt("2024-05-15 12:00:00");
  // Days count from 0, so a count of 6 makes day seven claimable without playing six days first.
  Data().LoginBonusCount(6);
  const GameData::UserData before = Data().userData();
  const auto grant = DailyCheck::ClaimLogin(6);
  ASSERT_TRUE(grant);
  const GameData::UserData after = Data().userData();
  EXPECT_EQ(after.m_Gold - before.m_Gold, 1200);
  EXPECT_EQ(after.m_undoItem - before.m_undoItem, 3);
  EXPECT_EQ(after.m_hintItem - before.m_hintItem, 3);
  EXPECT_EQ(after.m_cupAddItem - before.m_cupAddItem, 3);
  // The grant names the skin that was newly given. When it is already owned the grant says -1, and
  // the list of owned skins gets no second entry.
  EXPECT_EQ(grant->background, 2);
  EXPECT_EQ(after.m_OwnBGs, (std::vector<int>{0, 2}));
  // The new skin is owned but not put on.
  EXPECT_EQ(after.m_CurBg, before.m_CurBg);

  Data().LoginClaim(false);  // a second week with the skin owned
  EXPECT_EQ(DailyCheck::ClaimLogin(6)->background, -1);
  EXPECT_EQ(Data().userData().m_OwnBGs, (std::vector<int>{0, 2}));
}

// ---- mail ----

TEST_F(DailyCheckTest, EachWeekdayDrawsFromItsPoolOverManySeeds) {
  struct Weekday {
    const char* date;  // of that weekday
    // The ids allowed in slots 1 and 2 of the list; slot 0 holds mail 0 on every day.
    std::set<int> second, third;
    std::set<std::vector<int>> lists;  // every list that must come up
  };
  // `lists` is complete for Sunday, Monday and Friday: three mails in two different slots give 3 ×
  // 2 = 6 ordered lists. Thursday and Saturday name just a few, to show that they share the pool
  // of their neighbours.
  const std::vector<Weekday> days = {
      {"2024-05-12", {4, 5}, {7}, {{0, 4, 7}, {0, 5, 7}}},  // Sunday
      {"2024-05-13", {1, 2, 3}, {1, 2, 3}, {{0, 1, 2}, {0, 1, 3}, {0, 2, 1}, {0, 2, 3}, {0, 3, 1}, {0, 3, 2}}},
      {"2024-05-16", {1, 2, 3}, {1, 2, 3}, {{0, 1, 2}, {0, 3, 2}}},  // Thursday
      {"2024-05-17", {4, 5, 6}, {4, 5, 6}, {{0, 4, 5}, {0, 4, 6}, {0, 5, 4}, {0, 5, 6}, {0, 6, 4}, {0, 6, 5}}},
      {"2024-05-18", {4, 5, 6}, {4, 5, 6}, {{0, 6, 4}}},  // Saturday
  };
  for (const Weekday& day : days) {
    SCOPED_TRACE(day.date);
    std::set<std::vector<int>> seen;
    for (unsigned seed = 1; seed <= 200; ++seed) {
      Random random(seed);
      // The draw inside CheckLogin takes its numbers from the current generator, so the seeded one
      // has to be in place before the check runs.
      Random::SetCurrent(&random);
      At(std::string(day.date) + " 09:00:00");
      ASSERT_EQ(DailyCheck::CheckLogin(), Result::NewDay);
      const std::vector<int> list = Data().MailList();
      ASSERT_EQ(list.size(), 3u);
      EXPECT_EQ(list[0], 0);
      EXPECT_TRUE(day.second.count(list[1])) << list[1];
      EXPECT_TRUE(day.third.count(list[2])) << list[2];
      // Both slots draw from the same pool on most days, so being in the pool does not yet rule
      // out the same mail twice.
      EXPECT_NE(list[1], list[2]);
      seen.insert(list);
      Data().LoginTime("{}");  // the next seed draws the same day again
      // `random` ends with this pass and SetCurrent was given its address, so the fixture's
      // generator goes back in first.
      Random::SetCurrent(&m_random);
    }
    for (const auto& list : day.lists) EXPECT_TRUE(seen.count(list)) << list[1] << "," << list[2];
  }
}

TEST_F(DailyCheckTest, MailsShowAndClaimByTheHour) {
  struct Hour {
    const char* when;
    bool second, third;  // slot 1 and slot 2 claimable
  };
  // Both opening hours include their first second: slot 1 opens at 08:00:00 and slot 2 at
  // 18:00:00.
  const Hour hours[] = {
      {"2024-05-15 07:59:59", false, false},
      {"2024-05-15 08:00:00", true, false},
      {"2024-05-15 17:59:59", true, false},
      {"2024-05-15 18:00:00", true, true},
  };
  for (const Hour& h : hours) {
    SCOPED_TRACE(h.when);
    // All four times fall on one date. An unreadable login time makes each opening a new day, with
    // a fresh draw and the claim marks of the previous pass cleared.
    Data().LoginTime("{}");
    OpenAt(h.when);
    const std::vector<int> list = Data().MailList();
    // Mail 0 in slot 0 does not count here: before 08:00 it is on the list, yet nothing is
    // reported as claimable.
    EXPECT_EQ(Data().hasMailClaim(), h.second || h.third);
    EXPECT_EQ(DailyCheck::ClaimMail(list[2]).has_value(), h.third);
    EXPECT_EQ(DailyCheck::ClaimMail(list[1]).has_value(), h.second);
    EXPECT_FALSE(Data().hasMailClaim());
  }
}

TEST_F(DailyCheckTest, ADamagedMailListSkipsWhatIsInvalid) {
  OpenAt("2024-05-15 19:00:00");
  struct Case {
    std::vector<int> list;
    // Pairs of slot and mail id. A skipped entry does not move the others up: in {-3, 2, 8} mail 2
    // stays in slot 1, which matters because the slot decides the opening hour. Entries after the
    // third are ignored.
    std::vector<std::pair<int, int>> slots;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{0}, {{0, 0}}},
      {{0, 9}, {{0, 0}}},
      {{-3, 2, 8}, {{1, 2}}},
      {{0, 1, 2, 3, 4}, {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const auto& c : cases) {
    Data().MailList(c.list);
    EXPECT_EQ(Data().MailSlots(), c.slots);
    // The result does not matter here; the call only has to get through the damaged list.
    Data().hasMailClaim();
    EXPECT_FALSE(DailyCheck::ClaimMail(9));
    EXPECT_FALSE(DailyCheck::ClaimMail(-3));
  }
}

TEST_F(DailyCheckTest, MailsExpireAtTheEndOfTheirDayOnAnyLaterPass) {
  OpenAt("2024-05-15 19:00:00");
  const std::vector<int> list = Data().MailList();
  At("2024-05-15 23:59:58");
  EXPECT_FALSE(DailyCheck::ExpireMails());
  EXPECT_TRUE(Data().hasMailClaim());
  // The loop paused over midnight: the first pass after it still expires them.
  At("2024-05-16 00:07:00");
  // Refused by the date alone, before ExpireMails has run, so there is no gap after midnight in
  // which yesterday's mail still pays.
  EXPECT_FALSE(Data().hasMailClaim());
  EXPECT_FALSE(DailyCheck::ClaimMail(list[1]));
  // True only for the pass that expires something. The second call finds the mails already marked
  // as deleted and returns false.
  EXPECT_TRUE(DailyCheck::ExpireMails());
  for (int id : list) EXPECT_TRUE(Data().GetMailDelete(id)) << id;
  EXPECT_FALSE(DailyCheck::ExpireMails());
}

TEST_F(DailyCheckTest, TheAdvertMailPaysWhenItsAdvertEndsAfterMidnightButNotOnANewDay) {
  OpenAt("2024-05-15 23:59:30");
  // The login day at the moment the advert is asked for. The claim compares it with the stored
  // day, which stays the 15th after midnight until the next check.
  const DateTime asked = *Data().LoginDay();
  const int gold = Data().userData().m_Gold;
  At("2024-05-16 00:00:10");  // the advert ran past midnight
  // Expiring the mails first shows that the advert's reward is still paid after that pass.
  DailyCheck::ExpireMails();
  ASSERT_TRUE(DailyCheck::ClaimAdvertMail(asked));
  EXPECT_FALSE(DailyCheck::ClaimAdvertMail(asked));
  EXPECT_EQ(Data().userData().m_Gold, gold + 300);

  OpenAt("2024-05-17 10:00:00");
  const DateTime later = *Data().LoginDay();
  OpenAt("2024-05-18 10:00:00");  // a reward asked for yesterday arrives today
  EXPECT_FALSE(DailyCheck::ClaimAdvertMail(later));
}

// ---- killed in the middle ----

// Forwards to the real store and ends the process, as a kill would, at its n-th write.
class KilledAtWrite : public PreferenceStore {
 public:
  // Writes count from 0: killAt 0 ends the process before anything is written, and -1 never
  // matches, so the action runs to its end.
  KilledAtWrite(std::unique_ptr<PreferenceStore> store, int killAt) : m_store(std::move(store)), m_killAt(killAt) {}
  std::optional<PreferenceValue> Get(std::string_view key) const override { return m_store->Get(key); }
  bool Set(std::string_view key, const PreferenceValue& value) override {
    // Ends before the write is forwarded, so write n itself is lost. _exit runs no destructors or
    // exit handlers, so nothing gets tidied up or committed on the way out, as with a real kill.
    // RunKilled recognises the exit code 9.
    if (m_writes++ == m_killAt) _exit(9);
    return m_store->Set(key, value);
  }
  // Deletes are passed on without being counted, so they are not kill points of their own.
  bool DeleteKey(std::string_view key) override { return m_store->DeleteKey(key); }
  bool DeleteAll() override { return m_store->DeleteAll(); }
  std::vector<std::string> Keys() const override { return m_store->Keys(); }
  // Groups go straight to the real store, so what survives a kill between begin and commit is
  // decided by that store and not by this wrapper.
  bool BeginGroup() override { return m_store->BeginGroup(); }
  bool CommitGroup() override { return m_store->CommitGroup(); }

 private:
  std::unique_ptr<PreferenceStore> m_store;
  int m_killAt;
  int m_writes = 0;
};

class KillTest : public DailyCheckTest {
 protected:
  using Snapshot = std::map<std::string, PreferenceValue>;
  Snapshot Save() {
    Snapshot all;
    for (const auto& key : Store().Keys()) all[key] = *Store().Get(key);
    return all;
  }
  // Runs `action` in a child process killed at its n-th write (never, for -1); true when it was
  // killed. The store is read again afterwards.
  bool RunKilled(int killAt, const std::function<void()>& action) {
    // The singletons and the SQLite store have to go before the fork, since an SQLite connection
    // must not be carried into a child process. The memory store holds the place until the child
    // opens the file itself and the parent restarts.
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
    const pid_t child = fork();
    if (child == 0) {
      PreferenceStore::Install(std::make_unique<KilledAtWrite>(PreferenceStoreSqlite::Open(StorePath()), killAt));
      action();
      // The child must not return from here, or it would go on running the rest of the tests next
      // to the parent.
      _exit(0);
    }
    int status = 0;
    // The child has to be gone before Restart opens the same file again.
    waitpid(child, &status, 0);
    Restart();
    return WIFEXITED(status) && WEXITSTATUS(status) == 9;
  }
  // Every kill point of `action` leaves the save as it was before or as a whole run leaves it.
  void ExpectAllOrNothing(const std::function<void()>& action) {
    const Snapshot before = Save();
    // The whole run also happens in a child, so `after` is read back from the file and not from
    // the parent's memory.
    ASSERT_FALSE(RunKilled(-1, action));
    const Snapshot after = Save();
    // An action that changes nothing would pass every comparison below.
    ASSERT_NE(before, after);
    // Put the save back as it was (every key of the run removed, the old values written).
    for (const auto& [key, value] : after) Store().DeleteKey(key);
    for (const auto& [key, value] : before) Store().Set(key, value);
    // The values were written past GameData, so a new launch is needed to read them.
    Restart();
    int killAt = 0;
    // Tries each write in turn until a run gets through. An action with three writes is killed at
    // 0, 1 and 2 and finishes at 3, so killAt ends as the number of writes. The save is not put
    // back between runs, and the last run leaves the action done.
    for (; RunKilled(killAt, action); ++killAt) {
      const Snapshot now = Save();
      EXPECT_TRUE(now == before || now == after) << "killed at write " << killAt;
    }
    // With a single write there would be no half-way state to catch.
    EXPECT_GE(killAt, 2) << "the action writes more than one key";
  }
};

TEST_F(KillTest, AResetKilledHalfWayIsEitherNotStartedOrWhole) {
  OpenAt("2024-05-15 12:00:00");
  DailyCheck::ClaimLogin(0);
  DailyCheck::ClaimMission(0);
  Data().SetMailClaim(Data().MailList()[1], true);
  // Only the clock moves on; the check for the new day has to happen inside the child, where it
  // can be killed.
  At("2024-05-16 09:00:00");
  ExpectAllOrNothing([] { DailyCheck::CheckLogin(); });
}

TEST_F(KillTest, AClaimKilledHalfWayIsEitherNotPaidOrPaidAndMarked) {
  OpenAt("2024-05-15 19:00:00");
  // Day seven pays gold, three kinds of items and a skin, so its claim has the most to leave half
  // done. The blocks below share one save, each starting with the previous claim already paid.
  Data().LoginBonusCount(6);
  {
    SCOPED_TRACE("login bonus");
    ExpectAllOrNothing([] { DailyCheck::ClaimLogin(6); });
  }
  {
    SCOPED_TRACE("mission");
    ExpectAllOrNothing([] { DailyCheck::ClaimMission(MissionData::MISSION_LOGIN); });
  }
  {
    SCOPED_TRACE("mail");
    // Slot 2 opens at 18:00, hence the opening at 19:00. The id is read before the action runs and
    // captured by value.
    const int mail = Data().MailList()[2];
    ExpectAllOrNothing([mail] { DailyCheck::ClaimMail(mail); });
  }
}

}  // namespace
