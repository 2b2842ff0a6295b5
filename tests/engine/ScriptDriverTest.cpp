// The script driver in-process, on a bench of engine widgets built by the same kind of hooks the
// game passes: the scripts under engine/scripts/ drive it through ScriptDriver::Run headless, and
// check themselves with `expect` (a fault shows as a failed run) or leave files and a save to look at.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PngPixels.h"
#include "data/DataFixture.h"
#include "engine/audio/Audio.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextField.h"

namespace {

// parent_path() drops the last part of the macro's path, so the macro has to name the assets
// folder without a trailing slash.
const std::filesystem::path SCRIPTS = std::filesystem::path(CUPLORA_SOURCE_ASSETS).parent_path() / "tests/engine/scripts";

// Late shows from this much game time on.
constexpr double LATE_SECONDS = 3.0;

// Refreshes the labels that follow the frame (the last key, Late) and writes to the save when the
// scene goes, as a screen that saves on its way out would.
class BenchView : public Component {
 public:
  // BuildBench fills in both pointers right after adding the component. Update uses them without a
  // check, so they have to be set before the first frame.
  Text* key = nullptr;
  Node* late = nullptr;

 protected:
  void Update(const FrameTime& t) override {
    const auto& keys = GameLoop::Current().GetInput().KeysDown();
    // The label changes only while a key is down, so it goes on showing the last key after its
    // release.
    if (!keys.empty()) key->SetText(std::string(keys.back().name));
    late->SetActive(t.time >= LATE_SECONDS);
  }
  // Leaves a mark in the save that the scene was destroyed, apart from bench.clean, which the stop
  // hook writes.
  void OnDestroy() override { PreferenceStore::Current().SetInt("bench.destroyed", 1); }
};

Text* AddLabel(Node& parent, const std::string& name, Vector2 at, const std::string& text) {
  Node* node = parent.CreateChild(name);
  node->SetBox({0.f, 0.f}, {300.f, 60.f}, at);
  return node->AddComponent<Text>(text, 28.f);
}

Button* AddButton(Node& parent, const std::string& name, Vector2 at, const std::string& label) {
  Node* node = parent.CreateChild(name);
  // The position is the middle of the box: a 200 by 100 button at (200, 1000) covers x 100 to 300
  // and y 950 to 1050.
  node->SetBox({0.f, 0.f}, {200.f, 100.f}, at);
  node->AddComponent<Image>(Color(0.2f, 0.4f, 0.8f, 1.f));
  auto* button = node->AddComponent<Button>();
  // AddLabel places its node from the parent's corner; the second SetBox anchors it to the
  // button's middle instead, 180 by 60, leaving a rim of plain button colour around it.
  AddLabel(*node, "Label", {100.f, 50.f}, label)->GetNode()->SetBox({0.5f, 0.5f}, {180.f, 60.f});
  return button;
}

// The bench: a counter kept in the save, labels for the wall clock, the last key and the launches,
// and controls in every state a tap can meet.
void BuildBench(GameLoop& loop) {
  Node& bench = *loop.SceneRoot().CreateChild("Bench");
  bench.SetStretch();
  PreferenceStore& store = PreferenceStore::Current();
  // Goes up each time the bench is built, so on an emptied save the first start gives 1 and a
  // restart of the game gives 2.
  const int launches = store.GetInt("bench.launches") + 1;
  store.SetInt("bench.launches", launches);

  Text* count = AddLabel(bench, "Count", {360.f, 1200.f}, std::to_string(store.GetInt("bench.taps")));
  // Each tap reads the count from the save and writes it back, so it carries on after a restart.
  // The captured label belongs to the same bench as the button.
  AddButton(bench, "Plus", {200.f, 1000.f}, "Add one")->AddListener([count] {
    const int taps = PreferenceStore::Current().GetInt("bench.taps") + 1;
    PreferenceStore::Current().SetInt("bench.taps", taps);
    count->SetText(std::to_string(taps));
  });
  AddButton(bench, "Off", {500.f, 1000.f}, "Off")->SetInteractable(false);
  AddButton(bench, "Covered", {200.f, 800.f}, "Under");
  // Created after the button and larger than it, 240 by 140 round the same middle, so a tap meant
  // for Covered lands here.
  Node* cover = bench.CreateChild("Cover");
  cover->SetBox({0.f, 0.f}, {240.f, 140.f}, {200.f, 800.f});
  cover->AddComponent<Image>(Color(0.9f, 0.9f, 0.9f, 1.f));
  AddButton(bench, "Hidden", {500.f, 800.f}, "Hidden")->GetNode()->SetActive(false);
  Node* twins = bench.CreateChild("Twins");
  twins->SetStretch();
  // Two buttons with the same text under one parent, so that a search by text or by wildcard path
  // finds more than one node.
  AddButton(*twins, "A", {200.f, 600.f}, "Twin");
  AddButton(*twins, "B", {500.f, 600.f}, "Twin");
  Node* faded = bench.CreateChild("Faded");
  faded->SetStretch();
  // At alpha 0 the group leaves Ghost active but not shown, unlike Hidden, which is switched off
  // as a node.
  faded->AddComponent<GroupAlpha>()->m_alpha = 0.f;
  AddButton(*faded, "Ghost", {360.f, 400.f}, "Ghost");
  // With its middle at x -400 and a width of 200 it ends at -300, wholly left of the canvas.
  AddButton(bench, "Away", {-400.f, 400.f}, "Away");
  AddButton(bench, "Quit", {620.f, 700.f}, "Quit")->AddListener([&loop] { loop.RequestQuit(); });

  Text* clock = AddLabel(bench, "Clock", {360.f, 1140.f}, "");
  // Before the driver reads it in the same frame, so the label shows the clock of this frame.
  loop.AddFrameListener([clock](const FrameTime&) { clock->SetText(Clock::Current().Now().ToString()); });
  AddLabel(bench, "Launches", {360.f, 1080.f}, std::to_string(launches));
  // Read once while the bench is built, so it shows what earlier endings left in the save and not
  // what this run will write.
  AddLabel(bench, "Ended", {360.f, 250.f},
           "clean=" + std::to_string(store.GetInt("bench.clean")) +
               " destroyed=" + std::to_string(store.GetInt("bench.destroyed")));
  auto* view = bench.AddComponent<BenchView>();
  view->key = AddLabel(bench, "Key", {360.f, 200.f}, "");
  view->late = AddLabel(bench, "Late", {360.f, 150.f}, "Late")->GetNode();
  view->late->SetActive(false);

  Node* field = bench.CreateChild("Field");
  field->SetBox({0.f, 0.f}, {400.f, 70.f}, {360.f, 80.f});
  field->AddComponent<TextField>();
}

class ScriptDriverTest : public DataFixture {
 protected:
  // The base fixture is set up first. The hooks are only stored here; the driver gets them when a
  // script is run.
  void SetUp() override {
    DataFixture::SetUp();
    m_game.start = BuildBench;
    m_game.stop = [] { PreferenceStore::Current().SetInt("bench.clean", 1); };
  }

