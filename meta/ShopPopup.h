#pragma once
// The shop: three tabs of board skins (cups, plugs, backgrounds) and a tab of items bought with
// gold with the free coin (100 gold once a day for nothing, then for a rewarded advert every
// SHOP_ADS_COOLTIME minutes). A skin is bought for gold, unlocked by three rewarded adverts an hour
// apart, or comes from the pass or the login bonus, whose rows lead there.
//
// ShopRules holds the rules on the player data alone: every purchase, advert reward and free coin
// pays once (a purchase only with the gold for it, a skin advert's count once per reward event, the
// free coin once per cool-down), its mark and its payment together through the Ledger. Cool-down
// instants are local wall-clock ticks: a remaining time longer than the whole cool-down means the
// clock was set back, and is cut to the whole cool-down (and stored so).
//
// ShopPopup (PrefabPool's `popupShop`) and ShopItem (one row). A buy without the gold for it plays
// the refusal sound and opens NotEnoughGoldPopup over the shop. An advert reward that arrives after
// its row or the shop is gone changes only the player data; the shop shows it when next shown.
// Loop thread only.
//
// Node names, under ShopPopup: Panel/Tabs/{CupsTab,PlugsTab,BgsTab,ItemsTab}, Panel/Cups,
// Panel/Plugs, Panel/Bgs (scroll views of rows "Cup<n>", "Plug<n>", "BG<n>"), Panel/Items/{CupAdd,
// Hint,Undo,FreeCoin}; in a row: Use, Buy, Ads/Button, ToPassLow, ToPassHigh, ToLogin.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "kit/SpritePool.h"
#include "kit/TWPopup.h"

class Button;
class GetGoldPopup;
class Image;
class ScrollList;
class ShopPopup;
namespace UiKit {
class TabRow;
}
class Text;

using GetFrom = SpritePool::GetFrom;

// The shop's rules on the player record: they write the record and return what happened; the row
// that asked shows it (on the board too), so no rule reaches a screen.
namespace ShopRules {

enum class ItemType { BG, Cup, Plug, CupAdd, Hint, Undo };
inline bool IsSkin(ItemType type) { return type == ItemType::BG || type == ItemType::Cup || type == ItemType::Plug; }

inline constexpr int FREE_GOLD = 100;
inline constexpr int SKIN_ADS_NEEDED = 3;
inline constexpr int SKIN_ADS_COOLTIME_SECONDS = 60 * 60;
inline constexpr int ITEM_CUPADD_AMOUNT = 2;
inline constexpr int ITEM_HINT_AMOUNT = 5;
inline constexpr int ITEM_UNDO_AMOUNT = 10;
inline constexpr int DEFAULT_PRICE = 500;

// "CUP3", "PLUG4", "BG4": the advert counter and cool-down name of a skin.
std::string AdsName(ItemType type, int index);
// "Cup", "Plug", "BG" (advert placements).
const char* TypeName(ItemType type);

// The order the rows of one kind stand in, as skin indices: advert skins first, then gifts and
// login rewards, then the pass rewards, then the skins sold for gold, each group in list order.
std::vector<int> RowOrder(const std::vector<GetFrom>& sources);

// What is left of the cool-down `name` (0 once it passed). Longer than `fullSeconds` means the
// clock went back: the stored instant becomes now + fullSeconds and that is what is left.
Ticks CooldownLeft(std::string_view name, int fullSeconds);
// "mm:ss" of a remaining time in whole minutes and the seconds begun counting down (29:59 one
// second into half an hour, 00:00 in its last second; 70 minutes read 70:00).
std::string CooldownText(Ticks left);
// The whole free-coin cool-down (SHOP_ADS_COOLTIME minutes).
int FreeCoinCooltimeSeconds();

bool Owns(ItemType type, int index);
bool Selected(ItemType type, int index);

enum class Purchase { Bought, NotEnoughGold, AlreadyOwned };
// Pays `price` and gives the item (a skin: owned and selected; an item: its amount), in one
// transaction. Nothing without the gold.
Purchase Buy(ItemType type, int index, int price);
// One reward event of a skin advert: its count rises by one; the third owns and selects the skin,
// the others start the hour's cool-down. True when the skin is now owned.
bool SkinAdvertReward(ItemType type, int index);
// The free coin of the day: 100 gold and the flag cleared, once. False when it was taken.
bool ClaimDailyCoin();
// An advert coin: 100 gold and the cool-down started, once per cool-down. False while it runs.
bool AdvertCoinReward();
// Makes an owned skin the selected one of its kind (nothing for a skin not owned).
void Select(ItemType type, int index);
// A record that lost a gift (plug skin 2) gets it back. True when it was missing.
bool RestoreGifts();

// Shows a rewarded advert; `onReward` is called at most once whatever the advert service reports.
// The default shows AdsManager's; tests install their own.
using AdvertShower = std::function<void(std::function<void()> onReward, std::string placement)>;
void ShowAdvert(std::function<void()> onReward, std::string placement);
AdvertShower& Adverts();

}  // namespace ShopRules

