// The level maker's board, driven by its screen actions. The central check: whatever the actions,
// the text Save writes, read back by the game's reader and laid out by the game's rule, is the board
// the maker shows.
#include "maker/MakerBoard.h"

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "levels/HintScript.h"
#include "levels/StageLayout.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder.
// The helpers touch the stage files directly, without going through the maker, which lets a test
// prepare or inspect a file independently of the code it checks.
class MakerBoardTest : public ::testing::Test {
 protected:
  // Reads the raw bytes, with no newline translation, so a text can be compared exactly. A file
  // that is missing gives an empty string.
  std::string ReadSaved(int stage) {
    std::ifstream in(m_dir.Path() / StageTextFileName(stage), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteStage(int stage, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a maker opens it. An existing file is replaced.
    std::ofstream(m_dir.Path() / StageTextFileName(stage), std::ios::binary) << text;
  }
  // The cups as the game lays out a text.
  static std::vector<HintCup> GameCups(const std::string& text) {
    const auto stage = ReadStageText(text);
    // An unreadable text gives no cups, so comparing it with a board that has cups fails instead
    // of crashing on an empty optional.
    if (!stage) return {};
    return HintCupsFrom(*LayOutWaters(stage->waterList, stage->cupCount, stage->isHidden));
  }
  TempFolder m_dir{"cuplora-maker"};
};

using Action = std::function<void(MakerBoard&)>;
// These factories turn screen actions into values that a table can list and replay on a fresh
// maker. Arguments are captured by value because the action runs after the factory has returned.
Action AddCup() { return [](MakerBoard& m) { m.OnCupAdd(); }; }
Action RemoveCup() { return [](MakerBoard& m) { m.OnCupRmv(); }; }
Action Water(int code) { return [code](MakerBoard& m) { m.OnAddWater(code); }; }
Action Drain() { return [](MakerBoard& m) { m.OnRemoveWater(); }; }
Action TestPlay() { return [](MakerBoard& m) { m.OnStageTest(); }; }
// The number of units poured is dropped here; tests that need it call OnCupClicked directly.
Action Tap(int k) { return [k](MakerBoard& m) { m.OnCupClicked(k); }; }
Action Hidden() { return [](MakerBoard& m) { m.OnHidden(); }; }
Action UndoIt() { return [](MakerBoard& m) { m.Undo(); }; }
Action RedoIt() { return [](MakerBoard& m) { m.Redo(); }; }

TEST_F(MakerBoardTest, TheSavedTextIsTheBoardOnScreen) {
  struct Case {
    const char* name;
    std::vector<Action> actions;
    std::vector<std::vector<int>> cups;  // expected codes of each cup on screen, bottom first
  };
  // Cups fill in order, four units each. In the second row the ninth unit, the 2, lands in cup 2
  // and goes away with it, so the cup added afterwards is empty. In the undo row the list goes 4
  // 5, back to 4, then 4 6, back to 4, forward to 4 6, and ends as 4 6 4.
  const std::vector<Case> cases = {
      {"water fills cup 0 first, bottom up",
       {AddCup(), AddCup(), AddCup(), Water(0), Water(1), Water(1), Water(1), Water(1), Water(0), Water(0), Water(0)},
       {{0, 1, 1, 1}, {1, 0, 0, 0}, {}}},
      // Removing the last cup drops that cup's units, never cup 0's.
      {"remove cup keeps cup 0",
       {AddCup(), AddCup(), AddCup(), Water(0), Water(0), Water(1), Water(1), Water(1), Water(1), Water(0), Water(0),
        Water(2), RemoveCup(), AddCup()},
       {{0, 0, 1, 1}, {1, 1, 0, 0}, {}}},
      // Test play pours on a copy; an edit afterwards lands on the record's board, not the played one.
      {"an edit after test play",
       {AddCup(), AddCup(), AddCup(), Water(0), Water(0), Water(1), Water(1), Water(1), Water(1), Water(0), Water(0),
        TestPlay(), Tap(0), Tap(2), Water(3)},
       {{0, 0, 1, 1}, {1, 1, 0, 0}, {3}}},
      {"remove water takes the unit added last",
       {AddCup(), AddCup(), Water(4), Water(5), Water(6), Drain(), Water(7)}, {{4, 5, 7}, {}}},
      {"undo and redo",
       {AddCup(), AddCup(), Water(4), Water(5), UndoIt(), Water(6), UndoIt(), RedoIt(), Water(4)}, {{4, 6, 4}, {}}},
      {"hidden marks the lower units", {AddCup(), AddCup(), Water(1), Water(2), Hidden(), Water(2)}, {{1, 2, 2}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the maker is built: a new maker opens stage 1, so a text left by the
    // previous row would be loaded as its starting board, and saving would meet an existing file.
    std::filesystem::remove_all(m_dir.Path() / StageTextFileName(1));
    MakerBoard maker(m_dir.Path());
    for (const Action& action : c.actions) action(maker);
    // During test play Cups() gives the played copy, so the comparison below means something only
    // once test play is over.
    ASSERT_FALSE(maker.Testing());
    const std::vector<HintCup> shown = maker.Cups();
    ASSERT_EQ(shown.size(), c.cups.size());
    for (size_t k = 0; k < shown.size(); ++k) {
      // m_waters has a fixed number of slots, so the empty ones are left out before comparing with
      // the shorter expected list.
      std::vector<int> codes;
      for (const int code : shown[k].m_waters)
        if (code != CODE_EMPTY) codes.push_back(code);
      EXPECT_EQ(codes, c.cups[k]) << "cup " << k;
    }
    maker.OnStageSave();
    // Several rows hold colours that cannot fill a cup, such as 4, 5, 7, and get the unsolvable
    // warning first. The second press is made for that message alone, so any other refusal still
    // fails the test.
    if (maker.Message() == std::string(MakerBoard::MSG_UNSOLVABLE)) maker.OnStageSave();
    ASSERT_EQ(maker.Message(), MakerBoard::MSG_SAVED);
    EXPECT_EQ(GameCups(ReadSaved(1)), shown);
    EXPECT_FALSE(maker.Changed());
  }
}

TEST_F(MakerBoardTest, ALoadedGapIsLaidOutAsTheGameDoes) {
  // [5, -1, 3, 7] as cup 0: the game closes it up to 7, 3, 5 from the bottom; the maker shows the same.
  WriteStage(4, R"({"waterList":[5,-1,3,7],"targetMove":10,"cupCount":2,"isHidden":false})");
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("4");
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_LOADED);
  EXPECT_EQ(maker.Cups(), GameCups(ReadSaved(4)));
  // The list runs backwards: its last entry is the bottom of cup 0. Read that way, [5, -1, 3, 7]
  // gives 7, 3, a gap and 5, and closing the gap moves the 5 down one slot.
  EXPECT_EQ(maker.Cups()[0].m_waters, (std::array<int, 4>{7, 3, 5, CODE_EMPTY}));
}

TEST_F(MakerBoardTest, EveryWayOutOfTestPlayRestoresTheBoard) {
  WriteStage(2, R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  // Test again, and four edits that each end test play before they apply. The list reads as cup 0
  // = 0 0 1 1, cup 1 = 1 1 0 0 and cup 2 empty, so the pour from cup 0 to cup 2 moves two units.
  for (const Action& leave : std::vector<Action>{TestPlay(), Water(2), Drain(), AddCup(), Hidden()}) {
    MakerBoard maker(m_dir.Path());
    maker.OnStageChanged("2");
    const StageText before = maker.Record();
    maker.OnStageTest();
    maker.OnCupClicked(0);
    EXPECT_EQ(maker.OnCupClicked(2), 2);  // a real pour on the test board
    leave(maker);
    EXPECT_FALSE(maker.Testing());
    // The record the edit started from is the loaded one, not the played board.
    maker.Undo();
    // One Undo takes back the edit. After leaving by Test there is no edit to take back, and the
    // record must still equal the loaded one, so test pours must not enter the undo history.
    EXPECT_EQ(maker.Record(), before);
  }
}

TEST_F(MakerBoardTest, ARefusedPourOntoAnotherColourLiftsThatCup) {
  // Cup 0 reads R R B from the bottom, cup 1 B B R, cup 2 is empty.
  WriteStage(3, R"({"waterList":[-1,-1,-1,-1,-1,0,1,1,-1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("3");
  maker.OnStageTest();
  // The first tap lifts a cup, the second names the target. OnCupClicked returns the units poured,
  // so 0 covers a refusal as well as a cup put down; Lifted() tells the two apart, with -1 meaning
  // that no cup is up.
  maker.OnCupClicked(0);
  EXPECT_EQ(maker.Lifted(), 0);
  EXPECT_EQ(maker.OnCupClicked(1), 0);  // B onto R: refused, and cup 1 is lifted instead
  EXPECT_EQ(maker.Lifted(), 1);
  EXPECT_EQ(maker.OnCupClicked(2), 1);
  EXPECT_EQ(maker.Lifted(), -1);
  maker.OnCupClicked(1);
  EXPECT_EQ(maker.OnCupClicked(1), 0);  // the same cup again puts it down
  EXPECT_EQ(maker.Lifted(), -1);
}

TEST_F(MakerBoardTest, AWonTestEndsTestPlay) {
  WriteStage(1, R"({"waterList":[1,1,1,1,-1,-1,0,0,-1,-1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  MakerBoard maker(m_dir.Path());
  // No stage is entered because a new maker opens stage 1 by itself. The cups are 0 0, 0 0 and 1 1
  // 1 1, so pouring cup 0 onto cup 1 moves two units and completes the board.
  maker.OnStageTest();
  maker.OnCupClicked(0);
  EXPECT_EQ(maker.OnCupClicked(1), 2);
  EXPECT_FALSE(maker.Testing());
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_TEST_END);
}

TEST_F(MakerBoardTest, UnsavedChangesWarnOnceBeforeRandomLoadAndStageChange) {
  WriteStage(3, R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  // A fixed seed makes the generated board the same on each run. The generator is declared before
  // the table because the first action holds a reference to it.
  Random random(5);
  const std::vector<std::pair<const char*, Action>> presses = {
      {"random", [&random](MakerBoard& m) { m.CreateRandomStage(random); }},
      {"load", [](MakerBoard& m) { m.OnStageLoad(); }},
      {"stage", [](MakerBoard& m) { m.OnStageChanged("3"); }},
  };
  for (const auto& [name, press] : presses) {
    SCOPED_TRACE(name);
    MakerBoard maker(m_dir.Path());
    maker.OnStageChanged("3");
    // The added 4 goes into the empty third cup. Reloading stage 3 loses it, so the record must
    // differ from the edited one after the second press of load or stage, just as it must after a
    // random board.
    maker.OnAddWater(4);
    const StageText edited = maker.Record();
    press(maker);
    EXPECT_EQ(maker.Message(), MakerBoard::MSG_DISCARD);
    EXPECT_EQ(maker.Record(), edited);
    press(maker);
    EXPECT_NE(maker.Message(), MakerBoard::MSG_DISCARD);
    EXPECT_NE(maker.Record(), edited);
  }
}

TEST_F(MakerBoardTest, SavingOverAnExistingTextWarnsFirst) {
  WriteStage(3, R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("3");
  // Taking the last unit, a 0, and adding a 0 again brings back the loaded cups. That board can be
  // won within its target, so the question about overwriting is the one that comes up.
  maker.OnRemoveWater();
  maker.OnAddWater(0);
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_OVERWRITE);
  EXPECT_EQ(ReadSaved(3), R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_SAVED);
}

TEST_F(MakerBoardTest, BadStageNumbersChangeNothing) {
  WriteStage(2, R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("2");
  const StageText loaded = maker.Record();
  // The entry must be a whole number from 1 to 10000 and nothing else. "2x" and " 2" would pass a
  // parser that stops early or skips spaces, "../2" must not act as a path, and the last one does
  // not fit an int32.
  for (const char* bad : {"abc", "0", "-1", "10001", "2x", " 2", "../2", "99999999999"}) {
    maker.OnStageChanged(bad);
    EXPECT_EQ(maker.Message(), MakerBoard::MSG_BAD_STAGE) << bad;
    EXPECT_EQ(maker.StageNumber(), 2) << bad;
    EXPECT_EQ(maker.Record(), loaded) << bad;
  }
  // And a double Save afterwards neither deletes nor changes the stage's text.
  maker.OnStageSave();
  maker.OnStageSave();
  EXPECT_EQ(ReadSaved(2), R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
}

TEST_F(MakerBoardTest, TextsTheGameCannotReadAreRefusedOnLoad) {
  // The third text is one the game itself reads: 13 cups are more than the maker shows. The fourth
  // uses colour code 12, outside 0 to 9.
  const char* bad[] = {
      "not json",
      R"({"waterList":[0],"targetMove":10,"isHidden":false})",
      R"({"waterList":[0,0,0,0],"targetMove":10,"cupCount":13,"isHidden":false})",
      R"({"waterList":[12,0,0,0],"targetMove":10,"cupCount":2,"isHidden":false})",
  };
  for (const char* text : bad) {
    WriteStage(6, text);
    MakerBoard maker(m_dir.Path());
    // The refused edit must not mark the board as changed, otherwise the stage change below would
    // stop at the discard warning and never look at the text.
    maker.OnAddWater(0);  // nothing: no cups yet
    maker.OnStageChanged("6");
    EXPECT_EQ(maker.Message(), MakerBoard::MSG_BAD_TEXT) << text;
    EXPECT_EQ(maker.Record().cupCount, 0) << text;
  }
}

TEST_F(MakerBoardTest, AnEmptyBoardIsNotSavedButAnExistingTextCanBeDeleted) {
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("8");
  maker.OnCupAdd();
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_EMPTY_BOARD);
  // With no cups and no file for stage 8, Save has nothing to delete and gives the same refusal as
  // for a board with cups but no water.
  maker.OnCupRmv();
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_EMPTY_BOARD);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / StageTextFileName(8)));

  WriteStage(9, R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  maker.OnStageChanged("9");
  maker.OnStageChanged("9");  // past the discard warning
  // A board without cups is how the author asks for deletion. The first Save only asks, and the
  // file goes at the second.
  for (int k = 0; k < 3; ++k) maker.OnCupRmv();
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_DELETE_ASK);  // deleting asks in its own words
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / StageTextFileName(9)));
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_DELETED);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / StageTextFileName(9)));
}

