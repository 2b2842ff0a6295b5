/*
 * Drives the shop popup through its buttons and checks what changes in the saved data, the rows,
 * the sounds and the logged events. A test sets up the data, opens the shop, shows a tab so that
 * its rows are built, and then presses a button. Two things are controlled from outside:
 * FakeAdverts keeps an advert's reward until the test gives it, and m_clock moves the wall time
 * that the cool-downs run on. The data is shared with the open shop, so a test that changes gold
 * behind it must make it read the data again.
 */
#include "meta/ShopPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Define.h"
#include "data/GameData.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/services/Analytics.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "kit/Screens.h"
#include "meta/GetGoldPopup.h"
#include "shell/ShellFixture.h"

namespace {

using ShopRules::ItemType;
using Ints = std::vector<int>;

// Rewarded adverts on cue: each showing is kept until the test rewards it (or never does).
struct FakeAdverts {
  struct Showing {
    std::function<void()> reward;
    std::string placement;
  };
  // In the order of showing, so the first entry is the first advert asked for. Reward takes the
  // last one and needs at least one showing.
  std::vector<Showing> shown;
  FakeAdverts() {
    // Adverts() gives the hook itself, so the assignment replaces it for the whole program. The
    // stored function holds this object's address, which is why the destructor must take it out
    // again.
    ShopRules::Adverts() = [this](std::function<void()> reward, std::string placement) {
      shown.push_back({std::move(reward), std::move(placement)});
    };
  }
  ~FakeAdverts() { ShopRules::Adverts() = nullptr; }
  // The service reports the reward of the last showing (again, when asked twice).
  void Reward() { shown.back().reward(); }
};

class ShopTest : public ShellFixture {
 protected:
  GameData& Data() { return GameData::Instance(); }
  GameData::UserData User() { return Data().userData(); }
  void SetGold(int gold) {
    GameData::UserData user = User();
    // The whole record is copied, changed and written back, so the other fields keep their values.
    // An open shop has to be told with CheckStateAll.
    user.m_Gold = gold;
    Data().userData(user);
  }
  ShopPopup* Open() {
    auto* shop = TWPopup::Create<ShopPopup>(ShopPopup::Template, m_popupParent);
    Loop().StepFrames(3);
    Loop().Advance(0.6);
    return shop;
  }
  // Shows a tab and lets its rows be built.
  void Tab(ShopPopup* shop, ItemType type) {
    // The add-cup, hint and undo items share one tab, so those three types end in the last branch.
    if (type == ItemType::Cup) shop->ChangeTapCup();
    else if (type == ItemType::Plug) shop->ChangeTapPlug();
    else if (type == ItemType::BG) shop->ChangeTapBg();
    else shop->ChangeTapItems();
    Loop().StepFrames(3);
  }
  void Press(const Button* button) {
    Tap(*button->GetNode());
    Loop().StepFrames(2);
  }
  // The wall clock moves on (and a frame or two of the loop with it).
  void Wait(double seconds) {
    // Cool-downs run on this clock. The frames after it let the open shop refresh its countdown
    // texts and buttons.
    m_clock.Advance(seconds);
    Loop().StepFrames(2);
  }
  // Counts the parents too: a button on a tab that is not in front is not shown, so tests call Tab
  // first.
  static bool Shown(const Button* b) { return b->GetNode()->ActiveInHierarchy(); }
  static Ints Order(const std::vector<ShopItem*>& rows) {
    Ints order;
    for (const ShopItem* r : rows) order.push_back(r->m_itemIndex);
    return order;
  }
  FakeAdverts m_ads;
};

// ---- the rows ----

TEST_F(ShopTest, RowsStandInTheOrderOfTheirSources) {
  // Advert skins go to the front (after the first row), gifts and login rewards after them, pass
  // rewards one further, gold skins stay where they come.
  using G = GetFrom;
  struct Case {
    std::vector<GetFrom> sources;
    Ints order;
  };
  // In the first case advert skin 3 moves to second place and pushes 1 and 2 back. In the second,
  // advert 4 and gift 2 both pass gold skin 1, and pass skin 3 ends up last. Login gives the same
  // order as a gift, and an empty list stays empty.
  for (const Case& c : {Case{{G::ShopGold, G::ShopGold, G::PassLow, G::ShopAds, G::ShopGold}, {0, 3, 1, 2, 4}},
                        Case{{G::ShopGold, G::ShopGold, G::Gift, G::PassHigh, G::ShopAds}, {0, 4, 2, 1, 3}},
                        Case{{G::ShopGold, G::ShopGold, G::Login, G::PassHigh, G::ShopAds}, {0, 4, 2, 1, 3}},
                        Case{{G::ShopAds}, {0}}, Case{{}, {}}})
    EXPECT_EQ(ShopRules::RowOrder(c.sources), c.order);

  // The packaged skin list, as the shop builds it.
  ShopPopup* shop = Open();
  Tab(shop, ItemType::Cup);
  EXPECT_EQ(Order(shop->Rows(ItemType::Cup)), (Ints{0, 3, 1, 2, 4}));
  Tab(shop, ItemType::Plug);
  EXPECT_EQ(Order(shop->Rows(ItemType::Plug)), (Ints{0, 4, 2, 1, 3}));
  Tab(shop, ItemType::BG);
  EXPECT_EQ(Order(shop->Rows(ItemType::BG)), (Ints{0, 4, 2, 1, 3}));
}

TEST_F(ShopTest, EachRowShowsTheButtonOfItsState) {
  ShopPopup* shop = Open();
  Tab(shop, ItemType::Plug);
  // Item 0 is what a new player has in use. Gift 2 below is owned but not chosen, so it has the
  // same button without the check mark.
  const ShopItem* inUse = shop->Row(ItemType::Plug, 0);
  EXPECT_TRUE(Shown(inUse->m_btnUse));
  EXPECT_TRUE(inUse->m_checkUse->ActiveSelf());
  EXPECT_EQ(inUse->m_txtUsing->GetText(), "In Use");
  const ShopItem* gift = shop->Row(ItemType::Plug, 2);  // owned by every player
  EXPECT_TRUE(Shown(gift->m_btnUse));
  EXPECT_FALSE(gift->m_checkUse->ActiveSelf());
  EXPECT_EQ(gift->m_txtUsing->GetText(), "Use");
  EXPECT_TRUE(Shown(shop->Row(ItemType::Plug, 3)->m_btnToPassHigh));
  const ShopItem* ads = shop->Row(ItemType::Plug, 4);
  EXPECT_TRUE(Shown(ads->m_btnAdsButton));
  EXPECT_EQ(ads->m_txtAdsCount->GetText(), "0 / 3");
  const ShopItem* gold = shop->Row(ItemType::Plug, 1);
  EXPECT_TRUE(Shown(gold->m_btnBuy));
  EXPECT_FALSE(Shown(gold->m_btnUse));
  EXPECT_EQ(gold->m_txtPrice->GetText(), std::to_string(gold->m_price));

  Tab(shop, ItemType::Cup);
  EXPECT_TRUE(Shown(shop->Row(ItemType::Cup, 2)->m_btnToPassLow));
  Tab(shop, ItemType::BG);
  const ShopItem* login = shop->Row(ItemType::BG, 2);
  EXPECT_TRUE(Shown(login->m_btnToLogin));
  EXPECT_FALSE(login->m_btnToLogin->IsInteractable());  // until the login bonus can be opened
}

TEST_F(ShopTest, BuyingNeedsTheWholePriceAndSelectsASkinAtOnce) {
  struct Case {
    ItemType type;
    int index;
    int goldOverPrice;  // -1: one short
  };
  for (const Case c : {Case{ItemType::Cup, 1, 0}, Case{ItemType::Cup, 1, -1}, Case{ItemType::BG, 1, 250},
                       Case{ItemType::Plug, 1, 0}, Case{ItemType::CupAdd, 0, 0}, Case{ItemType::Hint, 0, -1},
                       Case{ItemType::Undo, 0, 1000}}) {
    // Each case needs a new save: a skin bought in an earlier one would show Use in place of the
    // buy button.
    PreferenceStore::Current().DeleteAll();
    DataFixture::Restart();
    ShopPopup* shop = Open();
    Tab(shop, c.type);
    ShopItem* row = shop->Row(c.type, c.index);
    ASSERT_NE(row, nullptr);
    // The gold is set relative to the price the row itself holds, so the test does not depend on
    // the packaged prices. After a purchase exactly goldOverPrice is left, for example 250 for the
    // background.
    SetGold(row->m_price + c.goldOverPrice);
    // The gold was changed behind the shop's back; this makes the rows choose their price colour
    // again.
    shop->CheckStateAll();
    const GameData::UserData before = User();
    const int notEnough = m_audio.CountPlays("NotEnough");
    const size_t spent = m_analytics.EventsNamed("UseGold").size();
    const bool enough = c.goldOverPrice >= 0;
    EXPECT_EQ(row->m_txtPrice->m_color, enough ? Color::White() : ShopItem::RED_COLOR);
    Press(row->m_btnBuy);
    const GameData::UserData after = User();
    const std::string what = std::string(ShopRules::TypeName(c.type)) + std::to_string(c.goldOverPrice);
    if (!enough) {
      EXPECT_EQ(after, before) << what;
      EXPECT_EQ(m_analytics.EventsNamed("UseGold").size(), spent) << what;
      EXPECT_EQ(m_audio.CountPlays("NotEnough"), notEnough + 1) << what;
    } else {
      EXPECT_EQ(after.m_Gold, c.goldOverPrice) << what;
      EXPECT_EQ(after.m_cupAddItem - before.m_cupAddItem, c.type == ItemType::CupAdd ? 2 : 0) << what;
      EXPECT_EQ(after.m_hintItem - before.m_hintItem, c.type == ItemType::Hint ? 5 : 0) << what;
      EXPECT_EQ(after.m_undoItem - before.m_undoItem, c.type == ItemType::Undo ? 10 : 0) << what;
      if (ShopRules::IsSkin(c.type)) {
        EXPECT_TRUE(ShopRules::Owns(c.type, c.index)) << what;
        EXPECT_TRUE(ShopRules::Selected(c.type, c.index)) << what;
        EXPECT_TRUE(row->m_checkUse->ActiveSelf()) << what;
        // Use on the skin in use changes nothing.
        Press(row->m_btnUse);
        EXPECT_EQ(User(), after) << what;
      }
      // Counted after the extra press on Use as well, so choosing a skin already in use logs no
      // spending.
      EXPECT_EQ(m_analytics.EventsNamed("UseGold").size(), spent + 1) << what;
    }
    shop->Close();
    Loop().Advance(0.5);
  }
}

// ---- adverts ----

TEST_F(ShopTest, ThreeSkinAdvertsAnHourApartOwnAndSelectTheSkin) {
  ShopPopup* shop = Open();
  Tab(shop, ItemType::Cup);
  ShopItem* row = shop->Row(ItemType::Cup, 3);
  const int gold = User().m_Gold;
  const int purchases = m_audio.CountPlays("Purchase");
  for (int watched = 1; watched <= 3; ++watched) {
    ASSERT_TRUE(row->m_btnAdsButton->IsInteractable()) << watched;
    Press(row->m_btnAdsButton);
    EXPECT_EQ(m_ads.shown.back().placement, "Shop - Buy Cup_3");
    EXPECT_EQ(Data().GetAdsCount("CUP3"), watched - 1);  // nothing until the reward
    m_ads.Reward();
    m_ads.Reward();  // the service reports it twice
    EXPECT_EQ(Data().GetAdsCount("CUP3"), watched);
    if (watched < 3) {
      // No frame runs between the reward and these checks, so the reward itself has to refresh the
      // row.
      EXPECT_EQ(row->m_txtAdsCount->GetText(), std::to_string(watched) + " / 3");
      EXPECT_FALSE(row->m_btnAdsButton->IsInteractable());
      Wait(1.0);
      EXPECT_EQ(row->m_txtAdsTime->GetText(), "59:59");
      // One and 3598 seconds make 3599, one short of the hour, and the button is still locked. The
      // next second opens it.
      Wait(3598.0);
      EXPECT_FALSE(row->m_btnAdsButton->IsInteractable());
      Wait(1.0);
    }
  }
  EXPECT_TRUE(ShopRules::Owns(ItemType::Cup, 3));
  EXPECT_TRUE(ShopRules::Selected(ItemType::Cup, 3));
  EXPECT_TRUE(Shown(row->m_btnUse));
  EXPECT_EQ(User().m_Gold, gold);
  EXPECT_EQ(m_audio.CountPlays("Purchase"), purchases);  // an advert click buys nothing
}

TEST_F(ShopTest, TheDailyCoinOpensSkinAdvertsUntilItIsTaken) {
  Data().hasFreeGoldClaim(true);
  ShopPopup* shop = Open();
  Tab(shop, ItemType::Cup);
  ShopItem* row = shop->Row(ItemType::Cup, 3);
  Press(row->m_btnAdsButton);
  m_ads.Reward();
  EXPECT_TRUE(row->m_btnAdsButton->IsInteractable());  // in its cool-down, but the daily coin waits
  Tab(shop, ItemType::CupAdd);
  const int gold = User().m_Gold;
  Press(shop->m_btnFreeGold);
  EXPECT_EQ(User().m_Gold, gold + 100);
  EXPECT_TRUE(m_ads.shown.size() == 1u);  // the daily coin needs no advert
  EXPECT_FALSE(Data().hasFreeGoldClaim());
  // The cool-down from the first advert was still running; with the daily coin taken it counts
  // again.
  EXPECT_FALSE(row->m_btnAdsButton->IsInteractable());
  // And the advert coin is ready at once.
  EXPECT_TRUE(shop->m_btnFreeGold->IsInteractable());
  EXPECT_TRUE(shop->m_imgFreeGoldAds->ActiveSelf());
}

TEST_F(ShopTest, TheAdvertCoinCountsDownItsCooltimeAndPaysOncePerCooltime) {
  ShopPopup* shop = Open();
  Tab(shop, ItemType::CupAdd);
  const int gold = User().m_Gold;
  ASSERT_TRUE(shop->m_btnFreeGold->IsInteractable());
  EXPECT_EQ(shop->m_txtFreeGoldTime->GetText(), "Free Coins");
  Press(shop->m_btnFreeGold);
  EXPECT_EQ(m_ads.shown.back().placement, "Shop - Free Coin");
  m_ads.Reward();
  m_ads.Reward();
  EXPECT_EQ(User().m_Gold, gold + 100);
  EXPECT_TRUE(m_analytics.EventsNamed("ShopAdsOverTwo").empty());
  EXPECT_FALSE(shop->m_btnFreeGold->IsInteractable());
  EXPECT_FALSE(shop->m_freeGoldAlarm->ActiveSelf());
  Wait(1.0);
  EXPECT_EQ(shop->m_txtFreeGoldTime->GetText(), "29:59");
  Wait(1798.0);
  // 1799 of the 1800 seconds are over. Half a second later the text reads 00:00 while the button
  // is still locked, because the remaining time is rounded down.
  EXPECT_EQ(shop->m_txtFreeGoldTime->GetText(), "00:01");
  Wait(0.5);
  EXPECT_EQ(shop->m_txtFreeGoldTime->GetText(), "00:00");
  EXPECT_FALSE(shop->m_btnFreeGold->IsInteractable());
  Wait(0.5);
  EXPECT_TRUE(shop->m_btnFreeGold->IsInteractable());
  EXPECT_EQ(shop->m_txtFreeGoldTime->GetText(), "Free Coins");
  EXPECT_TRUE(Data().hasFreeGoldAds());  // the game screen's dot lights while the shop is open

  // A second advert coin of the run is logged.
  Press(shop->m_btnFreeGold);
  m_ads.Reward();
  EXPECT_EQ(User().m_Gold, gold + 200);
  EXPECT_EQ(m_analytics.EventsNamed("ShopAdsOverTwo").size(), 1u);
}

TEST_F(ShopTest, CooldownsReadInWholeMinutesAndSeconds) {
  for (const auto& [seconds, text] : {std::pair{0.0, "00:00"}, std::pair{0.4, "00:00"}, std::pair{59.9, "00:59"},
                                      std::pair{1799.0, "29:59"}, std::pair{4200.0, "70:00"}})
    EXPECT_EQ(ShopRules::CooldownText(static_cast<Ticks>(seconds * TICKS_PER_SECOND)), text) << seconds;
}

TEST_F(ShopTest, AClockSetBackWaitsNoLongerThanTheWholeCooltime) {
  ShopPopup* shop = Open();
  Tab(shop, ItemType::CupAdd);
  Press(shop->m_btnFreeGold);
  m_ads.Reward();
  Wait(60.0);
  m_clock.Advance(-4 * 3600.0);  // the player sets the phone's clock back four hours
  Loop().StepFrames(2);
  // After 60 seconds 29 minutes were left; the clock set back would make that four hours and 29
  // minutes. The shop limits it to the full 30 minutes.
  EXPECT_EQ(shop->m_txtFreeGoldTime->GetText(), "30:00");
  Wait(1800.0);
  // Limiting only the text would not be enough: the stored end would still be hours away and the
  // button locked. The wait itself must be cut to 1800 seconds from the moment the clock was set
  // back.
  EXPECT_TRUE(shop->m_btnFreeGold->IsInteractable());

  // The same for a skin advert's hour.
  Tab(shop, ItemType::Cup);
  ShopItem* row = shop->Row(ItemType::Cup, 3);
  Press(row->m_btnAdsButton);
  m_ads.Reward();
  m_clock.Advance(-4 * 3600.0);
  Loop().StepFrames(2);
  EXPECT_EQ(row->m_txtAdsTime->GetText(), "60:00");
  Wait(3600.0);
  EXPECT_TRUE(row->m_btnAdsButton->IsInteractable());
}

TEST_F(ShopTest, AnAdvertRewardAfterTheShopIsGoneChangesOnlyTheData) {
  ShopPopup* shop = Open();
  Tab(shop, ItemType::Cup);
  Press(shop->Row(ItemType::Cup, 3)->m_btnAdsButton);
  Tab(shop, ItemType::CupAdd);
  Press(shop->m_btnFreeGold);
  // Both rewards are still pending here. Their callbacks may change the data, but must not touch
  // the shop or the row, which are gone after the next frames.
  shop->GetNode()->Destroy();
  Loop().StepFrames(2);
  const int gold = User().m_Gold;
  m_ads.shown[0].reward();
  m_ads.shown[1].reward();
  EXPECT_EQ(Data().GetAdsCount("CUP3"), 1);
  EXPECT_EQ(User().m_Gold, gold + 100);
  // Shown again, the shop reads it.
  shop = Open();
  Tab(shop, ItemType::Cup);
  EXPECT_EQ(shop->Row(ItemType::Cup, 3)->m_txtAdsCount->GetText(), "1 / 3");
  Tab(shop, ItemType::CupAdd);
  EXPECT_FALSE(shop->m_btnFreeGold->IsInteractable());
}

TEST_F(ShopTest, AGiftLostWithADamagedRecordIsGivenBack) {
  GameData::UserData user = User();
  // Takes the gift, plug 2, out of the owned list; opening the shop has to put it back.
  user.m_OwnPlugs = {0};
  Data().userData(user);
  ShopPopup* shop = Open();
  Tab(shop, ItemType::Plug);
  EXPECT_EQ(User().m_OwnPlugs, (Ints{0, 2}));
  EXPECT_TRUE(Shown(shop->Row(ItemType::Plug, 2)->m_btnUse));
}

// A Screens that has a login bonus to open.
struct LoginScreens : Screens {
  int opened = 0;
  bool HasLoginBonus() const override { return true; }
  bool OpenLoginBonus(Node*) override {
    ++opened;
    return true;
  }
};

TEST_F(ShopTest, GoButtonsLeadToThePassAndTheLoginBonus) {
  LoginScreens screens;
  // Declared after the screens it refers to, so it ends before they do. It has to be in place
  // before Open, because the login button stays locked while there is no login bonus to open.
  Screens::Scope scope(screens);
  ShopPopup* shop = Open();
  Tab(shop, ItemType::BG);
  ShopItem* login = shop->Row(ItemType::BG, 2);
  ASSERT_TRUE(login->m_btnToLogin->IsInteractable());
  Press(login->m_btnToLogin);
  EXPECT_EQ(screens.opened, 1);
  EXPECT_TRUE(shop->IsClosed());
}

// Pictures of every tab as a player sees them.
TEST_F(ShopTest, Pictures) {
  struct Shot {
    ItemType tab;
    // Also chooses extra state: the loop below tests for some of these names.
    const char* name;
    const char* language;
    int gold;
  };
  const Shot shots[] = {
      {ItemType::Cup, "shop_cups", "en", 900},   {ItemType::Plug, "shop_plugs", "en", 900},
      {ItemType::BG, "shop_backgrounds", "en", 900}, {ItemType::CupAdd, "shop_items_ready", "en", 350},
      {ItemType::CupAdd, "shop_items_counting", "en", 350}, {ItemType::Cup, "shop_cups_ko", "ko", 900},
      {ItemType::CupAdd, "shop_items_ja", "ja", 350},       {ItemType::BG, "shop_backgrounds_de", "de", 900},
      {ItemType::CupAdd, "shop_items_daily", "en", 100},
  };
  for (const Shot& s : shots) {
    PreferenceStore::Current().DeleteAll();
    DataFixture::Restart();
    m_localization.SetCurrentLanguage(s.language);
    GameData::UserData user = User();
    user.m_Gold = s.gold;
    user.m_OwnCups = {0, 1};
    user.m_CurCup = 1;
    user.m_OwnBGs = {0, 3};
    Data().userData(user);
    Data().SetAdsCount("CUP3", 1);
    // About 20 and a half minutes of cool-down, so the cup 3 row has a countdown beside its 1 / 3.
    Data().SetAdsCooltime("CUP3", m_clock.Now().AddSeconds(1234));
    const std::string name = s.name;
    // Without this the coin is ready at once; with it the picture has the button counting down
    // from 1000 seconds, 16:40.
    if (name == "shop_items_counting") Data().SetAdsCooltime(Define::ADS_FREE_GOLD, m_clock.Now().AddSeconds(1000));
    if (name == "shop_items_daily" || name == "shop_items_ja") Data().hasFreeGoldClaim(true);
    ShopPopup* shop = Open();
    Tab(shop, s.tab);
    Loop().Advance(0.6);
    Picture shot(Loop(), s.name);
    ASSERT_TRUE(shot.Loaded()) << s.name;
    EXPECT_GT(Picture::Brightness(shot.At(360.f, 640.f)), 40) << s.name;
    shop->Close();
    Loop().Advance(0.5);
  }
}

}  // namespace
