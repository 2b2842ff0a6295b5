// Headless pictures of the stage select and the challenge calendar, the challenge board and its
// clear screen, each checked for what would be plainly broken (no text where a title belongs, a
// trophy that is not drawn). Set CUPLORA_SHOT_DIR to keep the PNG files and look at them.
#include <string>

#include "core/ClearPopup.h"
#include "data/GameData.h"
#include "e2e/GameFixture.h"
#include "engine/widgets/ScrollList.h"
#include "kit/UiKit.h"
#include "meta/CalendarController.h"
#include "meta/StagePopup.h"

namespace {

// Takes headless pictures of the stage select, the calendar and the challenge screens, and checks
// a few nodes in them. A test normally writes its scores, stage, clock and language before it
// opens a popup, because the popup reads them as it opens; what is written later needs a Refresh.
// Picture then captures the running loop under a name, and either ExpectInk or the node's active
// flag is checked.
class ChallengeScreenshotTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SaveBoard(7, {"RRB", "B", "GGG", "G", ""}, 10);
  }
  StagePopup* OpenStageSelect() {
    TapNode(*Gm().m_btnStage);
    Loop().Advance(0.6);
    return TWPopup::FindPopup<StagePopup>();
  }
  // Reads the stored map, changes the inclusive range and writes it back, so calls add up: 1 to 5,
  // then 6 to 7, leaves seven scores.
  static void Scores(int from, int to, int score) {
    OrderedMap<int, int> scores = GameData::Instance().StageScore();
    for (int s = from; s <= to; ++s) scores.Set(s, score);
    GameData::Instance().StageScore(scores);
  }
  static void Trophy(const DateTime& date, int score) {
    OrderedMap<std::string, int> scores = GameData::Instance().ChallengeScore();
    scores.Set(date.ToShortDateString(), score);
    GameData::Instance().ChallengeScore(scores);
  }
  // The title of the shown calendar month is drawn (ink on the panel).
  void ExpectInk(const Picture& shot, const Node& node, int least = 150) {
    // The pixel two in from the corner stands for the background, so it must stay clear of the
    // node's own drawing.
    const Rect r = node.WorldBounds();
    EXPECT_GT(shot.Ink(r.x, r.y, r.w, r.h, shot.At(r.x + 2.f, r.y + 2.f)), least) << node.Name();
  }
};

TEST_F(ChallengeScreenshotTest, TheStageListFirstBlock) {
  Scores(1, 5, 3);
  Scores(6, 7, 2);
  Scores(8, 8, 1);
  GameData::Instance().Stage(9);
  Open();
  GameData::Instance().hasChallengePlay(false);  // today's challenge is played: the stage tab shows
  StagePopup* stage = OpenStageSelect();
  ASSERT_NE(stage, nullptr);
  Picture shot(Loop(), "stage_list_first_block");
  ASSERT_TRUE(shot.Loaded());
  auto* item = stage->m_customStageList->RowAt(0)->GetComponent<StageItem>();
  ExpectInk(shot, *item->m_txtTitle->GetNode());
}

TEST_F(ChallengeScreenshotTest, AStageBlockWithItsBonusToClaim) {
  // Stages 1 to 40 fill blocks 1 and 2 with stars. Block 1 is already claimed, so block 2 is the
  // first to claim, and that is row 1 because rows count from 0.
  Scores(1, 40, 3);
  Scores(41, 43, 1);
  GameData::Instance().StageBonusClaim({1});
  GameData::Instance().Stage(44);
  Open();
  StagePopup* stage = OpenStageSelect();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(StagePopup::ScrollTarget(), 1);
  Picture shot(Loop(), "stage_list_claimable_block");
  ASSERT_TRUE(shot.Loaded());
  Node* row = stage->m_customStageList->RowAt(1);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->GetComponent<StageItem>()->m_imgAlarm->ActiveInHierarchy());
}