  // Runs the script headless from a clock at 2024-05-15 12:00:00, in the test's folder; the exit
  // status, and what the run printed to stderr in `printed`.
  int RunScript(const std::string& file, std::string* printed = nullptr) {
    std::string error;
    const auto script = Script::Load(SCRIPTS / file, &error);
    EXPECT_TRUE(script) << error;
    // EXPECT_TRUE reports a failure but carries on, so this return keeps the missing script from
    // being dereferenced below.
    if (!script) return -1;
    RunOptions options;
    options.headless = true;
    const auto previous = std::filesystem::current_path();
    // Scripts name their output files by relative path, so the run takes place in the test's
    // folder. The previous folder is put back before returning, or later tests would inherit this
    // one.
    std::filesystem::current_path(m_folder.Path());
    testing::internal::CaptureStderr();
    const int status = ScriptDriver::Run(options, m_game, &*script, DateTime{2024, 5, 15, 12, 0, 0});
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(previous);
    if (printed) *printed = err;
    return status;
  }

  NullAudioEngine m_audio;
  // Declared after m_audio and so destroyed before it: the engine outlives its registration as the
  // current service.
  ScopedService<AudioEngine> m_useAudio{m_audio};
  GameHooks m_game;
};

TEST_F(ScriptDriverTest, ScriptsOfEveryCommandRunToTheirEnd) {
  for (const char* file :
       {"taps.script", "keys.script", "typing.script", "waits.script", "clock.script", "restart.script", "game_quits.script"}) {
    // Restart and DeleteAll give each script an empty save, so counts left by one can't satisfy or
    // spoil the checks of the next.
    Restart();
    Store().DeleteAll();
    std::string printed;
    EXPECT_EQ(RunScript(file, &printed), 0) << file << ": " << printed;
    // A script that succeeds prints nothing to stderr, so any output here is a fault even when the
    // status is 0.
    EXPECT_EQ(printed, "") << file;
  }
}

TEST_F(ScriptDriverTest, ARestartKeepsWhatWasStoredAndNothingTheEndingWrote) {
  ASSERT_EQ(RunScript("restart.script"), 0);
  // After the script the game ends cleanly, and that ending is kept.
  Restart();
  EXPECT_EQ(Store().GetInt("bench.taps"), 3);
  // BuildBench adds one per start: the first start and the one after the restart make 2.
  EXPECT_EQ(Store().GetInt("bench.launches"), 2);
  EXPECT_EQ(Store().GetInt("bench.clean"), 1);
  EXPECT_EQ(Store().GetInt("bench.destroyed"), 1);
}

TEST_F(ScriptDriverTest, QuitEndsTheRunThere) {
  EXPECT_EQ(RunScript("quit.script"), 0);
  Restart();
  EXPECT_EQ(Store().GetInt("bench.taps"), 1);
}

TEST_F(ScriptDriverTest, AShotAndADumpShowTheFrameAsItStands) {
  ASSERT_EQ(RunScript("output.script"), 0);
  PngPixels shot((m_folder.Path() / "bench.png").string());
  ASSERT_TRUE(shot.Loaded());
  EXPECT_EQ(shot.Width(), 720);
  EXPECT_EQ(shot.Height(), 1280);
  // Plus is sampled at (110, 960), just inside its lower left corner. Its label begins at y 970,
  // so no glyph can colour the pixel.
  const Rgba8 cover = shot.At(200.f, 800.f), plus = shot.At(200.f - 90.f, 1000.f - 40.f);
  // The bounds leave room for rounding: the cover's 0.9 is about 230 of 255, and the red 0.2 and
  // blue 0.8 of Plus are about 51 and 204.
  EXPECT_GT(cover.r, 200);  // the light cover over Covered
  EXPECT_LT(plus.r, 80);    // the blue of Plus, beside its label
  EXPECT_GT(plus.b, 160);

  std::ifstream in(m_folder.Path() / "bench dump.json");
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next line
  // turns into a test failure.
  const auto dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["clock"], "2024-05-15 12:00:00");
  // Indexed by path for the lookups below. Reading a missing path with [] would add a null entry,
  // so presence is tested with count.
  std::map<std::string, nlohmann::json> byPath;
  for (const auto& node : dump["nodes"]) byPath[node["path"]] = node;
  ASSERT_TRUE(byPath.count("Scene/Bench/Plus"));
  const auto& plusNode = byPath["Scene/Bench/Plus"];
  EXPECT_EQ(plusNode["name"], "Plus");
  // The rectangle is given by its lower left corner: middle (200, 1000) less half of 200 by 100 is
  // (100, 950).
  EXPECT_EQ(plusNode["rect"], (nlohmann::json{{"x", 100.0}, {"y", 950.0}, {"w", 200.0}, {"h", 100.0}}));
  EXPECT_EQ(plusNode["interactable"], true);
  EXPECT_EQ(plusNode["alpha"], 1.0);
  EXPECT_FALSE(plusNode.contains("text"));
  EXPECT_EQ(byPath["Scene/Bench/Plus/Label"]["text"], "Add one");
  EXPECT_EQ(byPath["Scene/Bench/Plus/Label"]["interactable"], false);
  EXPECT_EQ(byPath["Scene/Bench/Count"]["text"], "1");
  EXPECT_EQ(byPath["Scene/Bench/Off"]["interactable"], false);
  // Covered is switched on like any button, but the dump reports whether a tap would reach it, and
  // Cover is in the way.
  EXPECT_EQ(byPath["Scene/Bench/Covered"]["interactable"], false);
  // Only what is shown is listed.
  for (const char* gone : {"Scene/Bench/Hidden", "Scene/Bench/Faded/Ghost", "Scene/Bench/Away", "Scene/Bench/Late"})
    EXPECT_FALSE(byPath.count(gone)) << gone;
}

