// The shop as a player reaches it from the game screen: its button's dot for the free coin, a
// skin bought and seen on the board at once and after a new launch, the go buttons, and a price
// beyond the player's gold said in words with the way to the free coins.
#include <string>

#include "e2e/GameFixture.h"
#include "engine/draw/Image.h"
#include "engine/platform/NodeQuery.h"
#include "kit/PrefabPool.h"
#include "kit/SpritePool.h"
#include "meta/MissionPopup.h"
#include "meta/NotEnoughGoldPopup.h"
#include "meta/PassPopup.h"
#include "meta/ShopPopup.h"

namespace {

using ShopRules::ItemType;

class ShopPlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SaveBoard(3, {"RRRB", "B", "BBR", ""}, 10);
  }
  Node* ShopButton() { return Loop().SceneRoot().FindDeep("ShopButton"); }
  bool Dot() { return m_gm->m_coinAlarm->ActiveSelf(); }
  ShopPopup* OpenShop() { return OpenPopupBy<ShopPopup>("ShopButton"); }
  void Tab(ShopPopup* shop, ItemType type) {
    if (type == ItemType::Cup) shop->ChangeTapCup();
    else if (type == ItemType::BG) shop->ChangeTapBg();
    else shop->ChangeTapItems();
    Loop().StepFrames(3);
  }
  void Relaunch() {
    m_gm->GetNode()->Destroy();
    m_gm = nullptr;
    Loop().StepFrames(1);
    m_wiring.reset();
    Restart();
    m_wiring = std::make_unique<GameWiring>();
    Open();
  }
};

TEST_F(ShopPlayTest, TheShopDotShowsWhileAFreeCoinWaits) {
  GameData::Instance().hasFreeGoldClaim(true);  // the daily reset's
  Open();
  ASSERT_NE(ShopButton(), nullptr);
  EXPECT_TRUE(Dot());
  ShopPopup* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  Tab(shop, ItemType::CupAdd);
  const int gold = User().m_Gold;
  TapButton(shop->m_btnFreeGold);
  EXPECT_EQ(User().m_Gold, gold + 100);
  ClosePopup(shop);
  EXPECT_TRUE(Dot());  // an advert coin is ready now
  shop = OpenShop();
  ClosePopup(shop);
  EXPECT_FALSE(Dot());  // opening the shop took note of it
}

TEST_F(ShopPlayTest, ABoughtSkinShowsOnTheBoardAtOnceAndAfterANewLaunch) {
  Open();
  SetUser(User().GetGold(5000));
  ShopPopup* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  Tab(shop, ItemType::BG);
  ShopItem* bg = shop->Row(ItemType::BG, 1);
  ASSERT_NE(bg, nullptr);
  TapButton(bg->m_btnBuy);
  auto pool = [] { return &SpritePool::Instance(); };  // a new launch makes a new pool
  EXPECT_EQ(Gm().m_imageBG->m_sprite, pool()->BgSkin(1).bgSkin);
  Tab(shop, ItemType::Cup);
  TapButton(shop->Row(ItemType::Cup, 1)->m_btnBuy);
  EXPECT_EQ(Cup(0).m_cupImage->m_sprite, pool()->CupSkin(1).cupFrame);
  ClosePopup(shop);

  Relaunch();
  EXPECT_EQ(User().m_CurBg, 1);
  EXPECT_EQ(User().m_CurCup, 1);
  EXPECT_EQ(Gm().m_imageBG->m_sprite, pool()->BgSkin(1).bgSkin);
  EXPECT_EQ(Cup(0).m_cupImage->m_sprite, pool()->CupSkin(1).cupFrame);

  // Back to the first background with its use button.
  shop = OpenShop();
  Tab(shop, ItemType::BG);
  TapButton(shop->Row(ItemType::BG, 0)->m_btnUse);
  EXPECT_EQ(Gm().m_imageBG->m_sprite, pool()->BgSkin(0).bgSkin);
  EXPECT_EQ(User().m_CurBg, 0);
}

TEST_F(ShopPlayTest, APassSkinLeadsToThePass) {
  Open();
  ShopPopup* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  Tab(shop, ItemType::Cup);
  TapButton(shop->Row(ItemType::Cup, 2)->m_btnToPassLow);
  Loop().Advance(POPUP_IN_SECONDS);
  EXPECT_NE(TWPopup::FindPopup<PassPopup>(), nullptr);
}

