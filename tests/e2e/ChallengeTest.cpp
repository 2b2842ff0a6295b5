// Daily challenges as a player meets them, headless with the fixed clock: started from the
// calendar, restarted, left and resumed, won with each trophy; the calendar over a month's end, in a
// leap February and at its browsing limits; the stage select's unlocking, bonus claims and replays.
#include <string>

#include "core/ClearPopup.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "e2e/GameFixture.h"
#include "engine/draw/Image.h"
#include "engine/services/Analytics.h"
#include "engine/widgets/ScrollList.h"
#include "kit/UiKit.h"
#include "meta/CalendarController.h"
#include "meta/StagePopup.h"
#include "shell/BackPopup.h"

namespace {

using Board = std::vector<std::string>;

// A challenge board of four cups of one red unit each and eight empty ones: won in exactly three
// pours (0→1, 2→3, 1→3).
const Board THREE_POURS = {"R", "R", "R", "R", "", "", "", "", "", "", "", ""};

// Plays challenges and works the calendar and stage list through the running game. The date held
// in GameData links the helpers: SaveChallenge stores a board under it, StartChallenge sets it
// again and loads that board, and WinThreePours finishes the THREE_POURS layout. OpenStageSelect
// taps a button that is hidden during a challenge, so a test has to be on a numbered stage first.
// Unless a test sets the clock, today is 15 May 2024.
class ChallengeTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Gives the game numbered stage 7, which is also the stage that leaving a challenge returns
    // to.
    SaveBoard(7, {"RRB", "B", "GGG", "G", ""}, 10);
  }

  // Stores `cups` as the challenge of `date`.
  void SaveChallenge(const DateTime& date, const Board& cups, int target) {
    GameData& data = GameData::Instance();
    // The date comes first, because the record is stored under whichever date is current.
    data.Challenge(date);
    // The cup count is taken from the list itself, so a test can store a record of four or
    // thirteen cups as well as a proper one of twelve.
    data.SavedChallengeData(data.NewStageData(WaterList(cups), target, static_cast<int>(cups.size()), false));
  }
  // LoadChallenge takes no date and works from the one set here. The wait lets the layout finish
  // before a test pours or taps.
  void StartChallenge(const DateTime& date) {
    GameData::Instance().Challenge(date);
    Gm().LoadChallenge();
    Loop().Advance(1.5);
  }
  // Fits THREE_POURS only: cups 1 and 3 hold two units each after the first two pours, and the
  // last pour brings all four reds together in cup 3.
  void WinThreePours() {
    Pour(0, 1);
    Pour(2, 3);
    Pour(1, 3);
  }
  StagePopup* OpenStageSelect() {
    TapNode(*Gm().m_btnStage);
    Loop().Advance(0.5);
    return TWPopup::FindPopup<StagePopup>();
  }
  // Hidden cells are passed over whatever date they hold, so a day that the shown month lacks
  // gives nullptr.
  CalendarDateItem* CellOf(const CalendarController& calendar, int day) {
    for (CalendarDateItem* cell : calendar.m_dateItems)
      if (cell->GetNode()->ActiveSelf() && cell->m_dateTime.day == day) return cell;
    return nullptr;
  }
  static int ShownCells(const CalendarController& calendar) {
    int shown = 0;
    for (const CalendarDateItem* cell : calendar.m_dateItems) shown += cell->GetNode()->ActiveSelf() ? 1 : 0;
    return shown;
  }
};

