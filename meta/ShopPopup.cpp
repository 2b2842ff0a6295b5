/*
 * Builds the shop dialog from code and keeps its rows in step with the player data. Template lays
 * out three skin tabs and an items tab, and the skin rows come from a scroll-view callback that
 * registers each in m_items. A tap goes from a row to ShopRules or GameManager, which change the
 * data, and then CheckStateAll makes the rows read it again, so no row keeps its own idea of what
 * is owned or selected. Countdowns store an end time and are redrawn from the wall clock in
 * Update. Advert callbacks may outlive the popup, so they test a weak m_alive token before
 * touching it.
 */
#include "meta/ShopPopup.h"

#include <array>
#include <string>

#include "core/GameManager.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "engine/base/Localization.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "kit/PrefabPool.h"
#include "kit/SFXManager.h"
#include "kit/Screens.h"
#include "kit/TWPopupView.h"
#include "kit/UiKit.h"
#include "meta/GetGoldPopup.h"

using ShopRules::ItemType;

namespace {

using UiKit::Place;

// Used by the hand-placed rows of the items tab only; the scroll views that make the skin rows are
// given just a row height.
constexpr float ROW_WIDTH = 620.f;
constexpr Vector2 BUTTON_SIZE{196.f, 88.f};
constexpr Vector2 BUTTON_AT{-116.f, 6.f};
constexpr float AREA_BORDER = 0.6f;
constexpr Color BUTTON_OUTLINE = Color::FromBytes(40, 30, 90, 200);
constexpr UiKit::TextStyle BUTTON_TEXT{.size = 30.f, .outline = 2.f, .outlineColor = BUTTON_OUTLINE};
// The small second line under a row's name.
constexpr UiKit::TextStyle CAPTION_TEXT{
    .size = 28.f, .color = UiKit::INK, .weight = FontWeight::Regular, .alignment = TextAlign::MiddleLeft};

// One consumable of the items tab. The name becomes the node's name and the term its localized
// label. The amount here feeds only the "x…" caption: Buy receives the type, index and price, so
// changing the number in this table alone would change the text and not the purchase.
struct ItemRow {
  ItemType type;
  const char* name;
  const char* term;
  const char* icon;
  int amount;
  int price;
};
constexpr std::array<ItemRow, 3> ITEM_ROWS = {{
    {ItemType::CupAdd, "CupAdd", "Ui_Item_Cup_Add", "icons/add_cup.svg", ShopRules::ITEM_CUPADD_AMOUNT, 400},
    {ItemType::Hint, "Hint", "Ui_Item_Hint", "icons/hint.svg", ShopRules::ITEM_HINT_AMOUNT, 300},
    {ItemType::Undo, "Undo", "Ui_Item_Undo", "icons/undo.svg", ShopRules::ITEM_UNDO_AMOUNT, 200},
}};

// Whatever is neither Cup nor Plug is looked up as a background, so this and PriceOf are meant for
// skin types; the consumables take their source and price from ITEM_ROWS.
GetFrom SourceOf(ItemType type, int index) {
  const SpritePool& pool = SpritePool::Instance();
  if (type == ItemType::Cup) return pool.CupSkin(index).getFrom;
  if (type == ItemType::Plug) return pool.PlugSkin(index).getFrom;
  return pool.BgSkin(index).getFrom;
}

int PriceOf(ItemType type, int index) {
  const SpritePool& pool = SpritePool::Instance();
  if (type == ItemType::Cup) return pool.CupSkin(index).shopPrice;
  if (type == ItemType::Plug) return pool.PlugSkin(index).shopPrice;
  return pool.BgSkin(index).shopPrice;
}

// The place in the returned list is the skin's number: RowOrder turns the list into an order whose
// entries are then used as skin indices. Nothing may be skipped or sorted here.
std::vector<GetFrom> Sources(ItemType type) {
  const SpritePool& pool = SpritePool::Instance();
  std::vector<GetFrom> list;
  if (type == ItemType::Cup)
    for (const auto& s : pool.CupSkins) list.push_back(s.getFrom);
  else if (type == ItemType::Plug)
    for (const auto& s : pool.PlugSkins) list.push_back(s.getFrom);
  else
    for (const auto& s : pool.BgSkins) list.push_back(s.getFrom);
  return list;
}

// A coloured button of the row's right side, with a label (a term, or a text set later).
Button* AddAreaButton(Node& parent, const std::string& name, const char* art, const std::string& term,
                      Text** label, Place labelPlace = Place::Stretch(14.f, 10.f, 14.f, 12.f)) {
  // Anchored to the middle of the parent's right edge, so the buttons of one row lie on top of
  // each other. That works because CheckState shows one of them at a time.
  Node* n = UiKit::AddNode(parent, name, Place::Box({1.f, 0.5f}, BUTTON_SIZE, BUTTON_AT));
  UiKit::AttachImage(*n, art, {.type = ImageType::Sliced, .borderScale = AREA_BORDER, .takesTaps = true});
  auto* button = n->AddComponent<Button>();
  Text* text = term.empty() ? UiKit::AddText(*n, "Label", labelPlace, "", BUTTON_TEXT)
                            : UiKit::AddTerm(*n, "Label", labelPlace, term, BUTTON_TEXT);
  // Callers pass null when the term is fixed and the text is never touched again.
  if (label) *label = text;
  return button;
}

// Tolerates a null button, so CheckState can run on a row that lacks some of them.
void Show(Button* button, bool shown) {
  if (button) button->GetNode()->SetActive(shown);
}

}  // namespace

