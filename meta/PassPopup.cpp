/*
 * Holds both the claim rules and the view of a reward ladder: levels open as the player's highest
 * stage rises, and each level pays once on each of three tracks. PassClaims decides what is open
 * and pays through Ledger, while the claimed levels live in GameData as one list per track. A
 * tapped cell goes through PassItem::OnClaim to PassClaims::Claim, then the row is redrawn from
 * the store and PassPopup::Present plays the receipt. The popup's m_maxLevel is shared with the
 * rows for their marker, so Refresh updates it before redrawing them.
 */
#include "meta/PassPopup.h"

#include <algorithm>
#include <string>

#include "data/Define.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "engine/base/Localization.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "kit/SpritePool.h"
#include "kit/TWPopupView.h"
#include "kit/UiKit.h"
#include "meta/GetGoldPopup.h"
#include "meta/PassReward.h"

// ---- the rules ----

namespace {

// Levels are counted in steps of stages, so the highest level is the last stage of the ladder
// divided by the step.
constexpr int LAST_LEVEL = Define::PASS_LEVEL_MAX / Define::PASS_LEVEL_STEP;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A track that is neither normal nor low ends up at the high list, so callers have to check
// ValidTrack before they get here.
std::vector<int>& ClaimList(GameData& data, int track) {
  return track == PassReward::REWARD_NORMAL ? data.PassClaimNormal()
         : track == PassReward::REWARD_LOW  ? data.PassClaimLow()
                                            : data.PassClaimHigh();
}

// Must map tracks exactly as ClaimList does; otherwise a claim would be read from one list and
// stored in another.
void StoreClaimList(GameData& data, int track, const std::vector<int>& list) {
  if (track == PassReward::REWARD_NORMAL)
    data.PassClaimNormal(list);
  else if (track == PassReward::REWARD_LOW)
    data.PassClaimLow(list);
  else
    data.PassClaimHigh(list);
}

bool ValidTrack(int track) { return track >= 0 && track < PassReward::TRACK_COUNT; }

// Adds one level track's reward to the grant (skins owned, not selected) and counts the claim.
void Take(int level, int track, Grant& grant, PassGrant& shown) {
  // Counts level and track pairs, not items: two levels taken on all three tracks give 6, whatever
  // they hold. PassItem and PassPopup use a count of 0 to tell that nothing was claimed.
  ++shown.claims;
  auto get = [&](int kind) { return PassReward::GetRewards(level, track, kind); };
  // Amounts are added, not assigned, because ClaimAll runs many pairs through the same grant.
  grant.gold += get(PassReward::REWARD_COIN);
  grant.undo += get(PassReward::REWARD_UNDO);
  grant.hint += get(PassReward::REWARD_HINT);
  grant.cupAdd += get(PassReward::REWARD_CUPADD);
  // For skin kinds the table returns an index, and a negative value means none. Index 0 is a real
  // skin, hence the test for 0 or more.
  if (const int cup = get(PassReward::REWARD_CUPSKIN); cup >= 0) grant.skins.push_back({SkinKind::Cup, cup, false});
  if (const int plug = get(PassReward::REWARD_PLUGSKIN); plug >= 0) grant.skins.push_back({SkinKind::Plug, plug, false});
  if (const int bg = get(PassReward::REWARD_BGSKIN); bg >= 0) grant.skins.push_back({SkinKind::Background, bg, false});
}

// Marks one level track claimed: its list is stored as a copy with the level appended.
void Mark(GameData& data, int level, int track) {
  std::vector<int> list = ClaimList(data, track);
  // The list keeps the order of claiming and is not sorted: claiming level 5 and then 2 stores 5,
  // 2. Contains searches it from end to end, so the order doesn't matter.
  list.push_back(level);
  StoreClaimList(data, track, list);
}

// The receipt as the popup shows it.
void Show(const Receipt& paid, PassGrant& shown) {
  // The amounts come from the receipt and not from the grant that was asked for, so the popup
  // presents what Ledger reports. The claim count set by Take is left alone.
  shown.gold = paid.gold;
  shown.undo = paid.undo;
  shown.hint = paid.hint;
  shown.cupAdd = paid.cupAdd;
  // The receipt has one mixed list of skins; they are sorted by kind into the three lists of the
  // grant.
  for (const SkinGrant& skin : paid.owned)
    (skin.kind == SkinKind::Cup ? shown.cupSkins : skin.kind == SkinKind::Plug ? shown.plugSkins : shown.bgSkins)
        .push_back(skin.index);
}

}  // namespace