TEST_F(ChallengeTest, TheFirstStartGeneratesATwelveCupBoardKeptUnderItsDate) {
  Open();
  StartChallenge({2024, 5, 15});
  GameData& data = GameData::Instance();
  EXPECT_TRUE(Gm().m_isChallenge);
  EXPECT_EQ(Gm().ActiveCupCount(), 12);
  EXPECT_EQ(Gm().RowCups(0).size(), 6u);
  EXPECT_EQ(Gm().RowCups(1).size(), 6u);
  EXPECT_EQ(Gm().CurrentRecord().m_targetMove, 45);
  EXPECT_FALSE(Gm().CurrentRecord().m_hidden);
  EXPECT_EQ(Gm().m_textStage->m_text, "May15th, 2024");
  EXPECT_TRUE(Gm().m_scoreTrophy->ActiveSelf());
  EXPECT_FALSE(Gm().m_scoreStar->ActiveSelf());
  EXPECT_TRUE(Gm().m_btnBack->ActiveSelf());
  EXPECT_FALSE(Gm().m_btnStage->ActiveSelf());
  // The record's key carries the full date with its midnight time, while challenge scores are
  // keyed by the short form, such as 2024-05-15. The two are not interchangeable.
  EXPECT_TRUE(Store().HasKey("saved_challenge_2024-05-15 00:00:00"));
  EXPECT_EQ(data.GetChallengeCount({2024, 5, 15}), 1);
  const auto started = m_analytics.EventsNamed("ChallengeStart");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].params, (std::vector<AnalyticsParam>{{"level", "May15th, 2024"}}));

  // A second start of the date lays the stored board out again.
  const Board first = Contents();
  // The numbered stage is laid out in between, so the equal contents below are not just the
  // earlier challenge still standing on the screen.
  Gm().LoadStage();
  Loop().Advance(1.5);
  StartChallenge({2024, 5, 15});
  EXPECT_EQ(Contents(), first);
}

TEST_F(ChallengeTest, RestartingThreeTimesCountsTwoStartsAndLaysTheStoredBoardOut) {
  SaveChallenge({2024, 5, 10}, THREE_POURS, 4);
  Open();
  StartChallenge({2024, 5, 10});
  for (int i = 0; i < 3; ++i) {
    // The pour makes the board differ from the stored one, so the comparison after the restart
    // proves that something was put back.
    Pour(0, 1);
    TapButton(Gm().m_restartBtn);
    Loop().Advance(1.5);
    EXPECT_EQ(Contents(), THREE_POURS);
    EXPECT_EQ(Gm().m_textStage->m_text, "May10th, 2024");
  }
  // The first start counts one and the three restarts together add only one more, giving 2, while
  // each restart still sends its own event, giving 3.
  EXPECT_EQ(GameData::Instance().GetChallengeCount({2024, 5, 10}), 2);
  EXPECT_EQ(m_analytics.EventsNamed("ChallengeRestart").size(), 3u);
}

// The leave question over a challenge: Leave lays the numbered stage out once, however often it is
// confirmed while the question fades; Cancel, the close button and the back key only close it.
TEST_F(ChallengeTest, LeaveLaysOutTheNumberedStageOnceAndTheOtherWaysOutOnlyClose) {
  SaveChallenge({2024, 5, 12}, THREE_POURS, 4);
  Open();
  StartChallenge({2024, 5, 12});
  const auto starts = [&] { return m_analytics.EventsNamed("StageStart").size(); };
  // Taken after the challenge has started, so the StageStart event of opening the game is not
  // counted against the leave question.
  const size_t before = starts();
  struct Case {
    const char* what;
    const char* button;  // nullptr: the back key
  };
  for (const Case& c : {Case{"cancel", "Panel/Cancel"}, Case{"close", "Panel/Close"}, Case{"back key", nullptr}}) {
    SCOPED_TRACE(c.what);
    Back();
    Loop().Advance(0.5);
    auto* question = TWPopup::FindPopup<BackPopup>();
    ASSERT_NE(question, nullptr);
    if (c.button)
      TapNode(*question->GetNode()->Find(c.button));
    else
      Back();
    // The question must have faded out completely before the next pass, or FindPopup would still
    // find it.
    Loop().Advance(1.0);
    EXPECT_EQ(TWPopup::FindPopup<BackPopup>(), nullptr);
    EXPECT_TRUE(Gm().m_isChallenge);
  }
  EXPECT_EQ(starts(), before);

  Back();
  Loop().Advance(0.5);
  auto* question = TWPopup::FindPopup<BackPopup>();
  ASSERT_NE(question, nullptr);
  Node* leave = question->GetNode()->Find("Panel/Leave");
  TapNode(*leave);
  // One frame only: the question already counts as closed but its nodes still exist, which is what
  // lets the test press Leave again. A longer wait would leave the pointers below dangling once
  // the popup is gone.
  Loop().StepFrames(1);
  EXPECT_TRUE(question->IsClosed());
  TapNode(*leave);  // a second tap while it fades
  // Calls the handler directly, so the protection against a repeat has to hold in the handler and
  // not only in the button.
  question->OnClickBack();
  Loop().Advance(1.0);
  EXPECT_EQ(starts(), before + 1);
  EXPECT_FALSE(Gm().m_isChallenge);
}