// ---- a row ----

ShopItem* ShopItem::Build(Node& row, ItemType type, int index) {
  // Creates the widgets for each state a row can be in, with the buttons hidden. The row is not
  // usable until SetItemImage has given it a source and a popup and, through CheckState, revealed
  // what applies.
  auto* item = row.AddComponent<ShopItem>();
  item->m_itemType = type;
  item->m_itemIndex = index;
  item->m_imgBack = UiKit::AddPanel(row, "Back", Place::Stretch(4.f, 4.f, 4.f, 4.f), "panels/ShopBuy.svg",
                                    {.borderScale = 0.6f});

  // The picture: one holder per kind, only the row's own shown.
  Node* frame = UiKit::AddPanel(row, "Frame", Place::Box({0.f, 0.5f}, {118.f, 118.f}, {80.f, 0.f}),
                                "panels/list_row.svg", {.borderScale = 0.45f})
                    ->GetNode();
  // Makes one hidden picture holder and hands its Image back through the pointer. Taps are turned
  // off on it because it is only decoration. In a consumable's row all three stay hidden, and
  // Template puts an icon into the same frame instead.
  auto holder = [&](const char* name, Image** image, float inset) {
    Node* n = UiKit::AddNode(*frame, name, Place::Stretch(inset, inset, inset, inset));
    *image = n->AddComponent<Image>();
    (*image)->m_preserveAspect = true;
    (*image)->m_raycastTarget = false;
    n->SetActive(false);
    return n;
  };
  item->m_objCup = holder("Cup", &item->m_imgCup, 10.f);
  item->m_objPlug = holder("Plug", &item->m_imgPlug, 16.f);
  item->m_objBG = holder("BG", &item->m_imgBG, 10.f);

  item->m_txtName = UiKit::AddText(row, "Name", Place::Box({0.f, 0.5f}, {200.f, 48.f}, {256.f, 20.f}), "",
                                   {.size = 32.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});

  // The left inset of 54 leaves room for the check mark; CheckState narrows it to 14 when the mark
  // is hidden.
  item->m_btnUse = AddAreaButton(row, "Use", "panels/AreaSky.svg", "", &item->m_txtUsing,
                                 Place::Stretch(54.f, 10.f, 12.f, 12.f));
  item->m_imgUse = item->m_btnUse->GetNode()->GetComponent<Image>();
  item->m_checkUse = UiKit::AddPicture(*item->m_btnUse->GetNode(), "Check",
                                       Place::Box({0.f, 0.5f}, {46.f, 46.f}, {34.f, 2.f}), "icons/check.svg")
                         ->GetNode();
  item->m_btnUse->AddListener([item] { item->OnClickUse(); });

  item->m_btnBuy = AddAreaButton(row, "Buy", "panels/AreaYellow.svg", "", &item->m_txtPrice,
                                 Place::Stretch(60.f, 10.f, 14.f, 12.f));
  UiKit::AddPicture(*item->m_btnBuy->GetNode(), "Coin", Place::Box({0.f, 0.5f}, {50.f, 50.f}, {36.f, 3.f}),
                    "icons/coin.svg");
  item->m_btnBuy->AddListener([item] { item->OnClickBuy(); });

  // A holder as large as the row, so that the advert button and the countdown under the name
  // appear and vanish together. Its active flag also tells CheckAdsTimer and Update whether there
  // is a countdown to run.
  item->m_btnAds = UiKit::AddNode(row, "Ads", Place::Stretch());
  item->m_btnAdsButton = AddAreaButton(*item->m_btnAds, "Button", "panels/AreaPurple.svg", "", &item->m_txtAdsCount,
                                       Place::Stretch(64.f, 10.f, 12.f, 12.f));
  UiKit::AddPicture(*item->m_btnAdsButton->GetNode(), "Video", Place::Box({0.f, 0.5f}, {54.f, 54.f}, {38.f, 3.f}),
                    "icons/video.svg");
  // Same handler as the buy button: OnClickBuy chooses between advert and gold by the row's
  // source, not by which button was tapped.
  item->m_btnAdsButton->AddListener([item] { item->OnClickBuy(); });
  item->m_txtAdsTime = UiKit::AddText(*item->m_btnAds, "Time", Place::Box({0.f, 0.5f}, {200.f, 40.f}, {256.f, -28.f}),
                                      "", {.size = 28.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});

  item->m_btnToPassLow = AddAreaButton(row, "ToPassLow", "panels/AreaOrange.svg", "Ui_Get_From_Pass", nullptr);
  item->m_btnToPassLow->AddListener([item] { item->OnClickToPass(); });
  item->m_btnToPassHigh = AddAreaButton(row, "ToPassHigh", "panels/AreaOrange.svg", "Ui_Get_From_Pass", nullptr);
  item->m_btnToPassHigh->AddListener([item] { item->OnClickToPass(); });
  item->m_btnToLogin = AddAreaButton(row, "ToLogin", "panels/AreaBlue.svg", "Ui_Get_From_Login", nullptr);
  item->m_btnToLogin->AddListener([item] { item->OnClickToLogin(); });
  // CheckState returns early for consumables without hiding anything, so their unused buttons stay
  // away only because they start hidden here.
  for (Button* b : {item->m_btnUse, item->m_btnBuy, item->m_btnToPassLow, item->m_btnToPassHigh, item->m_btnToLogin})
    b->GetNode()->SetActive(false);
  item->m_btnAds->SetActive(false);
  return item;
}

