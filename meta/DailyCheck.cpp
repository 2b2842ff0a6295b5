#include "meta/DailyCheck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "data/Define.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "data/MissionData.h"
#include "data/StoredCount.h"
#include "engine/base/Localization.h"
#include "engine/store/PreferenceStore.h"
#include "meta/LoginBonusData.h"
#include "meta/MailReward.h"

namespace {

// `%` keeps the sign of the dividend, so a negative count needs the second step: with n = 7, −1
// gives −1, then 6, and stays 6.
int FlooredMod(int value, int n) { return ((value % n) + n) % n; }

std::string TicksText(const DateTime& date) { return std::to_string(date.ToTicks()); }

// Adds a reward of one of the kinds shared by missions and mails (coin, undo, hint, add cup) to a
// grant; a coin names the gold's placement.
void Add(int kind, int amount, const std::string& placement, Grant& grant) {
  switch (kind) {
    case MailReward::REWARD_UNDO: grant.undo += amount; break;
    case MailReward::REWARD_HINT: grant.hint += amount; break;
    case MailReward::REWARD_CUPADD: grant.cupAdd += amount; break;
    default:
      grant.gold += amount;
      grant.placement = placement;
      break;
  }
}

// What a claim's receipt shows the screen.
DailyCheck::Grant Shown(const Receipt& paid) {
  DailyCheck::Grant shown{paid.gold, paid.undo, paid.hint, paid.cupAdd, -1};
  for (const SkinGrant& skin : paid.owned)
    if (skin.kind == SkinKind::Background) shown.background = skin.index;
  return shown;
}

}  // namespace

DailyCheck::Result DailyCheck::CheckLogin() {
  GameData& data = GameData::Instance();
  const DateTime today = Clock::Current().Today();
  // A stored day ahead of today (the device clock set back) starts nothing: rewriting it would let
  // every step back and forth of the clock start a day. Only a value that is no real date at all
  // (LoginDay reads it as none) is damage, and starts the day as on a first start.
  if (const auto day = data.LoginDay(); day && *day >= today) return Result::SameDay;

  PreferenceStore::Transaction transaction(PreferenceStore::Current());
  data.LoginTime(TicksText(today));
  if (data.LoginClaim()) {
    const int count = data.LoginBonusCount();
    // Far from overflowing: the cycle day is all that matters.
    data.LoginBonusCount(count >= INT_MAX - LoginBonusData::DAYS ? FlooredMod(count, LoginBonusData::DAYS) + 1
                                                                 : count + 1);
  }
  data.LoginCount(StoredCount::Add(data.LoginCount(), 1));
  data.LoginClaim(false);

  data.DailyMission(GameData::DailyMissionData().AddMissionCount(MissionData::MISSION_LOGIN, 1));
  data.hasFreeGoldClaim(true);
  data.hasFreeGoldAds(false);
  data.hasChallengePlay(true);
  data.ResetMailState();
  data.SetMailList();
  return Result::NewDay;
}

int DailyCheck::BonusDay() { return FlooredMod(GameData::Instance().LoginBonusCount(), LoginBonusData::DAYS); }

DateTime DailyCheck::DayEnd() {
  const auto day = GameData::Instance().LoginDay();
  return (day ? *day : Clock::Current().Today()).AddDays(1);
}

double DailyCheck::SecondsToDayEnd() {
  // Not capped at a day: with the clock behind the stored day, the next day starts only after the
  // stored one, and the countdown says so.
  const Ticks left = DayEnd().ToTicks() - Clock::Current().NowLocal();
  return std::max(static_cast<double>(left) / TICKS_PER_SECOND, 0.0);
}

std::string DailyCheck::Countdown(std::string_view term) {
  // Rounds down to whole minutes: 5430 seconds give 90, shown as 1 and 30, and the last 59 seconds
  // show as 0 and 0.
  const auto minutes = static_cast<int64_t>(std::floor(SecondsToDayEnd() / 60.0));
  return Localization::Current().Format(term, minutes / 60, minutes % 60);
}