TEST_F(ChallengeTest, LeavingKeepsTheAddedCupAndComingBackResumesWithIt) {
  SaveChallenge({2024, 5, 12}, THREE_POURS, 4);
  Open();
  StartChallenge({2024, 5, 12});
  // Twelve stored cups become thirteen, and the record must remember the extra one when the
  // challenge is left.
  TapButton(Gm().m_cupAddBtn);
  Loop().Advance(1.0);
  EXPECT_EQ(Gm().ActiveCupCount(), 13);

  // The back key asks first; Leave goes back to the numbered stage.
  Back();
  auto* leave = TWPopup::FindPopup<BackPopup>();
  ASSERT_NE(leave, nullptr);
  TapNode(*leave->GetNode()->Find("Panel/Leave"));
  Loop().Advance(1.5);
  EXPECT_FALSE(Gm().m_isChallenge);
  EXPECT_EQ(Gm().m_textStage->m_text, "Stage 7");
  EXPECT_TRUE(Gm().m_btnStage->ActiveSelf());

  StartChallenge({2024, 5, 12});
  EXPECT_EQ(Gm().ActiveCupCount(), 13);
  // The flag travels with the record, so resuming cannot give a second added cup: the button stays
  // off.
  EXPECT_TRUE(Gm().CurrentRecord().m_cupAdded);
  EXPECT_FALSE(Gm().m_cupAddBtn->m_interactable);
}

TEST_F(ChallengeTest, ARecordThatCannotBeLaidOutIsReplacedByAFreshBoard) {
  Open();
  GameData& data = GameData::Instance();
  // Makes 9 May current, so that the SavedChallengeData read further down looks at the record
  // damaged here.
  data.Challenge({2024, 5, 9});
  // Written straight into the store, past the GameData setter, because this record has a cup count
  // of 40 and no cups to go with it.
  Store().SetString("saved_challenge_2024-05-09 00:00:00", R"({"m_cupCount":40})");
  StartChallenge({2024, 5, 9});
  EXPECT_TRUE(Gm().m_isChallenge);
  EXPECT_EQ(Gm().ActiveCupCount(), 12);
  // The stored record itself must be replaced, not just the board on the screen, or the damage
  // would be met again at the next start.
  EXPECT_EQ(data.SavedChallengeData().m_cupCount, 12);
  EXPECT_EQ(Gm().m_textStage->m_text, "May9th, 2024");
}

// A stored record that lays out but is no challenge board (not 12 cups, or already won) is damage:
// it is replaced by a fresh board and pays nothing.
TEST_F(ChallengeTest, ARecordThatIsNoChallengeBoardIsReplacedAndPaysNothing) {
  struct Case {
    const char* what;
    Board cups;
  };
  // Twelve cups as required, but every filled cup is already complete, so laying it out would
  // count as a win without a pour.
  const Board sorted = {"RRRR", "BBBB", "GGGG", "", "", "", "", "", "", "", "", ""};
  // Has the right size for a challenge with an added cup but lacks the flag that says so, which is
  // why it must be refused.
  Board thirteen = THREE_POURS;
  thirteen.push_back("");
  const Case CASES[] = {
      {"already sorted", sorted},
      {"all empty", Board(12, "")},
      {"four cups", {"R", "R", "R", "R"}},
      {"thirteen cups without an added cup", thirteen},
  };
  Open();
  GameData& data = GameData::Instance();
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    // Read anew in each pass, so a payment is pinned to the case that caused it.
    const int gold = data.userData().m_Gold;
    SaveChallenge({2024, 5, 9}, c.cups, 10);
    StartChallenge({2024, 5, 9});
    EXPECT_EQ(TWPopup::FindPopup<ClearPopup>(), nullptr);
    EXPECT_EQ(data.GetChallengeScore({2024, 5, 9}), 0);
    EXPECT_EQ(data.userData().m_Gold, gold);
    EXPECT_EQ(Gm().ActiveCupCount(), 12);
    EXPECT_TRUE(GameManager::IsChallengeBoard(data.SavedChallengeData()));
  }
  // The board the challenge deals, with its added cup, is one.
  SaveChallenge({2024, 5, 9}, THREE_POURS, 4);
  EXPECT_TRUE(GameManager::IsChallengeBoard(data.SavedChallengeData()));
  // Works on a copy of the record. CupAdd makes it thirteen cups with the mark of an added one, so
  // the same size that was refused above is accepted here.
  GameData::StageData added = data.SavedChallengeData();
  EXPECT_TRUE(GameManager::IsChallengeBoard(added.CupAdd()));
}