// Binds the row to its item and draws it. m_price must be set before the call, because CheckState
// at the end already prints it.
void ShopItem::SetItemImage(ItemType type, int num, GetFrom getFrom, ShopPopup* shopPopup) {
  m_itemType = type;
  m_getFrom = getFrom;
  const SpritePool& pool = SpritePool::Instance();
  if (ShopRules::IsSkin(type)) {
    if (m_objCup) m_objCup->SetActive(type == ItemType::Cup);
    if (m_objPlug) m_objPlug->SetActive(type == ItemType::Plug);
    if (m_objBG) m_objBG->SetActive(type == ItemType::BG);
    if (type == ItemType::Cup && m_imgCup) m_imgCup->m_sprite = pool.CupSkin(num).cupThumbnail;
    if (type == ItemType::Plug && m_imgPlug) m_imgPlug->m_sprite = pool.PlugSkin(num).Thumbnail;
    if (type == ItemType::BG && m_imgBG) m_imgBG->m_sprite = pool.BgSkin(num).bgThumbnail;
  }
  // Index and popup are stored before the two checks below, which look up the name, the ownership
  // and the selection by m_itemIndex.
  m_itemIndex = num;
  m_shopPopup = shopPopup;
  CheckLocalize();
  CheckState();
}

// Consumables are left alone: their name was added as a term by Template, and their index 0 would
// name a skin here.
void ShopItem::CheckLocalize() {
  if (!m_txtName || !ShopRules::IsSkin(m_itemType)) return;
  const SpritePool& pool = SpritePool::Instance();
  const std::string& term = m_itemType == ItemType::Cup    ? pool.CupSkin(m_itemIndex).Name
                            : m_itemType == ItemType::Plug ? pool.PlugSkin(m_itemIndex).Name
                                                           : pool.BgSkin(m_itemIndex).Name;
  m_txtName->SetText(Localization::Current().Get(term));
}

// Redraws the row from the player data and can be called at any time. Ownership comes first: an
// owned skin shows the use button whatever its source, and the source matters only while the skin
// is not owned.
void ShopItem::CheckState() {
  const SpritePool& pool = SpritePool::Instance();
  const int gold = GameData::Instance().userData().m_Gold;
  auto showPrice = [&] {
    Show(m_btnBuy, true);
    if (m_txtPrice) {
      m_txtPrice->SetText(std::to_string(m_price));
      // Red only when the gold falls short: with a price of 300, 299 gold gives red and 300 gives
      // white.
      m_txtPrice->SetColor(gold < m_price ? m_redColor : Color::White());
    }
  };
  if (!ShopRules::IsSkin(m_itemType)) {
    showPrice();
    return;
  }
  CheckLocalize();
  // Everything is hidden first because the row may be leaving another state, for example from buy
  // to use after a purchase.
  for (Button* b : {m_btnUse, m_btnBuy, m_btnToPassLow, m_btnToPassHigh, m_btnToLogin}) Show(b, false);
  if (m_btnAds) m_btnAds->SetActive(false);
  if (ShopRules::Owns(m_itemType, m_itemIndex)) {
    Show(m_btnUse, true);
    const bool selected = ShopRules::Selected(m_itemType, m_itemIndex);
    // The background tells three states apart: in use, owned but not in use, and, further down,
    // not owned.
    if (m_imgBack) m_imgBack->m_sprite = selected ? pool.ShopUsing : pool.ShopHave;
    if (m_imgUse) m_imgUse->m_sprite = selected ? pool.AreaGreen : pool.AreaSky;
    if (m_checkUse) m_checkUse->SetActive(selected);
    if (m_txtUsing) {
      m_txtUsing->SetText(Localization::Current().Get(selected ? "Ui_InUse" : "Ui_Use"));
      // Beside the check mark when it shows, else in the middle.
      Place::Stretch(selected ? 54.f : 14.f, 10.f, selected ? 12.f : 14.f, 12.f).ApplyTo(*m_txtUsing->GetNode());
    }
    return;
  }
  if (m_imgBack) m_imgBack->m_sprite = pool.ShopBuy;
  switch (m_getFrom) {
    case GetFrom::ShopAds:
      // The holder has to be active before CheckAdsTimer runs, which returns at once for a hidden
      // one and would leave the count and the time blank.
      if (m_btnAds) m_btnAds->SetActive(true);
      CheckAdsTimer();
      break;
    case GetFrom::PassLow: Show(m_btnToPassLow, true); break;
    case GetFrom::PassHigh: Show(m_btnToPassHigh, true); break;
    case GetFrom::Login:
      Show(m_btnToLogin, true);
      // The button stays visible but cannot be tapped while the current screens report no login
      // bonus.
      if (m_btnToLogin) m_btnToLogin->SetInteractable(Screens::Current().HasLoginBonus());
      break;
    case GetFrom::ShopGold:
    case GetFrom::Gift:  // a gift is given back when the rows are built; sold like any other meanwhile
      showPrice();
      break;
  }
}

