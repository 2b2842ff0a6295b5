// End to end through the built game: `cuplora --headless --script` follows the journeys under
// e2e/scripts/ in a fresh data folder, as a person driving the game from outside would. The scripts
// check the screen themselves (a failed `expect` ends the run with status 1); this test reads what
// they leave behind (node dumps, pictures, the save) and checks how the game reports a failure.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PngPixels.h"
#include "data/DataFixture.h"
#include "engine/store/PreferenceStoreSqlite.h"

namespace {

const std::filesystem::path SCRIPTS = std::filesystem::path(CUPLORA_SOURCE_ASSETS).parent_path() / "tests/e2e/scripts";
const std::filesystem::path GAME = std::filesystem::path(CUPLORA_BINARY_DIR) / "cuplora";

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Outcome {
  int status = -1;
  std::string err;  // what the game printed to stderr
};

class ScriptPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(GAME)) GTEST_SKIP() << "cuplora is not built";
  }

  // The game, headless on a fresh data folder, started in the test's folder (where the scripts'
  // shots and dumps go).
  Outcome Play(const std::string& script, const std::vector<std::string>& extra = {}) {
    std::string command = "cd " + Quoted(m_folder.Path().string()) + " && " + Quoted(GAME.string()) +
                          " --headless --data-dir " + Quoted(Data().string()) + " --script " +
                          Quoted((SCRIPTS / script).string());
    for (const auto& arg : extra) command += " " + Quoted(arg);
    const auto errFile = m_folder.Path() / "stderr.txt";
    command += " >/dev/null 2>" + Quoted(errFile.string());
    Outcome outcome;
    const int raw = std::system(command.c_str());
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    outcome.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return outcome;
  }
  // The lines the game printed about the script (the log has its own lines on stderr).
  static std::vector<std::string> Reports(const Outcome& outcome) {
    std::vector<std::string> lines;
    std::istringstream in(outcome.err);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("cuplora: ", 0) == 0) lines.push_back(line);
    return lines;
  }
  std::filesystem::path Data() const { return m_folder.Path() / "data"; }
  nlohmann::json Dump(const std::string& name) const {
    std::ifstream in(m_folder.Path() / name);
    return nlohmann::json::parse(in, nullptr, false);
  }
  static std::map<std::string, nlohmann::json> ByPath(const nlohmann::json& dump) {
    std::map<std::string, nlohmann::json> nodes;
    for (const auto& node : dump["nodes"]) nodes[node["path"].get<std::string>()] = node;
    return nodes;
  }

  TempFolder m_folder{"cuplora-script"};
};

