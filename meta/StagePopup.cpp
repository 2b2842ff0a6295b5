/*
 * Shows stage blocks and a challenge calendar on two tabs, and turns taps into a started game or a
 * paid bonus. StagePopup::Template builds the fixed nodes, while the list gets its rows from
 * StageItem::Template and fills them through SetObject, which hands a level to each stage button.
 * Taps go the other way, from button to row to popup, and the popup checks them against GameData
 * before acting. Progress and claims live in GameData, so after a claim the rows, alarm dots and
 * scroll position are worked out from it again.
 */
#include "meta/StagePopup.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "data/MissionData.h"
#include "data/StageBonusData.h"
#include "engine/base/Localization.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "kit/SpritePool.h"
#include "kit/TWPopupView.h"
#include "kit/UiKit.h"
#include "meta/CalendarController.h"
#include "meta/GetGoldPopup.h"

namespace {

using UiKit::Place;

constexpr int COLUMNS = 5;
// The step is 10 units larger than the button both ways, which is the gap between neighbours.
constexpr Vector2 STAGE_BUTTON_SIZE{108.f, 82.f};
constexpr Vector2 STAGE_BUTTON_STEP{118.f, 92.f};
constexpr Color LOCKED_TEXT = Color::FromBytes(120, 124, 140);

// Accepts a null node, and calls SetActive only on a real change of the node's own flag.
void SetShown(Node* node, bool shown) {
  if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

// The list position of block `block` (position 0 holds block 1).
int PositionOf(int block) { return std::max(block - 1, 0); }

}  // namespace

// ---- one stage button ----

void StageItemButton::SetButton(int level, StageItem* row) {
  m_curLevel = level;
  m_stageItem = row;
  GameData& data = GameData::Instance();
  const int score = data.GetStageScore(level);
  // Stage 1 has no stage before it and is open from the start. Any other needs at least one star
  // on the previous stage: stage 8 opens once stage 7 has a score of 1.
  const bool unlocked = level == 1 || data.GetStageScore(level - 1) > 0;
  m_txtLevel->SetText(std::to_string(level));
  m_txtLevel->m_color = unlocked ? Color::White() : LOCKED_TEXT;
  SpritePool& pool = SpritePool::Instance();
  // The lock is tested first, so a locked stage is gray whatever its score. An open one is sky
  // with three stars and yellow with none to two.
  m_imgButton->m_sprite = !unlocked ? pool.AreaGray : (score == 3 ? pool.AreaSky : pool.AreaYellow);
  // A stage with three stars has nothing left to win here.
  m_btnStage->SetInteractable(unlocked && score < 3);
  // A score of 2 shows the first two stars and hides the third. Each node is set either way, so
  // the button can be given another level without keeping old marks.
  SetShown(m_imgScore1, score > 0);
  SetShown(m_imgScore2, score > 1);
  SetShown(m_imgScore3, score > 2);
  SetShown(m_imgLock, !unlocked);
}

void StageItemButton::OnClickStage() {
  // A button without a row or a level drops the tap. The popup tests the unlock rule again, so
  // nothing here relies on how the button looks.
  if (m_stageItem && m_curLevel > 0) m_stageItem->OnClickStage(m_curLevel);
}

// ---- one block row ----

void StageItem::SetObject(int index, StagePopup* popup) {
  // Block numbers start at 1, while the list counts its rows from 0.
  m_index = index;
  m_stagePopup = popup;
  // The loop below adds to this sum, so without the reset a second binding would count the stars
  // on top of the old ones.
  m_stars = 0;
  GameData& data = GameData::Instance();
  for (size_t k = 0; k < m_stageBtns.size(); ++k) {
    // Relies on m_stageBtns being in building order: in a block that starts at stage 21, button 4
    // gets stage 25.
    const int level = StageBonusData::FirstStage(index) + static_cast<int>(k);
    m_stageBtns[k]->SetButton(level, this);
    m_stars += data.GetStageScore(level);
  }
  m_txtTitle->SetText(Localization::Current().Format("Ui_Stage_Range", StageBonusData::FirstStage(index),
                                                     StageBonusData::LastStage(index)));
  SpritePool& pool = SpritePool::Instance();
  // Any reward type other than these three shows the coin.
  switch (StageBonusData::GetRewardType(index)) {
    case StageBonusData::REWARD_UNDO: m_imgReward->m_sprite = pool.ItemUndo; break;
    case StageBonusData::REWARD_HINT: m_imgReward->m_sprite = pool.ItemHint; break;
    case StageBonusData::REWARD_CUPADD: m_imgReward->m_sprite = pool.ItemCupAdd; break;
    default: m_imgReward->m_sprite = pool.ItemCoin; break;
  }
  m_txtReward->SetText("x" + std::to_string(StageBonusData::GetReward(index)));
  m_txtGauge->SetText(std::to_string(m_stars) + " / " + std::to_string(StageBonusData::STARS_PER_BLOCK));
  // The cast keeps the division from dropping its fraction: 45 stars of 60 fill 0.75 of the bar.
  // The cap holds it at full.
  m_imgGauge->m_fillAmount = std::min(1.f, static_cast<float>(m_stars) / StageBonusData::STARS_PER_BLOCK);
  // These two flags give three looks: not yet earned (button shown but off), claimable (button on,
  // with its dot), and claimed (button hidden, check mark in its place).
  const bool claimed = data.IsStageBonusClaimed(index);
  const bool claimable = data.IsStageBonusClaimable(index);
  m_btnBonus->SetInteractable(claimable);
  if (auto* art = m_btnBonus->GetNode()->GetComponent<Image>())
    art->m_sprite = claimable ? SpritePool::Instance().ButtonOn : SpritePool::Instance().ButtonOff;
  SetShown(m_btnBonus->GetNode(), !claimed);
  SetShown(m_imgClaimed, claimed);
  SetAlarm();
}

// The dot is a child of the bonus button, so hiding the button after a claim hides it too.
void StageItem::SetAlarm() { SetShown(m_imgAlarm, GameData::Instance().IsStageBonusClaimable(m_index)); }

void StageItem::OnClickBonus() {
  // The button's node goes along as the place the reward animation starts from.
  if (m_stagePopup) m_stagePopup->OnClickBonus(m_index, m_btnBonus->GetNode());
}

void StageItem::OnClickStage(int level) {
  if (m_stagePopup) m_stagePopup->OnClickStage(level);
}

// Builds the nodes of one row without any block's data. Texts such as "0 / 60" and "x100" are
// placeholders that SetObject replaces.
void StageItem::Template(Node& row) {
  auto* item = row.AddComponent<StageItem>();
  UiKit::AddPanel(row, "Back", Place::Stretch(6.f, 6.f, 6.f, 6.f), "panels/list_row.svg");

  item->m_txtTitle = UiKit::AddText(row, "Title", Place::Box({0.f, 1.f}, {250.f, 44.f}, {26.f, -16.f}, {0.f, 1.f}),
                                    "", {.size = 30.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});

  Node* gauge = UiKit::AddPanel(row, "Gauge", Place::Box({0.f, 1.f}, {250.f, 34.f}, {26.f, -70.f}, {0.f, 1.f}),
                                "panels/gauge_bg.svg")
                    ->GetNode();
  Node* fill = UiKit::AddNode(*gauge, "Fill", Place::Stretch(4.f, 4.f, 4.f, 4.f));
  // The Filled type with a horizontal fill is what makes m_fillAmount, set in SetObject, draw only
  // part of the bar.
  item->m_imgGauge = UiKit::AttachImage(*fill, "panels/gauge_fill.svg", {.type = ImageType::Filled});
  item->m_imgGauge->m_fillMethod = FillMethod::Horizontal;
  UiKit::AddPicture(*gauge, "Star", Place::Box({0.f, 0.5f}, {46.f, 46.f}, {0.f, 2.f}), "icons/star_on.svg");
  item->m_txtGauge = UiKit::AddText(*gauge, "Count", Place::Stretch(30.f, 2.f, 6.f, 2.f), "0 / 60",
                                    {.size = 24.f, .shadow = {0.f, -2.f}});

  // Left of the bonus button, its amount clear of it.
  Node* reward = UiKit::AddNode(row, "Reward", Place::Box({1.f, 1.f}, {130.f, 90.f}, {-270.f, -14.f}, {0.5f, 1.f}));
  item->m_imgReward = UiKit::AttachImage(*UiKit::AddNode(*reward, "Icon", Place::Box({0.f, 0.5f}, {70.f, 70.f}, {36.f, 0.f})),
                                         "icons/coin.svg", {.preserveAspect = true});
  item->m_txtReward = UiKit::AddText(*reward, "Amount", Place::Stretch(70.f, 10.f, 0.f, 10.f), "x100",
                                     {.size = 30.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});

  const UiKit::Pill bonus = UiKit::AddPillButton(
      row, "Bonus", Place::Box({1.f, 1.f}, {170.f, 76.f}, {-110.f, -20.f}, {0.5f, 1.f}), "buttons/ButtonOn.svg",
      "Ui_Claim", {.label = Place::Stretch(12.f, 6.f, 12.f, 6.f), .text = {.size = 30.f, .shadow = UiKit::SHADOW_DROP}},
      [item] { item->OnClickBonus(); });
  item->m_btnBonus = bonus.button;
  // Takes the same box as the bonus button; SetObject shows one or the other.
  Node* claimed = UiKit::AddNode(row, "Claimed", Place::Box({1.f, 1.f}, {170.f, 76.f}, {-110.f, -20.f}, {0.5f, 1.f}));
  UiKit::AddPicture(*claimed, "Check", Place::Box({0.f, 0.5f}, {56.f, 56.f}, {30.f, 0.f}), "icons/check.svg");
  UiKit::AddTerm(*claimed, "Label", Place::Stretch(58.f, 6.f, 4.f, 6.f), "Ui_Claimed",
                 {.size = 28.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});
  item->m_imgClaimed = claimed;
  item->m_imgAlarm =
      UiKit::AddPicture(*bonus.button->GetNode(), "Alarm", Place::Box({1.f, 1.f}, {32.f, 32.f}, {-8.f, -8.f}),
                        "icons/dot.svg")
          ->GetNode();

  // The height is fixed at four lines and goes with the 1.5 used below to centre them. A block
  // with another number of lines needs both changed.
  Node* buttons = UiKit::AddNode(row, "Buttons", Place::Box({0.5f, 0.f}, {COLUMNS * STAGE_BUTTON_STEP.x, 4 * STAGE_BUTTON_STEP.y},
                                                            {0.f, 22.f}, {0.5f, 0.f}));
  for (int k = 0; k < StageBonusData::STAGES_PER_BLOCK; ++k) {
    const int col = k % COLUMNS;
    const int line = k / COLUMNS;
    const Vector2 at{(static_cast<float>(col) - (COLUMNS - 1) / 2.f) * STAGE_BUTTON_STEP.x,
                     (1.5f - static_cast<float>(line)) * STAGE_BUTTON_STEP.y};
    Button* button = UiKit::AddIconButton(*buttons, "Stage" + std::to_string(k),
                                          Place::Box({0.5f, 0.5f}, STAGE_BUTTON_SIZE, at), "panels/AreaYellow.svg",
                                          {.preserveAspect = false, .pressedScale = 0.94f});
    Node* n = button->GetNode();
    auto* stage = n->AddComponent<StageItemButton>();
    stage->m_btnStage = button;
    stage->m_imgButton = n->GetComponent<Image>();
    stage->m_imgButton->m_type = ImageType::Sliced;
    stage->m_txtLevel = UiKit::AddText(*n, "Label", Place::Stretch(6.f, 22.f, 6.f, 4.f), "1",
                                       {.size = 34.f, .outline = 2.f, .outlineColor = Color::FromBytes(40, 30, 90, 160)});
    // Pointers to the three members let the loop below store each new star node in its own field.
    const std::array<Node**, 3> stars = {&stage->m_imgScore1, &stage->m_imgScore2, &stage->m_imgScore3};
    for (int s = 0; s < 3; ++s) {
      Node* slot = UiKit::AddPicture(*n, "Star" + std::to_string(s + 1),
                                     Place::Box({0.5f, 0.f}, {30.f, 30.f}, {(s - 1) * 28.f, 16.f}), "icons/star_on.svg")
                       ->GetNode();
      *stars[static_cast<size_t>(s)] = slot;
    }
    // Stands exactly where the middle star does, in the strip left free under the number.
    stage->m_imgLock =
        UiKit::AddPicture(*n, "Lock", Place::Box({0.5f, 0.f}, {30.f, 30.f}, {0.f, 16.f}), "icons/lock.svg")->GetNode();
    button->AddListener([stage] { stage->OnClickStage(); });
    // The order of adding is the order of stages, which SetObject counts on.
    item->m_stageBtns.push_back(stage);
  }
}

// ---- the popup ----

void StagePopup::OnClickStage(int level) {
  // A further tap after the popup has closed must not load another stage.
  if (IsClosed() || level < 1) return;
  GameData& data = GameData::Instance();
  // Only an unlocked stage is opened, whatever called this.
  if (level != 1 && data.GetStageScore(level - 1) == 0) return;
  // The stage is stored before LoadStage, which takes no level of its own. Without a game screen
  // the choice is still stored and the popup closes.
  data.Stage(level);
  if (GameManager* gm = GameManager::Instance) gm->LoadStage();
  Close();
}

void StagePopup::OnClickBonus(int index, Node* from) {
  GameData& data = GameData::Instance();
  // The claim checks and pays in one call. An empty result means there is no receipt to show, so
  // the rows and the scroll position stay as they are.
  const std::optional<Receipt> paid = data.ClaimStageBonus(index);
  if (!paid) return;
  if (m_aniGold) {
    // The animation only shows the amounts on the receipt; the bonus is paid whether or not it
    // exists.
    m_aniGold->GetItem(paid->undo, paid->hint, paid->cupAdd, false, from, from, from);
    if (paid->gold > 0) m_aniGold->GetGold(paid->gold, false, from);
  }
  // Rows come first, so that the claimed block changes its look and the list has its current
  // length before the scroll aims at the next target.
  RefreshRows();
  CheckAlarm();
  ScrollTo(true);
}

void StagePopup::CheckAlarm() {
  GameData& data = GameData::Instance();
  SetShown(m_challengeAlarm, data.hasChallengeClaim());
  SetShown(m_stageAlarm, data.hasStageClaim());
  SetShown(m_challengePlayAlarm, data.hasChallengePlay());
}

int StagePopup::ScrollTarget() {
  GameData& data = GameData::Instance();
  const int maxStage = data.MaxStage();
  // The default is the block that holds the highest stage. With 20 stages to a block, stage 45
  // gives (45 - 1) / 20 + 1 = block 3, position 2; stage 40 still gives block 2, position 1. No
  // progress gives the top row.
  int target = maxStage <= 0 ? 0 : PositionOf((maxStage - 1) / StageBonusData::STAGES_PER_BLOCK + 1);
  const int blocks = data.StageBlockCount();
  // The first block with all its stars and an unclaimed bonus takes over as the target. Blocks
  // already claimed or short of stars are passed over.
  for (int i = 1; i <= blocks; ++i) {
    if (data.IsStageBonusClaimed(i)) continue;
    // A block that ends beyond the highest stage cannot be complete, and neither can a later one,
    // so the search stops. The product is taken in 64 bits so that a large block number cannot
    // overflow it.
    if (int64_t{StageBonusData::STAGES_PER_BLOCK} * i > maxStage) break;
    if (data.BlockStars(i) >= StageBonusData::STARS_PER_BLOCK) {
      target = PositionOf(i);
      break;
    }
  }
  return target;
}

void StagePopup::ScrollTo(bool smooth) {
  if (!m_customStageList) return;
  // A duration of 0 is used when the popup opens; after a claim the list moves over
  // SCROLL_SECONDS.
  m_customStageList->ScrollTo(ScrollTarget(), SCROLL_FRACTION, smooth ? SCROLL_SECONDS : 0.f);
}

void StagePopup::ChangeTapStage() {
  if (m_tabs) m_tabs->Select(STAGE_TAB);
}

void StagePopup::ChangeTapChallenge() {
  if (m_tabs) m_tabs->Select(CHALLENGE_TAB);
}

void StagePopup::OnClickChallenge() {
  CalendarController* calendar = m_calendar;
  if (IsClosed() || !calendar) return;
  // The popup may have stayed open past midnight, so the date is read again before the selected
  // day is judged.
  calendar->m_Today = Clock::Current().Today();
  // The button's state is not trusted: a future, out-of-window or gold date is not started.
  if (!calendar->CanPlaySelected()) {
    // Redraws the calendar for the new date, so a refused tap also corrects what the player sees.
    calendar->CheckCalendar();
    return;
  }
  GameData& data = GameData::Instance();
  // The mission is counted and the waiting flag cleared only after the check above, so a refused
  // date changes neither.
  data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_CHALLENGE, 1));
  data.hasChallengePlay(false);
  // Stored before LoadChallenge, which is given no date.
  data.Challenge(calendar->m_selectDay);
  if (GameManager* gm = GameManager::Instance) gm->LoadChallenge();
  CheckAlarm();
  Close();
}