TEST_F(ChallengeTest, EachTrophyIsStoredAndTheBackKeyConfirmsOnTheChallengeTab) {
  struct Case {
    int day, target, trophy;
  };
  // Three pours: target 4 leaves 5 (gold), 2 leaves 1 (silver), 1 leaves none (bronze).
  const Case cases[] = {{1, 4, 3}, {2, 2, 2}, {3, 1, 1}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trophy);
    // Each trophy gets its own date, so no pass meets the score or the record of the one before.
    const DateTime date{2024, 5, c.day};
    SaveChallenge(date, THREE_POURS, c.target);
    StartChallenge(date);
    WinThreePours();
    auto* clear = TWPopup::FindPopup<ClearPopup>();
    ASSERT_NE(clear, nullptr);
    Loop().Advance(1.5);
    EXPECT_TRUE(c.trophy == 3 ? clear->m_objGold->ActiveSelf()
                              : c.trophy == 2 ? clear->m_objSilver->ActiveSelf() : clear->m_objBronze->ActiveSelf());
    EXPECT_EQ(GameData::Instance().GetChallengeScore(date), c.trophy);

    // The back key does what Confirm does: never Next, which would raise the stage.
    Back();
    Loop().Advance(1.0);
    EXPECT_EQ(GameData::Instance().Stage(), 7);
    EXPECT_EQ(GameData::Instance().MaxStage(), 7);
    EXPECT_FALSE(Gm().m_isChallenge);
    // The stage select opens by itself after the confirmation; the test does not tap for it.
    auto* stage = TWPopup::FindPopup<StagePopup>();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->m_tabs->Selected(), StagePopup::CHALLENGE_TAB);
    // Tab 1 is the challenge panel and tab 0 the stage list. Both panels are checked, since the
    // selected index alone would not show that they were switched.
    EXPECT_TRUE(stage->m_tabs->m_tabs[1].panel->ActiveSelf());
    EXPECT_FALSE(stage->m_tabs->m_tabs[0].panel->ActiveSelf());
    stage->Close();
    Loop().Advance(1.0);
  }
}

TEST_F(ChallengeTest, PlayStartsTheSelectedDateAndCountsTheMission) {
  Open();
  // Set before the stage select opens, because the flag decides which tab it opens on.
  GameData::Instance().hasChallengePlay(true);
  StagePopup* stage = OpenStageSelect();
  ASSERT_NE(stage, nullptr);
  // An unplayed challenge today opens the challenge tab.
  EXPECT_EQ(stage->m_tabs->Selected(), StagePopup::CHALLENGE_TAB);
  CalendarController& calendar = *stage->m_calendar;
  EXPECT_EQ(calendar.m_txtDate->m_text, "May, 2024");
  TapNode(*CellOf(calendar, 3)->GetNode());
  EXPECT_EQ(calendar.m_selectDay, (DateTime{2024, 5, 3}));
  // A future date cannot be chosen.
  EXPECT_FALSE(CellOf(calendar, 16)->m_btnDate->m_interactable);
  TapButton(calendar.m_btnPlay);
  Loop().Advance(1.5);
  EXPECT_TRUE(Gm().m_isChallenge);
  EXPECT_EQ(GameData::Instance().Challenge(), (DateTime{2024, 5, 3}));
  // Starting any date's challenge clears the flag: here 3 May is played while today is the 15th.
  EXPECT_FALSE(GameData::Instance().hasChallengePlay());
  EXPECT_EQ(GameData::Instance().DailyMission().m_missionCounts[5], 1);
  EXPECT_EQ(TWPopup::FindPopup<StagePopup>(), nullptr);
}