// The comparison is strict, so the highest stage must lie beyond the level's own stage. If the
// step were 10, level 3 would open at a highest stage of 31, not 30. Levels below 1 or past the
// last are never reached, which also ends the loop in ClaimAll.
bool PassClaims::Reached(int level) {
  return level >= 1 && level <= LAST_LEVEL && level * Define::PASS_LEVEL_STEP < GameData::Instance().MaxStage();
}

bool PassClaims::Claimed(int level, int track) {
  // The track is checked first, so an unknown one counts as unclaimed instead of being looked up
  // in the high list.
  return ValidTrack(track) && Contains(ClaimList(GameData::Instance(), track), level);
}

PassGrant PassClaims::Claim(int level, int track) {
  PassGrant shown;
  // Refuses an unknown track, a level not yet reached and a repeated claim. The result then has 0
  // claims, which callers take as nothing to present.
  if (!ValidTrack(track) || !Reached(level) || Claimed(level, track)) return shown;
  GameData& data = GameData::Instance();
  Grant grant;
  Take(level, track, grant, shown);
  // An item-only reward logs nothing.
  if (grant.gold > 0) grant.placement = PLACEMENTS[static_cast<size_t>(track)];
  // The mark is handed to Ledger::Pay as a callback, so storing the claim is part of the payment
  // and not a separate step that a later change could drop or reorder.
  Show(Ledger::Pay(grant, [&] { Mark(data, level, track); }), shown);
  return shown;
}

PassGrant PassClaims::ClaimAll() {
  PassGrant shown;
  GameData& data = GameData::Instance();
  // The open pairs are collected before anything is paid. The same list then feeds both the grant
  // and the marks, so the two can't differ.
  std::vector<std::pair<int, int>> open;  // (level, track)
  // Reached holds for an unbroken run of levels from 1, so the first level that fails ends the
  // search.
  for (int level = 1; Reached(level); ++level)
    for (int track = 0; track < PassReward::TRACK_COUNT; ++track)
      if (!Claimed(level, track)) open.emplace_back(level, track);
  if (open.empty()) return shown;
  Grant grant;
  // Everything goes into one grant and is paid once. With levels 1 and 2 open on all tracks, six
  // rewards are added up and six marks are made within a single payment.
  for (const auto& [level, track] : open) Take(level, track, grant, shown);
  grant.placement = CLAIM_ALL_PLACEMENT;
  grant.log = GameData::LogType::ModOnly;
  Show(Ledger::Pay(grant,
                   [&] {
                     for (const auto& [level, track] : open) Mark(data, level, track);
                   }),
       shown);
  return shown;
}

// Returns the highest reached level of the scrolling list. The previous value is kept only when no
// level is reached, so a fresh popup that starts from 0 stays at 0. The fixed last row lies
// outside this range.
int PassClaims::MaxLevel(int previous) {
  int best = previous;
  for (int level = 1; level <= PassPopup::LIST_LEVELS; ++level)
    if (Reached(level)) best = level;
  return best;
}

int PassClaims::ScrollTarget(int maxLevel) {
  // The fallback when every reached level is fully claimed: the highest reached level, held within
  // the list.
  int level = std::min(PassPopup::LIST_LEVELS, maxLevel);
  // The lowest level with any track still open wins. With 7 levels reached and 1 to 3 fully
  // claimed, level 4 is chosen and position 3 returned; with all 7 claimed the result is position
  // 6. If nothing is reached, 0 minus 1 is clamped to position 0.
  for (int i = 1; i <= PassPopup::LIST_LEVELS && Reached(i); ++i) {
    if (!Claimed(i, 0) || !Claimed(i, 1) || !Claimed(i, 2)) {
      level = i;
      break;
    }
  }
  // Position 0 holds level 1; the list's last position is level 19.
  return std::clamp(level - 1, 0, PassPopup::LIST_LEVELS - 1);
}

// ---- a row ----