void StagePopup::OnClickTrophyBonus() {
  CalendarController* calendar = m_calendar;
  if (!calendar) return;
  // The claim takes today's date as an argument, so a date left from when the popup opened could
  // be a day behind.
  calendar->m_Today = Clock::Current().Today();
  GameData& data = GameData::Instance();
  const std::optional<Receipt> paid = data.ClaimTrophyBonus(calendar->m_firstDay, calendar->m_Today);
  if (!paid) {
    // Nothing was paid, so the calendar is only redrawn for the current date.
    calendar->CheckCalendar();
    return;
  }
  if (m_aniGold) {
    Node* from = calendar->m_btnTrophyBonus ? calendar->m_btnTrophyBonus->GetNode() : nullptr;
    if (paid->gold > 0) m_aniGold->GetGold(paid->gold, false, from);
    m_aniGold->GetItem(paid->undo, paid->hint, paid->cupAdd, false, from, from, from);
  }
  calendar->CheckCalendar();
  CheckAlarm();
}

void StagePopup::RefreshRows() {
  if (!m_customStageList) return;
  const int blocks = GameData::Instance().StageBlockCount();
  // The length is set only when the number of blocks has changed; otherwise the existing length is
  // kept and the rows are refreshed.
  if (m_customStageList->ItemCount() != blocks)
    m_customStageList->SetItemCount(blocks);
  else
    m_customStageList->Refresh();
}

