// Every kind of payment, with the disk failing at each step of it (full, a failed write, a failed
// sync, counted from the claim to the store's close): the save read back afterwards holds the claim
// either whole (its mark and its payment) or not at all, and a fault-free claim is saved whole.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/ClearScore.h"
#include "data/DataFixture.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "data/MissionData.h"
#include "engine/FaultyVfs.h"
#include "meta/DailyCheck.h"
#include "meta/PassPopup.h"
#include "meta/ShopPopup.h"

namespace {

using Fault = FaultyVfs::Fault;
using Snapshot = std::map<std::string, PreferenceValue>;

class LedgerTest : public DataFixture {
 protected:
  // The whole save as stored, read through a fresh connection.
  Snapshot Stored() {
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);  // closed first: an open store holds its file
    PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath(), {FaultyVfs::NAME}));
    Snapshot rows;
    for (const std::string& key : Store().Keys())
      if (auto value = Store().Get(key)) rows.emplace(key, *value);
    return rows;
  }

  // A fresh save through the faulty layer, with `setup` written before any fault is armed.
  void Fresh(const std::function<void()>& setup) {
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(StorePath().string() + suffix, ec);
    PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath(), {FaultyVfs::NAME}));
    GameData::Instance().userData();  // the fresh record is stored before, not by, the claim
    setup();
  }

  // Runs `claim` with `fault` at its `nth` step and closes the store; whether the fault came.
  bool RunWithFault(const std::function<void()>& claim, Fault fault, int nth) {
    m_vfs.FailAt(fault, nth);
    claim();
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);  // the close checkpoints: its syncs are steps too
    const bool hit = m_vfs.Hit();
    m_vfs.FailAt(Fault::None, 0);
    return hit;
  }

  void SetUp() override {
    DataFixture::SetUp();
    m_vfs.realSyncs = false;
  }

  FaultyVfs m_vfs;
};

// One payment: the save it starts from and the claim.
struct Payment {
  const char* what;
  std::function<void()> setup;
  std::function<void()> claim;
};

void CompleteMonth(int year, int month) {
  OrderedMap<std::string, int> scores;
  for (int d = 1; d <= DaysInMonth(year, month); ++d) scores.Set(DateTime{year, month, d}.ToShortDateString(), 3);
  GameData::Instance().ChallengeScore(scores);
}

void Gold(int gold) {
  GameData::UserData user = GameData::Instance().userData();
  user.m_Gold = gold;
  GameData::Instance().userData(user);
}

void TodaysMails(std::vector<int> mails) {
  GameData& data = GameData::Instance();
  data.LoginTime(std::to_string(Clock::Current().Today().ToTicks()));
  data.MailList(mails);
}

const Payment PAYMENTS[] = {
    {"login bonus, day 1", [] {}, [] { DailyCheck::ClaimLogin(0); }},
    {"login bonus, day 7 with its background",
     [] { GameData::Instance().LoginBonusCount(6); },
     [] { DailyCheck::ClaimLogin(6); }},
    {"mission",
     [] { GameData::Instance().DailyMission(GameData::DailyMissionData().AddMissionCount(MissionData::MISSION_LOGIN, 1)); },
     [] { DailyCheck::ClaimMission(MissionData::MISSION_LOGIN); }},
    {"mail", [] { TodaysMails({0, 3, 5}); }, [] { DailyCheck::ClaimMail(3); }},
    {"advert mail", [] { TodaysMails({0, 2, 1}); },
     [] { DailyCheck::ClaimAdvertMail(*GameData::Instance().LoginDay()); }},
    {"pass level", [] { GameData::Instance().Stage(101); }, [] { PassClaims::Claim(10, 0); }},
    {"pass claim-all with skins", [] { GameData::Instance().Stage(201); }, [] { PassClaims::ClaimAll(); }},
    {"shop item", [] { Gold(1000); }, [] { ShopRules::Buy(ShopRules::ItemType::Hint, 0, 500); }},
    {"shop skin", [] { Gold(1000); }, [] { ShopRules::Buy(ShopRules::ItemType::Cup, 1, 300); }},
    {"third skin advert", [] { GameData::Instance().SetAdsCount("CUP3", 2); },
     [] { ShopRules::SkinAdvertReward(ShopRules::ItemType::Cup, 3); }},
    {"daily free coin", [] { GameData::Instance().hasFreeGoldClaim(true); }, [] { ShopRules::ClaimDailyCoin(); }},
    {"advert coin", [] {}, [] { ShopRules::AdvertCoinReward(); }},
    {"stage bonus",
     [] {
       GameData& data = GameData::Instance();
       data.Stage(20);
       OrderedMap<int, int> scores;
       for (int s = 1; s <= 20; ++s) scores.Set(s, 3);
       data.StageScore(scores);
     },
     [] { GameData::Instance().ClaimStageBonus(1); }},
    {"trophy bonus", [] { CompleteMonth(2024, 4); },
     [] { GameData::Instance().ClaimTrophyBonus({2024, 4, 1}, Clock::Current().Today()); }},
    {"stage clear",
     [] {
       GameData& data = GameData::Instance();
       data.Stage(7);
       OrderedMap<int, int> scores;
       scores.Set(7, 1);
       data.StageScore(scores);
     },
     [] { PayClear(false, 10, 10, ""); }},
    {"challenge clear", [] {}, [] { PayClear(true, 10, 12, "May15th, 2024"); }},
};