TEST_F(ScriptDriverTest, AFailedCommandEndsTheRunWithItsLineAndWhy) {
  struct Case {
    const char* file;
    std::string report;
  };
  // Each report starts right after the script's path, with the line number and the command as
  // written, then the reason. In the timeout case Late appears only at 3 seconds, so a limit of 1
  // second runs out first.
  const Case cases[] = {
      {"fail_expect.script", ":3: expect Scene/Bench/Count text ^7$: the text reads \"0\", which /^7$/ does not match"},
      {"fail_no_node.script", ":2: tap Scene/Bench/Nowhere: no node"},
      {"fail_not_shown.script", ":5: tap Scene/Bench/Faded/Ghost: not shown"},
      {"fail_switched_off.script", ":1: tap Scene/Bench/Off: not interactable: it is switched off"},
      {"fail_covered.script",
       ":2: tap Scene/Bench/Covered: not interactable: a tap at (200, 800) lands on Scene/Bench/Cover"},
      {"fail_label.script", ":2: tap Scene/Bench/Plus/Label: not interactable: it takes no taps"},
      {"fail_timeout.script", ":1: until Scene/Bench/Late 1: timeout after 1 s (not shown)"},
      {"fail_tie.script", ":2: taptext ^Twin$: several nodes match: Scene/Bench/Twins/A, Scene/Bench/Twins/B"},
      {"fail_several.script", ":2: tap Scene/Bench/Twins/*: several nodes match: Scene/Bench/Twins/A, Scene/Bench/Twins/B"},
      {"fail_hidden.script", ":1: expect **/Plus hidden: shown: Scene/Bench/Plus"},
      {"fail_type.script", ":1: type 42: no text field has the keyboard (tap one first)"},
      {"fail_game_quits.script", ":3: expect Scene/Bench/Count text ^0$: the game ended first"},
      {"fail_game_quits_waiting.script", ":2: wait 5: the game ended first"},
  };
  for (const Case& c : cases) {
    Restart();
    Store().DeleteAll();
    std::string printed;
    EXPECT_EQ(RunScript(c.file, &printed), 1) << c.file;
    EXPECT_NE(printed.find((SCRIPTS / c.file).string() + c.report), std::string::npos) << printed;
    // One line break means the failure is reported once, with nothing else on stderr.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // Nothing after the failing line ran.
    Restart();
    // Wrapping the name in std::string compares the text and not the pointers. That script taps
    // Plus before its faulty line, and the tap stays counted; in the others the count is still 0.
    EXPECT_EQ(Store().GetInt("bench.taps"), c.file == std::string("fail_no_node.script") ? 1 : 0) << c.file;
  }
}