// What cannot be taken back asks first. A text the maker refused (damaged, or a board of more cups
// than it shows, which the game itself reads) leaves an empty board marked "not loaded", and no
// number of Save presses deletes the text; a board emptied by the author asks before its text goes,
// and an edit in between asks again; closing with unsaved changes asks once.
TEST_F(MakerBoardTest, NothingIsDeletedOrDiscardedWithoutAskingAndARefusedTextNever) {
  const std::string thirteen =
      R"({"waterList":[0,0,0,0,1,1,1,1,2,2,2,2],"targetMove":50,"cupCount":13,"isHidden":false})";
  // Checks the premise of the 13-cup rows: if the game refused this text too, they would repeat
  // the damaged JSON row and prove nothing about the maker's lower cup limit.
  ASSERT_TRUE(ReadStageText(thirteen)) << "a board the game reads";
  const std::string good = R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})";
  using Step = std::pair<Action, const char*>;  // an action and the message it leaves
  const Action save = [](MakerBoard& m) { m.OnStageSave(); };
  // The two close actions check the answer of RequestClose themselves, since the step loop
  // compares messages only. An allowed close leaves the message line as it was, which is why
  // closeNow is paired with the message of the step before it.
  const Action close = [](MakerBoard& m) { EXPECT_FALSE(m.RequestClose()) << "closing waits"; };
  const Action closeNow = [](MakerBoard& m) { EXPECT_TRUE(m.RequestClose()) << "closing goes"; };
  struct Case {
    const char* what;
    std::string text;  // stage 301's text
    std::vector<Step> steps;
    bool kept;  // the text is still there, unchanged, at the end
  };
  // Each row starts with stage 301 already opened. A question holds for the next press only: any
  // edit in between cancels it. In the row that closes, edits and closes again, Hidden is switched
  // on and back off, and closing still asks, so the unsaved mark does not come from comparing
  // values.
  const std::vector<Case> cases = {
      {"damaged JSON, saved twice", R"({"waterList":[0,0,)", {{save, MakerBoard::MSG_NOT_LOADED}, {save, MakerBoard::MSG_NOT_LOADED}}, true},
      {"13 cups, saved twice", thirteen, {{save, MakerBoard::MSG_NOT_LOADED}, {save, MakerBoard::MSG_NOT_LOADED}}, true},
      {"13 cups, a cup added and removed, saved", thirteen,
       {{AddCup(), MakerBoard::MSG_CUP_ADDED}, {RemoveCup(), MakerBoard::MSG_CUP_REMOVED},
        {save, MakerBoard::MSG_NOT_LOADED}, {save, MakerBoard::MSG_NOT_LOADED}}, true},
      {"13 cups, reloaded", thirteen,
       {{[](MakerBoard& m) { m.OnStageLoad(); }, MakerBoard::MSG_BAD_TEXT}, {save, MakerBoard::MSG_NOT_LOADED}}, true},
      {"emptied by the author, saved once", good,
       {{RemoveCup(), MakerBoard::MSG_CUP_REMOVED}, {RemoveCup(), MakerBoard::MSG_CUP_REMOVED},
        {RemoveCup(), MakerBoard::MSG_CUP_REMOVED}, {save, MakerBoard::MSG_DELETE_ASK}}, true},
      {"emptied, asked, edited, saved", good,
       {{RemoveCup(), MakerBoard::MSG_CUP_REMOVED}, {RemoveCup(), MakerBoard::MSG_CUP_REMOVED},
        {RemoveCup(), MakerBoard::MSG_CUP_REMOVED}, {save, MakerBoard::MSG_DELETE_ASK},
        {Hidden(), MakerBoard::MSG_HIDDEN_ON}, {save, MakerBoard::MSG_DELETE_ASK}}, true},
      {"emptied, saved twice", good,
       {{RemoveCup(), MakerBoard::MSG_CUP_REMOVED}, {RemoveCup(), MakerBoard::MSG_CUP_REMOVED},
        {RemoveCup(), MakerBoard::MSG_CUP_REMOVED}, {save, MakerBoard::MSG_DELETE_ASK}, {save, MakerBoard::MSG_DELETED}},
       false},
      {"unchanged, closed", good, {{closeNow, MakerBoard::MSG_LOADED}}, true},
      {"changed, closed twice", good,
       {{Hidden(), MakerBoard::MSG_HIDDEN_ON}, {close, MakerBoard::MSG_DISCARD}, {closeNow, MakerBoard::MSG_DISCARD}}, true},
      {"changed, closed, edited, closed", good,
       {{Hidden(), MakerBoard::MSG_HIDDEN_ON}, {close, MakerBoard::MSG_DISCARD}, {Hidden(), MakerBoard::MSG_HIDDEN_OFF},
        {close, MakerBoard::MSG_DISCARD}}, true},
      {"changed, saved, closed", good,
       {{AddCup(), MakerBoard::MSG_CUP_ADDED}, {save, MakerBoard::MSG_OVERWRITE}, {save, MakerBoard::MSG_SAVED},
        {closeNow, MakerBoard::MSG_SAVED}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteStage(301, c.text);
    MakerBoard maker(m_dir.Path());
    maker.OnStageChanged("301");
    // Works out from the text itself whether the maker should refuse it. The first test must stay
    // first: it keeps the second from reading the cup count of an empty optional.
    const bool refused = !ReadStageText(c.text) || ReadStageText(c.text)->cupCount > MakerBoard::MAX_CUPS_MAKER;
    EXPECT_EQ(maker.NotLoaded(), refused);
    EXPECT_EQ(maker.Message(), refused ? MakerBoard::MSG_BAD_TEXT : MakerBoard::MSG_LOADED);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      c.steps[i].first(maker);
      EXPECT_EQ(maker.Message(), c.steps[i].second) << "step " << i;
    }
    const bool exists = std::filesystem::exists(m_dir.Path() / StageTextFileName(301));
    if (c.kept) {
      ASSERT_TRUE(exists);
      EXPECT_EQ(ReadSaved(301), c.text);
    } else if (exists) {
      EXPECT_NE(ReadSaved(301), c.text);
    }
  }
}