TEST_F(ChallengeTest, TheCalendarOpenOverAMonthsEndReachesTheNewMonth) {
  // One minute before midnight on the last day of the month, so a two-minute step changes the day
  // and the month together.
  m_clock.Set({2024, 1, 31, 23, 59, 0});
  Open();
  StagePopup* stage = OpenStageSelect();
  stage->ChangeTapChallenge();
  CalendarController& calendar = *stage->m_calendar;
  EXPECT_EQ(calendar.m_txtDate->m_text, "January, 2024");
  EXPECT_FALSE(calendar.m_btnNext->m_interactable);

  // Midnight passes while the calendar shows.
  m_clock.Set({2024, 2, 1, 0, 1, 0});
  // A single frame is enough for the open calendar to notice the new day. January stays on show,
  // but the next button comes alive.
  Loop().StepFrames(1);
  CalendarController& again = *stage->m_calendar;
  EXPECT_EQ(again.m_Today, (DateTime{2024, 2, 1}));
  EXPECT_TRUE(again.m_btnNext->m_interactable);
  TapButton(again.m_btnNext);
  EXPECT_EQ(again.m_txtDate->m_text, "February, 2024");
  EXPECT_EQ(ShownCells(again), 29);  // a leap February
  CalendarDateItem* first = CellOf(again, 1);
  ASSERT_NE(first, nullptr);
  // The 1st is today and can be played, while the 2nd is still ahead and cannot.
  EXPECT_TRUE(first->m_btnDate->m_interactable);
  EXPECT_TRUE(again.m_btnPlay->m_interactable);
  EXPECT_FALSE(CellOf(again, 2)->m_btnDate->m_interactable);
}

TEST_F(ChallengeTest, AMonthThatLeavesTheWindowUnderAnOpenCalendarGivesWayToTheOldestInIt) {
  m_clock.Set({2024, 5, 31, 23, 59, 0});
  Open();
  StagePopup* stage = OpenStageSelect();
  stage->ChangeTapChallenge();
  CalendarController& calendar = *stage->m_calendar;
  // On 31 May the window runs from March to May, so two steps back reach its oldest month. On 1
  // June it becomes April to June, and March has to give way to April.
  calendar.MonthPrev();
  calendar.MonthPrev();
  ASSERT_EQ(calendar.m_txtDate->m_text, "March, 2024");
  m_clock.Set({2024, 6, 1, 0, 1, 0});
  Loop().StepFrames(1);
  EXPECT_EQ(calendar.m_txtDate->m_text, "April, 2024");
  EXPECT_FALSE(calendar.m_btnPrev->m_interactable);
  EXPECT_TRUE(calendar.m_btnNext->m_interactable);
  // A calendar on the hidden tab catches up when its tab is chosen again.
  stage->ChangeTapStage();
  m_clock.Set({2024, 7, 1, 0, 1, 0});
  Loop().StepFrames(1);
  stage->ChangeTapChallenge();
  EXPECT_EQ(calendar.m_txtDate->m_text, "May, 2024");
  // March can be neither shown nor played any more.
  calendar.m_selectDay = {2024, 3, 5};
  stage->OnClickChallenge();
  Loop().Advance(1.0);
  EXPECT_FALSE(Gm().m_isChallenge);
}

