// The board rules every owner of cups shares: the pour rule under hidden units, and the colours.
#include "levels/BoardRules.h"

#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "levels/HintBoards.h"

namespace {

// The first two cups of a board literal ("0 1 1 | 1": from, then to) as the pour rule reads them.
int PourBetween(std::string_view board) {
  const std::vector<HintCup> cups = Board(board);
  return PourCount(cups.at(0).Codes(), cups.at(1).Codes());
}

TEST(BoardRules, APourMovesTheVisibleTopRunAsFarAsThereIsRoom) {
  struct Case {
    const char* board;  // from | to, bottom first, '?' after a concealed unit
    int moved;
    const char* what;
  };
  const Case cases[] = {
      {"0 1 1 | 1", 2, "a run of two onto one of its colour"},
      {"0 1 1 | 1 1 1", 1, "only as far as there is room"},
      {"0 1 1 | ", 2, "the whole run into an empty cup"},
      {"1 1 1 | ", 3, "a cup's whole content"},
      {"1 1 1 1 | ", 4, "a sorted cup too: refusing its taps is the tapping rule's business"},
      {"0 1 1 | 2", 0, "onto another colour"},
      {" | 1", 0, "nothing to pour"},
      {"1 | 1 1 1 1", 0, "into a full cup of the colour"},
      {"0 1 1 | 0", 0, "the top decides, not what lies below"},
      {"1? 1 1 | ", 2, "a concealed unit of the same colour stays, and all under it"},
      {"2 1? 1 | ", 1, "the run stops at the first concealed unit"},
      {"0? 1? | ", 0, "a concealed top unit: nothing flows"},
      {"1 | 0? 1?", 1, "the receiving top is compared by its real colour"},
      {"1 | 0? 2?", 0, "and a different real colour refuses"},
  };
  for (const auto& c : cases) EXPECT_EQ(PourBetween(c.board), c.moved) << c.what << ": " << c.board;
}

// The two meanings of "sorted": complete (what the game seals) and settled (what the solver counts
// as done), on the codes of one cup; concealment changes neither.
TEST(BoardRules, ACompleteCupIsFullOfOneColourAndASettledCupIsCompleteOrEmpty) {
  struct Case {
    const char* cup;  // bottom first, '?' after a concealed unit
    bool complete;
    bool settled;
  };
  const Case cases[] = {
      {"1 1 1 1", true, true},  {"1? 1? 1 1", true, true}, {"", false, true},
      {"1 1 1", false, false},  {"1", false, false},       {"1 1 1 2", false, false},
      {"2 1 1 1", false, false},
  };
  for (const auto& c : cases) {
    const HintCup cup = Board(c.cup).at(0);
    EXPECT_EQ(IsCompleteCup(cup.Codes().codes), c.complete) << "'" << c.cup << "'";
    EXPECT_EQ(IsSettledCup(cup.Codes().codes), c.settled) << "'" << c.cup << "'";
    EXPECT_EQ(cup.isComplete(), c.complete) << "'" << c.cup << "'";
    EXPECT_EQ(cup.isSorted(), c.settled) << "'" << c.cup << "'";
  }
}

// The solver's replay of a tap pair follows the same rule, adding only what taps forbid.
TEST(BoardRules, TheSolversGamePourMovesWhatThePourRuleCounts) {
  const char* boards[] = {"0 1 1 | 1", "0 1 1 | 1 1 1", "0 1 1 | ", "0 1 1 | 2", "1? 1 1 | ", "2 1? 1 | ",
                          "0? 1? | ", "1 | 0? 1?", "1 | 1 1 1 1", " | 1"};
  for (const char* text : boards) {
    auto board = Board(text);
    const int expected = PourCount(board[0].Codes(), board[1].Codes());
    const int fromBefore = board[0].waterCount(), toBefore = board[1].waterCount();
    EXPECT_EQ(HintScript::GamePour(board, 0, 1), expected) << text;
    EXPECT_EQ(board[0].waterCount(), fromBefore - expected) << text;
    EXPECT_EQ(board[1].waterCount(), toBefore + expected) << text;
  }
}

TEST(BoardRules, EveryColourIsOpaqueAndItsOwnAndNoWaterIsTransparent) {
  std::set<std::tuple<float, float, float>> seen;
  for (int code = CODE_FIRST_COLOR; code <= CODE_LAST_COLOR; ++code) {
    const Color c = WaterColor(code);
    EXPECT_FLOAT_EQ(c.a, 1.f) << code;
    EXPECT_TRUE(seen.insert({c.r, c.g, c.b}).second) << "code " << code << " shares its colour";
  }
  EXPECT_EQ(WaterColor(CODE_EMPTY).a, 0.f);
  EXPECT_EQ(WaterColor(CODE_ERROR).a, 0.f);
  EXPECT_EQ(WaterColor(10).a, 0.f);  // not a code
  EXPECT_EQ(seen.count({WaterColor(CODE_HIDDEN).r, WaterColor(CODE_HIDDEN).g, WaterColor(CODE_HIDDEN).b}), 0u)
      << "a concealed unit would give its colour away";
}

}  // namespace