namespace {

using UiKit::Place;

constexpr float ROW_WIDTH = 620.f;
constexpr float BADGE_X = 62.f;
// Cell centres are 148 apart and cells 132 wide, which leaves a gap of 16. The last cell ends at
// 584 within the 620 row. The track names in the header use the same centres, so both move
// together.
constexpr std::array<float, 3> CELL_X = {222.f, 370.f, 518.f};
constexpr Vector2 CELL_SIZE{132.f, 112.f};
constexpr Vector2 LAST_CELL_SIZE{132.f, 140.f};
constexpr float LAST_ROW_HEIGHT = 164.f;
constexpr Color AMOUNT_OUTLINE = Color::FromBytes(40, 30, 90, 210);
// Both arrays are indexed by track, in the same order as the cells and the colours.
constexpr std::array<const char*, 3> TRACK_NAMES = {"Normal", "Low", "High"};
constexpr std::array<const char*, 3> TRACK_TERMS = {"Ui_Pass_Normal", "Ui_Pass_Low", "Ui_Pass_High"};

const Sprite& ReachedArea(int track) {
  const SpritePool& pool = SpritePool::Instance();
  return track == 0 ? pool.AreaPurple : track == 1 ? pool.AreaSky : pool.AreaOrange;
}

// Builds one track's cell with all its marks present; which of them show is settled later by
// CheckClaimButton. The order of the children matters, as later ones are drawn over earlier ones.
PassItem::Reward BuildCell(Node& row, int track, PassItem& item, bool last) {
  PassItem::Reward cell;
  Node* n = UiKit::AddNode(row, TRACK_NAMES[static_cast<size_t>(track)],
                           Place::Box({0.f, 0.5f}, last ? LAST_CELL_SIZE : CELL_SIZE,
                                      {CELL_X[static_cast<size_t>(track)], 0.f}));
  cell.m_imgButton = UiKit::AttachImage(*n, "panels/AreaGray.svg",
                                        {.type = ImageType::Sliced, .borderScale = 0.7f, .takesTaps = true});
  cell.m_btnReward = n->AddComponent<Button>();
  // The item is captured by reference, so it must live as long as the button; both belong to the
  // same row. The level is not captured but read from the item at the tap.
  cell.m_btnReward->AddListener([&item, track] {
    if (track == 0) item.OnClaimNormal();
    else if (track == 1) item.OnClaimLow();
    else item.OnClaimHigh();
  });
  // The last row's cells are taller, 140 against 112, so their icon can sit higher above the
  // amount.
  const float iconY = last ? 22.f : 12.f;
  cell.m_imgReward =
      UiKit::AddPicture(*n, "Icon", Place::Box({0.5f, 0.5f}, {60.f, 60.f}, {0.f, iconY}), "icons/coin.svg");
  cell.m_txtReward = UiKit::AddText(*n, "Amount", Place::Box({0.5f, 0.f}, {124.f, 40.f}, {0.f, 22.f}), "",
                                    {.size = 30.f, .outline = 2.5f, .outlineColor = AMOUNT_OUTLINE});
  cell.m_objLock = UiKit::AddPicture(*n, "Lock", Place::Box({1.f, 1.f}, {40.f, 40.f}, {-16.f, -16.f}),
                                     "icons/lock.svg")->GetNode();
  // The claimed mark veils the cell and ticks it.
  Node* claimed = UiKit::AddNode(*n, "Claimed", Place::Stretch(6.f, 8.f, 6.f, 10.f));
  UiKit::AttachImage(*claimed, "panels/dark.svg", {.type = ImageType::Sliced, .borderScale = 0.45f,
                                                   .color = Color(1.f, 1.f, 1.f, 0.55f)});
  UiKit::AddPicture(*claimed, "Check", Place::Box({0.5f, 0.5f}, {64.f, 64.f}, {0.f, 4.f}), "icons/check.svg");
  cell.m_objClaimed = claimed;
  cell.m_objAlarm = UiKit::AddPicture(*n, "Alarm", Place::Box({1.f, 1.f}, {34.f, 34.f}, {-10.f, -10.f}),
                                      "icons/dot.svg")->GetNode();
  return cell;
}

// The level-20 skins beside the amounts: cup 2 on the low track, plug 3 and background 3 on the high.
void AddSkinThumbnails(const PassItem& item) {
  const SpritePool& pool = SpritePool::Instance();
  auto thumb = [](Node& cellNode, const char* name, const Sprite& sprite, Vector2 at, float size) {
    Node* n = UiKit::AddNode(cellNode, name, Place::Box({0.5f, 0.5f}, {size, size}, at));
    auto* image = n->AddComponent<Image>(sprite);
    image->m_preserveAspect = true;
    image->m_raycastTarget = false;
    // Behind the veil and the dot: placed before them.
    n->SetSiblingIndex(2);
  };
  // The skins are read from the reward table, so a changed table changes the pictures; a negative
  // index leaves its thumbnail out.
  const int cup = PassReward::GetRewards(LAST_LEVEL, PassReward::REWARD_LOW, PassReward::REWARD_CUPSKIN);
  const int plug = PassReward::GetRewards(LAST_LEVEL, PassReward::REWARD_HIGH, PassReward::REWARD_PLUGSKIN);
  const int bg = PassReward::GetRewards(LAST_LEVEL, PassReward::REWARD_HIGH, PassReward::REWARD_BGSKIN);
  if (Node* low = item.m_rewards[1].m_btnReward->GetNode(); low && cup >= 0)
    thumb(*low, "CupSkin", pool.CupSkin(cup).cupThumbnail, {32.f, 16.f}, 56.f);
  if (Node* high = item.m_rewards[2].m_btnReward->GetNode()) {
    if (plug >= 0) thumb(*high, "PlugSkin", pool.PlugSkin(plug).Thumbnail, {30.f, 34.f}, 40.f);
    if (bg >= 0) thumb(*high, "BgSkin", pool.BgSkin(bg).bgThumbnail, {30.f, -4.f}, 40.f);
  }
  // Makes room for the thumbnails on the low and high tracks. An icon of 60 centred at -28 ends at
  // 2, and the cup thumbnail of 56 centred at 32 begins at 4. The normal track has no thumbnail
  // and keeps its centred icon.
  for (size_t t = 1; t < 3; ++t)
    if (Node* icon = item.m_rewards[t].m_imgReward->GetNode()) icon->SetAnchoredPosition({-28.f, 22.f});
}

}  // namespace