// Undo and Redo say what they did: the undone action's message does not stay on the line.
TEST_F(MakerBoardTest, UndoAndRedoReplaceTheActionsMessage) {
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("5");
  maker.OnCupAdd();
  maker.OnAddWater(3);
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_WATER_ADDED);
  maker.Undo();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_UNDONE);
  // Undo leaves the list empty, not filled with -1 for the remaining cup.
  EXPECT_TRUE(maker.Record().waterList.empty());
  maker.Redo();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_REDONE);
  EXPECT_EQ(maker.Record().waterList, std::vector<int>{3});
  // The history holds two actions, the cup and the unit. The third Undo finds nothing, which also
  // shows that entering a stage is not an undoable step.
  maker.Undo();
  maker.Undo();
  maker.Undo();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_NOTHING_TO_UNDO);
}

TEST_F(MakerBoardTest, AFailedWriteKeepsTheBoardUnsaved) {
  MakerBoard maker(m_dir.Path());
  for (int k = 0; k < 3; ++k) maker.OnCupAdd();
  for (const int code : {0, 0, 1, 1, 1, 1, 0, 0}) maker.OnAddWater(code);
  // Something that is not a file stands where the text goes: the rename over it fails for any user.
  const std::filesystem::path blocker = m_dir.Path() / StageTextFileName(1);
  // The folder inside keeps the blocker from being empty, so a rename cannot replace it on systems
  // that let an empty folder be replaced.
  std::filesystem::create_directories(blocker / "inside");
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_SAVE_FAILED);
  EXPECT_TRUE(maker.Changed());
  // The text is first written under the name with ".part" and then renamed. A failed rename must
  // not leave that file behind.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / (StageTextFileName(1) + ".part")));
  std::filesystem::remove_all(blocker);
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_SAVED);
  EXPECT_FALSE(maker.Changed());
  EXPECT_EQ(GameCups(ReadSaved(1)), maker.Cups());
}