void StagePopup::ChooseTab() {
  GameData& data = GameData::Instance();
  const bool stageClaim = data.hasStageClaim();
  const bool challengeWaiting = data.hasChallengeClaim() || data.hasChallengePlay();
  // A stage bonus outranks anything waiting on the challenge tab. With both waiting, or neither,
  // the stage tab opens.
  if (challengeWaiting && !stageClaim)
    ChangeTapChallenge();
  else
    ChangeTapStage();
}

void StagePopup::OnShow() {
  if (m_aniGold) m_aniGold->SetItemUI(0).CheckItemUI();
  if (m_panel) TWPopupView::PopIn(*m_panel);
  if (m_calendar) m_calendar->Refresh();
  ChooseTab();
  RefreshRows();
  CheckAlarm();
  // On a first showing the list may not have started yet; its m_onStarted callback, set in
  // Template, then makes this jump instead. It comes after RefreshRows so the target fits the
  // current number of rows.
  if (m_customStageList && m_customStageList->IsStarted()) ScrollTo(false);
}

void StagePopup::Template(Node& root) {
  root.SetName("StagePopup");
  root.SetStretch();
  root.AddComponent<GroupAlpha>();
  auto* popup = root.AddComponent<StagePopup>();
  UiKit::AddDim(root);

  // Below the gold strip at the top of the screen.
  Node* panel = UiKit::AddPanel(root, "Panel", Place::Box({0.5f, 0.5f}, {690.f, 1090.f}, {0.f, -75.f}),
                                "panels/popup.svg", {.takesTaps = true})
                    ->GetNode();
  popup->m_panel = panel;

  UiKit::TabRow* tabs = UiKit::AddTabRow(
      *panel, "Tabs", Place::Box({0.f, 1.f}, {520.f, 96.f}, {30.f, -22.f}, {0.f, 1.f}),
      {{"StageTab", "Ui_Tab_Stage"}, {"ChallengeTab", "Ui_Tab_Challenge"}}, "buttons/tab_on.svg", {256.f, 90.f},
      {.size = 36.f, .color = UiKit::INK});
  popup->m_tabs = tabs;
  // Adds a dot to a tab, hidden until CheckAlarm finds something to claim there.
  const auto alarmOn = [](Node* tab) {
    Node* dot =
        UiKit::AddPicture(*tab, "Alarm", Place::Box({1.f, 1.f}, {36.f, 36.f}, {-14.f, -10.f}), "icons/dot.svg")->GetNode();
    dot->SetActive(false);
    return dot;
  };
  popup->m_stageAlarm = alarmOn(tabs->m_tabs[0].button->GetNode());
  popup->m_challengeAlarm = alarmOn(tabs->m_tabs[1].button->GetNode());

  // The list ends above the panel's rounded lower rim: a row scrolled down is cut there.
  Node* stagePanel = UiKit::AddNode(*panel, "StagePanel", Place::Stretch(18.f, 34.f, 18.f, 128.f));
  auto* list = UiKit::AddNode(*stagePanel, "List")->AddComponent<ScrollList>();
  list->m_rowTemplate = StageItem::Template;
  list->m_defaultRowHeight = ROW_HEIGHT;
  list->m_spacing = 10.f;
  // Turns a list position into a block number, the reverse of PositionOf: row 0 shows block 1.
  list->m_onBindRow = [popup](int index, Node& row) {
    if (auto* item = row.GetComponent<StageItem>()) item->SetObject(index + 1, popup);
  };
  list->m_onStarted = [popup] { popup->ScrollTo(false); };
  // The count is given after the row template and the binder, which the list needs to make and
  // fill rows.
  list->SetItemCount(GameData::Instance().StageBlockCount());
  popup->m_customStageList = list;

  Node* challengePanel = UiKit::AddNode(*panel, "ChallengePanel", Place::Stretch(18.f, 20.f, 18.f, 128.f));
  popup->m_calendar = CalendarController::Template(*challengePanel, popup);
  // This dot is built by the calendar, so the calendar has to exist first; the popup keeps the
  // pointer for CheckAlarm to switch.
  popup->m_challengePlayAlarm = popup->m_calendar->m_playAlarm;

  tabs->m_tabs[0].panel = stagePanel;
  tabs->m_tabs[1].panel = challengePanel;
  // Comes after both panels are assigned, so the selection has panels to work on. ChooseTab picks
  // again at each showing.
  tabs->Select(STAGE_TAB);

  Button* close = UiKit::AddIconButton(*panel, "Close", Place::Box({1.f, 1.f}, {84.f, 84.f}, {-62.f, -66.f}),
                                       "icons/close.svg");
  close->AddListener([popup] { popup->Close(); });

  popup->m_aniGold = GetGoldPopup::Embed(root);
}