TEST_F(ChallengeTest, PlayChecksTheDateAgainWhenTheDayChangedUnderAnOpenCalendar) {
  m_clock.Set({2024, 3, 31, 23, 59, 0});
  Open();
  StagePopup* stage = OpenStageSelect();
  stage->ChangeTapChallenge();
  CalendarController& calendar = *stage->m_calendar;
  // A gold date, set by another way than a tap, is not started.
  OrderedMap<std::string, int> scores = GameData::Instance().ChallengeScore();
  // Uses the short date as the key, and 3 is gold. The score is stored while the calendar is open,
  // so play has to look it up again rather than trust what the cells show.
  scores.Set("2024-03-31", 3);
  GameData::Instance().ChallengeScore(scores);
  calendar.m_selectDay = {2024, 3, 31};
  stage->OnClickChallenge();
  Loop().Advance(1.0);
  EXPECT_FALSE(Gm().m_isChallenge);
  // A date after today neither.
  calendar.m_selectDay = {2024, 4, 2};
  stage->OnClickChallenge();
  Loop().Advance(1.0);
  EXPECT_FALSE(Gm().m_isChallenge);
}

TEST_F(ChallengeTest, BrowsingStopsAtTheCurrentMonthAndTheTwoBefore) {
  Open();
  StagePopup* stage = OpenStageSelect();
  CalendarController& calendar = *stage->m_calendar;
  EXPECT_TRUE(calendar.m_btnPrev->m_interactable);
  EXPECT_FALSE(calendar.m_btnNext->m_interactable);
  calendar.MonthPrev();
  calendar.MonthPrev();
  EXPECT_EQ(calendar.m_txtDate->m_text, "March, 2024");
  EXPECT_FALSE(calendar.m_btnPrev->m_interactable);
  calendar.MonthPrev();  // past the window: nothing
  EXPECT_EQ(calendar.m_txtDate->m_text, "March, 2024");
  // From March the first two steps reach April and May. The third would pass the current month and
  // changes nothing.
  calendar.MonthNext();
  calendar.MonthNext();
  calendar.MonthNext();
  EXPECT_EQ(calendar.m_txtDate->m_text, "May, 2024");
  EXPECT_FALSE(calendar.m_btnNext->m_interactable);
}

TEST_F(ChallengeTest, TheGridPlacesTheFirstDayUnderItsWeekday) {
  struct Case {
    DateTime today;
    int firstCell, days;
  };
  const Case cases[] = {
      {{2024, 9, 10}, 0, 30},  // starts on a Sunday
      {{2024, 6, 10}, 6, 30},  // starts on a Saturday: the 30th is in the sixth row
      {{2024, 5, 10}, 3, 31},  // a Wednesday
      {{2023, 2, 10}, 3, 28},  // February of a common year
      {{2024, 2, 10}, 4, 29},  // of a leap year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today.ToShortDateString());
    m_clock.Set(c.today);
    if (!m_gm) Open();
    StagePopup* stage = OpenStageSelect();
    CalendarController& calendar = *stage->m_calendar;
    for (int i = 0; i < CalendarController::m_totalDateNum; ++i) {
      // The shown cells form one unbroken run. February 2024 starts in cell 4 and has 29 days, so
      // cells 4 to 32 show and all the others are hidden.
      const bool shown = i >= c.firstCell && i < c.firstCell + c.days;
      // ActiveSelf reads the cell's own flag, so the check does not depend on which tab is in
      // front.
      EXPECT_EQ(calendar.m_dateItems[static_cast<size_t>(i)]->GetNode()->ActiveSelf(), shown) << i;
    }
    EXPECT_EQ(calendar.m_dateItems[static_cast<size_t>(c.firstCell)]->m_dateTime.day, 1);
    EXPECT_EQ(calendar.m_txtGoldCount->m_text, "0/" + std::to_string(c.days));
    stage->Close();
    Loop().Advance(1.0);
  }
}