TEST_F(MakerBoardTest, AnUnsolvableBoardWarnsBeforeSaving) {
  MakerBoard maker(m_dir.Path());
  for (int k = 0; k < 2; ++k) maker.OnCupAdd();
  // Gives two full cups, 0 1 0 1 and 1 0 1 0. Each colour has four units, so counting does not
  // rule the board out; it is lost because no cup has room for a pour.
  for (const int code : {0, 1, 0, 1, 1, 0, 1, 0}) maker.OnAddWater(code);
  EXPECT_EQ(maker.Solution().status, ShortestSolution::Status::Unsolvable);
  EXPECT_FALSE(maker.SuggestedTarget());
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_UNSOLVABLE);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / StageTextFileName(1)));
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_SAVED);

  maker.OnCupAdd();  // room to move: now it can be won
  EXPECT_EQ(maker.Solution().status, ShortestSolution::Status::Solved);
  ASSERT_TRUE(maker.SuggestedTarget());
  // The suggestion may be more generous than the shortest solution but never below it, or the
  // author would be offered a target nobody can reach.
  EXPECT_GE(*maker.SuggestedTarget(), static_cast<int>(maker.Solution().moves.size()));
}

TEST_F(MakerBoardTest, CupCountLimits) {
  MakerBoard maker(m_dir.Path());
  // One press more than the limit: the thirteenth must be refused without changing the count. The
  // thirteen removals below likewise go one past zero.
  for (int k = 0; k < 13; ++k) maker.OnCupAdd();
  EXPECT_EQ(maker.Record().cupCount, MakerBoard::MAX_CUPS_MAKER);
  EXPECT_EQ(maker.Record().targetMove, 45);
  for (int k = 0; k < 13; ++k) maker.OnCupRmv();
  EXPECT_EQ(maker.Record().cupCount, 0);
  maker.OnAddWater(1);
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_NO_ROOM);
  maker.OnRemoveWater();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_NO_WATER);
}

}  // namespace