// Reads the cool-down once and turns it into an end time, so that the per-frame redraw needs only
// a subtraction. With 90 seconds left, m_adsUntil is now plus 90 seconds in ticks; with nothing
// left it is now, which ShowAdsTime treats as open.
void ShopItem::CheckAdsTimer() {
  if (!m_btnAds || !m_btnAds->ActiveSelf()) return;
  GameData& data = GameData::Instance();
  const std::string name = ShopRules::AdsName(m_itemType, m_itemIndex);
  m_adsUntil = Clock::Current().NowLocal() + ShopRules::CooldownLeft(name, ShopRules::SKIN_ADS_COOLTIME_SECONDS);
  // Kept until the next CheckState, not read per frame. Whoever uses up the daily claim must
  // therefore call CheckStateAll, or these rows would stay open during their cool-down.
  m_dailyOpen = data.hasFreeGoldClaim();
  if (m_txtAdsCount) m_txtAdsCount->SetText(FormatText("{0} / 3", data.GetAdsCount(name)));
  ShowAdsTime();
}

// Draws from the stored values only. A pending daily claim opens the button even with time left,
// and the time text is then empty. The clamp at 0 keeps a passed end time from giving a negative
// countdown.
void ShopItem::ShowAdsTime() {
  const Ticks left = std::max<Ticks>(0, m_adsUntil - Clock::Current().NowLocal());
  const bool open = m_dailyOpen || left == 0;
  if (m_btnAdsButton) m_btnAdsButton->SetInteractable(open);
  if (m_txtAdsTime) m_txtAdsTime->SetText(open ? std::string() : ShopRules::CooldownText(left));
}

void ShopItem::Update(const FrameTime&) {
  // The countdown is worked out from the wall clock on every frame; a remaining time longer than
  // the whole cool-down (the clock went back) is read and cut again.
  if (!m_btnAds || !m_btnAds->ActiveSelf()) return;
  // Deliberately not clamped, as ShowAdsTime does it, since the size of the value is what is
  // tested. With 10 minutes left, setting the clock back an hour makes this 70 minutes; if that
  // exceeds the cool-down, the end time is worked out anew.
  const Ticks left = m_adsUntil - Clock::Current().NowLocal();
  if (left > ShopRules::SKIN_ADS_COOLTIME_SECONDS * TICKS_PER_SECOND)
    CheckAdsTimer();
  else
    ShowAdsTime();
}

// With a GameManager the choice goes through it, so that the board changes too; without one it is
// handed to ShopRules directly. The rows are refreshed in both cases, because the skin used until
// now must lose its check mark.
void ShopItem::OnClickUse() {
  if (!ShopRules::Selected(m_itemType, m_itemIndex)) {
    if (GameManager* gm = GameManager::Instance) {
      if (m_itemType == ItemType::Cup) gm->ChangeCup(m_itemIndex);
      else if (m_itemType == ItemType::Plug) gm->ChangePlug(m_itemIndex);
      else gm->ChangeBackground(m_itemIndex);
    } else {
      ShopRules::Select(m_itemType, m_itemIndex);
    }
  }
  if (m_shopPopup) m_shopPopup->CheckStateAll();
}

// The result of SkinAdvertReward decides whether the skin goes onto the board. The rows are
// refreshed either way, so that the "n / 3" count follows the advert just watched.
void ShopItem::OnSkinAdvertReward() {
  if (ShopRules::SkinAdvertReward(m_itemType, m_itemIndex)) ShowOnBoard();
  if (m_shopPopup) m_shopPopup->CheckStateAll();
}