TEST_F(ScriptPlayTest, StageOneIsClearedByTapsAndADayLaterTheGameOpensOnStageTwo) {
  const Outcome run = Play("stage1_journey.script", {"--now", "2024-05-15 12:00:00"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Reports(run).empty()) << run.err;

  // The clear screen as the dump saw it, a few seconds into the day the run started on.
  const auto clear = Dump("clear_screen.json");
  ASSERT_FALSE(clear.is_discarded());
  EXPECT_EQ(clear["clock"].get<std::string>().substr(0, 18), "2024-05-15 12:00:0");
  const auto nodes = ByPath(clear);
  const std::string panel = "Scene/Game/GameScreen/Popups/ClearPopup/Panel/";
  ASSERT_TRUE(nodes.count(panel + "StageButtons/NextButton")) << clear.dump(1);
  EXPECT_EQ(nodes.at(panel + "StageButtons/NextButton")["interactable"], true);
  EXPECT_EQ(nodes.at(panel + "StageButtons/ReplayButton")["interactable"], true);
  EXPECT_EQ(nodes.at(panel + "StageButtons/NextButton/Label")["text"], "Next");
  EXPECT_EQ(nodes.at(panel + "GoldRow/Amount")["text"], "+60");
  // The clear screen covers the board: no cup takes a tap while it shows.
  for (const auto& [path, node] : nodes) {
    if (path.find("/CupButton") != std::string::npos) {
      EXPECT_EQ(node["interactable"], false) << path;
    }
  }

  const auto nextDay = Dump("next_day.json");
  ASSERT_FALSE(nextDay.is_discarded());
  EXPECT_EQ(nextDay["clock"].get<std::string>().substr(0, 16), "2024-05-16 12:00");
  EXPECT_EQ(ByPath(nextDay).at("Scene/Game/GameScreen/Title/Label")["text"], "Stage 2");

  PngPixels shot((m_folder.Path() / "clear_screen.png").string());
  ASSERT_TRUE(shot.Loaded());
  EXPECT_EQ(shot.Width(), 720);
  EXPECT_EQ(shot.Height(), 1280);
  // The save in the data folder holds the stage the player reached.
  EXPECT_TRUE(std::filesystem::exists(Data() / PreferenceStoreSqlite::FILE_NAME));
}

TEST_F(ScriptPlayTest, ThePlayersJourneysRunToTheirEnd) {
  for (const char* script : {"keyboard.script", "clear_screen.script", "hints.script", "pass.script"}) {
    std::filesystem::remove_all(Data());
    const Outcome run = Play(script);
    EXPECT_EQ(run.status, 0) << script << ":\n" << run.err;
    EXPECT_TRUE(Reports(run).empty()) << script << ":\n" << run.err;
  }
}

TEST_F(ScriptPlayTest, TwoDaysOfMissionsLoginBonusAndMail) {
  const Outcome run = Play("daily_journey.script", {"--now", "2024-05-15 07:59:00"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Reports(run).empty()) << run.err;
  // What the player took stays taken: the Day 1 bonus once, and the day started on the 16th.
  auto store = PreferenceStoreSqlite::Open(Data() / PreferenceStoreSqlite::FILE_NAME);
  EXPECT_EQ(store->GetInt("login_count", -1), 2);
  EXPECT_EQ(store->GetInt("login_bonus_count", -1), 1);
}

TEST_F(ScriptPlayTest, TurningTheClockBackTwoDaysAndForwardOneCollectsNoSecondBonus) {
  const Outcome run = Play("clock_back_and_forth.script", {"--now", "2024-05-15 12:00:00"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Reports(run).empty()) << run.err;
  // One day started, one bonus taken: the 300 gold of Day 1 on top of the 100 of a new player.
  auto store = PreferenceStoreSqlite::Open(Data() / PreferenceStoreSqlite::FILE_NAME);
  EXPECT_EQ(store->GetInt("login_count", -1), 1);
  EXPECT_EQ(store->GetInt("login_bonus_count", 0), 0);
  EXPECT_EQ(store->GetInt("login_claim", 0), 135);
  EXPECT_NE(store->GetString("user_data").find("\"m_Gold\":400,"), std::string::npos) << store->GetString("user_data");
}

TEST_F(ScriptPlayTest, AKilledGameOpensOnTheBoardAsItWasLeft) {
  const Outcome run = Play("first_stages.script");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto before = Dump("before.json"), after = Dump("after.json");
  ASSERT_FALSE(before.is_discarded());
  ASSERT_FALSE(after.is_discarded());
  // The same things show in the same places.
  const auto beforeNodes = ByPath(before), afterNodes = ByPath(after);
  std::set<std::string> beforePaths, afterPaths;
  for (const auto& [path, node] : beforeNodes) beforePaths.insert(path);
  for (const auto& [path, node] : afterNodes) afterPaths.insert(path);
  EXPECT_EQ(beforePaths, afterPaths);
  // And every unit of water has its colour again.
  PngPixels shotBefore((m_folder.Path() / "before.png").string()), shotAfter((m_folder.Path() / "after.png").string());
  ASSERT_TRUE(shotBefore.Loaded());
  ASSERT_TRUE(shotAfter.Loaded());
  const std::regex unit(R"(/Board/.*/Water\d$)");
  int coloured = 0;
  for (const auto& [path, node] : beforeNodes) {
    if (!std::regex_search(path, unit)) continue;
    const auto& r = node["rect"];
    const float x = r["x"].get<float>() + r["w"].get<float>() / 2.f, y = r["y"].get<float>() + r["h"].get<float>() / 2.f;
    const Rgba8 a = shotBefore.At(x, y), b = shotAfter.At(x, y);
    const int spread = std::max({a.r, a.g, a.b}) - std::min({a.r, a.g, a.b});
    if (spread < 80) continue;  // glass: an empty place
    ++coloured;
    EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 60) << path;
  }
  EXPECT_EQ(coloured, 12);  // stage 7: three full cups
}

TEST_F(ScriptPlayTest, TheCalendarKeptOpenOverAMonthsEndPlaysTheNewDay) {
  const Outcome run = Play("challenge_month_end.script", {"--now", "2024-01-31 23:59:00"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Reports(run).empty()) << run.err;
}

TEST_F(ScriptPlayTest, AFailedCommandIsReportedWithItsLineAndTheRunEndsWithStatusOne) {
  const struct {
    const char* script;
    std::string report;
  } cases[] = {
      {"fail_missing_node.script", ":3: tap **/GameScreen/NoSuchButton: no node"},
      {"fail_expect.script",
       ":4: expect **/GameScreen/Title/Label text ^Stage 9$: the text reads \"Stage 1\", which /^Stage 9$/ does not match"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Data());
    const Outcome run = Play(c.script);
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_EQ(Reports(run), std::vector<std::string>{"cuplora: " + (SCRIPTS / c.script).string() + c.report})
        << run.err;
  }
}

TEST_F(ScriptPlayTest, AScriptThatCannotBeFollowedEndsWithStatusTwoBeforeTheGameStarts) {
  const Outcome bad = Play("bad.script");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(Reports(bad), std::vector<std::string>{"cuplora: " + (SCRIPTS / "bad.script").string() + ":3: tap: takes a path"});
  EXPECT_FALSE(std::filesystem::exists(Data() / PreferenceStoreSqlite::FILE_NAME));  // the game never ran

  const Outcome missing = Play("no_such.script");
  EXPECT_EQ(missing.status, 2);
  ASSERT_EQ(Reports(missing).size(), 1u) << missing.err;
  EXPECT_NE(Reports(missing)[0].find("cannot read script"), std::string::npos);

  const Outcome badClock = Play("stage1_journey.script", {"--now", "tomorrow"});
  EXPECT_NE(badClock.status, 0);
  EXPECT_NE(badClock.err.find("--now"), std::string::npos) << badClock.err;
  EXPECT_FALSE(std::filesystem::exists(Data() / PreferenceStoreSqlite::FILE_NAME));
}

}  // namespace