TEST_F(ChallengeScreenshotTest, ALockedStageBlockInKorean) {
  m_localization.SetCurrentLanguage("ko");
  // Two stars each give 40 of 60, so no bonus waits. Stage 21 lies in row 1, which leaves row 2
  // (stages 41 to 60) locked.
  Scores(1, 20, 2);
  GameData::Instance().Stage(21);
  Open();
  StagePopup* stage = OpenStageSelect();
  ASSERT_NE(stage, nullptr);
  stage->m_customStageList->ScrollTo(2, 0.35f);
  Loop().Advance(0.3);
  Picture shot(Loop(), "stage_list_locked_block_ko");
  ASSERT_TRUE(shot.Loaded());
}

TEST_F(ChallengeScreenshotTest, CalendarMonths) {
  struct Case {
    const char* name;
    DateTime today;
    const char* language;
  };
  const Case cases[] = {
      {"calendar_starts_sunday", {2024, 9, 18}, "en"},
      {"calendar_starts_saturday_six_rows", {2024, 6, 20}, "ja"},
      {"calendar_leap_february", {2024, 2, 26}, "de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_clock.Set(c.today);
    m_localization.SetCurrentLanguage(c.language);
    GameData::Instance().hasChallengePlay(true);
    // The game opens once; later passes only reopen the stage select under the new clock and
    // language.
    if (!m_gm) Open();
    StagePopup* stage = OpenStageSelect();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->m_tabs->Selected(), StagePopup::CHALLENGE_TAB);
    Trophy(c.today.AddDays(-3), 1);
    Trophy(c.today.AddDays(-2), 2);
    Trophy(c.today.AddDays(-1), 3);
    // The trophies were stored after the calendar opened, so it must be refreshed to draw them.
    stage->m_calendar->Refresh();
    Picture shot(Loop(), c.name);
    ASSERT_TRUE(shot.Loaded());
    ExpectInk(shot, *stage->m_calendar->m_txtDate->GetNode());
    stage->Close();
    Loop().Advance(1.0);
  }
}

TEST_F(ChallengeScreenshotTest, ACalendarMonthOfTrophiesWithItsBonusToClaim) {
  m_clock.Set({2024, 5, 20});
  for (int d = 1; d <= 30; ++d) Trophy({2024, 4, d}, 3);
  // Mixes all four states up to yesterday: day 4 gets none, day 5 gold, day 6 bronze and day 7
  // silver.
  for (int d = 1; d <= 19; ++d) Trophy({2024, 5, d}, d % 4 == 0 ? 0 : (d % 3) + 1);
  Open();
  StagePopup* stage = OpenStageSelect();
  ASSERT_NE(stage, nullptr);
  Picture may(Loop(), "calendar_trophies");
  ASSERT_TRUE(may.Loaded());
  // April has gold on all 30 days, so its bonus button must be live.
  stage->m_calendar->MonthPrev();
  Picture april(Loop(), "calendar_gold_month_bonus");
  ASSERT_TRUE(april.Loaded());
  EXPECT_TRUE(stage->m_calendar->m_btnTrophyBonus->m_interactable);
}

TEST_F(ChallengeScreenshotTest, TheChallengeBoardAndItsClearScreen) {
  Open();
  GameData::Instance().Challenge({2024, 5, 14});
  Gm().LoadChallenge();
  Loop().Advance(2.0);
  Picture board(Loop(), "challenge_board");
  ASSERT_TRUE(board.Loaded());
  ExpectInk(board, *Gm().m_textStage->GetNode());

  GameData& data = GameData::Instance();
  // Replaces the dealt board of the same date with one that a single pour finishes: cup 1's red
  // unit completes cup 0.
  data.SavedChallengeData(
      data.NewStageData(WaterList({"RRR", "R", "", "", "", "", "", "", "", "", "", ""}), 45, 12, false));
  Gm().LoadChallenge();
  Loop().Advance(1.5);
  PourFor(1, 0, 1.0);
  ASSERT_NE(TWPopup::FindPopup<ClearPopup>(), nullptr);
  Loop().Advance(1.5);
  Picture clear(Loop(), "challenge_clear_screen");
  ASSERT_TRUE(clear.Loaded());
  EXPECT_TRUE(TWPopup::FindPopup<ClearPopup>()->m_objGold->ActiveSelf());
}

}  // namespace