// Does nothing without a GameManager. For a consumable none of the three changes applies, and only
// the item counters are refreshed.
void ShopItem::ShowOnBoard() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  if (m_itemType == ItemType::Cup) gm->ChangeCup(m_itemIndex);
  else if (m_itemType == ItemType::Plug) gm->ChangePlug(m_itemIndex);
  else if (m_itemType == ItemType::BG) gm->ChangeBackground(m_itemIndex);
  gm->CheckItemUI();
}

void ShopItem::OnClickBuy() {
  if (ShopRules::IsSkin(m_itemType) && m_getFrom == GetFrom::ShopAds) {
    // Nothing is bought until the advert rewards; a reward arriving after the row is gone counts
    // in the player data only.
    const ItemType type = m_itemType;
    // Type and index are copied because the callback may run when the row no longer exists;
    // reading them through `this` would then touch freed memory.
    const int index = m_itemIndex;
    // A weak reference does not keep the token alive, so it expires with the row. The callback has
    // to test it before its first use of a member.
    std::weak_ptr<int> alive = m_alive;
    ShopRules::ShowAdvert(
        [this, type, index, alive] {
          if (alive.expired()) {
            ShopRules::SkinAdvertReward(type, index);
            return;
          }
          OnSkinAdvertReward();
        },
        FormatText("Shop - Buy {0}_{1}", ShopRules::TypeName(type), index));
    // An advert skin ends here and never reaches Buy, so no gold is taken for it.
    return;
  }
  const ShopRules::Purchase result = ShopRules::Buy(m_itemType, m_itemIndex, m_price);
  // The row needs no refresh on this path. The popup offering more gold opens under the shop's
  // parent, beside the shop, which stays open.
  if (result == ShopRules::Purchase::NotEnoughGold) {
    SFXManager::Instance().PlayEffect("NotEnough", 0.f);
    // Said in words too, with the way to more gold.
    if (m_shopPopup) PrefabPool::Instance().Open(PopupId::NotEnoughGold, m_shopPopup->GetNode()->Parent());
    return;
  }
  if (result == ShopRules::Purchase::Bought) ShowOnBoard();
  GetGoldPopup* strip = m_shopPopup ? m_shopPopup->m_aniGold : nullptr;
  // The strip is brought up to date before an item flies in, so a skin purchase, which has no
  // fly-in, also shows the new gold.
  if (strip) strip->SetItemUI(0).CheckItemUI();
  bool flew = false;
  if (strip && result == ShopRules::Purchase::Bought) {
    // The strip's fly-in plays the purchase sound itself.
    if (m_itemType == ItemType::CupAdd) strip->GetItem(0, 0, ShopRules::ITEM_CUPADD_AMOUNT, false, GetNode());
    if (m_itemType == ItemType::Hint) strip->GetItem(0, ShopRules::ITEM_HINT_AMOUNT, 0, false, GetNode(), GetNode());
    if (m_itemType == ItemType::Undo) strip->GetItem(ShopRules::ITEM_UNDO_AMOUNT, 0, 0, false, GetNode());
    // Stays false for skins and when there is no strip, so the purchase sound is then played
    // below. Setting it for a skin would leave that purchase silent.
    flew = !ShopRules::IsSkin(m_itemType);
  }
  if (!flew) SFXManager::Instance().PlayEffect("Purchase", 0.f);
  if (m_shopPopup) m_shopPopup->CheckStateAll();
}

// Opens the pass next to the shop, under the same parent, and leaves the shop open; the login
// route closes the shop once its own popup has opened.
void ShopItem::OnClickToPass() {
  if (!m_shopPopup) return;
  PrefabPool::Instance().Open(PopupId::Pass, m_shopPopup->GetNode()->Parent());
}

void ShopItem::OnClickToLogin() {
  if (m_shopPopup) m_shopPopup->OnClickLogin();
}

// ---- the popup ----

void ShopPopup::ChangeTapCup() { if (m_tabs) m_tabs->Select(0); }
// The numbers in these four methods are positions in the tab row built by Template: cups, plugs,
// backgrounds, items. Reordering the tabs there means changing them here.
void ShopPopup::ChangeTapPlug() { if (m_tabs) m_tabs->Select(1); }
void ShopPopup::ChangeTapBg() { if (m_tabs) m_tabs->Select(2); }
void ShopPopup::ChangeTapItems() { if (m_tabs) m_tabs->Select(3); }

void ShopPopup::ShowFreeCoins() {
  ChangeTapItems();
  // A nudge to the row, unless the player asked for less motion.
  if (m_btnFreeGold && !GameData::Instance().IsReducedMotionOn())
    m_btnFreeGold->GetNode()->PunchScale({0.15f, 0.15f}, 0.4f, 6, 1.f).SetLink(this);
}

