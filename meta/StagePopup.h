#pragma once
// The stage select: two tabs over one panel. The stage tab lists the numbered stages in blocks of 20
// (a recycling list: 500 blocks, one more for every 20 stages past 10000); each stage button shows
// its stars and opens that stage for replay while it has fewer than three, and each block pays its
// stage bonus once all 60 of its stars are earned. The challenge tab holds the challenge calendar
// (CalendarController) with its play and trophy-bonus buttons. A gold strip at the top shows every
// payment flying in.
//
// PrefabPool's `popupStage`, opened from the game screen's stage button, from the clear screen after
// a challenge (on the challenge tab, the won gold flying in) and from the challenge mission. Every
// showing refreshes the rows, the dots and the tab. Claims pay through GameData, which pays each
// exactly once; a tap on a claimed or unclaimable bonus does nothing. Loop thread only.
//
// Node names, under StagePopup: Dim, Panel, Panel/Tabs/StageTab|ChallengeTab (each with Header and
// Alarm), Panel/StagePanel/List (rows "Row" of StageItem: Title, Gauge/Fill, Gauge/Count, Reward/Icon,
// Reward/Amount, Bonus (button, Label), Claimed, Alarm, Buttons/Stage0 … Stage19 with Label, Star1 …
// Star3, Lock), Panel/ChallengePanel (the calendar: CalendarController.h), Panel/Close, GetGoldPopup.

#include <array>
#include <vector>

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class Button;
class CalendarController;
class GetGoldPopup;
class Image;
class ScrollList;
class StagePopup;
class Text;

namespace UiKit {
class TabRow;
}

// One stage button of a block row.
class StageItemButton : public Component {
 public:
  Button* m_btnStage = nullptr;
  Image* m_imgButton = nullptr;
  Text* m_txtLevel = nullptr;
  Node* m_imgScore1 = nullptr;
  Node* m_imgScore2 = nullptr;
  Node* m_imgScore3 = nullptr;
  Node* m_imgLock = nullptr;
  int m_curLevel = -1;
  class StageItem* m_stageItem = nullptr;

  // Shows stage `level`: unlocked when it is stage 1 or the stage before has a star; tappable while
  // unlocked with fewer than three stars.
  void SetButton(int level, StageItem* row);
  void OnClickStage();
};

// One block row: 20 stage buttons, the block's star gauge and its bonus.
class StageItem : public Component {
 public:
  std::vector<StageItemButton*> m_stageBtns;
  Image* m_imgReward = nullptr;
  Text* m_txtReward = nullptr;
  Image* m_imgGauge = nullptr;
  Text* m_txtGauge = nullptr;
  Text* m_txtTitle = nullptr;
  Button* m_btnBonus = nullptr;
  Node* m_imgClaimed = nullptr;
  Node* m_imgAlarm = nullptr;
  int m_index = 0;  // block, from 1
  int m_stars = 0;
  StagePopup* m_stagePopup = nullptr;

  void SetObject(int index, StagePopup* popup);
  void SetAlarm();
  void OnClickBonus();
  void OnClickStage(int level);

  // The row template of the list.
  static void Template(Node& row);
};

class StagePopup : public TWPopup {
 public:
  static constexpr float ROW_HEIGHT = 500.f;
  static constexpr float SCROLL_FRACTION = 0.35f;  // where the target row's centre lands in the view
  static constexpr float SCROLL_SECONDS = 0.35f;
  static constexpr int STAGE_TAB = 0;
  static constexpr int CHALLENGE_TAB = 1;

  // --- parts, set by the template ---
  ScrollList* m_customStageList = nullptr;
  UiKit::TabRow* m_tabs = nullptr;
  GetGoldPopup* m_aniGold = nullptr;
  Node* m_stageAlarm = nullptr;
  Node* m_challengeAlarm = nullptr;
  Node* m_challengePlayAlarm = nullptr;
  CalendarController* m_calendar = nullptr;
  Node* m_panel = nullptr;

  // A stage button: that stage is the current one, laid out on the board; the popup closes.
  void OnClickStage(int level);
  // Block `index`'s bonus: paid once, flown into the strip; the rows, the dots and the list follow.
  void OnClickBonus(int index, Node* from);
  // The tab dots and the play dot.
  void CheckAlarm();
  // Scrolls to the first claimable block, else to the block holding MaxStage.
  void ScrollTo(bool smooth);
  // The list position ScrollTo goes to (position 0 holds block 1).
  static int ScrollTarget();
  // Presses a tab as a tap on it would: its panel shows and its header rises.
  void ChangeTapStage();
  void ChangeTapChallenge();
  // The calendar's play button: the selected date's challenge, checked again, is started.
  void OnClickChallenge();
  // The calendar's trophy bonus: the shown month's bonus, paid once.
  void OnClickTrophyBonus();
  // Shows the stage list's rows again from the stored data.
  void RefreshRows();

  static void Template(Node& root);

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  void ChooseTab();
};