PassItem* PassItem::Build(Node& row, bool last) {
  auto* item = row.AddComponent<PassItem>();
  UiKit::AddPanel(row, "Back", Place::Stretch(4.f, 4.f, 4.f, 4.f),
                  last ? "panels/ShopUsing.svg" : "panels/list_row.svg", {.borderScale = 0.6f});
  // Each bar covers half the row from its middle to one edge, so the bars of neighbouring rows
  // line up as one track. In the last row half is 82, which puts the bar centres 41 above and
  // below the middle.
  const float half = (last ? LAST_ROW_HEIGHT : PassPopup::ROW_HEIGHT) / 2.f;
  item->m_imgTopBar = UiKit::AttachImage(
      *UiKit::AddNode(row, "TopBar", Place::Box({0.f, 0.5f}, {14.f, half}, {BADGE_X, half / 2.f})),
      "panels/pass_bar.svg");
  item->m_imgBotBar = UiKit::AttachImage(
      *UiKit::AddNode(row, "BotBar", Place::Box({0.f, 0.5f}, {14.f, half}, {BADGE_X, -half / 2.f})),
      "panels/pass_bar.svg");
  // Added after the bars, so the badge covers the point where they meet.
  Node* badge = UiKit::AddNode(row, "Badge", Place::Box({0.f, 0.5f}, {92.f, 92.f}, {BADGE_X, 0.f}));
  item->m_imgLevel = UiKit::AttachImage(*badge, "panels/pass_badge.svg");
  item->m_txtLevel = UiKit::AddText(*badge, "Level", Place::Stretch(10.f, 14.f, 10.f, 12.f), "",
                                    {.size = 34.f, .outline = 2.5f, .outlineColor = AMOUNT_OUTLINE});
  // Centred at 124 and 40 wide, the arrow fits between the badge, which ends at 108, and the first
  // cell, which starts at 156.
  item->m_objBar = UiKit::AddPicture(row, "Marker", Place::Box({0.f, 0.5f}, {40.f, 40.f}, {BADGE_X + 62.f, 0.f}),
                                     "icons/arrow_left.svg")->GetNode();
  for (int t = 0; t < 3; ++t) item->m_rewards[static_cast<size_t>(t)] = BuildCell(row, t, *item, last);
  if (last) AddSkinThumbnails(*item);
  return item;
}