namespace {
TEST_F(MakerBoardTest, ABoardWhoseColoursCannotFillWholeCupsIsDecidedWithoutASearch) {
  MakerBoard maker(m_dir.Path());
  for (int k = 0; k < 3; ++k) maker.OnCupAdd();
  // Three units of colour 0 cannot fill a cup of four, so the answer is known from counting alone.
  // KnownSolution reports what is known so far and stays empty where a search would be needed;
  // Solution also gives answers that take a search.
  for (const int code : {0, 0, 0, 1, 1, 1, 1}) maker.OnAddWater(code);
  ASSERT_TRUE(maker.KnownSolution());
  EXPECT_EQ(maker.KnownSolution()->status, ShortestSolution::Status::Unsolvable);
  maker.OnAddWater(0);  // four of each: only a search can tell
  EXPECT_FALSE(maker.KnownSolution());

  // An answer found for another board is not taken; one for this board is.
  const std::vector<HintCup> board = maker.SearchBoard();
  ShortestSolution found = FindShortestSolution(board);
  ASSERT_EQ(found.status, ShortestSolution::Status::Solved);
  // TakeSolution gets the board the search ran on together with its answer. The answer is kept
  // only if that board is still the current one, so a search that ends after an edit cannot label
  // the wrong board. The empty list stands for such another board.
  maker.TakeSolution({}, found);
  EXPECT_FALSE(maker.KnownSolution());
  maker.TakeSolution(board, found);
  ASSERT_TRUE(maker.KnownSolution());
  EXPECT_EQ(maker.KnownSolution()->moves, found.moves);
}
}  // namespace

