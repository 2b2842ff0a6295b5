// The shop's rules on the player data (ShopRules in meta/ShopPopup.h).
#include <algorithm>
#include <cstdio>

#include "data/ConfigManager.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "data/StoredCount.h"
#include "engine/services/Analytics.h"
#include "kit/AdsManager.h"
#include "meta/ShopPopup.h"

namespace ShopRules {

namespace {

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Any type other than Cup and Plug falls through to the backgrounds, so Buy and Select test IsSkin
// before they ask about ownership. The result refers into `user` and must not outlive it; Owns
// uses it within one expression.
const std::vector<int>& OwnedList(const GameData::UserData& user, ItemType type) {
  return type == ItemType::Cup ? user.m_OwnCups : type == ItemType::Plug ? user.m_OwnPlugs : user.m_OwnBGs;
}

SkinKind KindOf(ItemType type) {
  return type == ItemType::Cup ? SkinKind::Cup : type == ItemType::Plug ? SkinKind::Plug : SkinKind::Background;
}

// A skin owned (when not yet) and selected.
SkinGrant OwnAndSelect(ItemType type, int index) { return {KindOf(type), index, true}; }

Ticks Now() { return Clock::Current().NowLocal(); }


}  // namespace

std::string AdsName(ItemType type, int index) {
  const char* prefix = type == ItemType::Cup ? "CUP" : type == ItemType::Plug ? "PLUG" : "BG";
  return prefix + std::to_string(index);
}

const char* TypeName(ItemType type) {
  switch (type) {
    case ItemType::Cup: return "Cup";
    case ItemType::Plug: return "Plug";
    case ItemType::BG: return "BG";
    case ItemType::CupAdd: return "CupAdd";
    case ItemType::Hint: return "Hint";
    case ItemType::Undo: return "Undo";
  }
  return "";
}

std::vector<int> RowOrder(const std::vector<GetFrom>& sources) {
  // Each row is added last, then moved by its source; p counts the rows kept at the front.
  std::vector<int> rows;
  int p = 1;
  auto moveTo = [&rows](int position) {
    // The row is taken out before the position is clamped, so the furthest place is the end of the
    // remaining rows. A pass skin that is first in the list asks for position 2 while no other row
    // exists, and lands at 0.
    const int last = rows.back();
    rows.pop_back();
    rows.insert(rows.begin() + std::clamp(position, 0, static_cast<int>(rows.size())), last);
  };
  for (int i = 0; i < static_cast<int>(sources.size()); ++i) {
    rows.push_back(i);
    switch (sources[static_cast<size_t>(i)]) {
      case GetFrom::ShopAds: moveTo(1); ++p; break;
      case GetFrom::Gift:
      case GetFrom::Login: moveTo(p); ++p; break;
      case GetFrom::PassLow:
      case GetFrom::PassHigh: moveTo(p + 1); break;
      case GetFrom::ShopGold: break;
    }
  }
  return rows;
}

// Reading can also write: a cut cool-down is stored again, so later calls count down from the new
// instant.
Ticks CooldownLeft(std::string_view name, int fullSeconds) {
  GameData& data = GameData::Instance();
  const Ticks until = data.GetAdsCooltime(name).ToTicks();
  const Ticks full = static_cast<Ticks>(fullSeconds) * TICKS_PER_SECOND;
  // With a one-hour cool-down ending at 13:00 and the clock moved back to 10:00, three hours would
  // remain; the end becomes 11:00 and one hour is returned. Exactly one hour left is not cut.
  if (until - Now() > full) {
    // Further off than a whole cool-down: the clock was set back since it was stored.
    data.SetAdsCooltime(name, DateTime::FromTicks(Now() + full));
    return full;
  }
  return std::max<Ticks>(0, until - Now());
}

std::string CooldownText(Ticks left) {
  // Part seconds are dropped and a negative time counts as 0: 90.7 seconds left read "01:30".
  // Minutes are not carried into hours.
  const long long seconds = std::max<Ticks>(0, left) / TICKS_PER_SECOND;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

// CooldownLeft measures against this value at each call, so a shorter configured time also cuts a
// cool-down that is already running.
int FreeCoinCooltimeSeconds() { return ConfigManager::Instance().SHOP_ADS_COOLTIME * 60; }

bool Owns(ItemType type, int index) { return Contains(OwnedList(GameData::Instance().userData(), type), index); }

bool Selected(ItemType type, int index) {
  const GameData::UserData user = GameData::Instance().userData();
  return (type == ItemType::Cup ? user.m_CurCup : type == ItemType::Plug ? user.m_CurPlug : user.m_CurBg) == index;
}

Purchase Buy(ItemType type, int index, int price) {
  GameData& data = GameData::Instance();
  // Gold is tested before ownership, so an owned skin the player could not pay for reports
  // NotEnoughGold, not AlreadyOwned. Gold equal to the price is enough: 500 buys at 500.
  if (data.userData().m_Gold < price) return Purchase::NotEnoughGold;
  if (IsSkin(type) && Owns(type, index)) return Purchase::AlreadyOwned;
  Grant grant;
  // The price is a negative amount in the same grant as the goods, so one Pay call carries both.
  grant.gold = -price;
  grant.placement = std::string("Buy") + TypeName(type);
  // Skins carry their index, as in "BuyCup_3"; items do not, as in "BuyHint".
  if (IsSkin(type)) grant.placement += "_" + std::to_string(index);
  switch (type) {
    case ItemType::CupAdd: grant.cupAdd = ITEM_CUPADD_AMOUNT; break;
    case ItemType::Hint: grant.hint = ITEM_HINT_AMOUNT; break;
    case ItemType::Undo: grant.undo = ITEM_UNDO_AMOUNT; break;
    default: grant.skins.push_back(OwnAndSelect(type, index)); break;
  }
  Ledger::Pay(grant);
  return Purchase::Bought;
}

bool SkinAdvertReward(ItemType type, int index) {
  GameData& data = GameData::Instance();
  const std::string name = AdsName(type, index);
  // From a count of 0, the first two events store 1 and 2 with a new cool-down and an empty skin
  // list; the next stores 3 and grants the skin without one. The running cool-down is not
  // consulted here, so the caller decides when an advert may be offered.
  const int count = StoredCount::Add(data.GetAdsCount(name), 1);
  const bool owned = count >= SKIN_ADS_NEEDED;
  Grant grant;
  if (owned) grant.skins.push_back(OwnAndSelect(type, index));
  // The advert's count is the reward's mark: the third owns the skin, once.
  Ledger::Pay(grant, [&] {
    data.SetAdsCount(name, count);
    if (!owned) data.SetAdsCooltime(name, DateTime::FromTicks(Now() + SKIN_ADS_COOLTIME_SECONDS * TICKS_PER_SECOND));
  });
  return owned;
}

bool ClaimDailyCoin() {
  GameData& data = GameData::Instance();
  // The flag is both the condition and the mark. It is cleared in the callback handed to Pay with
  // the gold, so a second call stops here. The advert cool-down is left as it is.
  if (!data.hasFreeGoldClaim()) return false;
  Grant grant;
  grant.gold = FREE_GOLD;
  grant.placement = "Shop Free Coin";
  Ledger::Pay(grant, [&] {
    data.hasFreeGoldClaim(false);
    data.hasFreeGoldAds(true);
  });
  return true;
}

bool AdvertCoinReward() {
  GameData& data = GameData::Instance();
  // This check keeps a repeated reward from paying twice, because the callback below starts the
  // same cool-down that is read here.
  if (CooldownLeft(Define::ADS_FREE_GOLD, FreeCoinCooltimeSeconds()) > 0) return false;
  Grant grant;
  grant.gold = FREE_GOLD;
  grant.placement = "Shop Free Coin";
  Ledger::Pay(grant, [&] {
    data.SetAdsCooltime(Define::ADS_FREE_GOLD, DateTime::FromTicks(Now() + FreeCoinCooltimeSeconds() * TICKS_PER_SECOND));
    data.hasFreeGoldClaim(false);
    data.hasFreeGoldAds(false);
  });
  data.ShopAdsCount += 1;
  // The event is logged for the second coin counted and again for each one after it.
  if (data.ShopAdsCount > 1) Analytics::Current().LogEvent("ShopAdsOverTwo");
  return true;
}

void Select(ItemType type, int index) {
  // Since the skin must already be owned, the grant below changes the selection without giving
  // anything new.
  if (!IsSkin(type) || !Owns(type, index)) return;
  Grant grant;
  grant.skins.push_back(OwnAndSelect(type, index));
  Ledger::Pay(grant);
}

bool RestoreGifts() {
  const SpritePool& pool = SpritePool::Instance();
  const GameData::UserData user = GameData::Instance().userData();
  Grant grant;
  // A skin's position in its pool list is its index in the owned list. The `false` leaves the
  // player's current selection alone, unlike OwnAndSelect.
  const auto gifts = [&grant](const auto& skins, const std::vector<int>& owned, SkinKind kind) {
    for (int i = 0; i < static_cast<int>(skins.size()); ++i)
      if (skins[static_cast<size_t>(i)].getFrom == GetFrom::Gift && !Contains(owned, i))
        grant.skins.push_back({kind, i, false});
  };
  gifts(pool.PlugSkins, user.m_OwnPlugs, SkinKind::Plug);
  gifts(pool.CupSkins, user.m_OwnCups, SkinKind::Cup);
  gifts(pool.BgSkins, user.m_OwnBGs, SkinKind::Background);
  // With nothing missing there is no payment, so this can be run repeatedly.
  if (grant.skins.empty()) return false;
  Ledger::Pay(grant);
  return true;
}

AdvertShower& Adverts() {
  // Starts empty, and an empty function is what sends ShowAdvert to AdsManager.
  static AdvertShower shower;
  return shower;
}

void ShowAdvert(std::function<void()> onReward, std::string placement) {
  // One reward per showing, however often the service reports it.
  auto once = [reward = std::make_shared<std::function<void()>>(std::move(onReward))] {
    // Copies of `once` share one callback through the shared_ptr, so using it through one copy
    // empties it for the others. An empty `onReward` also ends here.
    if (!*reward) return;
    // The callback is moved out and the shared one cleared before it runs, so a second report
    // arriving during run() finds nothing to call.
    auto run = std::move(*reward);
    *reward = nullptr;
    run();
  };
  if (Adverts()) {
    Adverts()(once, placement);
    return;
  }
  AdsManager::Instance().ShowRewardVideo(once, nullptr, placement);
}

}  // namespace ShopRules