// Uses the stage kept in m_curLevel, with the same strict comparison as PassClaims::Reached. The
// two have to agree, or a cell would offer a claim that is refused.
bool PassItem::Reached() const { return m_curLevel >= 0 && m_curLevel < GameData::Instance().MaxStage(); }

void PassItem::SetObject(int index, PassPopup* passPopup) {
  m_passPopup = passPopup;
  // m_curIndex is the level and m_curLevel its stage. If the step were 10, index 3 would show 30
  // on the badge, while claims are made for level 3.
  m_curIndex = index;
  m_curLevel = index * Define::PASS_LEVEL_STEP;
  if (m_txtLevel) m_txtLevel->SetText(std::to_string(m_curLevel));
  if (index == LAST_LEVEL) SetLastObject();
  const SpritePool& pool = SpritePool::Instance();
  // Indexed by reward kind, so the order here must follow the kinds from REWARD_COIN to
  // REWARD_CUPADD.
  const std::array<const Sprite*, 4> icons = {&pool.ItemCoin, &pool.ItemUndo, &pool.ItemHint, &pool.ItemCupAdd};
  for (int t = 0; t < 3; ++t) {
    Reward& cell = m_rewards[static_cast<size_t>(t)];
    for (int kind = PassReward::REWARD_COIN; kind <= PassReward::REWARD_CUPADD; ++kind) {
      const int amount = PassReward::GetRewards(index, t, kind);
      // Kinds with no amount are skipped. A cell has room for one icon and amount, so if several
      // kinds had one, the last would show. Skins are not covered here; the last row shows them as
      // thumbnails.
      if (amount <= 0) continue;
      if (cell.m_imgReward) cell.m_imgReward->m_sprite = *icons[static_cast<size_t>(kind)];
      if (cell.m_txtReward) cell.m_txtReward->SetText(FormatText("x{0}", amount));
    }
  }
  CheckClaimButton();
}

void PassItem::SetLastObject() {
  if (m_imgTopBar) m_imgTopBar->GetNode()->SetActive(true);
  CheckBars();
}

void PassItem::CheckClaimButton() {
  // A cell has three looks: not reached is gray and locked, reached and unclaimed is coloured with
  // a dot and can be tapped, claimed is veiled with its button off. All are read from the store,
  // so this can be called again at any time.
  const bool reached = Reached();
  for (int t = 0; t < 3; ++t) {
    Reward& cell = m_rewards[static_cast<size_t>(t)];
    const bool claimed = PassClaims::Claimed(m_curIndex, t);
    if (cell.m_btnReward) {
      cell.m_btnReward->SetEnabled(!claimed);
      cell.m_btnReward->SetInteractable(!claimed && reached);
    }
    // The colour follows the level alone, so a claimed cell keeps its track colour under the veil.
    if (cell.m_imgButton) cell.m_imgButton->m_sprite = reached ? ReachedArea(t) : SpritePool::Instance().AreaGray;
    if (cell.m_objAlarm) cell.m_objAlarm->SetActive(reached && !claimed);
    if (cell.m_objLock) cell.m_objLock->SetActive(!reached);
    if (cell.m_objClaimed) cell.m_objClaimed->SetActive(claimed);
  }
  CheckBars();
}

void PassItem::CheckBars() {
  const Color color = Reached() ? m_activeColor : m_inactiveColor;
  if (m_imgTopBar) {
    // The first level has nothing above it, so its upper bar is hidden; the lower bar is hidden in
    // the same way at the end of the ladder.
    m_imgTopBar->GetNode()->SetActive(m_curLevel > Define::PASS_LEVEL_STEP);
    m_imgTopBar->SetColor(color);
  }
  if (m_imgBotBar) {
    m_imgBotBar->GetNode()->SetActive(m_curLevel < Define::PASS_LEVEL_MAX);
    m_imgBotBar->SetColor(color);
  }
  if (m_imgLevel) m_imgLevel->SetColor(color);
  // Marks the row of the highest reached level. It compares with the popup's m_maxLevel, so a row
  // drawn before Refresh updates that value has to be drawn again.
  if (m_objBar) m_objBar->SetActive(m_passPopup && m_passPopup->m_maxLevel == m_curIndex);
}