namespace {
// {"RRRB", "BBBR", ""}: three pours at least.
constexpr const char* THREE_POURS =
    R"({"waterList":[-1,-1,-1,-1,0,1,1,1,1,0,0,0],"targetMove":1,"cupCount":3,"isHidden":false})";

// Does for any path what the fixture's ReadSaved does for a stage file; a missing file gives an
// empty string here too.
std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(MakerBoardTest, TheProofsFileFollowsEverySave) {
  const std::filesystem::path proofs = m_dir.Path() / PROOFS_FILE_NAME;
  // The middle line is no proof on purpose: updating one stage must carry over lines it cannot
  // parse, in their place.
  std::ofstream(proofs, std::ios::binary) << "1: 0>1\nnot a proof line\n5: 1>2 0>1\n";
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("3");
  for (int k = 0; k < 3; ++k) maker.OnCupAdd();
  for (const int code : {0, 0, 0, 1, 1, 1, 1, 0}) maker.OnAddWater(code);
  maker.OnStageSave();
  ASSERT_EQ(maker.Message(), MakerBoard::MSG_SAVED);
  // Stage 3's shortest solution goes between stages 1 and 5; the rest stays as it was.
  const std::string text = ReadFileText(proofs);
  const auto at = text.find("\n3: ");
  ASSERT_NE(at, std::string::npos) << text;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("1: 0>1\nnot a proof line\n3: ", 0), 0u) << text;
  EXPECT_NE(text.find("\n5: 1>2 0>1\n"), std::string::npos) << text;
  // The found position is the newline before the entry. Adding 1 skips it, and the length stops
  // short of the next newline, because ReadProofLine takes one line without its end.
  const auto line = ReadProofLine(text.substr(at + 1, text.find('\n', at + 1) - at - 1));
  ASSERT_TRUE(line);
  // The proof is replayed on the cups laid out from the saved file, not on the maker's own, so it
  // must hold for the board the game will show.
  EXPECT_TRUE(HintScript::Replays(GameCups(ReadSaved(3)), line->moves));
  EXPECT_EQ(line->moves.size(), maker.Solution().moves.size());

