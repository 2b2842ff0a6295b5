/*
 * Checks the solver at two levels: SolveStageText and SolveResultJson called directly, then the
 * built executable run through a shell. Both must give the same three-way answer: true with the
 * moves, false when the search ended without a solution, null when the step limit stopped it
 * first. The small three-cup text serves both levels, so its JSON must match in each. Bad input
 * has to end in a one-line message, which the executable pairs with exit status 2.
 */
#include "levels/SolveCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "levels/HintBoards.h"
#include "levels/LiteralHintSearch.h"

namespace {

// Cup 0 = 0 0 0 1 (bottom first), cup 1 = 1 1 1 0, cup 2 empty.
constexpr const char* THREE_CUPS = R"({"waterList":[0,1,1,1,1,0,0,0],"targetMove":10,"cupCount":3,"isHidden":false})";

// The three-cup board is solved by moving the 1 off cup 0 into the empty cup, the 0 off cup 1 onto
// cup 0, then the three 1s onto cup 2. That is three pours in four steps, because the step that
// finds the board sorted is counted too.
TEST(SolveCommand, AnswersWithTheCleanedSolutionAndTheCounter) {
  std::string error;
  const auto result = SolveStageText(THREE_CUPS, std::nullopt, &error);
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(SolveResultJson(*result), R"({"solved":true,"steps":4,"moves":[[0,2,1],[1,0,1],[1,2,3]]})");

  // Stopped by the limit before the search ended: neither solved nor proven unsolvable.
  const auto budgeted = SolveStageText(THREE_CUPS, 3, &error);
  // The solution needs four steps, so a limit of three reports no moves at all, not the pours made
  // so far.
  ASSERT_TRUE(budgeted);
  EXPECT_EQ(SolveResultJson(*budgeted), R"({"solved":null,"steps":3,"moves":[]})");

  // Both cups are full, so no pour is possible: the search ends in its first step, with no move to
  // take back.
  const auto none = SolveStageText(R"({"waterList":[0,1,0,1,1,0,1,0],"targetMove":10,"cupCount":2,"isHidden":false})",
                                   std::nullopt, &error);
  ASSERT_TRUE(none);
  EXPECT_EQ(SolveResultJson(*none), R"({"solved":false,"steps":1,"moves":[]})");
}

// An unsolvable 13-cup board with uneven colour counts: the unlimited search ran for hours.
constexpr const char* HOURS_WITHOUT_A_LIMIT =
    R"({"waterList":[9,4,5,8,0,7,3,0,2,1,5,7,3,6,8,1,9,3,0,3,6,4,2,6,2,1,2,9,9,7,2,2,0,0,3,3,2,2,4,5,3,8,3,2],)"
    R"("targetMove":30,"cupCount":13,"isHidden":false})";

TEST(SolveCommand, TheDefaultStepLimitEndsAHopelessSearchUndecided) {
  std::string error;
  const auto result = SolveStageText(HOURS_WITHOUT_A_LIMIT, std::nullopt, &error);
  ASSERT_TRUE(result) << error;
  // An empty value prints as null and must stay distinct from false, which claims that no solution
  // exists.
  EXPECT_FALSE(result->solved.has_value());
  EXPECT_EQ(result->steps, DEFAULT_STEP_LIMIT);
  EXPECT_EQ(SolveResultJson(*result), R"({"solved":null,"steps":100000000,"moves":[]})");
}

TEST(SolveCommand, LaysTheTextOutAsTheGameDoes) {
  // A hidden stage from a generated text: the answer is the plain search's on the laid-out board.
  Random random(31);
  for (int k = 0; k < 20; ++k) {
    // Covers 5 to 9 cups, four boards of each size.
    const StageText text = BuildRandomBoard(5 + k % 5, true, random);
    std::string error;
    const auto result = SolveStageText(WriteStageText(text), std::nullopt, &error);
    ASSERT_TRUE(result) << error;
    LiteralHintSearch plain;
    plain.SetCups(HintCupsFrom(*LayOutWaters(text.waterList, text.cupCount, text.isHidden)));
    plain.GetHint();
    // An undecided result fails here even when the plain search finds nothing, since an empty
    // optional does not equal false.
    EXPECT_EQ(result->solved, plain.isSorted);
    EXPECT_EQ(result->steps, plain.checkLoop);
  }
}

TEST(SolveCommand, RefusesBadInputWithOneLine) {
  struct Case {
    const char* text;
    const char* reason;  // a fragment of the message
  };
  // The first three cannot be read as a stage text, the third because it lacks cupCount. The last
  // three can be read but break the board rules with 30 cups, colour code 12 and no cups.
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
    EXPECT_FALSE(SolveStageText(c.text, std::nullopt, &error)) << c.text;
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
  // A shell pipeline reports the status of its last command, here the solver and not echo.
  const std::string piped = RunCommand("echo '" + std::string(THREE_CUPS) + "' | " + exe.string() + " -", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(piped, "{\"solved\":true,\"steps\":4,\"moves\":[[0,2,1],[1,0,1],[1,2,3]]}\n");

  // Undecided has an exit status of its own.
  const std::string budgeted = RunCommand("echo '" + std::string(THREE_CUPS) + "' | " + exe.string() + " --budget 2", &status);
  // No file is named in this command: standard input is then read just as with "-".
  EXPECT_EQ(status, 3);
  EXPECT_EQ(budgeted, "{\"solved\":null,\"steps\":2,\"moves\":[]}\n");

  // 9223372036854775808 is one more than a signed 64-bit integer holds, and the quoted '' reaches
  // the program as an empty argument.
  const struct {
    std::string args;
  } bad[] = {{"/no/such/stage.json"}, {"--budget 0 -"},    {"--budget lots -"},
             {"one two"},             {"--budget 0x10 -"}, {"--budget -5 -"},
             {"--budget +5 -"},       {"--budget 1e3 -"},  {"--budget 99999999999999999999 -"},
             {"--budget 9223372036854775808 -"}, {"--budget '' -"}};
  for (const auto& b : bad) {
    // The order of the redirections matters: errors go to the pipe first, then normal output is
    // dropped. Reversed, both would be dropped.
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
  // /dev/full refuses every write for lack of space, so the help text must report failure as well.
  RunCommand(exe.string() + " --help >/dev/full 2>/dev/null", &status);
  EXPECT_EQ(status, 1);

  // The help names the undecided answer and every exit status.
  const std::string help = RunCommand(exe.string() + " --help", &status);
  EXPECT_EQ(status, 0);
  for (const char* fragment : {"\"solved\" is false", "null", "3 undecided", "2 bad input", "1 the answer could not"})
    EXPECT_NE(help.find(fragment), std::string::npos) << fragment;

  const auto file = std::filesystem::temp_directory_path() / ("cuplora-solve-" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // command reads it.
  std::ofstream(file) << THREE_CUPS;
  EXPECT_EQ(RunCommand(exe.string() + " " + file.string(), &status), piped);
  EXPECT_EQ(status, 0);
  std::filesystem::remove(file);
}

}  // namespace
