#pragma once
// The missions popup, opened from the game screen's mission button: two tabs, the day's eight
// missions (a recycling list of MissionItem rows: reward, what to do, a gauge, claim or go) and
// the seven-day login bonus (seven MissionItem day rows), each with its red dot and the countdown
// to the next reset, and the gold strip at the top into which every claim flies.
//
// A kept popup (remainOnClose): every showing refills both tabs from the stored day, sets the dots
// and chooses the tab (missions when something is claimable there and the bonus is taken, the
// bonus when nothing is claimable and it is not taken, else the tab it showed). Claims go through
// DailyCheck, which pays once; the row then shows what the store says. The countdown is read from
// the wall clock once a second of real time while the popup shows.
//
// Node names, under MissionPopup: Panel/Title, Panel/Close, Panel/Tabs/DailyTab, Panel/Tabs/LoginTab
// (each Header/Label, and Alarm), Panel/DailyPanel/List (rows "Row" with Reward/Icon, Reward/Count,
// Info, Gauge/Fill, Gauge/Count, ClaimButton, Check, GoButton), Panel/DailyPanel/Timer,
// Panel/LoginPanel/Day1 … Day7 (Back, Day, Reward0 … Reward4 with Icon and Count, ClaimButton with
// Alarm, Lock, Check), Panel/LoginPanel/Timer, GetGoldPopup/GoldStrip.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"
#include "kit/TWPopup.h"
#include "kit/UiKit.h"

class Button;
class GetGoldPopup;
class Image;
class MissionPopup;
class ScrollList;
class Text;

class MissionItem : public Component {
 public:
  struct Reward {
    Node* m_objReward = nullptr;
    Image* m_imgReward = nullptr;
    Text* m_txtCount = nullptr;
  };
  std::vector<Reward> m_rewards;
  Image* m_imgBack = nullptr;
  Image* m_imgGauge = nullptr;
  Text* m_txtGauge = nullptr;
  Text* m_txtInfo = nullptr;
  Button* m_btnClaim = nullptr;
  Image* m_imgClaim = nullptr;
  Node* m_imgCheck = nullptr;
  Button* m_btnMove = nullptr;
  Node* m_imgAlarm = nullptr;
  Node* m_imgLock = nullptr;
  int m_missionIdx = -1;  // the mission (or the day) the row shows now
  MissionPopup* m_missionPopup = nullptr;

  // A mission row: its reward, the mission's text, the gauge, and claim / claimed / go.
  void SetMission(int missionIdx, MissionPopup* missionPopup);
  // A day row of the login bonus: the day's rewards and its look (later, claimable, taken).
  void SetLogin(int day, MissionPopup* missionPopup);
  void OnClickDaily();
  void OnClickMove();
  void OnClickLogin();

  // The row views: a mission row (the list's row template) and a day row.
  static void BuildMissionRow(Node& row);
  static MissionItem* BuildLoginRow(Node& parent, int day);
};

class MissionPopup : public TWPopup {
 public:
  static constexpr int DAILY_TAB = 0;
  static constexpr int LOGIN_TAB = 1;
  static constexpr float ROW_HEIGHT = 128.f;

  ScrollList* m_listDaily = nullptr;
  std::vector<int> m_itemList;  // the list's items: the missions 0 … 7
  std::vector<MissionItem*> m_loginItems;
  Node* m_dailyAlarm = nullptr;
  Node* m_loginAlarm = nullptr;
  UiKit::TabRow* m_tabs = nullptr;
  GetGoldPopup* m_aniGold = nullptr;
  Text* m_txtMissionTimer = nullptr;
  Text* m_txtLoginTimer = nullptr;
  Node* m_panel = nullptr;

  static void Template(Node& root);

  // The claims of a row (the row already re-reads the store); `from` is where the reward flies from.
  void OnClaimDaily(int mission, Node* from);
  void OnClaimLogin(int day, Node* from);
  void OnClickMove(int mission);
  // The list to the first claimable mission (else the top), that row at half the viewport.
  void ScrollTo(bool smooth);
  void ChangeTapDaily();
  void ChangeTapLogin();
  // Both tabs, the dots and the timers, from the store as it is now.
  void Refresh();

 protected:
  void OnShow() override;
  void OnRemove() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  void SetTimers();
  void SetAlarms();
  Routine CountDown();
  RoutineHandle m_countdown;
};
