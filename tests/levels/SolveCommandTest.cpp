#include "levels/SolveCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>
#include <string>

#include <gtest/gtest.h>

#include "levels/HintBoards.h"
#include "levels/LiteralHintSearch.h"

namespace {

// Cup 0 = 0 0 0 1 (bottom first), cup 1 = 1 1 1 0, cup 2 empty.
constexpr const char* THREE_CUPS = R"({"waterList":[0,1,1,1,1,0,0,0],"targetMove":10,"cupCount":3,"isHidden":false})";

std::vector<HintCup> CupsOf(std::string_view text) {
  const auto stage = ReadStageText(text);
  return HintCupsFrom(*LayOutWaters(stage->waterList, stage->cupCount, stage->isHidden));
}

// A printed solution plays under the game's pour rule, each move moving exactly the units it says.
void ExpectPlays(const std::vector<HintCup>& start, const std::vector<HintMove>& moves) {
  std::vector<HintCup> board = start;
  for (size_t k = 0; k < moves.size(); ++k) {
    EXPECT_EQ(HintScript::GamePour(board, moves[k].moveFrom, moves[k].moveTo), moves[k].depth) << "move " << k;
  }
  EXPECT_TRUE(IsBoardSorted(board));
}

TEST(SolveCommand, AnswersWithTheHintsSolutionAndItsCounter) {
  std::string error;
  const auto result = SolveStageText(THREE_CUPS, {}, &error);
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(SolveResultJson(*result), R"({"solved":true,"steps":4,"moves":[[0,2,1],[1,0,1],[1,2,3]]})");
  EXPECT_TRUE(result->fromHint);

  // A hint stopped by its step budget: the complete search decides, with a solution of its own.
  SolveOptions budget;
  budget.hintSteps = 3;
  const auto budgeted = SolveStageText(THREE_CUPS, budget, &error);
  ASSERT_TRUE(budgeted);
  EXPECT_EQ(budgeted->solved, true);
  EXPECT_EQ(budgeted->steps, 3);
  EXPECT_FALSE(budgeted->fromHint);
  ExpectPlays(CupsOf(THREE_CUPS), budgeted->moves);

  const auto none = SolveStageText(R"({"waterList":[0,1,0,1,1,0,1,0],"targetMove":10,"cupCount":2,"isHidden":false})",
                                   {}, &error);
  ASSERT_TRUE(none);
  EXPECT_EQ(SolveResultJson(*none), R"({"solved":false,"steps":1,"moves":[]})");
}

// An unsolvable 13-cup board with uneven colour counts: the hint search alone ran for hours.
constexpr const char* HOURS_FOR_THE_HINT =
    R"({"waterList":[9,4,5,8,0,7,3,0,2,1,5,7,3,6,8,1,9,3,0,3,6,4,2,6,2,1,2,9,9,7,2,2,0,0,3,3,2,2,4,5,3,8,3,2],)"
    R"("targetMove":30,"cupCount":13,"isHidden":false})";

TEST(SolveCommand, ColoursThatCannotFillWholeCupsAreUnsolvableAtOnce) {
  std::string error;
  const auto result = SolveStageText(HOURS_FOR_THE_HINT, {}, &error);
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(SolveResultJson(*result), R"({"solved":false,"steps":0,"moves":[]})");

  // A table of uneven boards, 2 to 13 cups, hidden or not: a legal board with one unit recoloured,
  // or with one unit taken away.
  Random random(2024);
  for (int cups = 3; cups <= MAX_CUPS; ++cups) {
    for (int k = 0; k < 12; ++k) {
      const bool hidden = k % 2 == 1;
      std::vector<HintCup> board = GeneratedBoard(cups, hidden, random, k % 3 == 0 ? 6 : 0);
      std::vector<std::pair<size_t, size_t>> units;
      for (size_t c = 0; c < board.size(); ++c)
        for (size_t s = 0; s < CUP_CAPACITY; ++s)
          if (board[c].m_waters[s] != CODE_EMPTY) units.emplace_back(c, s);
      const auto [c, s] = units[static_cast<size_t>(random.Range(0, static_cast<int>(units.size())))];
      if (k % 4 < 2) {
        int& code = board[c].m_waters[s];
        code = (code + 1 + random.Range(0, cups - 3)) % (cups - 2);
      } else {
        // Only the top unit can go without leaving a gap.
        size_t top = CUP_CAPACITY - 1;
        while (board[c].m_waters[top] == CODE_EMPTY) --top;
        board[c].m_waters[top] = CODE_EMPTY;
        board[c].m_isHidden[top] = false;
      }
      if (ColourCountsFillCups(board)) continue;  // the recolouring landed on the same colour
      SCOPED_TRACE(std::to_string(cups) + " cups, board " + std::to_string(k));
      const SolveResult answer = SolveBoard(board);
      EXPECT_EQ(answer.solved, false);
      EXPECT_EQ(answer.steps, 0);
      EXPECT_TRUE(answer.moves.empty());
    }
  }
}

TEST(SolveCommand, OnlyTheMemoryBoundLeavesABoardUndecided) {
  // A 12-cup board on which the hint backtracks: with room for one board, neither search can finish.
  Random random(77);
  for (int tries = 0; tries < 50; ++tries) {
    const auto board = GeneratedBoard(12, false, random);
    HintScript hint;
    hint.SetCups(board);
    hint.Solve();
    if (hint.MemoEntries() < 2) continue;
    SolveOptions tiny;
    tiny.maxBytes = 1;
    const SolveResult bounded = SolveBoard(board, tiny);
    EXPECT_FALSE(bounded.solved.has_value());
    EXPECT_TRUE(bounded.moves.empty());
    EXPECT_EQ(SolveResultJson(bounded).rfind(R"({"solved":null,)", 0), 0u);
    // With the default bound the same board is decided, as the hint decides it.
    const SolveResult decided = SolveBoard(board);
    EXPECT_EQ(decided.solved, hint.isSorted);
    return;
  }
  FAIL() << "no board on which the hint backtracks";
}

TEST(SolveCommand, LaysTheTextOutAsTheGameDoes) {
  // A hidden stage from a generated text: the answer is the plain search's on the laid-out board.
  Random random(31);
  for (int k = 0; k < 20; ++k) {
    const StageText text = BuildRandomBoard(5 + k % 5, true, random);
    std::string error;
    const auto result = SolveStageText(WriteStageText(text), {}, &error);
    ASSERT_TRUE(result) << error;
    const auto board = HintCupsFrom(*LayOutWaters(text.waterList, text.cupCount, text.isHidden));
    LiteralHintSearch plain;
    plain.SetCups(board);
    plain.isOptimized = true;  // keep the raw path
    plain.GetHint();
    EXPECT_EQ(result->steps, plain.checkLoop);
    if (plain.isSorted) {
      EXPECT_EQ(result->solved, true);
      EXPECT_EQ(Pairs(result->moves), Pairs(HintScript::CleanUp(board, plain.m_moves)));
    }
  }
}

// Every packaged stage: the printed moves are the hint's (where it solves the board), and each
// printed depth is what the pour rule moves from the position the move is played in.
TEST(SolveCommand, EveryPrintedDepthIsWhatThePourMoves) {
  const std::filesystem::path stages = std::filesystem::path(CUPLORA_SOURCE_ASSETS) / "stages";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(stages)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    std::string error;
    const auto result = SolveStageText(text, {}, &error);
    ASSERT_TRUE(result) << error;
    ASSERT_EQ(result->solved, true);
    const auto board = CupsOf(text);
    ExpectPlays(board, result->moves);
    HintScript hint;
    hint.SetCups(board);
    hint.Solve();
    if (hint.isSorted) {
      EXPECT_TRUE(result->fromHint);
      EXPECT_EQ(Pairs(result->moves), Pairs(hint.m_moves));
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Every board reachable from `start` under the game's pour rule, one by one, with nothing shared with
// the solver's searches (no cup order folded, no hidden marks dropped): whether one of them is won.
bool SomeReachableBoardIsWon(const std::vector<HintCup>& start) {
  std::set<std::vector<HintCup>, decltype([](const std::vector<HintCup>& a, const std::vector<HintCup>& b) {
             return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const HintCup& x, const HintCup& y) {
               return std::tie(x.m_waters, x.m_isHidden) < std::tie(y.m_waters, y.m_isHidden);
             });
           })>
      seen{start};
  std::vector<std::vector<HintCup>> open{start};
  while (!open.empty()) {
    const std::vector<HintCup> board = std::move(open.back());
    open.pop_back();
    if (IsBoardSorted(board)) return true;
    for (int f = 0; f < static_cast<int>(board.size()); ++f) {
      for (int t = 0; t < static_cast<int>(board.size()); ++t) {
        std::vector<HintCup> next = board;
        if (HintScript::GamePour(next, f, t) > 0 && seen.insert(next).second) open.push_back(std::move(next));
      }
    }
  }
  return false;
}

TEST(SolveCommand, VerdictsHoldAgainstAnIndependentCompleteSearch) {
  // Small legal boards (3 to 6 cups, 1 to 4 colours, whole cups of each, hidden or not, as laid out
  // or after random pours, some with a cup filled only partly and no empty cup to spare).
  Random random(4242);
  int unsolvable = 0;
  int solvable = 0;
  int notByTheHint = 0;
  for (int b = 0; b < 3000; ++b) {
    const int cups = 3 + b % 4;
    const int colours = 1 + random.Range(0, std::min(4, cups - 1));
    const bool hidden = b % 3 == 0;
    std::vector<int> units;
    for (int c = 0; c < colours; ++c) units.insert(units.end(), CUP_CAPACITY, c);
    for (size_t k = 0; k < units.size(); ++k)
      std::swap(units[k], units[static_cast<size_t>(random.Range(0, static_cast<int>(units.size())))]);
    // Spread the units over the cups at random, four at most per cup.
    std::vector<HintCup> board(static_cast<size_t>(cups));
    std::vector<int> filled(static_cast<size_t>(cups), 0);
    for (const int unit : units) {
      int c = random.Range(0, cups);
      while (filled[static_cast<size_t>(c)] == CUP_CAPACITY) c = (c + 1) % cups;
      const int s = filled[static_cast<size_t>(c)]++;
      board[static_cast<size_t>(c)].m_waters[static_cast<size_t>(s)] = unit;
      board[static_cast<size_t>(c)].m_isHidden[static_cast<size_t>(s)] = hidden && s < CUP_CAPACITY - 1;
    }
    for (int p = b % 2 ? random.Range(0, 6) : 0; p > 0; --p) HintScript::GamePour(board, random.Range(0, cups), random.Range(0, cups));

    SCOPED_TRACE("board " + std::to_string(b));
    const SolveResult answer = SolveBoard(board);
    ASSERT_TRUE(answer.solved.has_value());
    const bool won = SomeReachableBoardIsWon(board);
    ASSERT_EQ(*answer.solved, won);
    if (won) {
      ++solvable;
      ExpectPlays(board, answer.moves);
      notByTheHint += !answer.fromHint;
    } else {
      ++unsolvable;
      EXPECT_TRUE(answer.moves.empty());
    }
  }
  // The table must hold both verdicts, and boards that only the complete search solves.
  EXPECT_GT(unsolvable, 100);
  EXPECT_GT(solvable, 100);
  EXPECT_GT(notByTheHint, 0);
}

TEST(SolveCommand, RefusesBadInputWithOneLine) {
  struct Case {
    const char* text;
    const char* reason;  // a fragment of the message
  };
  const Case cases[] = {
      {"", "not a stage text"},
      {"[1,2]", "not a stage text"},
      {R"({"waterList":[1],"targetMove":10,"isHidden":false})", "not a stage text"},
      {R"({"waterList":[1],"targetMove":10,"cupCount":30,"isHidden":false})", "not a legal board"},
      {R"({"waterList":[1,12],"targetMove":10,"cupCount":2,"isHidden":false})", "not a legal board"},
      {R"({"waterList":[1],"targetMove":10,"cupCount":0,"isHidden":false})", "not a legal board"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SolveStageText(c.text, {}, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " → " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The built executable, end to end, where the build has it.
std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  // The command goes through the shell, so pipes, quotes and redirections work in it. If the pipe
  // cannot be opened, status is left as the caller set it.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  // A line longer than 511 characters arrives in pieces that are joined again. Output is read to
  // its end before pclose waits for the exit status.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  *status = WEXITSTATUS(pclose(pipe));
  return out;
}

TEST(SolveCommand, TheExecutableReadsAFileOrStandardInput) {
  const std::filesystem::path exe = std::filesystem::path(CUPLORA_BINARY_DIR) / "cuplora-solve";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "cuplora-solve is not built";
  int status = -1;
  const std::string piped = RunCommand("echo '" + std::string(THREE_CUPS) + "' | " + exe.string() + " -", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(piped, "{\"solved\":true,\"steps\":4,\"moves\":[[0,2,1],[1,0,1],[1,2,3]]}\n");

  // A step budget never leaves the board undecided: the complete search takes over.
  const std::string budgeted = RunCommand("echo '" + std::string(THREE_CUPS) + "' | " + exe.string() + " --budget 2", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(budgeted.rfind("{\"solved\":true,\"steps\":2,\"moves\":[[", 0), 0u) << budgeted;
  const std::string uneven = RunCommand("echo '" + std::string(HOURS_FOR_THE_HINT) + "' | " + exe.string() + " --memory 1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(uneven, "{\"solved\":false,\"steps\":0,\"moves\":[]}\n");

  const struct {
    std::string args;
  } bad[] = {{"/no/such/stage.json"}, {"--budget 0 -"},    {"--budget lots -"},
             {"one two"},             {"--budget 0x10 -"}, {"--budget -5 -"},
             {"--budget +5 -"},       {"--budget 1e3 -"},  {"--budget 99999999999999999999 -"},
             {"--budget 9223372036854775808 -"}, {"--budget '' -"}, {"--memory 0 -"},
             {"--memory 65537 -"},               {"--memory 1.5 -"},  {"--memory -1 -"}};
  for (const auto& b : bad) {
    const std::string err = RunCommand("echo 'nope' | " + exe.string() + " " + b.args + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 2) << b.args;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << b.args << ": " << err;
  }
  RunCommand("echo 'nope' | " + exe.string() + " 2>/dev/null", &status);
  EXPECT_EQ(status, 2);

  // Endless input is refused after a megabyte instead of filling the memory.
  const std::string endless = RunCommand(exe.string() + " < /dev/zero 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(endless.find("longer than 1048576 bytes"), std::string::npos) << endless;

  // An answer that cannot be written is a failure.
  const std::string lost = RunCommand("echo '" + std::string(THREE_CUPS) + "' | " + exe.string() + " 2>&1 >/dev/full", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(lost.find("cannot write the answer"), std::string::npos) << lost;
  RunCommand(exe.string() + " --help >/dev/full 2>/dev/null", &status);
  EXPECT_EQ(status, 1);

  // The help names the undecided answer, the memory bound and every exit status.
  const std::string help = RunCommand(exe.string() + " --help", &status);
  EXPECT_EQ(status, 0);
  for (const char* fragment : {"\"solved\" is false", "null", "3 undecided", "2 bad input", "1 the answer could not",
                               "memory bound", "--memory", "(default 256)"})
    EXPECT_NE(help.find(fragment), std::string::npos) << fragment;

  const auto file = std::filesystem::temp_directory_path() / ("cuplora-solve-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << THREE_CUPS;
  EXPECT_EQ(RunCommand(exe.string() + " " + file.string(), &status), piped);
  EXPECT_EQ(status, 0);
  std::filesystem::remove(file);
}

}  // namespace
