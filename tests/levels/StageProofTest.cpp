#include "levels/StageProof.h"

#include <gtest/gtest.h>

#include "levels/HintScript.h"

namespace {

HintCup Cup(std::initializer_list<int> codes, int hiddenBelow = 0) {
  HintCup cup;
  int s = 0;
  for (const int code : codes) {
    cup.m_waters[static_cast<size_t>(s)] = code;
    cup.m_isHidden[static_cast<size_t>(s)] = s < hiddenBelow;
    ++s;
  }
  return cup;
}

struct ShortestCase {
  const char* name;
  std::vector<HintCup> board;
  ShortestSolution::Status status;
  size_t length;
};

TEST(StageProof, FindsTheFewestPoursOrProvesThereAreNone) {
  using S = ShortestSolution::Status;
  const std::vector<ShortestCase> cases = {
      {"already sorted", {Cup({0, 0, 0, 0}), Cup({})}, S::Solved, 0},
      {"one pour", {Cup({1, 1, 1, 0}), Cup({0, 0, 0}), Cup({1})}, S::Solved, 2},
      // Two full cups and no room anywhere: nothing can move.
      {"locked", {Cup({0, 1, 0, 1}), Cup({1, 0, 1, 0})}, S::Unsolvable, 0},
      // The depth-first order would pour 0→2 first; the shortest needs only the two pours onto cup 1.
      {"teaching board", {Cup({0, 0, 1, 1}), Cup({1, 1}), Cup({0, 0})}, S::Solved, 2},
      // Hidden units stop a run: the two 1s under the visible top flow only after it revealed them, so
      // three pours where the same board without hidden units takes two.
      {"hidden run", {Cup({0, 1, 1, 1}, 3), Cup({1}), Cup({0, 0, 0})}, S::Solved, 3},
      {"same, visible", {Cup({0, 1, 1, 1}), Cup({1}), Cup({0, 0, 0})}, S::Solved, 2},
  };
  for (const ShortestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ShortestSolution result = FindShortestSolution(c.board);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.moves.size(), c.length);
    if (c.status == S::Solved) {
      EXPECT_TRUE(HintScript::Replays(c.board, result.moves));
    }
  }
}

TEST(StageProof, TheShortestIsNotTheFirstFound) {
  // Cup 0 can empty onto cup 2 first (the hint solver's order), but pouring cup 1 away first wins in 3.
  const std::vector<HintCup> board = {Cup({0, 1, 0, 1}), Cup({1, 0, 1, 0}), Cup({}), Cup({})};
  const ShortestSolution result = FindShortestSolution(board);
  ASSERT_EQ(result.status, ShortestSolution::Status::Solved);
  HintScript hint;
  hint.SetCups(board);
  hint.Solve();
  EXPECT_TRUE(HintScript::Replays(board, result.moves));
  EXPECT_LE(result.moves.size(), hint.m_moves.size());
}

TEST(StageProof, AMemoryBoundAnswersMoreThanTheDepthReached) {
  const std::vector<HintCup> board = {Cup({0, 1, 2, 3}), Cup({3, 2, 1, 0}), Cup({1, 3, 0, 2}),
                                      Cup({2, 0, 3, 1}), Cup({}), Cup({})};
  const ShortestSolution bounded = FindShortestSolution(board, 20);
  EXPECT_EQ(bounded.status, ShortestSolution::Status::OverBound);
  EXPECT_TRUE(bounded.moves.empty());
  const ShortestSolution full = FindShortestSolution(board);
  ASSERT_EQ(full.status, ShortestSolution::Status::Solved);
  EXPECT_GT(static_cast<int>(full.moves.size()), bounded.depthReached);
}

TEST(StageProof, ProofTextsRoundTripAndRejectAnythingElse) {
  const std::vector<HintMove> moves = {{0, 3, 0}, {12, 1, 0}};
  EXPECT_EQ(WriteProof(moves), "0>3 12>1");
  EXPECT_EQ(ReadProof("0>3 12>1"), moves);
  EXPECT_EQ(ReadProof(""), std::vector<HintMove>{});
  for (const char* bad : {"0>", ">1", "0-1", "0>13", "0>1 ", "0>1  2>3", "a>b", "-1>2", "0>1,2>3"}) {
    EXPECT_FALSE(ReadProof(bad)) << bad;
  }
  const auto line = ReadProofLine("17: 0>3 12>1");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->stage, 17);
  EXPECT_EQ(line->moves, moves);
  EXPECT_EQ(WriteProofLine(*line), "17: 0>3 12>1");
  for (const char* bad : {"17 0>3", ": 0>3", "0: 0>3", "x: 0>3", "17: 0>"}) EXPECT_FALSE(ReadProofLine(bad)) << bad;
}

}  // namespace