class ShopItem : public Component {
 public:
  using ItemType = ShopRules::ItemType;
  static constexpr Color RED_COLOR = Color(0.70980394f, 0.29803923f, 0.29803923f, 1.f);  // 181, 76, 76

  ItemType m_itemType = ItemType::Cup;
  int m_itemIndex = 0;
  int m_price = ShopRules::DEFAULT_PRICE;
  GetFrom m_getFrom = GetFrom::ShopGold;
  ShopPopup* m_shopPopup = nullptr;
  Text* m_txtName = nullptr;
  Node *m_objCup = nullptr, *m_objPlug = nullptr, *m_objBG = nullptr;
  Image *m_imgCup = nullptr, *m_imgPlug = nullptr, *m_imgBG = nullptr;
  Image* m_imgBack = nullptr;
  Button* m_btnUse = nullptr;
  Image* m_imgUse = nullptr;
  Text* m_txtUsing = nullptr;
  Node* m_checkUse = nullptr;
  Button* m_btnBuy = nullptr;
  Text* m_txtPrice = nullptr;
  Color m_redColor = RED_COLOR;
  Node* m_btnAds = nullptr;
  Button* m_btnAdsButton = nullptr;
  Text* m_txtAdsCount = nullptr;
  Text* m_txtAdsTime = nullptr;
  Button *m_btnToPassLow = nullptr, *m_btnToPassHigh = nullptr, *m_btnToLogin = nullptr;

  void SetItemImage(ItemType type, int num, GetFrom getFrom, ShopPopup* shopPopup);
  void CheckState();
  void CheckLocalize();
  void OnClickUse();
  void OnClickBuy();
  void OnClickToPass();
  void OnClickToLogin();

  // One row's look for a skin or an item.
  static ShopItem* Build(Node& row, ItemType type, int index);

 protected:
  void Update(const FrameTime& time) override;

 private:
  // Reads the advert count and cool-down (cut after a clock set back), then shows them.
  void CheckAdsTimer();
  void ShowAdsTime();
  void OnSkinAdvertReward();
  // The game screen, if there is one, shows what a purchase or a reward just selected.
  void ShowOnBoard();
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // advert callbacks hold it weakly
  Ticks m_adsUntil = 0;     // local ticks when the advert cool-down ends, as last read
  bool m_dailyOpen = false;  // the daily coin waits: the advert is open in its cool-down too
};

class ShopPopup : public TWPopup {
 public:
  static constexpr float ROW_HEIGHT = 150.f;
  static constexpr Vector2 PANEL_SIZE{680.f, 1090.f};
  static constexpr float PANEL_DROP = 46.f;  // the panel's centre below the screen's

  std::vector<ShopItem*> m_items;  // every row refreshed by CheckStateAll (items first)
  Node *m_parentCups = nullptr, *m_parentPlugs = nullptr, *m_parentBgs = nullptr;
  ScrollList *m_listCups = nullptr, *m_listPlugs = nullptr, *m_listBgs = nullptr;
  GetGoldPopup* m_aniGold = nullptr;
  UiKit::TabRow* m_tabs = nullptr;
  Node* m_freeGoldAlarm = nullptr;
  Button* m_btnFreeGold = nullptr;
  Node* m_imgFreeGoldAds = nullptr;
  Node* m_txtFreeGold = nullptr;
  Text* m_txtFreeGoldTime = nullptr;
  Node* m_panel = nullptr;

  void ChangeTapCup();
  void ChangeTapPlug();
  void ChangeTapBg();
  void ChangeTapItems();
  // The items tab, where the free coins are, with a nudge to their button: the way to more gold.
  void ShowFreeCoins();
  void CheckStateAll();
  void OnClickFreeCoin();
  void OnClickLogin();
  void PlayButtonEffect();
  // The rows of one kind in the order they stand.
  std::vector<ShopItem*> Rows(ShopRules::ItemType type) const;
  ShopItem* Row(ShopRules::ItemType type, int index) const;

  static void Template(Node& root);

 protected:
  void OnStart() override;
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }
  void Update(const FrameTime& time) override;

 private:
  // Reads the daily flag and the free-coin cool-down (cut after a clock set back), then shows them.
  void CheckFreeCoin();
  void ShowFreeCoin();
  void OnAdvertCoin();
  void FlyGold(int gold);
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  bool m_started = false;
  Ticks m_freeUntil = 0;       // local ticks when the free-coin cool-down ends, as last read
  bool m_daily = false;         // the daily coin waits
  bool m_freeCounting = false;  // the cool-down was running at the last look
};