void PassItem::OnClaim(int track) {
  const PassGrant grant = PassClaims::Claim(m_curIndex, track);
  // The row is redrawn even when the claim was refused, so it matches the store in either case.
  CheckClaimButton();
  if (grant.claims == 0 || !m_passPopup) return;
  m_passPopup->Present(grant, m_rewards[static_cast<size_t>(track)].m_btnReward->GetNode());
  // Moves the list to the next level with something open, after the claim has been stored.
  m_passPopup->ScrollTo(true);
}

// ---- the popup ----

void PassPopup::Present(const PassGrant& grant, Node* from) {
  if (!m_aniGold) return;
  // Gold and items are played separately, and a part with nothing in it is not started. Skins have
  // no flight here.
  if (grant.gold > 0) m_aniGold->GetGold(grant.gold, false, from);
  if (grant.undo > 0 || grant.hint > 0 || grant.cupAdd > 0)
    m_aniGold->GetItem(grant.undo, grant.hint, grant.cupAdd, false, from, from, from);
}

PassItem* PassPopup::Row(int level) const {
  // The last level has its own fixed row outside the list. For the others, level 1 is list
  // position 0.
  if (level == LAST_LEVEL) return m_passLast;
  if (!m_customPassList || level < 1 || level > LIST_LEVELS) return nullptr;
  // The list may have no row at this position, so the result can be null and callers must test it.
  Node* row = m_customPassList->RowAt(level - 1);
  return row ? row->GetComponent<PassItem>() : nullptr;
}

void PassPopup::CheckAllRows() {
  for (int level = 1; level <= LAST_LEVEL; ++level)
    if (PassItem* item = Row(level)) item->CheckClaimButton();
}

void PassPopup::OnClickClaimAll() {
  // The rewards are paid before the redraw, so the rows show their claimed look while the rewards
  // fly from the button.
  const PassGrant grant = PassClaims::ClaimAll();
  CheckAllRows();
  // Everything reached has just been claimed, so the button goes off without asking the store;
  // Refresh asks again at the next showing.
  if (m_btnClaimAll) m_btnClaimAll->SetInteractable(false);
  if (grant.claims > 0) Present(grant, m_btnClaimAll ? m_btnClaimAll->GetNode() : nullptr);
  ScrollTo(true);
}

void PassPopup::ScrollTo(bool smooth) {
  if (!m_customPassList) return;
  // The highest reached level is passed as the place to rest when nothing is left to claim.
  m_customPassList->ScrollTo(PassClaims::ScrollTarget(m_maxLevel), 0.5f, smooth ? SCROLL_SECONDS : 0.f);
}

void PassPopup::UpdateList(int listIndex, Node& row) {
  // The row is built and filled in the same call, so the node handed in must be an empty one: a
  // second call on it would add all the parts again.
  PassItem* item = PassItem::Build(row, false);
  // The access is checked and throws past the end, so m_itemList must be filled before a row is
  // requested.
  item->SetObject(m_itemList.at(static_cast<size_t>(listIndex)), this);
}

void PassPopup::OnStart() {
  m_itemList.clear();
  for (int level = 1; level <= LIST_LEVELS; ++level) m_itemList.push_back(level);
  if (m_passLast) m_passLast->SetObject(LAST_LEVEL, this);
  // Set once the level list and the last row are ready; until then OnShow and the list's start
  // callback leave out their Refresh.
  m_started = true;
  Refresh();
}

void PassPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
  // The first showing can come before OnStart, which then does the refresh itself.
  if (m_started) Refresh();
}