  // A board saved past the unsolvable warning has no proof; a deleted stage neither.
  maker.OnStageChanged("4");
  for (int k = 0; k < 2; ++k) maker.OnCupAdd();
  for (const int code : {0, 1, 0, 1, 1, 0, 1, 0}) maker.OnAddWater(code);
  maker.OnStageSave();
  maker.OnStageSave();
  ASSERT_EQ(maker.Message(), MakerBoard::MSG_SAVED);
  EXPECT_EQ(ReadFileText(proofs).find("\n4: "), std::string::npos);
  maker.OnStageChanged("3");
  for (int k = 0; k < 3; ++k) maker.OnCupRmv();
  maker.OnStageSave();
  maker.OnStageSave();
  ASSERT_EQ(maker.Message(), MakerBoard::MSG_DELETED);
  // After the deletion the file equals its starting content byte for byte, so neither the
  // insertion nor the removal disturbed the other lines.
  EXPECT_EQ(ReadFileText(proofs), "1: 0>1\nnot a proof line\n5: 1>2 0>1\n");
}

TEST_F(MakerBoardTest, AProofThatCannotBeWrittenKeepsTheBoardUnsaved) {
  // A folder that is not empty stands where the proofs file goes. The save must then count as
  // failed and the board stay marked as changed, so the author can press Save again.
  std::filesystem::create_directories(m_dir.Path() / PROOFS_FILE_NAME / "inside");
  MakerBoard maker(m_dir.Path());
  for (int k = 0; k < 3; ++k) maker.OnCupAdd();
  for (const int code : {0, 0, 0, 1, 1, 1, 1, 0}) maker.OnAddWater(code);
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_PROOF_FAILED);
  EXPECT_TRUE(maker.Changed());
}