TEST_F(ChallengeTest, AMonthOfGoldOpensOnItsFirstOpenDateAndPaysItsTrophyBonusOnce) {
  Open();
  OrderedMap<std::string, int> scores;
  for (int d = 1; d <= 30; ++d) scores.Set(DateTime{2024, 4, d}.ToShortDateString(), 3);
  // Day d gets d % 3 + 1: day 3 gets 1, day 4 gets 2 and day 5 gets 3. Today, the 15th, gets 1 and
  // so stays open for play.
  for (int d = 1; d <= 15; ++d) scores.Set(DateTime{2024, 5, d}.ToShortDateString(), d % 3 + 1);
  // With gold on the 1st and 2nd, the 3rd is the first date of May without it, which is where the
  // selection must go once today is gold too.
  scores.Set("2024-05-01", 3);
  scores.Set("2024-05-02", 3);
  GameData::Instance().ChallengeScore(scores);
  StagePopup* stage = OpenStageSelect();
  CalendarController& calendar = *stage->m_calendar;
  EXPECT_EQ(calendar.m_selectDay, (DateTime{2024, 5, 15}));
  // Today gold: the selection moves to the first date of the month without one.
  scores.Set("2024-05-15", 3);
  GameData::Instance().ChallengeScore(scores);
  // The selection is made when the stage select opens, so it is closed and opened again to see the
  // new score take effect.
  stage->Close();
  Loop().Advance(1.0);
  stage = OpenStageSelect();
  EXPECT_EQ(stage->m_calendar->m_selectDay, (DateTime{2024, 5, 3}));

  EXPECT_EQ(stage->m_tabs->Selected(), StagePopup::CHALLENGE_TAB);  // the trophy bonus waits
  EXPECT_TRUE(stage->m_challengeAlarm->ActiveSelf());
  // The unclaimed bonus belongs to April, whose 30 days are all gold, so the calendar has to be
  // turned back to reach it.
  stage->m_calendar->MonthPrev();
  EXPECT_EQ(stage->m_calendar->m_txtTrophyBonus->m_text, "Receive");
  const int gold = User().m_Gold;
  TapButton(stage->m_calendar->m_btnTrophyBonus);
  stage->OnClickTrophyBonus();  // a second call: nothing more
  // The tap and the direct call together pay 1500 once.
  EXPECT_EQ(User().m_Gold, gold + 1500);
  EXPECT_EQ(stage->m_calendar->m_txtTrophyBonus->m_text, "Obtained");
  EXPECT_FALSE(stage->m_calendar->m_btnTrophyBonus->m_interactable);
  EXPECT_FALSE(stage->m_challengeAlarm->ActiveSelf());
}

TEST_F(ChallengeTest, DateNamesCarryTheirEndingsAsWritten) {
  struct Case {
    DateTime date;
    const char* full;
  };
  // Only days 1, 2 and 3 take st, nd and rd; 21, 22 and 31 take th. Shortened months carry a dot
  // and May does not.
  const Case cases[] = {
      {{2024, 3, 1}, "Mar.1st, 2024"},  {{2024, 5, 2}, "May2nd, 2024"},   {{2024, 6, 3}, "Jun.3rd, 2024"},
      {{2024, 3, 22}, "Mar.22th, 2024"}, {{2024, 12, 21}, "Dec.21th, 2024"}, {{2025, 1, 31}, "Jan.31th, 2025"},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarController::GetDateFullName(c.date), c.full);
  EXPECT_EQ(CalendarController::GetDateName({2024, 3, 1}), "March, 2024");
  EXPECT_EQ(CalendarController::GetDateName({2024, 9, 30}), "September, 2024");
}

// ---- stage select ----

TEST_F(ChallengeTest, StagesUnlockOneByOneAndAButtonReplaysAnOldStage) {
  GameData& data = GameData::Instance();
  // Clears what SetUp stored, so the game starts from stage 1 without any scores.
  Store().DeleteAll();
  SaveBoard(1, {"RRR", "R", ""}, 10);
  Open();
  data.hasChallengePlay(false);  // today's challenge is played: nothing waits on its tab
  StagePopup* stage = OpenStageSelect();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->m_tabs->Selected(), StagePopup::STAGE_TAB);
  Node* row = stage->m_customStageList->RowAt(0);
  ASSERT_NE(row, nullptr);
  auto* item = row->GetComponent<StageItem>();
  // The buttons count from 0, so index 0 is stage 1.
  EXPECT_TRUE(item->m_stageBtns[0]->m_btnStage->IsInteractable());
  EXPECT_FALSE(item->m_stageBtns[1]->m_btnStage->IsInteractable());
  EXPECT_EQ(item->m_txtGauge->m_text, "0 / 60");
  stage->Close();
  Loop().Advance(1.0);

  // Stage 1 with one star unlocks stage 2.
  OrderedMap<int, int> scores;
  scores.Set(1, 1);
  data.StageScore(scores);
  // Stage 3 is reached but stage 2 has no star. Button 2 staying off shows that a stage opens by
  // the score of the one before it, not by the highest stage reached.
  data.Stage(3);
  stage = OpenStageSelect();
  item = stage->m_customStageList->RowAt(0)->GetComponent<StageItem>();
  EXPECT_TRUE(item->m_stageBtns[1]->m_btnStage->IsInteractable());
  EXPECT_FALSE(item->m_stageBtns[2]->m_btnStage->IsInteractable());
  TapButton(item->m_stageBtns[0]->m_btnStage);
  Loop().Advance(1.5);
  // A replay moves the current stage back to 1 but leaves the highest stage at 3, so no progress
  // is lost.
  EXPECT_EQ(data.Stage(), 1);
  EXPECT_EQ(data.MaxStage(), 3);
  EXPECT_EQ(Gm().m_textStage->m_text, "Stage 1");
  EXPECT_EQ(TWPopup::FindPopup<StagePopup>(), nullptr);
}