// Covers the rows built so far, skins and consumables alike. A skin row built later needs no call,
// as SetItemImage ends in CheckState. The list holds plain pointers, so a row must not be
// destroyed while the popup still uses it.
void ShopPopup::CheckStateAll() {
  for (ShopItem* item : m_items) item->CheckState();
}

// Skin rows come from their scroll list, in the order displayed, and positions without a row are
// left out. Consumables have no list and are picked from m_items by type. The result can be
// shorter than the number of skins.
std::vector<ShopItem*> ShopPopup::Rows(ItemType type) const {
  std::vector<ShopItem*> rows;
  const ScrollList* list = type == ItemType::Cup ? m_listCups : type == ItemType::Plug ? m_listPlugs : m_listBgs;
  if (ShopRules::IsSkin(type) && list) {
    for (int i = 0; i < list->ItemCount(); ++i)
      if (Node* row = list->RowAt(i)) rows.push_back(row->GetComponent<ShopItem>());
    return rows;
  }
  for (ShopItem* item : m_items)
    if (item->m_itemType == type) rows.push_back(item);
  return rows;
}

// The index is the skin's number, not its position in the list; consumables are built with index
// 0. Null means that no such row exists at present.
ShopItem* ShopPopup::Row(ItemType type, int index) const {
  for (ShopItem* item : Rows(type))
    if (item && item->m_itemIndex == index) return item;
  return nullptr;
}

void ShopPopup::PlayButtonEffect() { SFXManager::Instance().PlayEffect("Button", 0.f); }

// Display only: the callers have the gold credited by ShopRules first. For a grant of 50 the strip
// is given −50 and then a fly-in of 50.
void ShopPopup::FlyGold(int gold) {
  if (!m_aniGold) return;
  m_aniGold->SetItemUI(-gold).CheckItemUI();
  m_aniGold->GetGold(gold, false);
}

// Reads the daily claim and the cool-down again and restarts the countdown from them. Needed after
// each claim, since ShowFreeCoin works only with the stored values.
void ShopPopup::CheckFreeCoin() {
  GameData& data = GameData::Instance();
  m_daily = data.hasFreeGoldClaim();
  const Ticks left = ShopRules::CooldownLeft(Define::ADS_FREE_GOLD, ShopRules::FreeCoinCooltimeSeconds());
  m_freeUntil = Clock::Current().NowLocal() + left;
  // Cleared so that the redraw below starts afresh. If it stayed set and the new reading had no
  // cool-down, ShowFreeCoin would take that for a countdown that had just run out and light the
  // dot.
  m_freeCounting = false;
  ShowFreeCoin();
}

void ShopPopup::ShowFreeCoin() {
  const Ticks left = std::max<Ticks>(0, m_freeUntil - Clock::Current().NowLocal());
  // The daily claim beats the cool-down: with m_daily set and 30 seconds left this is false, so
  // the button is open and reads as free. Without the daily claim the same 30 seconds close it.
  const bool counting = !m_daily && left > 0;
  // True only in the one pass where the countdown ends, because the flag is overwritten right
  // after. Update comes here on each frame, and without this the flag in the player data would be
  // set again and again.
  if (m_freeCounting && !counting) {
    // The cool-down ran out while the shop was open: the game screen's dot lights with it.
    GameData::Instance().hasFreeGoldAds(true);
  }
  m_freeCounting = counting;
  if (m_freeGoldAlarm) m_freeGoldAlarm->SetActive(!counting);
  if (m_btnFreeGold) m_btnFreeGold->SetInteractable(!counting);
  if (m_imgFreeGoldAds) m_imgFreeGoldAds->SetActive(!m_daily);
  if (m_txtFreeGold) m_txtFreeGold->SetActive(m_daily);
  if (m_txtFreeGoldTime)
    m_txtFreeGoldTime->SetText(counting ? ShopRules::CooldownText(left) : Localization::Current().Get("UI_FreeCoin"));
}

// An end time further away than a whole cool-down cannot come from a normal reading, so it is read
// again instead of being shown.
void ShopPopup::Update(const FrameTime&) {
  // Worked out from the wall clock on every frame, like the rows' countdowns.
  if (m_freeUntil - Clock::Current().NowLocal() > ShopRules::FreeCoinCooltimeSeconds() * TICKS_PER_SECOND) {
    CheckFreeCoin();
    return;
  }
  ShowFreeCoin();
}

// The daily coin is tried first and needs no advert; only when it is refused does the tap lead to
// one.
void ShopPopup::OnClickFreeCoin() {
  if (ShopRules::ClaimDailyCoin()) {
    FlyGold(ShopRules::FREE_GOLD);
    // The daily flag is cleared before the rows read it: advert skins in their cool-down close.
    CheckStateAll();
    CheckFreeCoin();
    return;
  }
  std::weak_ptr<int> alive = m_alive;
  ShopRules::ShowAdvert(
      [this, alive] {
        // The reward is booked before the token is tested, so an advert that finishes after the
        // shop has closed still pays. Only the fly-in and the refresh depend on the popup being
        // there.
        const bool paid = ShopRules::AdvertCoinReward();
        if (alive.expired() || !paid) return;
        OnAdvertCoin();
      },
      "Shop - Free Coin");
}