TEST_F(MakerBoardTest, ATargetBelowTheShortestSolutionWarnsAndTheSuggestionCanBeTaken) {
  WriteStage(7, THREE_POURS);
  MakerBoard maker(m_dir.Path());
  maker.OnStageChanged("7");
  ASSERT_EQ(maker.Message(), MakerBoard::MSG_LOADED);
  ASSERT_EQ(maker.Solution().moves.size(), 3u);
  // Target 1 lies below the three pours, and that is the warning shown even though stage 7 already
  // has a file. One more press is enough to save.
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_TARGET_LOW);
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_SAVED);

  ASSERT_EQ(maker.SuggestedTarget(), 10);  // the formula's for three cups, above the three pours
  maker.ApplySuggestedTarget();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_TARGET_SET);
  EXPECT_EQ(maker.Record().targetMove, 10);
  EXPECT_TRUE(maker.Changed());
  EXPECT_TRUE(maker.KnownSolution());  // the board did not change: no new search
  // Taking the suggestion is an edit like any other: Undo brings back target 1 and Redo 10. With
  // 10 no longer below the shortest solution, the next Save asks about overwriting instead.
  maker.Undo();
  EXPECT_EQ(maker.Record().targetMove, 1);
  maker.Redo();
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_OVERWRITE);
  maker.OnStageSave();
  EXPECT_EQ(maker.Message(), MakerBoard::MSG_SAVED);
  EXPECT_EQ(ReadStageText(ReadSaved(7))->targetMove, 10);
}
}  // namespace