std::optional<DailyCheck::Grant> DailyCheck::ClaimLogin(int day) {
  GameData& data = GameData::Instance();
  if (day != BonusDay() || data.LoginClaim()) return std::nullopt;
  ::Grant grant;
  for (int idx = 0; idx < LoginBonusData::SLOTS; ++idx) {
    const int kind = LoginBonusData::GetRewardType(idx, day);
    const int amount = LoginBonusData::GetReward(idx, day);
    switch (kind) {
      case LoginBonusData::REWARD_NULL: break;  // an empty slot pays nothing
      case LoginBonusData::REWARD_UNDO: Add(MailReward::REWARD_UNDO, amount, {}, grant); break;
      case LoginBonusData::REWARD_HINT: Add(MailReward::REWARD_HINT, amount, {}, grant); break;
      case LoginBonusData::REWARD_CUPADD: Add(MailReward::REWARD_CUPADD, amount, {}, grant); break;
      case LoginBonusData::REWARD_BGSKIN: grant.skins.push_back({SkinKind::Background, amount, false}); break;
      default: Add(MailReward::REWARD_COIN, amount, "Login" + std::to_string(day), grant); break;
    }
  }
  return Shown(Ledger::Pay(grant, [&data] { data.LoginClaim(true); }));
}

std::optional<DailyCheck::Grant> DailyCheck::ClaimMission(int mission) {
  GameData& data = GameData::Instance();
  if (!MissionData::IsMission(mission)) return std::nullopt;
  GameData::DailyMissionData record = data.DailyMission();
  if (record.m_missionClaimed[mission] || record.m_missionCounts[mission] < MissionData::GetTarget(mission))
    return std::nullopt;
  ::Grant grant;
  Add(MissionData::GetRewardType(mission), MissionData::GetRewards(mission), "Mission" + std::to_string(mission),
      grant);
  return Shown(Ledger::Pay(grant, [&] { data.DailyMission(record.ClaimMission(mission)); }));
}

namespace {
std::optional<DailyCheck::Grant> PayMail(int mail) {
  Grant grant;
  Add(MailReward::GetRewardType(mail), MailReward::GetRewards(mail), "Mission" + std::to_string(mail), grant);
  return Shown(Ledger::Pay(grant, [mail] { GameData::Instance().SetMailClaim(mail, true); }));
}

bool InList(int mail) {
  for (const auto& [slot, id] : GameData::Instance().MailSlots())
    if (id == mail) return true;
  return false;
}
}  // namespace

std::optional<DailyCheck::Grant> DailyCheck::ClaimMail(int mail) {
  GameData& data = GameData::Instance();
  if (mail == MailReward::ADVERT_MAIL || data.MailsExpired()) return std::nullopt;
  const int hour = Clock::Current().Now().hour;
  for (const auto& [slot, id] : data.MailSlots()) {
    if (id != mail) continue;
    // A listed mail ends the search even when it is refused, because its slot's hour has not come
    // or it was claimed or deleted.
    if (!GameData::MailSlotOpen(slot, hour) || data.GetMailClaim(id) || data.GetMailDelete(id)) return std::nullopt;
    return PayMail(mail);
  }
  return std::nullopt;
}

std::optional<DailyCheck::Grant> DailyCheck::ClaimAdvertMail(const DateTime& askedDay) {
  GameData& data = GameData::Instance();
  const auto day = data.LoginDay();
  // Expiry and deletion are not tested, so ExpireMails may run during the advert. Asked for on the
  // 10th and finished after midnight, it still pays until CheckLogin starts the 11th.
  if (!day || *day != askedDay || !InList(MailReward::ADVERT_MAIL) || data.GetMailClaim(MailReward::ADVERT_MAIL))
    return std::nullopt;
  return PayMail(MailReward::ADVERT_MAIL);
}

bool DailyCheck::ExpireMails() {
  GameData& data = GameData::Instance();
  if (!data.MailsExpired()) return false;
  bool changed = false;
  PreferenceStore::Transaction transaction(PreferenceStore::Current());
  for (const auto& [slot, id] : data.MailSlots()) {
    // Mails already deleted do not count as a change, so a repeated call returns false.
    if (data.GetMailDelete(id)) continue;
    data.SetMailDelete(id, true);
    changed = true;
  }
  return changed;
}