void ShopPopup::OnAdvertCoin() {
  FlyGold(ShopRules::FREE_GOLD);
  CheckStateAll();
  // Read after the reward, so that the button picks up the cool-down as it now stands.
  CheckFreeCoin();
}

void ShopPopup::OnClickLogin() {
  // The shop closes only if the login bonus really opened; otherwise the player would be left with
  // neither.
  if (Screens::Current().OpenLoginBonus(GetNode()->Parent())) Close();
}

void ShopPopup::OnStart() {
  m_started = true;
  GameData::Instance().hasFreeGoldAds(false);
}

// Gifts are restored before the rows are checked, so that a restored skin shows as owned at once
// and not with a price.
void ShopPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
  if (m_aniGold) m_aniGold->SetItemUI(0).CheckItemUI();
  ShopRules::RestoreGifts();
  CheckStateAll();
  CheckFreeCoin();
  // Opening the shop acknowledges an advert coin that became available.
  GameData::Instance().hasFreeGoldAds(false);
}

// Builds the node tree and wires it to the component. The order matters in places: gifts before
// rows, prices before SetItemImage, and the first tab selected after its panels exist.
void ShopPopup::Template(Node& root) {
  root.SetName("ShopPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, PANEL_SIZE, "Ui_Shop", "");
  auto* popup = root.AddComponent<ShopPopup>();
  popup->m_panel = view.panel;
  // The dialog view comes with a message text, which the shop has no use for.
  view.body->GetNode()->SetActive(false);
  view.close->AddListener([popup] { popup->Close(); });
  view.panel->SetAnchoredPosition({0.f, -PANEL_DROP});
  Node& panel = *view.panel;

  popup->m_tabs = UiKit::AddTabRow(panel, "Tabs", Place::Box({0.5f, 1.f}, {640.f, 76.f}, {0.f, -160.f}),
                                   {{"CupsTab", "Ui_Shop_Cups"},
                                    {"PlugsTab", "Ui_Shop_Plugs"},
                                    {"BgsTab", "Ui_Shop_Backgrounds"},
                                    {"ItemsTab", "Ui_Shop_Items"}},
                                   "buttons/tab_on.svg", {160.f, 76.f}, {.size = 28.f, .color = UiKit::INK});
  // The chosen header in full colour, the others dimmed.
  popup->m_tabs->m_onSelect = [tabs = popup->m_tabs](int chosen) {
    for (int i = 0; i < tabs->Count(); ++i)
      if (Node* header = tabs->m_tabs[static_cast<size_t>(i)].header)
        if (auto* image = header->GetComponent<Image>())
          image->SetColor(i == chosen ? Color::White() : Color::FromBytes(214, 222, 236));
  };
  // Shared by the four tab panels. The tab row is centred 160 below the panel's top and is 76
  // high, so it ends at 198; the top inset of 204 leaves a gap of 6.
  const Place area = Place::Stretch(30.f, 40.f, 30.f, 204.f);

  // The skin tabs: rows built once, in the order of their sources.
  struct Kind {
    ItemType type;
    const char* name;
    const char* rowPrefix;
    // Addresses of the popup's own fields, so that one loop can fill the parent and list of each
    // kind.
    Node** parent;
    ScrollList** list;
  };
  const std::array<Kind, 3> kinds = {{{ItemType::Cup, "Cups", "Cup", &popup->m_parentCups, &popup->m_listCups},
                                      {ItemType::Plug, "Plugs", "Plug", &popup->m_parentPlugs, &popup->m_listPlugs},
                                      {ItemType::BG, "Bgs", "BG", &popup->m_parentBgs, &popup->m_listBgs}}};
  // The rows read ownership while they are being built, so this has to come before the first
  // scroll view.
  ShopRules::RestoreGifts();
  for (size_t k = 0; k < kinds.size(); ++k) {
    // A copy, because the row builder below captures it by value together with the order and can
    // then run after this function and its local array are gone.
    const Kind kind = kinds[k];
    const std::vector<int> order = ShopRules::RowOrder(Sources(kind.type));
    Node* tab = UiKit::AddNode(panel, kind.name, area);
    *kind.parent = tab;
    *kind.list = UiKit::AddScrollView(
        *tab, "List", Place::Stretch(), static_cast<int>(order.size()), ROW_HEIGHT,
        [popup, kind, order](int position, Node& row) {
          // Turns a list position into a skin number. With an order of 2, 0, 1 the top cup row
          // shows skin 2 and its node is named "Cup2".
          const int index = order[static_cast<size_t>(position)];
          row.SetName(kind.rowPrefix + std::to_string(index));
          ShopItem* item = ShopItem::Build(row, kind.type, index);
          // Set before SetItemImage, which draws the price straight away.
          item->m_price = PriceOf(kind.type, index);
          item->SetItemImage(kind.type, index, SourceOf(kind.type, index), popup);
          popup->m_items.push_back(item);
        },
        6.f);
    // k is also the tab's number, so the kinds above must stand in the same order as the first
    // three tabs.
    popup->m_tabs->m_tabs[k].panel = tab;
  }

  // The items tab: the three items, then the free coin.
  Node* items = UiKit::AddNode(panel, "Items", area);
  popup->m_tabs->m_tabs[3].panel = items;
  // Centre of the first row, half a row below the top. Each item moves it down by a row and a gap
  // of 6, so after the loop it is already the place of the free coin.
  float y = -ROW_HEIGHT / 2.f;
  for (const ItemRow& r : ITEM_ROWS) {
    Node* row = UiKit::AddNode(*items, r.name, Place::Box({0.5f, 1.f}, {ROW_WIDTH, ROW_HEIGHT}, {0.f, y}));
    ShopItem* item = ShopItem::Build(*row, r.type, 0);
    item->m_price = r.price;
    UiKit::AddPicture(*row->Find("Frame"), "Icon", Place::Stretch(14.f, 14.f, 14.f, 14.f), r.icon);
    // The plain text made by Build gives way to a localized term. It is looked up before the new
    // node of the same name is added, and m_txtName is pointed at the replacement right away, so
    // it does not keep the destroyed text.
    row->Find("Name")->Destroy();
    item->m_txtName = UiKit::AddTerm(*row, "Name", Place::Box({0.f, 0.5f}, {200.f, 48.f}, {256.f, 20.f}), r.term,
                                     {.size = 32.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});
    UiKit::AddText(*row, "Amount", Place::Box({0.f, 0.5f}, {200.f, 40.f}, {256.f, -26.f}),
                   "x" + std::to_string(r.amount), CAPTION_TEXT);
    item->SetItemImage(r.type, 0, GetFrom::ShopGold, popup);
    popup->m_items.push_back(item);
    y -= ROW_HEIGHT + 6.f;
  }
  Node* free = UiKit::AddNode(*items, "FreeCoin", Place::Box({0.5f, 1.f}, {ROW_WIDTH, ROW_HEIGHT}, {0.f, y}));
  UiKit::AddPanel(*free, "Back", Place::Stretch(4.f, 4.f, 4.f, 4.f), "panels/ShopUsing.svg", {.borderScale = 0.6f});
  Node* frame = UiKit::AddPanel(*free, "Frame", Place::Box({0.f, 0.5f}, {118.f, 118.f}, {80.f, 0.f}),
                                "panels/list_row.svg", {.borderScale = 0.45f})
                    ->GetNode();
  UiKit::AddPicture(*frame, "Icon", Place::Stretch(12.f, 12.f, 12.f, 12.f), "icons/gold_pile.svg");
  UiKit::AddText(*free, "Name", Place::Box({0.f, 0.5f}, {200.f, 48.f}, {256.f, 20.f}),
                 "x" + std::to_string(ShopRules::FREE_GOLD),
                 {.size = 32.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});
  popup->m_txtFreeGoldTime =
      UiKit::AddText(*free, "Time", Place::Box({0.f, 0.5f}, {200.f, 40.f}, {256.f, -26.f}), "", CAPTION_TEXT);
  // AddAreaButton makes a label in any case. This button has its own video picture and free text
  // instead, so the label is fetched only to be removed.
  Text* unused = nullptr;
  popup->m_btnFreeGold = AddAreaButton(*free, "Button", "panels/AreaGreen.svg", "", &unused);
  unused->GetNode()->Destroy();
  Node* button = popup->m_btnFreeGold->GetNode();
  // This picture and the free text below share the button; ShowFreeCoin shows one or the other,
  // depending on whether the daily claim is open.
  popup->m_imgFreeGoldAds =
      UiKit::AddPicture(*button, "Video", Place::Box({0.5f, 0.5f}, {64.f, 64.f}, {0.f, 3.f}), "icons/video.svg")
          ->GetNode();
  popup->m_txtFreeGold = UiKit::AddTerm(*button, "Free", Place::Stretch(14.f, 10.f, 14.f, 12.f), "Ui_Free",
                                        BUTTON_TEXT)->GetNode();
  popup->m_freeGoldAlarm =
      UiKit::AddPicture(*button, "Alarm", Place::Box({1.f, 1.f}, {36.f, 36.f}, {-8.f, -8.f}), "icons/dot.svg")
          ->GetNode();
  popup->m_btnFreeGold->AddListener([popup] { popup->OnClickFreeCoin(); });

  // Comes after the panels and m_onSelect are set, so that the first selection finds its panel and
  // colours the headers.
  popup->m_tabs->Select(0);
  popup->m_aniGold = GetGoldPopup::Embed(root);
}
