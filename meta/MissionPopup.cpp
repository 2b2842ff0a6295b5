/*
 * Builds and drives a popup with two tabs, a list of daily missions and a column of login bonus
 * days. Template assembles the view and wires the buttons; after that, showing the popup or
 * claiming in it re-reads GameData and redraws. A claim tap runs from a MissionItem to its
 * MissionPopup and on to DailyCheck, and the returned grant is played by the embedded GetGoldPopup
 * before the rows are read again. Rows hold an index and a popup pointer but no claim state, so a
 * list row can be rebound. SetMission or SetLogin must run first, because a tap without a popup
 * does nothing.
 */
#include "meta/MissionPopup.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/MissionData.h"
#include "engine/base/Localization.h"
#include "engine/base/LocalizationFormat.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "kit/PrefabPool.h"
#include "kit/Screens.h"
#include "kit/SpritePool.h"
#include "kit/TWPopupView.h"
#include "meta/DailyCheck.h"
#include "meta/GetGoldPopup.h"
#include "meta/LoginBonusData.h"

namespace {

using UiKit::Place;

constexpr Vector2 PANEL_SIZE{680.f, 1070.f};
// A 620 row in the 680 panel leaves 30 at each side, the inset the content area is stretched with.
constexpr float ROW_WIDTH = 620.f;
constexpr float DAY_ROW_HEIGHT = 100.f;
// The step is the row height plus a gap of 8; changing the height alone would close or widen that
// gap.
constexpr float DAY_ROW_STEP = 108.f;
constexpr Color TIMER_INK = Color::FromBytes(92, 78, 150);
constexpr Color COUNT_OUTLINE = Color::FromBytes(40, 30, 90, 220);

// Null is accepted so that callers can pass a part that was not built; such a part is simply
// skipped.
void SetShown(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

// A kind without a case of its own shows the coin, so a new reward kind needs a case here to get
// its own icon.
const Sprite& MissionIcon(int kind) {
  const SpritePool& pool = SpritePool::Instance();
  switch (kind) {
    case MissionData::REWARD_UNDO: return pool.ItemUndo;
    case MissionData::REWARD_HINT: return pool.ItemHint;
    case MissionData::REWARD_CUPADD: return pool.ItemCupAdd;
    default: return pool.ItemCoin;
  }
}

// "x{0}" with the amount.
std::string Times(int amount) { return "x" + std::to_string(amount); }

// A reward: its icon, and under it its count (or a skin's name, on two lines if it must), the
// count's lowest line `lift` above the slot's bottom so it stays off the card's rim.
MissionItem::Reward AddReward(Node& parent, const std::string& name, const Place& place, float iconSize,
                              float countSize, float countWidth = 96.f, float lift = 0.f) {
  MissionItem::Reward slot;
  slot.m_objReward = UiKit::AddNode(parent, name, place);
  slot.m_imgReward =
      UiKit::AddPicture(*slot.m_objReward, "Icon", Place::Box({0.5f, 1.f}, {iconSize, iconSize}, {0.f, -iconSize / 2.f}),
                        "icons/coin.svg");
  // Room for two lines, each the text size plus 4: size 26 gives a box of 60, size 20 one of 48.
  // The text sits at the bottom of the box, so a single line stays low and a second one pushes
  // upward.
  const float countHeight = 2.f * (countSize + 4.f);
  slot.m_txtCount = UiKit::AddText(
      *slot.m_objReward, "Count", Place::Box({0.5f, 0.f}, {countWidth, countHeight}, {0.f, lift + countHeight / 2.f}), "",
      {.size = countSize, .alignment = TextAlign::LowerCenter, .outline = 2.f, .outlineColor = COUNT_OUTLINE});
  return slot;
}

Button* AddPill(Node& parent, const std::string& name, const Place& place, const std::string& art,
                const std::string& term, float textSize) {
  return UiKit::AddPillButton(parent, name, place, art, term,
                              {.borderScale = 0.62f,
                               .label = Place::Stretch(12.f, 8.f, 12.f, 6.f),
                               .text = {.size = textSize, .shadow = UiKit::SHADOW_DROP}})
      .button;
}

// The dot starts hidden, so nothing is announced as claimable until SetAlarms or SetLogin has read
// the store.
Node* AddDot(Node& parent, Vector2 anchor, Vector2 offset) {
  Node* dot = UiKit::AddPicture(parent, "Alarm", Place::Box(anchor, {34.f, 34.f}, offset), "icons/dot.svg")->GetNode();
  dot->SetActive(false);
  return dot;
}

}  // namespace

// ---- rows ----

void MissionItem::BuildMissionRow(Node& row) {
  // The row is built without a mission: the index and the popup arrive with SetMission, which may
  // run again for another mission. Parts that differ between missions are therefore kept in
  // members, while the panel behind them is not.
  auto* item = row.AddComponent<MissionItem>();
  UiKit::AddPanel(row, "Back", Place::Stretch(0.f, 4.f, 0.f, 4.f), "panels/ShopBuy.svg", {.borderScale = 0.7f});
  item->m_rewards.push_back(AddReward(row, "Reward", Place::Box({0.f, 0.5f}, {96.f, 104.f}, {60.f, 0.f}), 62.f, 26.f));

  // Long translations take a second line before they shrink.
  item->m_txtInfo = UiKit::AddText(row, "Info", Place::Box({0.f, 1.f}, {300.f, 58.f}, {266.f, -36.f}), "",
                                   {.size = 28.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft,
                                    .wrap = true, .minSize = 18.f});
  Node* gauge = UiKit::AddPanel(row, "Gauge", Place::Box({0.f, 0.f}, {300.f, 34.f}, {266.f, 34.f}),
                                "panels/gauge_bg.svg", {.borderScale = 0.8f})
                    ->GetNode();
  // A horizontally filled image lets SetMission move the gauge with a fraction from 0 to 1 instead
  // of resizing the node.
  item->m_imgGauge = UiKit::AttachImage(*UiKit::AddNode(*gauge, "Fill", Place::Stretch(4.f, 4.f, 4.f, 4.f)),
                                        "panels/gauge_fill_green.svg", {.type = ImageType::Filled});
  item->m_imgGauge->m_fillMethod = FillMethod::Horizontal;
  item->m_txtGauge = UiKit::AddText(*gauge, "Count", Place::Stretch(), "", {.size = 22.f, .shadow = {0.f, -2.f}});

  // Both buttons and the check mark below are centred on the same spot, which works because
  // SetMission shows exactly one of the three.
  const Place action = Place::Box({1.f, 0.5f}, {150.f, 76.f}, {-88.f, 0.f});
  item->m_btnClaim = AddPill(row, "ClaimButton", action, "buttons/ButtonOn.svg", "Ui_Claim", 30.f);
  // The listener captures the item, not a mission number, so a tap acts on whatever m_missionIdx
  // holds at that moment.
  item->m_btnClaim->AddListener([item] { item->OnClickDaily(); });
  item->m_btnMove = AddPill(row, "GoButton", action, "buttons/ButtonBlue.svg", "Ui_Go", 30.f);
  item->m_btnMove->AddListener([item] { item->OnClickMove(); });
  item->m_imgCheck =
      UiKit::AddPicture(row, "Check", Place::Box({1.f, 0.5f}, {76.f, 76.f}, {-88.f, 0.f}), "icons/check.svg")
          ->GetNode();
}

MissionItem* MissionItem::BuildLoginRow(Node& parent, int day) {
  // Days are placed by hand from the parent's top edge: day 0 is centred 50 below it, day 1 at 158
  // and day 6 at 698, so a seventh row ends 748 down. The name counts from 1, the index from 0.
  Node* row = UiKit::AddNode(parent, "Day" + std::to_string(day + 1),
                             Place::Box({0.5f, 1.f}, {ROW_WIDTH, DAY_ROW_HEIGHT},
                                        {0.f, -DAY_ROW_HEIGHT / 2.f - DAY_ROW_STEP * static_cast<float>(day)}));
  auto* item = row->AddComponent<MissionItem>();
  item->m_imgBack = UiKit::AddPanel(*row, "Back", Place::Stretch(), "panels/ShopBuy.svg", {.borderScale = 0.7f});
  item->m_txtInfo = UiKit::AddText(*row, "Day", Place::Box({0.f, 0.5f}, {100.f, 60.f}, {68.f, 0.f}), "",
                                   {.size = 30.f, .color = UiKit::INK});
  // Slots are centred 70 apart from x 150. With five slots the last is at 430, and its wider count
  // of 110 spans 375 to 485, just short of the claim button, whose left edge is at 490. Widening
  // either one makes them overlap.
  for (int idx = 0; idx < LoginBonusData::SLOTS; ++idx)
    item->m_rewards.push_back(AddReward(*row, "Reward" + std::to_string(idx),
                                        Place::Box({0.f, 0.5f}, {84.f, 96.f}, {150.f + 70.f * static_cast<float>(idx), 0.f}),
                                        50.f, 20.f, idx == LoginBonusData::SLOTS - 1 ? 110.f : 96.f, 14.f));
  const Place action = Place::Box({1.f, 0.5f}, {120.f, 70.f}, {-70.f, 0.f});
  item->m_btnClaim = AddPill(*row, "ClaimButton", action, "panels/AreaGreen.svg", "Ui_Claim", 26.f);
  // The button's own image is kept as well, since SetLogin swaps its art between the claimable and
  // the gray look.
  item->m_imgClaim = item->m_btnClaim->GetNode()->GetComponent<Image>();
  item->m_btnClaim->AddListener([item] { item->OnClickLogin(); });
  // As a child of the claim button the dot disappears together with it.
  item->m_imgAlarm = AddDot(*item->m_btnClaim->GetNode(), {1.f, 1.f}, {2.f, 2.f});
  // The padlock hangs on the button's upper edge, above its label.
  item->m_imgLock =
      UiKit::AddPicture(*row, "Lock", Place::Box({1.f, 0.5f}, {28.f, 28.f}, {-70.f, 44.f}), "icons/lock.svg")->GetNode();
  item->m_imgCheck =
      UiKit::AddPicture(*row, "Check", Place::Box({1.f, 0.5f}, {66.f, 66.f}, {-70.f, 0.f}), "icons/check.svg")->GetNode();
  return item;
}

// Rebinds the row completely: icon, amount, text, gauge and buttons are all set again, so nothing
// of the mission shown before remains.
void MissionItem::SetMission(int missionIdx, MissionPopup* missionPopup) {
  m_missionIdx = missionIdx;
  m_missionPopup = missionPopup;
  const int target = MissionData::GetTarget(missionIdx);
  if (!m_rewards.empty()) {
    m_rewards[0].m_imgReward->m_sprite = MissionIcon(MissionData::GetRewardType(missionIdx));
    m_rewards[0].m_txtCount->SetText(Times(MissionData::GetRewards(missionIdx)));
  }
  // Missions count from 0 but their texts from 1, so mission 0 looks up the entry numbered 01.
  std::string info = Localization::Current().Get(FormatText("Mission_{0:00}", missionIdx + 1));
  // Replaces every "{0}", as a translation may name the target more than once. The loop ends
  // because the digits put in can't form a new placeholder.
  for (size_t at; (at = info.find("{0}")) != std::string::npos;) info.replace(at, 3, std::to_string(target));
  if (m_txtInfo) m_txtInfo->SetText(info);

  const GameData::DailyMissionData record = GameData::Instance().DailyMission();
  // IsMission is tested before the arrays are indexed; an index outside the missions reads as
  // count 0 and unclaimed.
  const int count = MissionData::IsMission(missionIdx) ? record.m_missionCounts[missionIdx] : 0;
  const bool claimed = MissionData::IsMission(missionIdx) && record.m_missionClaimed[missionIdx];
  // The count is capped for display: with a target of 5, a count of 7 reads "5/5" with a full
  // gauge, and 2 reads "2/5" at 0.4. The buttons below compare the uncapped count. A target of 0
  // leaves the gauge empty instead of dividing by it.
  const int shown = std::clamp(count, 0, target);
  if (m_imgGauge) m_imgGauge->m_fillAmount = target > 0 ? static_cast<float>(shown) / static_cast<float>(target) : 0.f;
  if (m_txtGauge) m_txtGauge->SetText(std::to_string(shown) + "/" + std::to_string(target));
  // The three conditions exclude each other and cover all cases: claimed shows the check,
  // unclaimed with the target met shows Claim, unclaimed and short of it shows Go.
  SetShown(m_btnClaim->GetNode(), !claimed && count >= target);
  SetShown(m_imgCheck, claimed);
  SetShown(m_btnMove->GetNode(), !claimed && count < target);
}

void MissionItem::SetLogin(int day, MissionPopup* missionPopup) {
  // In a day row this member carries the day, counted from 0, and OnClickLogin hands it on as
  // such.
  m_missionIdx = day;
  m_missionPopup = missionPopup;
  const SpritePool& pool = SpritePool::Instance();
  const GameData::UserData user = GameData::Instance().userData();
  for (int idx = 0; idx < static_cast<int>(m_rewards.size()); ++idx) {
    const Reward& slot = m_rewards[static_cast<size_t>(idx)];
    const int kind = LoginBonusData::GetRewardType(idx, day);
    // For a background skin this number is the skin's index, not a quantity. That is why it is
    // looked up among the owned backgrounds, used to pick the thumbnail and turned into a name
    // instead of "x{0}".
    const int amount = LoginBonusData::GetReward(idx, day);
    const bool owned = kind == LoginBonusData::REWARD_BGSKIN &&
                       std::find(user.m_OwnBGs.begin(), user.m_OwnBGs.end(), amount) != user.m_OwnBGs.end();
    // An empty slot and a background the player already owns are both hidden. Visibility is set on
    // every call, so a slot hidden earlier comes back when its reward applies again.
    SetShown(slot.m_objReward, kind != LoginBonusData::REWARD_NULL && !owned);
    switch (kind) {
      case LoginBonusData::REWARD_UNDO: slot.m_imgReward->m_sprite = pool.ItemUndo; break;
      case LoginBonusData::REWARD_HINT: slot.m_imgReward->m_sprite = pool.ItemHint; break;
      case LoginBonusData::REWARD_CUPADD: slot.m_imgReward->m_sprite = pool.ItemCupAdd; break;
      case LoginBonusData::REWARD_BGSKIN: slot.m_imgReward->m_sprite = pool.BgSkin(amount).bgThumbnail; break;
      default: slot.m_imgReward->m_sprite = pool.ItemCoin; break;
    }
    slot.m_txtCount->SetText(kind == LoginBonusData::REWARD_BGSKIN
                                 ? Localization::Current().Get(FormatText("Skin_Back_{0:00}", amount))
                                 : Times(amount));
  }

  const int today = DailyCheck::BonusDay();
  const bool taken = GameData::Instance().LoginClaim();
  // With today at 3 and the bonus not taken, day 4 is later, day 3 is claimable and day 2 is
  // neither, so it gets the check mark. Once the bonus is taken, day 3 joins day 2.
  const bool later = day > today;
  const bool claimable = day == today && !taken;
  m_imgBack->m_sprite = later ? pool.ShopBuy : claimable ? pool.AreaSky : pool.AreaGray;
  // A later day keeps its button on view, but gray, locked and not interactable; a day that is
  // past or taken loses it to the check mark.
  SetShown(m_btnClaim->GetNode(), later || claimable);
  m_btnClaim->SetInteractable(claimable);
  if (m_imgClaim) m_imgClaim->m_sprite = claimable ? pool.AreaGreen : pool.AreaGray;
  SetShown(m_imgAlarm, claimable);
  SetShown(m_imgLock, later);
  SetShown(m_imgCheck, !later && !claimable);
  if (m_txtInfo) m_txtInfo->SetText(Localization::Current().Format("Ui_Day", day + 1));
}

void MissionItem::OnClickDaily() {
  // The row may have been handed another mission since it was drawn: claim what it shows now.
  const int mission = m_missionIdx;
  // The popup pointer is null until SetMission has bound the row, and a tap before that is
  // ignored.
  if (!m_missionPopup) return;
  // The reward's node goes along as the point the claimed reward flies from; a login claim uses
  // its button instead.
  m_missionPopup->OnClaimDaily(mission, m_rewards.empty() ? nullptr : m_rewards[0].m_objReward);
}

void MissionItem::OnClickMove() {
  if (m_missionPopup) m_missionPopup->OnClickMove(m_missionIdx);
}

void MissionItem::OnClickLogin() {
  if (m_missionPopup) m_missionPopup->OnClaimLogin(m_missionIdx, m_btnClaim ? m_btnClaim->GetNode() : nullptr);
}

// ---- the popup ----

void MissionPopup::Template(Node& root) {
  root.SetName("MissionPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, PANEL_SIZE, "Ui_Mission", "");
  // The dialog is built with an empty body text, so the unused body is switched off.
  view.body->GetNode()->SetActive(false);
  auto* popup = root.AddComponent<MissionPopup>();
  popup->remainOnClose = true;
  popup->m_panel = view.panel;
  view.panel->SetAnchoredPosition({0.f, -42.f});  // below the gold strip
  view.close->AddListener([popup] { popup->Close(); });
  Node& panel = *view.panel;

  const UiKit::TextStyle tabText{.size = 30.f, .color = UiKit::INK};
  // The order of the two entries has to match DAILY_TAB and LOGIN_TAB, because dots, panels and
  // Select all address the tabs by position.
  popup->m_tabs = UiKit::AddTabRow(panel, "Tabs", Place::Box({0.5f, 1.f}, {600.f, 84.f}, {0.f, -168.f}),
                                   {{"DailyTab", "Ui_Daily_Mission"}, {"LoginTab", "Ui_Login_Bonus"}},
                                   "buttons/tab_on.svg", {300.f, 80.f}, tabText);
  UiKit::TabRow* tabs = popup->m_tabs;
  popup->m_dailyAlarm = AddDot(*tabs->m_tabs[0].button->GetNode(), {1.f, 1.f}, {-18.f, -10.f});
  popup->m_loginAlarm = AddDot(*tabs->m_tabs[1].button->GetNode(), {1.f, 1.f}, {-18.f, -10.f});

  const Place content = Place::Stretch(30.f, 30.f, 30.f, 216.f);
  const UiKit::TextStyle timer{.size = 28.f, .color = TIMER_INK};

  Node* daily = UiKit::AddNode(panel, "DailyPanel", content);
  auto* list = UiKit::AddNode(*daily, "List", Place::Stretch(0.f, 56.f, 0.f, 0.f))->AddComponent<ScrollList>();
  // The template builds a row's nodes and the bind callback fills them, so mission data belongs in
  // SetMission and not in the template.
  list->m_rowTemplate = MissionItem::BuildMissionRow;
  list->m_defaultRowHeight = ROW_HEIGHT;
  list->m_onBindRow = [popup](int index, Node& row) {
    if (auto* item = row.GetComponent<MissionItem>()) item->SetMission(popup->m_itemList[static_cast<size_t>(index)], popup);
  };
  // ScrollTo returns early until the list has started. This callback makes the first positioning,
  // and OnShow takes over for showings after that.
  list->m_onStarted = [popup] { popup->ScrollTo(false); };
  popup->m_listDaily = list;
  popup->m_txtMissionTimer = UiKit::AddText(*daily, "Timer", Place::Box({0.5f, 0.f}, {560.f, 44.f}, {0.f, 24.f}), "", timer);

  Node* login = UiKit::AddNode(panel, "LoginPanel", content);
  // Days are added in order, so a position in m_loginItems is also the day number; Refresh and
  // OnClaimLogin rely on that.
  for (int day = 0; day < LoginBonusData::DAYS; ++day) popup->m_loginItems.push_back(MissionItem::BuildLoginRow(*login, day));
  popup->m_txtLoginTimer = UiKit::AddText(*login, "Timer", Place::Box({0.5f, 0.f}, {560.f, 44.f}, {0.f, 24.f}), "", timer);

  tabs->m_tabs[0].panel = daily;
  tabs->m_tabs[1].panel = login;
  tabs->m_onSelect = [tabs](int index) {
    for (int i = 0; i < tabs->Count(); ++i)
      if (auto* header = tabs->m_tabs[static_cast<size_t>(i)].header->GetComponent<Image>())
        header->m_sprite = Sprite::Load(i == index ? "buttons/tab_on.svg" : "buttons/tab_off.svg");
  };
  // Selected after the panels and the callback are assigned, so the first selection already finds
  // both in place.
  tabs->Select(DAILY_TAB);

  popup->m_aniGold = GetGoldPopup::Embed(root);
  // Filled before SetItemCount, because the bind callback indexes m_itemList with the list's row
  // number.
  popup->m_itemList.clear();
  for (int i = 0; i < MissionData::MISSION_COUNT; ++i) popup->m_itemList.push_back(i);
  list->SetItemCount(static_cast<int>(popup->m_itemList.size()));
}

void MissionPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
  if (m_aniGold) m_aniGold->SetItemUI(0).CheckItemUI();
  // The rows are refreshed before the scroll and the choice of tab, so the popup doesn't move to
  // outdated rows.
  Refresh();
  if (m_listDaily && m_listDaily->IsStarted()) ScrollTo(false);
  GameData& data = GameData::Instance();
  // The tab is switched when exactly one side has something to claim. If both or neither do, the
  // player's last tab stays.
  const bool missions = data.hasMissionClaim();
  const bool taken = data.LoginClaim();
  if (missions && taken) ChangeTapDaily();
  else if (!missions && !taken) ChangeTapLogin();
  // A kept popup can be shown many times; stopping the old routine first keeps a single countdown
  // running.
  m_countdown.Stop();
  m_countdown = StartRoutine(CountDown());
}

// CountDown has no end of its own, so it must be stopped when the popup is removed.
void MissionPopup::OnRemove() { m_countdown.Stop(); }

void MissionPopup::Refresh() {
  if (m_listDaily) m_listDaily->Refresh();
  for (size_t day = 0; day < m_loginItems.size(); ++day) m_loginItems[day]->SetLogin(static_cast<int>(day), this);
  SetAlarms();
  SetTimers();
}

void MissionPopup::SetAlarms() {
  GameData& data = GameData::Instance();
  SetShown(m_dailyAlarm, data.hasMissionClaim());
  // The stored flag says the bonus was taken, so the dot shows its opposite.
  SetShown(m_loginAlarm, !data.LoginClaim());
}

void MissionPopup::SetTimers() {
  if (m_txtMissionTimer) m_txtMissionTimer->SetText(DailyCheck::Countdown("Ui_Refresh"));
  if (m_txtLoginTimer) m_txtLoginTimer->SetText(DailyCheck::Countdown("Ui_Next_Attendance"));
}

Routine MissionPopup::CountDown() {
  // The text is set before the first wait, so the timers are right at once and not a second later.
  // The loop touches just the two timers; it does not refresh rows or dots.
  while (true) {
    SetTimers();
    co_await WaitRealSeconds(1.f);
  }
}

void MissionPopup::OnClaimDaily(int mission, Node* from) {
  // The grant is empty when nothing was paid. Then nothing flies and the list stays where it is,
  // but rows and dots are still read again.
  const auto grant = DailyCheck::ClaimMission(mission);
  if (grant && m_aniGold) {
    // The flight is started before the list refresh, while the row `from` belongs to still shows
    // the claimed mission.
    if (grant->gold > 0) m_aniGold->GetGold(grant->gold, false, from);
    if (grant->undo + grant->hint + grant->cupAdd > 0)
      m_aniGold->GetItem(grant->undo, grant->hint, grant->cupAdd, false, from, from, from);
  }
  if (m_listDaily) m_listDaily->Refresh();
  SetAlarms();
  // With the claim stored, this moves on to the next claimable mission, or to the top when none is
  // left.
  if (grant) ScrollTo(true);
}

void MissionPopup::OnClaimLogin(int day, Node* from) {
  const auto grant = DailyCheck::ClaimLogin(day);
  if (grant && m_aniGold) {
    if (grant->gold > 0) m_aniGold->GetGold(grant->gold, false, from);
    if (grant->undo + grant->hint + grant->cupAdd > 0)
      m_aniGold->GetItem(grant->undo, grant->hint, grant->cupAdd, false, from, from, from);
  }
  // All days are redrawn, not just the claimed one, since a background gained here may also be
  // offered on another day and SetLogin hides owned ones.
  for (size_t d = 0; d < m_loginItems.size(); ++d) m_loginItems[d]->SetLogin(static_cast<int>(d), this);
  SetAlarms();
}

void MissionPopup::OnClickMove(int mission) {
  if (mission == MissionData::MISSION_CHALLENGE) Screens::Current().OpenChallengeTab(0, nullptr);
  // The shop is opened beside this popup, under the same parent. Missions other than these two
  // simply close the popup.
  if (mission == MissionData::MISSION_ADS) PrefabPool::Instance().Open(PopupId::Shop, GetNode()->Parent());
  Close();
}

void MissionPopup::ScrollTo(bool smooth) {
  if (!m_listDaily || !m_listDaily->IsStarted()) return;
  const GameData::DailyMissionData record = GameData::Instance().DailyMission();
  // Row 0 is the fallback when no mission is claimable.
  int target = 0;
  // The first match wins: with missions 2 and 5 claimable it scrolls to 2, and after 2 is claimed
  // to 5. The test mirrors the one by which SetMission shows the Claim button, so the two should
  // change together.
  for (size_t i = 0; i < m_itemList.size(); ++i) {
    const int m = m_itemList[i];
    if (record.m_missionCounts[m] >= MissionData::GetTarget(m) && !record.m_missionClaimed[m]) {
      target = static_cast<int>(i);
      break;
    }
  }
  m_listDaily->ScrollTo(target, 0.5f, smooth ? 0.5f : 0.f);
}

void MissionPopup::ChangeTapDaily() {
  if (m_tabs) m_tabs->Select(DAILY_TAB);
}

void MissionPopup::ChangeTapLogin() {
  if (m_tabs) m_tabs->Select(LOGIN_TAB);
}
