#pragma once
// The day of the player: the once-a-day reset (the login check) and the claims of what the day
// brings (the login bonus, the daily missions, the mailbox), all on local civil dates.
//
// The reset starts a new day the first time the game screen is created on a local date later than
// the stored one: it records the date, moves the login bonus on when yesterday's was taken, counts
// the day, and resets the missions, the shop's free gold, the challenge notice and the mailbox. A
// stored date that is not earlier than today (the device clock set back, by a day or by years)
// starts nothing and is left as it is, so no turning of the clock back and forth starts a day; only
// a value that is no real date (unparseable, outside 0001-01-01 … 9999-12-31) starts one.
//
// The day's missions and mails belong to the day of the last reset, not to the wall clock's today:
// the countdown and the mails' expiry run to that day's end, so a game left open over midnight
// shows "00:00" and no claimable mail until the next reset. With the clock behind the stored day
// the countdown runs to the end of the stored day, which is more than a day away.
//
// Every change of the store here is one transaction: a reset, and each claim with its payment (paid
// through the Ledger, its mark with it), so a process killed half-way leaves the day either not
// started or started, a reward either not paid or paid and marked. A claim pays only what is
// claimable now, so a second call pays nothing.
// Loop thread only; reads the clock through Clock::Current().

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Clock.h"

class DailyCheck {
 public:
  enum class Result {
    SameDay,  // today (or a later day: the clock went back) was already started: nothing changed
    NewDay,   // the day was started and every daily feature reset
  };
  static Result CheckLogin();

  // The login bonus day that is claimable today (or was claimed today), 0 … 6.
  static int BonusDay();
  // The end of the day the missions and mails belong to: the stored login date + 1 day (today + 1
  // day when none is stored).
  static DateTime DayEnd();
  // Seconds from now to DayEnd, 0 when it passed; more than 24 h while the clock is behind the day.
  static double SecondsToDayEnd();
  // The term (a format of whole hours {0} and minutes {1}) with the time to DayEnd.
  static std::string Countdown(std::string_view term);

  // What a claim paid (already stored).
  struct Grant {
    int gold = 0;
    int undo = 0;
    int hint = 0;
    int cupAdd = 0;
    int background = -1;  // a background skin added, −1 for none
  };
  // The bonus of `day`, when it is today's and not yet taken; marks it taken.
  static std::optional<Grant> ClaimLogin(int day);
  // The mission's reward, when its counter reached its target and it is not claimed; marks it.
  static std::optional<Grant> ClaimMission(int mission);
  // The mail's reward, when it is one of today's shown, unclaimed, undeleted, unexpired mails;
  // marks it claimed. The advert mail is claimed with ClaimAdvertMail.
  static std::optional<Grant> ClaimMail(int mail);
  // The advert mail's reward once its advert paid out: when the day it was asked for (`askedDay`,
  // a LoginDay) is still the day of the mails and it is not claimed yet, even if it expired while
  // the advert played.
  static std::optional<Grant> ClaimAdvertMail(const DateTime& askedDay);
  // Marks every mail of the list deleted once the day they belong to is over; true if it did.
  static bool ExpireMails();
};