TEST_F(LedgerTest, EveryPaymentIsStoredWholeOrNotAtAllWhateverStepOfTheDiskFails) {
  struct FaultCase {
    const char* what;
    Fault fault;
  };
  const FaultCase FAULTS[] = {{"full disk", Fault::DiskFull}, {"failed write", Fault::WriteError},
                              {"failed sync", Fault::SyncError}};
  for (const Payment& payment : PAYMENTS) {
    SCOPED_TRACE(payment.what);
    Fresh(payment.setup);
    const Snapshot before = Stored();
    Fresh(payment.setup);
    EXPECT_FALSE(RunWithFault(payment.claim, Fault::None, 0));
    const Snapshot paid = Stored();
    ASSERT_NE(paid, before) << "the claim pays";
    for (const FaultCase& fault : FAULTS) {
      bool hit = true;
      for (int nth = 1; hit; ++nth) {
        SCOPED_TRACE(std::string(fault.what) + " at step " + std::to_string(nth));
        Fresh(payment.setup);
        hit = RunWithFault(payment.claim, fault.fault, nth);
        const Snapshot after = Stored();
        EXPECT_TRUE(after == before || after == paid) << "a claim stored in part";
        if (!hit) {
          EXPECT_EQ(after, paid);
        }
        ASSERT_LT(nth, 200);
      }
    }
  }
}

// What one grant does to the user record and the analytics, against a fresh record (100 gold, 10
// undo, 2 add-cup, 5 hint, plugs 0 and 2 owned).
TEST_F(LedgerTest, AGrantChangesTheRecordAndLogsAsItsFieldsSay) {
  struct Case {
    const char* what;
    Grant grant;
    int gold, undo, cupAdd, hint;
    std::vector<int> plugs;
    int selectedPlug;
    std::vector<std::string> events;
    size_t owned;  // skins newly owned, in the receipt
  };
  const Case CASES[] = {
      {"gold with its placement", {.gold = 30, .placement = "Game Clear"}, 130, 10, 2, 5, {0, 2}, 0, {"GetGold"}, 0},
      {"gold spent", {.gold = -40, .placement = "BuyHint"}, 60, 10, 2, 5, {0, 2}, 0, {"UseGold"}, 0},
      {"gold credited without its event",
       {.gold = 500, .placement = "ClaimAll", .log = GameData::LogType::ModOnly}, 600, 10, 2, 5, {0, 2}, 0, {}, 0},
      {"an event for gold changed elsewhere",
       {.gold = 500, .placement = "Shop", .log = GameData::LogType::LogOnly}, 100, 10, 2, 5, {0, 2}, 0, {"GetGold"}, 0},
      {"items without a placement log nothing", {.undo = 2, .hint = 1}, 100, 12, 2, 6, {0, 2}, 0, {}, 0},
      {"a use stops at 0 and logs it", {.cupAdd = -3}, 100, 10, 0, 5, {0, 2}, 0, {"UseCupAdd"}, 0},
      {"a skin owned once, selected",
       {.skins = {{SkinKind::Plug, 3, true}, {SkinKind::Plug, 3, false}}}, 100, 10, 2, 5, {0, 2, 3}, 3, {}, 1},
      {"a skin already owned is not owned again", {.skins = {{SkinKind::Plug, 2, false}}}, 100, 10, 2, 5, {0, 2}, 0, {}, 0},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    Fresh([] {});
    m_analytics.Clear();
    const Receipt paid = Ledger::Pay(c.grant);
    const GameData::UserData user = GameData::Instance().userData();
    EXPECT_EQ(user.m_Gold, c.gold);
    EXPECT_EQ(user.m_undoItem, c.undo);
    EXPECT_EQ(user.m_cupAddItem, c.cupAdd);
    EXPECT_EQ(user.m_hintItem, c.hint);
    EXPECT_EQ(user.m_OwnPlugs, c.plugs);
    EXPECT_EQ(user.m_CurPlug, c.selectedPlug);
    std::vector<std::string> events;
    for (const AnalyticsEvent& event : m_analytics.Events()) events.push_back(event.name);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(paid.owned.size(), c.owned);
    EXPECT_TRUE(paid.saved);
  }
}

// The mark is written in the payment's transaction, and the events wait for its commit.
TEST_F(LedgerTest, TheEventsFollowTheCommitOfTheMarkAndThePayment) {
  Fresh([] {});
  m_analytics.Clear();
  size_t eventsAtMark = 99;
  bool grouped = false;
  const Receipt paid = Ledger::Pay({.gold = 100, .placement = "Shop Free Coin"}, [&] {
    grouped = Store().InTransaction();
    eventsAtMark = m_analytics.Events().size();
    GameData::Instance().hasFreeGoldClaim(false);
  });
  EXPECT_TRUE(grouped);
  EXPECT_EQ(eventsAtMark, 0u);
  EXPECT_EQ(m_analytics.EventsNamed("GetGold").size(), 1u);
  EXPECT_EQ(paid.gold, 100);
}

}  // namespace