TEST_F(ShopPlayTest, ALoginSkinLeadsToTheLoginBonusTab) {
  Open();
  ShopPopup* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  Tab(shop, ItemType::BG);
  Button* toLogin = shop->Row(ItemType::BG, 2)->m_btnToLogin;
  ASSERT_TRUE(toLogin->IsInteractable());
  TapButton(toLogin);
  Loop().Advance(POPUP_IN_SECONDS);
  auto* missions = TWPopup::FindPopup<MissionPopup>();
  ASSERT_NE(missions, nullptr);
  EXPECT_EQ(missions->m_tabs->Selected(), MissionPopup::LOGIN_TAB);
  EXPECT_FALSE(TWPopup::ExistsPopup<ShopPopup>());
}

// A skin or an item the player cannot pay for: nothing is bought, the word says so over the shop,
// and Get Gold turns the shop to the items tab, where the free coins are; Close leaves the shop as
// it was.
TEST_F(ShopPlayTest, APriceBeyondTheGoldSaysSoAndLeadsToTheFreeCoins) {
  struct Case {
    ItemType type;
    int index;
    const char* answer;  // the message's button tapped
    int tabAfter;        // the shop's tab once the message is gone
  };
  constexpr int ITEMS_TAB = 3;
  const Case cases[] = {
      {ItemType::Cup, 1, "GetGold", ITEMS_TAB},
      {ItemType::BG, 1, "Cancel", 2},
      {ItemType::Hint, 0, "GetGold", ITEMS_TAB},
      {ItemType::Undo, 0, "Close", ITEMS_TAB},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    SetUser(User().GetGold(-User().m_Gold));
    ShopPopup* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Tab(shop, c.type);
    ShopItem* row = shop->Row(c.type, c.index);
    ASSERT_NE(row, nullptr);
    const GameData::UserData before = User();
    const int refusals = m_audio.CountPlays("NotEnough");
    TapButton(row->m_btnBuy);
    Loop().Advance(POPUP_IN_SECONDS);
    EXPECT_EQ(User(), before);
    EXPECT_EQ(m_audio.CountPlays("NotEnough"), refusals + 1);
    auto* message = TWPopup::FindPopup<NotEnoughGoldPopup>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(TWPopup::ListPopup().back(), message) << "over the shop";
    TapNode(*message->GetNode()->Find(std::string("Panel/") + c.answer));
    Loop().Advance(POPUP_OUT_SECONDS);
    EXPECT_FALSE(TWPopup::ExistsPopup<NotEnoughGoldPopup>());
    ASSERT_EQ(TWPopup::FindPopup<ShopPopup>(), shop) << "the same shop, not a second one";
    EXPECT_EQ(shop->m_tabs->Selected(), c.tabAfter);
    EXPECT_TRUE(NodeQuery::IsShown(*shop->m_btnFreeGold->GetNode()) == (c.tabAfter == ITEMS_TAB));
    ClosePopup(shop);
  }
}

// Get Gold from over another screen than the shop opens the shop on its items tab.
TEST_F(ShopPlayTest, GetGoldOpensTheShopWhenItIsNotBeneath) {
  Open();
  auto* message = PrefabPool::Instance().Open<NotEnoughGoldPopup>(PopupId::NotEnoughGold, Gm().m_popupParent);
  ASSERT_NE(message, nullptr);
  Loop().Advance(POPUP_IN_SECONDS);
  message->OnClickGetGold();
  Loop().Advance(POPUP_IN_SECONDS);
  auto* shop = TWPopup::FindPopup<ShopPopup>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->m_tabs->Selected(), 3);
  EXPECT_FALSE(TWPopup::ExistsPopup<NotEnoughGoldPopup>());
}

TEST_F(ShopPlayTest, Pictures) {
  GameData::Instance().hasFreeGoldClaim(true);
  OpenFor(2.0);
  Picture screen(Loop(), "game_shop_button");
  ASSERT_TRUE(screen.Loaded());

  // The word over the shop, in a short and a long language.
  SetUser(User().GetGold(-User().m_Gold));
  for (const char* code : {"en", "de"}) {
    m_localization.SetCurrentLanguage(code);
    ShopPopup* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Tab(shop, ItemType::Hint);
    TapButton(shop->Row(ItemType::Hint, 0)->m_btnBuy);
    Loop().Advance(POPUP_IN_SECONDS);
    Picture message(Loop(), std::string("shop_not_enough_gold_") + code);
    ASSERT_TRUE(message.Loaded());
    TapNode(*TWPopup::FindPopup<NotEnoughGoldPopup>()->GetNode()->Find("Panel/GetGold"));
    Loop().Advance(0.2);
    Picture after(Loop(), std::string("shop_get_gold_") + code);
    ASSERT_TRUE(after.Loaded());
    ClosePopup(shop);
  }
}

}  // namespace
