// Every stage text packaged with the game: readable by the game's reader, won by its recorded proof
// under the game's pour rule within its target, and (for a sample spread over every size class) that
// proof is as short as the optimal search finds, so the target is no smaller than the shortest solution.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "levels/HintScript.h"
#include "levels/RandomStage.h"
#include "levels/StageProof.h"
#include "levels/StageText.h"

namespace {

const std::filesystem::path STAGES = std::filesystem::path(CUPLORA_SOURCE_ASSETS) / "stages";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Packaged {
  std::map<int, StageText> texts;
  std::map<int, std::vector<HintMove>> proofs;
  std::vector<std::string> unreadable;
};

const Packaged& Load() {
  static const Packaged packaged = [] {
    Packaged p;
    const std::regex name(R"(stage_([1-9][0-9]*)\.json)");
    for (const auto& entry : std::filesystem::directory_iterator(STAGES)) {
      const std::string file = entry.path().filename().string();
      std::smatch match;
      if (!std::regex_match(file, match, name)) continue;
      const auto text = ReadStageText(ReadAll(entry.path()));
      if (text) {
        p.texts[std::stoi(match[1].str())] = *text;
      } else {
        p.unreadable.push_back(file);
      }
    }
    std::istringstream lines(ReadAll(STAGES / PROOFS_FILE_NAME));
    std::string line;
    while (std::getline(lines, line)) {
      const auto proof = ReadProofLine(line);
      if (proof) {
        p.proofs[proof->stage] = proof->moves;
      } else {
        p.unreadable.push_back("proof line: " + line);
      }
    }
    return p;
  }();
  return packaged;
}

TEST(PackagedStages, EveryTextIsReadableAndNumberedWithoutGaps) {
  const Packaged& p = Load();
  EXPECT_TRUE(p.unreadable.empty()) << p.unreadable.front();
  ASSERT_GE(p.texts.size(), 200u);
  int expected = 1;
  for (const auto& [stage, text] : p.texts) EXPECT_EQ(stage, expected++);
  // The first two are the teaching boards the tutorial guides: three cups, no hidden colours.
  for (const int stage : {1, 2}) {
    EXPECT_EQ(p.texts.at(stage).cupCount, 3);
    EXPECT_FALSE(p.texts.at(stage).isHidden);
  }
}

TEST(PackagedStages, EveryStageIsWonByItsProofWithinItsTarget) {
  const Packaged& p = Load();
  for (const auto& [stage, text] : p.texts) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const auto cups = StageCups(text);
    ASSERT_TRUE(cups);
    EXPECT_FALSE(IsBoardSorted(*cups));
    const auto proof = p.proofs.find(stage);
    ASSERT_NE(proof, p.proofs.end());
    EXPECT_TRUE(HintScript::Replays(*cups, proof->second));
    EXPECT_LE(static_cast<int>(proof->second.size()), text.targetMove);
  }
}

TEST(PackagedStages, GeneratedStagesFollowTheSizeClasses) {
  const Packaged& p = Load();
  for (const auto& [stage, text] : p.texts) {
    if (stage < 3) continue;
    SCOPED_TRACE("stage " + std::to_string(stage));
    const SizeClass sizeClass = SizeClassFor(stage);
    EXPECT_GE(text.cupCount, sizeClass.minCups);
    EXPECT_LT(text.cupCount, sizeClass.maxCupsExclusive);
    EXPECT_EQ(text.isHidden, sizeClass.hidden);
    EXPECT_GE(text.targetMove, TargetMoveFor(text.cupCount));
  }
}

// The optimal search again over a sample: the first stages, then one of every size class up to the
// largest boards, so a proof that is not the shortest (a target that could be below it) is caught.
TEST(PackagedStages, SampledProofsAreShortest) {
  const Packaged& p = Load();
  for (const int stage : {1, 2, 3, 4, 5, 9, 15, 25, 40, 60, 75, 90, 110, 140, 175, 200}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    ASSERT_TRUE(p.texts.count(stage) && p.proofs.count(stage));
    const ShortestSolution shortest = FindShortestSolution(*StageCups(p.texts.at(stage)));
    ASSERT_EQ(shortest.status, ShortestSolution::Status::Solved);
    EXPECT_EQ(shortest.moves.size(), p.proofs.at(stage).size());
  }
}

}  // namespace
