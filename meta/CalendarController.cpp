/*
 * Draws a month of daily challenges as a grid and lets the player pick a day, going back at most
 * two months from today. Refresh and the month arrows settle the shown month and the selected day;
 * CreateCalendar then dates the cells and counts the gold days, and CheckCalendar paints cells,
 * buttons and texts from that. A tap on a cell moves only the selection, so it goes straight to
 * CheckCalendar. Template builds the nodes and must finish before the first Refresh, because the
 * drawing code uses cells and widgets without null checks.
 */
#include "meta/CalendarController.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/StageBonusData.h"
#include "engine/base/Localization.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "kit/SpritePool.h"
#include "kit/UiKit.h"
#include "meta/StagePopup.h"

namespace {

using UiKit::Place;

// Plain English strings that do not pass through Localization, unlike the weekday terms below.
constexpr std::array<const char*, 12> MONTH_NAMES = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 12> MONTH_SHORT = {"Jan.", "Feb.", "Mar.", "Apr.", "May",  "Jun.",
                                                     "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
// Indexed by grid column, so column 0 is Sunday; CreateCalendar uses DayOfWeek() as a column and
// relies on the same order.
constexpr std::array<const char*, 7> WEEK_TERMS = {"Ui_Week_Sun", "Ui_Week_Mon", "Ui_Week_Tue", "Ui_Week_Wed",
                                                   "Ui_Week_Thu", "Ui_Week_Fri", "Ui_Week_Sat"};
constexpr Color SUNDAY = Color::FromBytes(232, 84, 96);
constexpr Color SATURDAY = Color::FromBytes(74, 128, 230);

// Months count from 1, the array from 0. The clamp keeps the index in range: month 0 gives January
// and 13 gives December.
const char* MonthOf(const std::array<const char*, 12>& names, int month) {
  return names[static_cast<size_t>(std::clamp(month, 1, 12) - 1)];
}

// Accepts a null node, and leaves a node alone when it is already in the wanted state.
void SetShown(Node* node, bool shown) {
  if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

bool SameMonth(const DateTime& a, const DateTime& b) { return a.year == b.year && a.month == b.month; }

}  // namespace

// ---- date texts ----

Vector2 CalendarController::CellPosition(int index) {
  // Seven cells to a row, counted from the top left. Index 9 is column 2 of row 1, which lies 1.5
  // row steps above the centre; rows 0 to 5 are spread evenly about it.
  return {CELL_STEP_X * static_cast<float>(index % 7) - 282.f, CELL_STEP_Y * (2.5f - static_cast<float>(index / 7))};
}

std::string CalendarController::GetDateName(const DateTime& dt) {
  return std::string(MonthOf(MONTH_NAMES, dt.month)) + ", " + std::to_string(dt.year);
}

// 3 March 2024 becomes "Mar.3rd, 2024"; there is no space between month and day.
std::string CalendarController::GetDateFullName(const DateTime& dt) {
  // Only 1, 2 and 3 take their own ending; 21, 22, 23 and 31 take "th" like every other day.
  const char* suffix = dt.day == 1 ? "st" : dt.day == 2 ? "nd" : dt.day == 3 ? "rd" : "th";
  return std::string(MonthOf(MONTH_SHORT, dt.month)) + std::to_string(dt.day) + suffix + ", " +
         std::to_string(dt.year);
}

// ---- cells ----

void CalendarDateItem::OnClickDate() {
  // The date is read at the moment of the tap, so a cell that CreateCalendar has given to another
  // month reports its new day.
  if (m_calendar) m_calendar->OnClickDate(m_dateTime);
}

// ---- lifecycle ----

void CalendarController::Update(const FrameTime&) {
  // The shown month and the selection stay while they are inside the window.
  if (isInit && Clock::Current().Today() != m_Today) Refresh();
}

// Catches a day that changed while the calendar was disabled. Before the first Refresh has set
// isInit this does nothing.
void CalendarController::OnEnable() {
  if (isInit && Clock::Current().Today() != m_Today) Refresh();
}

// How many months the shown month lies before today's: 0 is this month, and a negative result is a
// month still to come. January 2025 against November 2024 gives 12 + (1 - 11) = 2.
int CalendarController::MonthsBack() const {
  return (m_Today.year - m_firstDay.year) * 12 + (m_Today.month - m_firstDay.month);
}

// Reads the date again, brings the shown month and the selection back within bounds and redraws.
// The first call starts on today and its month.
void CalendarController::Refresh() {
  m_Today = Clock::Current().Today();
  if (!isInit) {
    m_selectDay = m_Today;
    m_firstDay = GameData::FirstOfMonth(m_Today);
    isInit = true;
  }
  // A calendar left open over a month's end, or a clock set back, shows a month of the window again.
  const int back = MonthsBack();
  // With January shown, the step from 31 March to 1 April makes back 3, and the calendar moves to
  // February, the oldest month allowed. A negative back returns to the current month.
  if (back < 0 || back > 2) {
    const DateTime thisMonth = GameData::FirstOfMonth(m_Today);
    m_firstDay = back < 0 ? thisMonth : thisMonth.AddMonths(-2);
    m_selectDay = m_firstDay;
  }
  // The selection can lie outside the shown month, since ApplySelectionRule leaves it on the first
  // of the next month when every day is gold. It is put back here before the rule runs again.
  if (!SameMonth(m_selectDay, m_firstDay)) m_selectDay = SameMonth(m_Today, m_firstDay) ? m_Today : m_firstDay;
  ApplySelectionRule();
  CreateCalendar();
}

// Moves the selection off a day that already has gold (score 3) to the first day of the shown
// month without it. The search starts at day 1, so it can go backwards: with days 1, 2 and 5 gold
// and 5 selected, it ends on 3. The result may be a day after today, which CanPlaySelected
// refuses.
void CalendarController::ApplySelectionRule() {
  GameData& data = GameData::Instance();
  if (data.GetChallengeScore(m_selectDay) != 3) return;
  DateTime d = m_firstDay;
  while (SameMonth(d, m_firstDay) && data.GetChallengeScore(d) == 3) d = d.AddDays(1);
  // In an all-gold month d has run on to the first of the next month, so no day of the shown month
  // is selected and Play is disabled.
  m_selectDay = d;
}

void CalendarController::OnClickDate(const DateTime& date) {
  // The time of day is dropped because CheckCalendar finds the selected cell by comparing whole
  // dates for equality.
  m_selectDay = date.Date();
  CheckCalendar();
}

// Today is read again first, so that the limit of two months counts from the current date. The
// selection restarts at day 1 because the old one belongs to the month being left.
void CalendarController::MonthPrev() {
  m_Today = Clock::Current().Today();
  if (MonthsBack() >= 2) return;
  m_firstDay = m_firstDay.AddMonths(-1);
  m_selectDay = m_firstDay;
  ApplySelectionRule();
  CreateCalendar();
}

void CalendarController::MonthNext() {
  m_Today = Clock::Current().Today();
  // The month of today is the last one that can be shown.
  if (MonthsBack() <= 0) return;
  m_firstDay = m_firstDay.AddMonths(1);
  m_selectDay = m_firstDay;
  ApplySelectionRule();
  CreateCalendar();
}

// Deals the days of the shown month out to the cells. A month starting on Wednesday leaves cells 0
// to 2 hidden and puts day 1 in cell 3. A 31-day month starting on Saturday reaches cell 36, so
// the grid needs at least 37 cells.
void CalendarController::CreateCalendar() {
  GameData& data = GameData::Instance();
  const int w = m_firstDay.DayOfWeek();
  m_dayOfMonth = 0;
  m_goldOfMonth = 0;
  for (int index = 0; index < m_totalDateNum; ++index) {
    CalendarDateItem* cell = m_dateItems[static_cast<size_t>(index)];
    // Hidden first, so both early exits below leave the cell hidden: those before day 1 and those
    // after the last day.
    SetShown(cell->GetNode(), false);
    if (index < w) continue;
    // m_dayOfMonth is the number of days placed so far and thus the offset of the next one. Past
    // the month's end it stops growing, and so finishes as the month's length.
    const DateTime d = m_firstDay.AddDays(m_dayOfMonth);
    if (!SameMonth(d, m_firstDay)) continue;
    SetShown(cell->GetNode(), true);
    ++m_dayOfMonth;
    if (data.GetChallengeScore(d) == 3) ++m_goldOfMonth;
    cell->m_dateText->SetText(std::to_string(m_dayOfMonth));
    cell->m_dateTime = d;
  }
  CheckCalendar();
}

// The month test turns away the next-month date that an all-gold month leaves selected. Days with
// bronze or silver can be played again; gold ones cannot.
bool CalendarController::CanPlaySelected() {
  return SameMonth(m_selectDay, m_firstDay) && m_selectDay <= m_Today &&
         GameData::IsInChallengeWindow(m_selectDay, m_Today) && GameData::Instance().GetChallengeScore(m_selectDay) < 3;
}

// Repaints everything that depends on the selection, the scores and today, without moving any
// dates. It uses the day and gold counts that CreateCalendar left behind.
void CalendarController::CheckCalendar() {
  GameData& data = GameData::Instance();
  Localization& loc = Localization::Current();
  m_txtGoldCount->SetText(std::to_string(m_goldOfMonth) + "/" + std::to_string(m_dayOfMonth));
  // The test for more than zero days keeps an empty count, 0 of 0, from passing as a complete
  // month.
  const bool complete = m_dayOfMonth > 0 && m_goldOfMonth == m_dayOfMonth;
  const bool claimed = data.IsChallengeBonusClaimed(m_firstDay);
  if (complete)
    m_txtTrophyBonus->SetText(loc.Get(claimed ? "Ui_Obtained" : "Ui_Receive"));
  else
    m_txtTrophyBonus->SetText("( " + std::to_string(m_goldOfMonth) + "/" + std::to_string(m_dayOfMonth) + " )");
  // The bonus can be pressed only between completing the month and claiming it.
  m_btnTrophyBonus->SetInteractable(complete && !claimed);

  const bool playable = CanPlaySelected();
  m_btnPlay->SetInteractable(playable);
  SpritePool& pool = SpritePool::Instance();
  m_imgPlay->m_sprite = playable ? pool.ShopUsing : pool.AreaGray;

  const int back = MonthsBack();
  // The same limits as in MonthPrev and MonthNext, so an arrow is disabled where its handler would
  // return at once.
  m_btnPrev->SetInteractable(back < 2);
  m_btnNext->SetInteractable(back > 0);

  for (CalendarDateItem* cell : m_dateItems) {
    const DateTime c = cell->m_dateTime;
    const int score = data.GetChallengeScore(c);
    const bool selected = c == m_selectDay;
    // A future day shows just its number: no background, no selection frame even when selected,
    // and no taps.
    if (c > m_Today) {
      cell->m_dateText->m_color = FUTURE_TEXT;
      SetShown(cell->m_dateText->GetNode(), true);
      SetShown(cell->m_objSelected, false);
      cell->m_btnDate->SetInteractable(false);
      cell->m_imgButton->SetEnabled(false);
    } else {
      cell->m_dateText->m_color = selected ? SELECTED_TEXT : Color::White();
      // The number shows only on days without a score; from score 1 on the trophy takes its place.
      SetShown(cell->m_dateText->GetNode(), score == 0);
      SetShown(cell->m_objSelected, selected);
      cell->m_btnDate->SetInteractable(score < 3);
      // Needed because cells are reused: one that held a future day had its image switched off.
      cell->m_imgButton->SetEnabled(true);
    }
    cell->m_imgButton->m_sprite = score == 1   ? pool.TrophyBronze
                                  : score == 2 ? pool.TrophySilver
                                  : score == 3 ? pool.TrophyGold
                                               : pool.AreaSky;
    // Trophies are drawn whole in their own proportions, while the plain panel is sliced to fill
    // the cell.
    cell->m_imgButton->m_type = score >= 1 && score <= 3 ? ImageType::Simple : ImageType::Sliced;
    cell->m_imgButton->m_preserveAspect = score >= 1 && score <= 3;
  }
  m_txtDate->SetText(GetDateName(m_firstDay));
}

// ---- template ----

CalendarController* CalendarController::Template(Node& panel, StagePopup* popup) {
  auto* calendar = panel.AddComponent<CalendarController>();

  Node* month = UiKit::AddNode(panel, "Month", Place::Box({0.5f, 1.f}, {640.f, 70.f}, {0.f, 0.f}, {0.5f, 1.f}));
  calendar->m_txtDate =
      UiKit::AddText(*month, "Title", Place::Stretch(110.f, 4.f, 110.f, 4.f), "", {.size = 40.f, .color = UiKit::INK});
  calendar->m_btnPrev = UiKit::AddIconButton(*month, "Prev", Place::Box({0.f, 0.5f}, {76.f, 76.f}, {60.f, 0.f}),
                                             "icons/arrow_left.svg", {}, [calendar] { calendar->MonthPrev(); });
  calendar->m_btnNext = UiKit::AddIconButton(*month, "Next", Place::Box({1.f, 0.5f}, {76.f, 76.f}, {-60.f, 0.f}),
                                             "icons/arrow_right.svg", {}, [calendar] { calendar->MonthNext(); });

  Node* week = UiKit::AddNode(panel, "Week", Place::Box({0.5f, 1.f}, {660.f, 36.f}, {0.f, -72.f}, {0.5f, 1.f}));
  for (int d = 0; d < 7; ++d) {
    const Color color = d == 0 ? SUNDAY : d == 6 ? SATURDAY : UiKit::INK;
    // Takes its x from the first grid row, and Week and Grid have the same width and centring, so
    // each weekday stands over its column.
    UiKit::AddTerm(*week, "Day" + std::to_string(d),
                   Place::Box({0.5f, 0.5f}, {88.f, 40.f}, {CellPosition(d).x, 0.f}), WEEK_TERMS[static_cast<size_t>(d)],
                   {.size = 26.f, .color = color});
  }

  Node* grid = UiKit::AddNode(panel, "Grid", Place::Box({0.5f, 1.f}, {660.f, 540.f}, {0.f, -110.f}, {0.5f, 1.f}));
  for (int i = 0; i < m_totalDateNum; ++i) {
    Button* button = UiKit::AddIconButton(*grid, "Cell" + std::to_string(i),
                                          Place::Box({0.5f, 0.5f}, {84.f, 80.f}, CellPosition(i)), "panels/AreaSky.svg",
                                          {.preserveAspect = false, .pressedScale = 0.92f});
    Node* n = button->GetNode();
    auto* cell = n->AddComponent<CalendarDateItem>();
    cell->m_btnDate = button;
    cell->m_imgButton = n->GetComponent<Image>();
    cell->m_imgButton->m_type = ImageType::Sliced;
    cell->m_calendar = calendar;
    // A gold date is not tappable but is drawn in full; a future date has no background at all.
    button->m_disabledTint = Color::White();
    // The selection mark: a bright frame around the cell (the border of a panel without its middle).
    Image* ring = UiKit::AddPanel(*n, "Selected", Place::Stretch(-7.f, -7.f, -7.f, -7.f), "panels/AreaOrange.svg");
    ring->m_fillCenter = false;
    cell->m_objSelected = ring->GetNode();
    cell->m_objSelected->SetActive(false);
    cell->m_dateText = UiKit::AddText(*n, "Label", Place::Stretch(4.f, 4.f, 4.f, 4.f), "",
                                      {.size = 34.f, .outline = 2.f, .outlineColor = Color::FromBytes(30, 40, 90, 150)});
    button->AddListener([cell] { cell->OnClickDate(); });
    calendar->m_dateItems[static_cast<size_t>(i)] = cell;
  }

  Node* gold = UiKit::AddNode(panel, "Gold", Place::Box({0.5f, 0.f}, {300.f, 50.f}, {0.f, 258.f}));
  UiKit::AddPicture(*gold, "Trophy", Place::Box({0.f, 0.5f}, {56.f, 56.f}, {60.f, 0.f}), "icons/trophy_gold.svg");
  calendar->m_txtGoldCount = UiKit::AddText(*gold, "Count", Place::Stretch(96.f, 0.f, 40.f, 0.f), "0/0",
                                            {.size = 36.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});

  Node* bonus = UiKit::AddPanel(panel, "Bonus", Place::Box({0.5f, 0.f}, {640.f, 124.f}, {0.f, 168.f}),
                                "panels/list_row.svg")
                    ->GetNode();
  UiKit::AddTerm(*bonus, "Title", Place::Box({0.f, 1.f}, {380.f, 44.f}, {24.f, -10.f}, {0.f, 1.f}), "Ui_Monthly_Bonus",
                 {.size = 28.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});
  UiKit::AddPicture(*bonus, "Coin", Place::Box({0.f, 0.f}, {56.f, 56.f}, {56.f, 36.f}), "icons/coin.svg");
  UiKit::AddText(*bonus, "CoinAmount", Place::Box({0.f, 0.f}, {110.f, 50.f}, {140.f, 36.f}),
                 "x" + std::to_string(TrophyBonusData::BonusCoin),
                 {.size = 28.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});
  UiKit::AddPicture(*bonus, "Hint", Place::Box({0.f, 0.f}, {56.f, 56.f}, {236.f, 36.f}), "icons/hint.svg");
  UiKit::AddText(*bonus, "HintAmount", Place::Box({0.f, 0.f}, {90.f, 50.f}, {306.f, 36.f}),
                 "x" + std::to_string(TrophyBonusData::BonusHint),
                 {.size = 28.f, .color = UiKit::INK, .alignment = TextAlign::MiddleLeft});
  // The label starts empty because CheckCalendar writes it: the progress count, or the receive or
  // obtained term.
  const UiKit::Pill claim = UiKit::AddPillButton(
      *bonus, "Button", Place::Box({1.f, 0.5f}, {200.f, 84.f}, {-120.f, 0.f}), "buttons/ButtonOn.svg", "",
      {.label = Place::Stretch(12.f, 8.f, 12.f, 8.f), .text = {.size = 30.f, .shadow = UiKit::SHADOW_DROP}},
      [popup] { popup->OnClickTrophyBonus(); });
  calendar->m_btnTrophyBonus = claim.button;
  calendar->m_txtTrophyBonus = claim.label;

  const UiKit::Pill play = UiKit::AddPillButton(
      panel, "Play", Place::Box({0.5f, 0.f}, {320.f, 100.f}, {0.f, 52.f}), "panels/ShopUsing.svg", "Ui_Play",
      {.label = Place::Stretch(16.f, 10.f, 16.f, 10.f),
       .text = {.size = 44.f, .outline = 3.f, .outlineColor = Color::FromBytes(30, 110, 50, 230), .shadow = UiKit::SHADOW_DROP}},
      [popup] { popup->OnClickChallenge(); });
  calendar->m_btnPlay = play.button;
  // Kept so that CheckCalendar can swap the button's picture between its playable and grey looks.
  calendar->m_imgPlay = play.button->GetNode()->GetComponent<Image>();
  calendar->m_playAlarm =
      UiKit::AddPicture(*play.button->GetNode(), "Alarm", Place::Box({1.f, 1.f}, {38.f, 38.f}, {-10.f, -10.f}),
                        "icons/dot.svg")
          ->GetNode();
  calendar->m_playAlarm->SetActive(false);
  return calendar;
}
