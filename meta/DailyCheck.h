#pragma once
// The day of the player: the once-a-day reset (the login check) and the claims of what the day
// brings (the login bonus, the daily missions, the mailbox), all on local civil dates.
//
// The reset starts a new day the first time the game screen is created on a local date later than
// the stored one: it records the date, moves the login bonus on when yesterday's was taken, counts
// the day, and resets the missions, the shop's free gold, the challenge notice and the mailbox. A
// stored date one day ahead (the device clock set back) starts nothing; one more than a day ahead
// is taken as damage (a clock that once jumped far ahead) and rewritten to today without a reset,
// so the next real day starts as it should.
//
// The day's missions and mails belong to the day of the last reset, not to the wall clock's today:
// the countdown and the mails' expiry run to that day's end, so a game left open over midnight
// shows "00:00" and no claimable mail until the next reset.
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
    SameDay,   // today was already started (or the clock went back a day): nothing changed
    NewDay,    // the day was started and every daily feature reset
    Repaired,  // the stored date lay far ahead: rewritten to today, nothing reset
  };
  static Result CheckLogin();

  // The login bonus day that is claimable today (or was claimed today), 0 … 6.
  static int BonusDay();
  // The end of the day the missions and mails belong to: the stored login date + 1 day (today + 1
  // day when none is stored).
  static DateTime DayEnd();
  // Seconds from now to DayEnd, within 0 … 24 h.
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
