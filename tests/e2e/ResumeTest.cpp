// A board in play resumes after the game is closed: its pours are stored with its record on every
// pour and undo and played back on the next start; a log that does not replay on the stored board
// is dropped and the board starts afresh. Numbered stages and challenges alike.
#include <string>

#include "core/ClearPopup.h"
#include "data/GameData.h"
#include "data/MissionData.h"
#include "e2e/GameFixture.h"

namespace {

using Board = std::vector<std::string>;
using Pours = std::vector<GameData::StoredPour>;

class ResumeTest : public GameFixture {
 protected:
  // The game screen goes away (the app is closed) and is built again, as at the next start.
  void Reopen() {
    m_gm->GetNode()->Destroy();
    Loop().StepFrames(1);
    m_gm = nullptr;
    Open();
  }
  int MoveMissions() const { return GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_MOVE]; }
};

TEST_F(ResumeTest, ANumberedStageResumesWithItsPoursAndTheirUndo) {
  SaveBoard(7, {"RRB", "B", "GGG", "G", ""}, 10);
  Open();
  Pour(0, 4);  // B onto the empty cup
  Pour(1, 4);  // B onto B
  const Board played = Contents();
  const int missions = MoveMissions();
  EXPECT_EQ(GameData::Instance().BoardMoves(false), (Pours{{0, 4, 1}, {1, 4, 1}}));

  Reopen();
  EXPECT_EQ(Contents(), played);
  EXPECT_EQ(Moves(), 2);
  EXPECT_EQ(ShownMovesLeft(), 18);
  EXPECT_TRUE(Gm().m_undoBtn->m_interactable);
  EXPECT_EQ(MoveMissions(), missions);  // a replay is not play

  // An undo is stored too, and a resumed board is played on as any other.
  TapButton(Gm().m_undoBtn);
  Loop().Advance(1.0);
  EXPECT_EQ(GameData::Instance().BoardMoves(false), (Pours{{0, 4, 1}}));
  Reopen();
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(Contents(), (Board{"RR", "B", "GGG", "G", "B"}));
  Pour(1, 4);
  Pour(3, 2);
  Pour(0, 4);  // nothing: R does not go onto B
  EXPECT_EQ(Moves(), 3);
  EXPECT_EQ(GameData::Instance().BoardMoves(false).size(), 3u);
}

TEST_F(ResumeTest, RestartAndAWinClearTheStoredPours) {
  SaveBoard(7, {"RRR", "R", "GG", "GG", ""}, 10);
  Open();
  Pour(1, 0);
  EXPECT_TRUE(Cup(0).IsPlugClosed());
  TapButton(Gm().m_restartBtn);
  Loop().Advance(1.5);
  EXPECT_TRUE(GameData::Instance().BoardMoves(false).empty());
  Reopen();
  EXPECT_EQ(Moves(), 0);
  EXPECT_EQ(Contents(), (Board{"RRR", "R", "GG", "GG", ""}));

  Pour(1, 0);
  Pour(3, 2);
  ASSERT_NE(TWPopup::FindPopup<ClearPopup>(), nullptr);
  EXPECT_FALSE(Store().HasKey("board_moves_stage_7"));
}

TEST_F(ResumeTest, ALogThatDoesNotReplayIsDroppedAndTheBoardStartsAfresh) {
  const struct {
    const char* name;
    std::string stored;
  } cases[] = {
      {"a pour the board refuses", R"([[2,1,1]])"},
      {"a cup off the board", R"([[0,9,1]])"},
      {"a wrong count", R"([[0,4,2]])"},
      {"not a log", R"({"m_cupCount":40})"},
      {"a pour onto itself", R"([[4,4,1]])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveBoard(7, {"RRB", "B", "GGG", "G", ""}, 10);
    Store().SetString("board_moves_stage_7", c.stored);
    if (m_gm) Reopen(); else Open();
    EXPECT_EQ(Contents(), (Board{"RRB", "B", "GGG", "G", ""}));
    EXPECT_EQ(Moves(), 0);
    EXPECT_FALSE(Store().HasKey("board_moves_stage_7"));
  }
}

TEST_F(ResumeTest, AChallengeResumesUnderItsDateAndTheStageKeepsItsOwnLog) {
  SaveBoard(7, {"RRB", "B", "GGG", "G", ""}, 10);
  Open();
  Pour(0, 4);
  GameData& data = GameData::Instance();
  data.Challenge({2024, 5, 11});
  data.SavedChallengeData(
      data.NewStageData(WaterList({"R", "R", "R", "R", "", "", "", "", "", "", "", ""}), 4, 12, false));
  Gm().LoadChallenge();
  Loop().Advance(1.5);
  Pour(0, 1);
  EXPECT_EQ(data.BoardMoves(true), (Pours{{0, 1, 1}}));

  // Leaving the challenge lays the stage out again with its pour; coming back, the challenge's.
  Gm().LoadStage();
  Loop().Advance(1.5);
  EXPECT_EQ(Contents(), (Board{"RR", "B", "GGG", "G", "B"}));
  Gm().LoadChallenge();
  Loop().Advance(1.5);
  EXPECT_EQ(Contents(), (Board{"", "RR", "R", "R", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(data.GetChallengeCount({2024, 5, 11}), 2);
}

}  // namespace
