// The shop as a player reaches it from the game screen: its button's dot for the free coin, a
// skin bought and seen on the board at once and after a new launch, and the go buttons.
#include <string>

#include "e2e/GameFixture.h"
#include "engine/draw/Image.h"
#include "kit/SpritePool.h"
#include "meta/MissionPopup.h"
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

TEST_F(ShopPlayTest, Pictures) {
  GameData::Instance().hasFreeGoldClaim(true);
  OpenFor(2.0);
  Picture screen(Loop(), "game_shop_button");
  ASSERT_TRUE(screen.Loaded());
}

}  // namespace
