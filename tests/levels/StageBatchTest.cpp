/*
 * Runs GenerateMissingStages on a scratch folder and judges it by what is left on disk: the stage
 * texts, the proofs file and no stray ".part" files. Texts are read back with ReadStageText and
 * the proofs replayed on their boards, so the files themselves are checked and not just the
 * returned result. Other tests put obstacles in the way, such as links, leftovers or a folder in
 * place of the proofs file. The last one drives the built maker through the shell.
 */
#include "levels/StageBatch.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "levels/HintScript.h"
#include "levels/RandomStage.h"
#include "levels/StageLayout.h"
#include "levels/StageProof.h"

namespace {

// Gives each test a folder of its own, named after the process and the test, so that parallel runs
// do not meet.
class StageBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("cuplora-batch-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only clears the path. A test that needs the folder beforehand creates it; the others leave
    // that to the batch.
    std::filesystem::remove_all(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // A file that cannot be opened gives an empty string, not an error.
  std::string Read(int stage) const {
    std::ifstream in(m_dir / StageTextFileName(stage));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path m_dir;
};

TEST(StageRange, ParsesFromTo) {
  EXPECT_EQ(ParseStageRange("1-10"), (StageRange{1, 10}));
  EXPECT_EQ(ParseStageRange("7-7"), (StageRange{7, 7}));
  // Refused are a lone number, a reversed range, a start below 1, signs, spaces, extra parts and a
  // number too large for an int.
  for (const char* bad : {"", "5", "10-1", "0-3", "-3", "1-", "a-b", "1-2-3", "1 -2", "+1-2", "1-99999999999"})
    EXPECT_FALSE(ParseStageRange(bad)) << bad;
}

TEST_F(StageBatch, FillsOnlyTheMissingTextsWithAcceptedBoards) {
  std::filesystem::create_directories(m_dir);
  // Three cups, where a generated stage 3 has five, so an overwritten text would show.
  const std::string kept = R"({"waterList":[1,1,1,1,-1,-1,0,0,-1,-1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})";
  std::ofstream(m_dir / StageTextFileName(3)) << kept;

  Random random(17);
  int heard = 0;
  // The callback is heard once for each stage written; the stage already there is passed over in
  // silence.
  const auto result = GenerateMissingStages({1, 6}, m_dir, random, [&](int, const StageText&, int tries) {
    ++heard;
    EXPECT_GE(tries, 1);
  });
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.written, (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(result.existing, 1);
  EXPECT_EQ(heard, 5);
  EXPECT_EQ(Read(3), kept);

  for (const int stage : result.written) {
    const auto text = ReadStageText(Read(stage));
    ASSERT_TRUE(text) << stage;
    EXPECT_EQ(WriteStageText(*text), Read(stage));  // the compact form, nothing else in the file
    const SizeClass sizeClass = SizeClassFor(stage);
    EXPECT_GE(text->cupCount, sizeClass.minCups);
    EXPECT_LT(text->cupCount, sizeClass.maxCupsExclusive);
    EXPECT_EQ(text->isHidden, sizeClass.hidden);
    // The target is the formula's unless the shortest solution needs more.
    EXPECT_GE(text->targetMove, TargetMoveFor(text->cupCount));
    // Solves the stored board again: a search that ends below the budget was decided, not cut off.
    HintScript hint;
    hint.SetCups(*LayOutWaters(text->waterList, text->cupCount, text->isHidden));
    hint.CheckLoop();
    EXPECT_LT(hint.checkLoop, HintScript::CHECK_LOOP_BUDGET);
  }
  // Nothing but the stage texts and their proofs was written; every stage has a proof line, the kept
  // text included, and each proof wins its board within the target.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir)) ++files;
  // Five new texts, the kept one and the proofs file make seven; a leftover temporary file would
  // make eight.
  EXPECT_EQ(files, 7);
  std::ifstream proofs(m_dir / PROOFS_FILE_NAME);
  std::string line;
  std::vector<int> proven;
  while (std::getline(proofs, line)) {
    const auto proof = ReadProofLine(line);
    ASSERT_TRUE(proof) << line;
    proven.push_back(proof->stage);
    const auto text = ReadStageText(Read(proof->stage));
    ASSERT_TRUE(text);
    EXPECT_TRUE(HintScript::Replays(*StageCups(*text), proof->moves)) << line;
    EXPECT_LE(static_cast<int>(proof->moves.size()), text->targetMove) << line;
  }
  // One line per stage in ascending order, with stage 3 proved although its text was not written
  // by this run.
  EXPECT_EQ(proven, (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // A second run finds nothing missing and changes nothing.
  const std::string before = Read(5);
  // The generator has moved on since the first run, so a stage built again would almost surely
  // differ from the text read before.
  const auto again = GenerateMissingStages({1, 6}, m_dir, random);
  EXPECT_TRUE(again.written.empty());
  EXPECT_EQ(again.existing, 6);
  EXPECT_EQ(Read(5), before);
}

TEST_F(StageBatch, ReportsAFolderItCannotUse) {
  std::filesystem::create_directories(m_dir);
  std::ofstream(m_dir / "file") << "x";
  Random random(1);
  // The target path is a regular file, which cannot hold stage texts.
  const auto result = GenerateMissingStages({1, 2}, m_dir / "file", random);
  EXPECT_FALSE(result.error.empty());
  EXPECT_TRUE(result.written.empty());
}

// The temporary file beside a stage text is created afresh, never opened through whatever sits at
// its name: a link planted there once had the batch overwrite the file it pointed at.
TEST_F(StageBatch, TheTemporaryFileIsNeverOpenedThroughALink) {
  std::filesystem::create_directories(m_dir / "stages");
  const std::filesystem::path victim = m_dir / "victim.txt";
  std::ofstream(victim) << "precious";
  struct Case {
    const char* what;
    int stage;
    // Puts the obstacle at the temporary file's path before the batch runs.
    std::function<void(const std::filesystem::path& part)> plant;
  };
  const Case cases[] = {
      {"a link to a file", 1, [&](const auto& part) { std::filesystem::create_symlink(victim, part); }},
      {"a link to nowhere", 2, [&](const auto& part) { std::filesystem::create_symlink(m_dir / "created.txt", part); }},
      {"the leftover of an interrupted run", 3, [](const auto& part) { std::ofstream(part) << "{\"waterL"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path text = m_dir / "stages" / StageTextFileName(c.stage);
    std::filesystem::path part = text;
    // Appends to the file name itself; the / operator would name an entry inside it.
    part += ".part";
    c.plant(part);
    Random random(5);
    const auto result = GenerateMissingStages({c.stage, c.stage}, m_dir / "stages", random);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.written, std::vector<int>{c.stage});
    // symlink_status looks at the entry without following it, so a link left in place of the text
    // would fail here.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(text)));
    std::ifstream in(text);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_TRUE(ReadStageText(written.str()));
    // Without symlink_status a link to nowhere would count as absent, and a leftover one would go
    // unnoticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(part)));
  }
  std::ifstream in(victim);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "precious");
  // Opening the dangling link for writing would have created this file.
  EXPECT_FALSE(std::filesystem::exists(m_dir / "created.txt"));
}

TEST_F(StageBatch, AProofsFileThatCannotBeReplacedStopsTheRun) {
  // A folder stands where the proofs go: the rename over it fails, and the run says so.
  std::filesystem::create_directories(m_dir / PROOFS_FILE_NAME / "inside");
  Random random(2);
  const auto result = GenerateMissingStages({3, 3}, m_dir, random);
  EXPECT_FALSE(result.error.empty());
  // A stage does not count as written when its proof could not be stored.
  EXPECT_TRUE(result.written.empty());
  EXPECT_FALSE(std::filesystem::exists(m_dir / (std::string(PROOFS_FILE_NAME) + ".part")));
}

TEST_F(StageBatch, TheMakerExecutableWritesTheRange) {
  const std::filesystem::path exe = std::filesystem::path(CUPLORA_BINARY_DIR) / "cuplora-maker";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "cuplora-maker is not built";
  const std::string out = (m_dir / "stages").string();
  // A result of 0 means the shell ran and the maker exited with 0. Neither the folder nor its
  // parent exists yet, so the maker has to create both.
  EXPECT_EQ(std::system((exe.string() + " --generate 4-6 --out " + out + " --seed 3 >/dev/null").c_str()), 0);
  EXPECT_TRUE(ReadStageText([&] {
    std::ifstream in(m_dir / "stages" / StageTextFileName(5));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }()));
  EXPECT_NE(std::system((exe.string() + " --generate 6-4 --out " + out + " 2>/dev/null").c_str()), 0);

  // Seeds are decimal and in range; a negative one once wrapped round to a huge seed.
  EXPECT_EQ(std::system((exe.string() + " --generate 4-4 --out " + out + " --seed 18446744073709551615 >/dev/null").c_str()), 0);
  // 18446744073709551615 is the largest unsigned 64-bit value and is accepted above; the number
  // here is one more and must be refused.
  for (const char* seed : {"-1", "0x10", "18446744073709551616", "1e3", "+7", "''"}) {
    const int status = std::system((exe.string() + " --generate 4-4 --out " + out + " --seed " + seed + " 2>/dev/null").c_str());
    // system returns a wait status, from which the exit code has to be extracted before it is
    // compared.
    EXPECT_EQ(WEXITSTATUS(status), 2) << seed;
  }
}

}  // namespace