TEST(Script, AFaultyScriptIsRefusedWithEveryFaultyLine) {
  std::string error;
  EXPECT_FALSE(Script::Load(SCRIPTS / "bad.script", &error));
  struct Fault {
    int line;
    const char* why;
  };
  const Fault faults[] = {
      {3, "'jump' is not a command"},
      {4, "'soon' is not a number of seconds"},
      {5, "'0' is not a number of seconds above 0"},
      {6, "an empty name in the path"},
      {7, "takes X and Y in canvas units"},
      {8, "not a regular expression"},
      {9, "no key is named 'NoSuchKey'"},
      {10, "'tomorrow' is neither"},
      {11, "takes a path and then text REGEX, shown or hidden"},
      {12, "text takes a regular expression"},
      {13, "a quote is not closed"},
      {14, "takes nothing"},
      {15, "takes X0 Y0 X1 Y1 in canvas units and seconds"},
  };
  for (const Fault& f : faults) {
    const std::string where = (SCRIPTS / "bad.script").string() + ":" + std::to_string(f.line) + ": ";
    const size_t at = error.find(where);
    // An ASSERT, because substr would throw if the position were npos.
    ASSERT_NE(at, std::string::npos) << "line " << f.line << " in\n" << error;
    // Cuts out this one report, so the reason has to stand on its own line and can't be matched
    // from another fault's.
    const std::string report = error.substr(at, error.find('\n', at) - at);
    EXPECT_NE(report.find(f.why), std::string::npos) << report;
  }
  // The last report has no line break after it, so 13 faults give 12 breaks plus one. Any extra
  // report would fail here.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n') + 1, static_cast<long>(std::size(faults))) << error;
}