void PassPopup::Refresh() {
  if (m_aniGold) m_aniGold->SetItemUI(0).CheckItemUI();
  // Updated first, because the marker, the scroll target and the rows' arrows below all depend on
  // it.
  m_maxLevel = PassClaims::MaxLevel(m_maxLevel);
  if (m_objBar) m_objBar->SetActive(m_maxLevel == 0);
  if (m_txtUnlock) m_txtUnlock->SetText(Localization::Current().Format("Ui_Pass_Unlock", Define::PASS_LEVEL_STEP));
  if (m_btnClaimAll) m_btnClaimAll->SetInteractable(GameData::Instance().hasPassClaim());
  ScrollTo(false);
  // Rows that already exist are not rebuilt on a new showing, so their claim state is read again
  // here.
  CheckAllRows();
}

void PassPopup::Template(Node& root) {
  root.SetName("PassPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, {680.f, 1090.f}, "Ui_Pass_Title", "");
  auto* popup = root.AddComponent<PassPopup>();
  popup->m_panel = view.panel;
  view.body->GetNode()->SetActive(false);
  view.close->AddListener([popup] { popup->Close(); });
  view.panel->SetAnchoredPosition({0.f, -46.f});
  Node& panel = *view.panel;

  // The track names over the three columns.
  Node* tracks = UiKit::AddNode(panel, "Tracks", Place::Box({0.5f, 1.f}, {ROW_WIDTH, 52.f}, {0.f, -146.f}));
  // The name tags stand in a node as wide as the rows and use CELL_X, which keeps each tag over
  // its column.
  for (size_t t = 0; t < 3; ++t) {
    const Color ribbons[3] = {Color::FromBytes(150, 92, 220), Color::FromBytes(62, 168, 230),
                              Color::FromBytes(246, 146, 40)};
    Node* tag = UiKit::AddPanel(*tracks, TRACK_NAMES[t], Place::Box({0.f, 0.5f}, {136.f, 48.f}, {CELL_X[t], 0.f}),
                                "panels/gold_strip.svg", {.borderScale = 0.6f, .color = ribbons[t]})
                    ->GetNode();
    UiKit::AddTerm(*tag, "Label", Place::Stretch(12.f, 4.f, 12.f, 4.f), TRACK_TERMS[t],
                   {.size = 28.f, .shadow = {0.f, -2.f}});
  }
  UiKit::AddTerm(*tracks, "Stage", Place::Box({0.f, 0.5f}, {120.f, 48.f}, {BADGE_X, 0.f}), "Ui_Stage_Short",
                 {.size = 26.f, .color = UiKit::INK});

  // Levels 1 … 19, then the fixed level-20 row.
  popup->m_customPassList = UiKit::AddScrollView(
      panel, "List", Place::Stretch(30.f, 356.f, 30.f, 178.f), LIST_LEVELS, ROW_HEIGHT,
      [popup](int index, Node& row) {
        row.SetName("Row" + std::to_string(index + 1));
        popup->UpdateList(index, row);
      });
  // Scrolls and redraws again once the list itself has started, in case the popup's own start came
  // earlier.
  popup->m_customPassList->m_onStarted = [popup] {
    if (popup->m_started) popup->Refresh();
  };
  Node* last =
      UiKit::AddNode(panel, "LastRow", Place::Box({0.5f, 0.f}, {ROW_WIDTH, LAST_ROW_HEIGHT}, {0.f, 270.f}));
  // Built here but given its level in OnStart, so its badge has no number until then.
  popup->m_passLast = PassItem::Build(*last, true);

  // Shown while no level is reached: where the first one opens.
  Node* marker = UiKit::AddNode(panel, "Marker", Place::Box({0.5f, 0.f}, {ROW_WIDTH, 44.f}, {0.f, 180.f}));
  UiKit::AddPicture(*marker, "Flag", Place::Box({0.f, 0.5f}, {40.f, 40.f}, {24.f, 0.f}), "icons/pass.svg");
  popup->m_txtUnlock = UiKit::AddText(*marker, "Text", Place::Stretch(54.f, 0.f, 0.f, 0.f), "",
                                      {.size = 26.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});
  popup->m_objBar = marker;

  popup->m_btnClaimAll = TWPopupView::AddButton(panel, "ClaimAll", "buttons/ButtonActive.svg", {0.f, 95.f},
                                                "Ui_Claim_All", {300.f, 100.f});
  popup->m_btnClaimAll->AddListener([popup] { popup->OnClickClaimAll(); });

  popup->m_aniGold = GetGoldPopup::Embed(root);
}
