#pragma once
// The challenge calendar of the stage select's challenge tab: a month of 42 cells (six weeks,
// Sunday first) showing each day's trophy, the current month and the two before it to browse, the
// month's gold count and its trophy bonus, and the play button for the selected date. Today is
// taken afresh on every showing and on every frame that finds the local date changed, so a calendar
// left open over midnight draws the new day as playable and reaches a new month; the shown month is
// kept inside the window.
//
// Also the date texts of challenges: GetDateName (the month title, "March, 2024") and
// GetDateFullName (a challenge's title, "Mar.1st, 2024"; every day past the 3rd takes "th", so the
// 22nd reads "22th", which analytics and the titles carry as they are).
//
// A component on the challenge panel, built by Template into it; it lives with the stage popup.
//
// Node names, under the panel: Month/Title, Month/Prev, Month/Next, Week/Day0 … Day6, Grid/Cell0 …
// Cell41 (each with Label and Selected), Gold/Count, Bonus/Title, Bonus/Button (Label), Play
// (Label, Alarm).

#include <array>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/scene/Component.h"

class Button;
class Image;
class Node;
class StagePopup;
class Text;

// One date cell.
class CalendarDateItem : public Component {
 public:
  Image* m_imgButton = nullptr;
  Node* m_objSelected = nullptr;
  Button* m_btnDate = nullptr;
  Text* m_dateText = nullptr;
  DateTime m_dateTime;
  class CalendarController* m_calendar = nullptr;

  void OnClickDate();
};

class CalendarController : public Component {
 public:
  static constexpr int m_totalDateNum = 42;
  static constexpr float CELL_STEP_X = 94.f;
  static constexpr float CELL_STEP_Y = 90.f;
  // A future date's text: (169, 177, 203); the selected date's: opaque yellow.
  static constexpr Color FUTURE_TEXT = Color(0.6627451f, 0.69411767f, 0.79607844f, 1.f);
  static constexpr Color SELECTED_TEXT = Color(1.f, 0.92156863f, 0.015686275f, 1.f);

  // --- parts, set by the template ---
  std::array<CalendarDateItem*, m_totalDateNum> m_dateItems{};
  Text* m_txtDate = nullptr;
  Text* m_txtGoldCount = nullptr;
  Text* m_txtTrophyBonus = nullptr;
  Button* m_btnTrophyBonus = nullptr;
  Button* m_btnPrev = nullptr;
  Button* m_btnNext = nullptr;
  Button* m_btnPlay = nullptr;
  Image* m_imgPlay = nullptr;
  Node* m_playAlarm = nullptr;

  // --- state ---
  DateTime m_Today;
  DateTime m_selectDay;
  DateTime m_firstDay;
  int m_dayOfMonth = 0;
  int m_goldOfMonth = 0;
  bool isInit = false;

  // The cell position of cell `index` (0 … 41) in the grid.
  static Vector2 CellPosition(int index);
  // "March, 2024".
  static std::string GetDateName(const DateTime& dt);
  // "Mar.1st, 2024", "May2nd, 2024", "Mar.22th, 2024".
  static std::string GetDateFullName(const DateTime& dt);

  // Takes today afresh, brings the shown month into the window, applies the selection rule and
  // draws the month (every showing of the stage popup calls it).
  void Refresh();
  void OnClickDate(const DateTime& date);
  // One month back or forward, inside the window (a press at its edge does nothing).
  void MonthPrev();
  void MonthNext();
  void CreateCalendar();
  void CheckCalendar();
  // The selected date may be played: not later than today, inside the window, not gold.
  bool CanPlaySelected();

  // Builds the calendar into `panel` (the challenge tab's panel); the popup's buttons call it.
  static CalendarController* Template(Node& panel, StagePopup* popup);

 protected:
  // Redraws the days when the local date changed while the calendar shows (midnight, a clock set).
  void Update(const FrameTime& time) override;
  // The same when the challenge tab is chosen again.
  void OnEnable() override;

 private:
  void ApplySelectionRule();
  // Months from today's month back to the shown one: 0 … 2 inside the window.
  int MonthsBack() const;
};