TEST(Script, AScriptThatCannotBeReadIsRefused) {
  std::string error;
  EXPECT_FALSE(Script::Load(SCRIPTS / "no_such.script", &error));
  EXPECT_NE(error.find("cannot read script"), std::string::npos) << error;
  EXPECT_FALSE(Script::Load(SCRIPTS, &error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

TEST(Script, ArgumentsAreReadAsWritten) {
  std::string error;
  const auto script = Script::Parse(
      "  # a comment, then a blank line\n\n"
      "taptext \"Stage 1\"\n"
      "taptext ^Next (now)$\n"
      "shot \"out/a \\\"b\\\".png\"\n"
      "dump out/c d.json\r\n"
      "clock +1.5h\n"
      "until **/Late\n"
      "drag 10 20 30.5 40 0.25\n",
      "inline", &error);
  ASSERT_TRUE(script) << error;
  const auto& c = script->Commands();
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[6].kind, ScriptCommand::Kind::Drag);
  EXPECT_DOUBLE_EQ(c[6].a, 10.0);
  EXPECT_DOUBLE_EQ(c[6].b, 20.0);
  EXPECT_DOUBLE_EQ(c[6].c, 30.5);
  EXPECT_DOUBLE_EQ(c[6].d, 40.0);
  EXPECT_DOUBLE_EQ(c[6].e, 0.25);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[0].argument, "Stage 1");
  // Without quotes the argument is the whole rest of the line, spaces included.
  EXPECT_EQ(c[1].argument, "^Next (now)$");
  EXPECT_TRUE(std::regex_search("Next now", *c[1].regex));
  EXPECT_EQ(c[2].argument, "out/a \"b\".png");
  // The carriage return before the line break is dropped, so a script with Windows line ends reads
  // the same.
  EXPECT_EQ(c[3].argument, "out/c d.json");
  EXPECT_EQ(c[3].text, "dump out/c d.json");
  EXPECT_EQ(c[4].kind, ScriptCommand::Kind::ClockShift);
  // The shift is kept in seconds: 1.5 hours times 3600 is 5400.
  EXPECT_DOUBLE_EQ(c[4].a, 5400.0);
  // The script gives no limit for this until, so the driver's default is filled in during parsing.
  EXPECT_DOUBLE_EQ(c[5].a, ScriptDriver::DEFAULT_UNTIL_SECONDS);
}

}  // namespace