TEST_F(ChallengeTest, ABlockBonusIsClaimedOnceFromItsRow) {
  GameData& data = GameData::Instance();
  OrderedMap<int, int> scores;
  // Twenty stages at three stars make 60, the full gauge of block 1, which is what makes its bonus
  // claimable.
  for (int s = 1; s <= 20; ++s) scores.Set(s, 3);
  data.StageScore(scores);
  data.Stage(21);
  Open();
  StagePopup* stage = OpenStageSelect();
  EXPECT_TRUE(stage->m_stageAlarm->ActiveSelf());
  auto* item = stage->m_customStageList->RowAt(0)->GetComponent<StageItem>();
  EXPECT_EQ(item->m_txtGauge->m_text, "60 / 60");
  EXPECT_TRUE(item->m_imgAlarm->ActiveSelf());
  // Three-star stages cannot be replayed from here.
  EXPECT_FALSE(item->m_stageBtns[0]->m_btnStage->IsInteractable());
  const int gold = User().m_Gold;
  TapButton(item->m_btnBonus);
  item->OnClickBonus();  // a late second tap
  EXPECT_EQ(User().m_Gold, gold + 100);
  EXPECT_TRUE(item->m_imgClaimed->ActiveSelf());
  EXPECT_FALSE(stage->m_stageAlarm->ActiveSelf());
  // Claimed blocks are stored by their number from 1, although the row is index 0. The single
  // entry also shows that the second call added nothing.
  EXPECT_EQ(data.StageBonusClaim(), std::vector<int>{1});
}

TEST_F(ChallengeTest, TheListOpensAtTheFirstClaimableBlockElseAtTheBlockOfMaxStage) {
  struct Case {
    int maxStage;
    int fullBlock;  // a block with all its stars; 0 for none
    int position;
  };
  // Without a full block the position is that of the highest stage: 20 still lies in block 1
  // (position 0), 21 starts block 2 (position 1). With 90 and block 3 full, the claimable block
  // wins and gives 2.
  const Case cases[] = {
      {0, 0, 0}, {1, 0, 0}, {20, 0, 0}, {21, 0, 1}, {40, 0, 1}, {45, 0, 2}, {90, 3, 2}, {90, 1, 0},
  };
  GameData& data = GameData::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxStage);
    Store().DeleteAll();
    // Dropping the singletons along with the store makes GameData start from nothing in each case.
    // It has to be fetched again afterwards, as a reference from before no longer points to a
    // living object.
    TWSingletonRegistry::DestroyAll();
    GameData& fresh = GameData::Instance();
    Store().SetInt(Define::KEY_MAX_STAGE, c.maxStage);
    if (c.fullBlock > 0) {
      OrderedMap<int, int> scores;
      // Block 3 covers stages 41 to 60.
      for (int s = 20 * c.fullBlock - 19; s <= 20 * c.fullBlock; ++s) scores.Set(s, 3);
      fresh.StageScore(scores);
    }
    EXPECT_EQ(StagePopup::ScrollTarget(), c.position);
  }
  (void)data;
}

}  // namespace
