// The level maker's window, driven as an author drives it: taps on its buttons, palette and cups
// and keys, through the engine's input, on a headless loop. The central check: after any sequence of
// actions, the text Save wrote, read back by the game's reader and laid out by the game's rule, is
// the board the window's cups show. Then the refusals and failures as the author sees them (the
// message on screen, the unsaved mark), test play on the game's cups, and pictures of the window.
#include "maker/MakerWindow.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/HintBoard.h"
#include "engine/base/Resources.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/Node.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextField.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"
#include "shell/ShellFixture.h"

namespace {

constexpr const char* COLOURS = "RBYGWOPANK";  // codes 0 … 9; lower case: a hidden unit

class MakerWindowTest : public ShellFixture {
 protected:
  MakerWindow& Open() {
    m_window = MakerWindow::Build(Loop().SceneRoot(), m_stages.Path());
    Loop().StepFrames(2);
    return *m_window;
  }
  MakerWindow& W() { return *m_window; }

  Node& Part(const std::string& path) {
    Node* node = m_window->GetNode()->Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? *node : *m_window->GetNode();
  }
  void TapNode(const Node& node) {
    Tap(node);
    Loop().StepFrames(1);
  }
  void Press(const std::string& button) { TapNode(Part("Buttons/" + button)); }
  void TapCup(int k) { TapNode(*W().ShownCups().at(static_cast<size_t>(k))->m_button->GetNode()); }
  void PressKey(Key key, bool ctrl = false) {
    Input& input = Loop().GetInput();
    if (ctrl) input.KeyDown(Key::Ctrl);
    input.KeyDown(key);
    Loop().StepFrames(1);
    input.KeyUp(key);
    if (ctrl) input.KeyUp(Key::Ctrl);
    Loop().StepFrames(1);
  }
  // The stage field as an author fills it: a tap into it, the digits typed, Return.
  void EnterStage(const std::string& text) {
    TapNode(Part("TopBar/StageField"));
    Loop().GetInput().TypeText(text);
    Loop().StepFrames(1);
    PressKey(Key::Return);
  }
  void Settle() { ASSERT_TRUE(AdvanceUntil([this] { return W().AtRest(); }, 5.0, "the board to come to rest")); }

  std::string Message() { return W().m_message->GetText(); }

  // The cups on screen, bottom first, one letter a unit (lower case: hidden).
  std::vector<std::string> Shown() {
    std::vector<std::string> board;
    for (const CupScript* cup : W().ShownCups()) {
      const CupCodes codes = CodesOf(*cup);
      std::string text;
      for (int s = 0; s < CUP_CAPACITY && codes.codes[static_cast<size_t>(s)] != CODE_EMPTY; ++s) {
        const char c = COLOURS[codes.codes[static_cast<size_t>(s)]];
        text += codes.hidden[static_cast<size_t>(s)] ? static_cast<char>(std::tolower(c)) : c;
      }
      board.push_back(text);
    }
    return board;
  }
  static std::vector<std::string> Letters(const std::vector<HintCup>& cups) {
    std::vector<std::string> board;
    for (const HintCup& cup : cups) {
      std::string letters;
      for (int s = 0; s < cup.waterCount(); ++s) {
        const char c = COLOURS[cup.m_waters[static_cast<size_t>(s)]];
        letters += cup.m_isHidden[static_cast<size_t>(s)] ? static_cast<char>(std::tolower(c)) : c;
      }
      board.push_back(letters);
    }
    return board;
  }
  // The saved text of `stage` as the game lays it out, in the same letters; nothing when there is none.
  std::optional<std::vector<std::string>> Saved(int stage) {
    std::ifstream in(m_stages.Path() / StageTextFileName(stage), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream content;
    content << in.rdbuf();
    const auto text = ReadStageText(content.str());
    if (!text) return std::vector<std::string>{"unreadable"};
    return Letters(HintCupsFrom(*LayOutWaters(text->waterList, text->cupCount, text->isHidden)));
  }
  void WriteStage(int stage, const std::string& text) {
    std::ofstream(m_stages.Path() / StageTextFileName(stage), std::ios::binary) << text;
  }
  // Save, pressed again past the unsolvable warning; the message of the last press.
  std::string SaveThrough() {
    Press("SaveButton");
    if (Message() == MakerBoard::MSG_UNSOLVABLE || Message() == MakerBoard::MSG_OVERWRITE) Press("SaveButton");
    if (Message() == MakerBoard::MSG_UNSOLVABLE) Press("SaveButton");
    return Message();
  }

  // One author's action, written as a word: "cup+", "cup-", "hidden", "drain" (remove water),
  // "R" … "K" (a palette colour), "undo", "redo", "^z", "^y", "test", "tap0" … (a cup), "keyQ" …,
  // "esc", "settle".
  void Do(const std::string& action) {
    if (action == "cup+") return Press("AddCupButton");
    if (action == "cup-") return Press("RemoveCupButton");
    if (action == "hidden") return Press("HiddenButton");
    if (action == "drain") return Press("RemoveWaterButton");
    if (action == "test") return Press("TestButton");
    if (action == "undo") return TapNode(Part("TopBar/UndoButton"));
    if (action == "redo") return TapNode(Part("TopBar/RedoButton"));
    if (action == "^z") return PressKey(Key::Z, true);
    if (action == "^y") return PressKey(Key::Y, true);
    if (action == "esc") return PressKey(Key::Escape);
    if (action == "settle") return Settle();
    if (action.rfind("tap", 0) == 0) return TapCup(std::stoi(action.substr(3)));
    if (action.rfind("key", 0) == 0) return PressKey(*KeyFromName(action.substr(3)));
    const size_t code = std::string(COLOURS).find(action);
    ASSERT_TRUE(action.size() == 1 && code != std::string::npos) << "no such action: " << action;
    TapNode(Part("Palette/Water" + std::to_string(code)));
  }
  void DoAll(const std::vector<std::string>& actions) {
    for (const std::string& action : actions) Do(action);
  }

  TempFolder m_stages{"cuplora-maker-window"};
  MakerWindow* m_window = nullptr;
};

using Board = std::vector<std::string>;

TEST_F(MakerWindowTest, TheSavedTextIsTheBoardOnScreen) {
  struct Case {
    const char* name;
    std::vector<std::string> actions;
    Board shown;
  };
  const std::vector<Case> cases = {
      {"cups fill from cup 0, each from the bottom",
       {"cup+", "cup+", "cup+", "R", "B", "B", "B", "B", "R", "R", "R"},
       {"RBBB", "BRRR", ""}},
      {"removing a cup drops that cup's units, never cup 0's",
       {"cup+", "cup+", "cup+", "cup+", "R", "R", "B", "B", "B", "B", "R", "R", "G", "G", "cup-", "cup-"},
       {"RRBB", "BBRR"}},
      {"hidden covers the units below each top slot",
       {"cup+", "cup+", "cup+", "R", "B", "B", "R", "B", "R", "R", "B", "hidden"},
       {"rbbR", "brrB", ""}},
      {"remove water takes the unit added last",
       {"cup+", "cup+", "cup+", "R", "B", "B", "B", "B", "R", "R", "R", "drain", "drain", "Y"},
       {"RBBB", "BRY", ""}},
      {"undo and redo by buttons and keys",
       {"cup+", "cup+", "cup+", "R", "B", "B", "B", "B", "R", "R", "R", "undo", "undo", "^z", "redo", "^y"},
       {"RBBB", "BRR", ""}},
      {"an edit during test play lands on the edited board",
       {"cup+", "cup+", "cup+", "R", "B", "B", "B", "B", "R", "R", "R", "test", "tap0", "tap2", "settle", "G"},
       {"RBBB", "BRRR", "G"}},
      {"test play by keys, then Test again",
       {"cup+", "cup+", "cup+", "R", "B", "B", "B", "B", "R", "R", "R", "test", "keyQ", "keyE", "settle", "test"},
       {"RBBB", "BRRR", ""}},
      {"Escape leaves test play",
       {"cup+", "cup+", "cup+", "R", "B", "B", "B", "B", "R", "R", "R", "test", "keyW", "keyE", "esc"},
       {"RBBB", "BRRR", ""}},
  };
  int stage = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    EnterStage(std::to_string(++stage));
    ASSERT_EQ(W().Board().StageNumber(), stage);
    DoAll(c.actions);
    EXPECT_FALSE(W().ShowingTestBoard());
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(SaveThrough(), MakerBoard::MSG_SAVED);
    EXPECT_EQ(Saved(stage), Shown());
    W().GetNode()->Destroy();
    Loop().StepFrames(1);
  }
}

TEST_F(MakerWindowTest, ALoadedGapIsLaidOutAsTheGameDoesAndSavedAsShown) {
  // Cup 0 reads R, (gap), R, R from the end of the list; cup 1 B, B, (gap), B.
  WriteStage(5, R"({"waterList":[1,-1,1,1,0,0,-1,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  Open();
  EnterStage("5");
  EXPECT_EQ(Message(), MakerBoard::MSG_LOADED);
  EXPECT_EQ(Shown(), (Board{"RRR", "BBB", ""}));
  Do("Y");
  EXPECT_EQ(Shown(), (Board{"RRR", "BBB", "Y"}));
  EXPECT_EQ(SaveThrough(), MakerBoard::MSG_SAVED);
  EXPECT_EQ(Saved(5), Shown());
}

TEST_F(MakerWindowTest, SavesThatAreRefusedSayWhyAndWriteNothing) {
  Open();
  EnterStage("20");
  Do("cup+");
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_EMPTY_BOARD);
  EXPECT_EQ(Saved(20), std::nullopt);

  // Two cups of alternating colours and no room to move: the first press only warns.
  DoAll({"cup+", "R", "B", "R", "B", "B", "R", "B", "R"});
  W().FinishSearch();
  EXPECT_EQ(W().m_solution->GetText(), "풀 수 없는 보드");
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_UNSOLVABLE);
  EXPECT_EQ(Saved(20), std::nullopt);
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_SAVED);
  EXPECT_EQ(Saved(20), Shown());
}

TEST_F(MakerWindowTest, TheSolutionLineFollowsTheBoard) {
  Open();
  EnterStage("27");
  EXPECT_EQ(W().m_solution->GetText(), "컵이 없는 보드");
  DoAll({"cup+", "cup+", "cup+"});
  EXPECT_EQ(W().m_solution->GetText(), "물이 없는 보드");
  // Three reds can never fill a cup: decided at once, without a search.
  DoAll({"R", "R", "R"});
  EXPECT_FALSE(W().Searching());
  EXPECT_EQ(W().m_solution->GetText(), "풀 수 없는 보드");
  DoAll({"B", "B", "B", "B", "R"});  // {"RRRB", "BBBR", ""}: three pours
  if (W().Searching()) {
    EXPECT_EQ(W().m_solution->GetText(), "최단 풀이 찾는 중…");
  }
  W().FinishSearch();
  EXPECT_EQ(W().m_solution->GetText(), "풀이 가능 · 최단 3수 · 추천 목표 10수 (현재 10)");
  // A board that changes while its search runs gets a search of its own.
  DoAll({"drain", "R"});
  W().FinishSearch();
  W().FinishSearch();
  EXPECT_EQ(W().m_solution->GetText(), "풀이 가능 · 최단 3수 · 추천 목표 10수 (현재 10)");
  DoAll({"cup-"});
  W().FinishSearch();
  EXPECT_EQ(W().m_solution->GetText(), "풀 수 없는 보드");
}

TEST_F(MakerWindowTest, TheSuggestedTargetIsOfferedAndTaken) {
  // {"RRRB", "BBBR", ""} with a target of one move: below its three pours.
  WriteStage(8, R"({"waterList":[-1,-1,-1,-1,0,1,1,1,1,0,0,0],"targetMove":1,"cupCount":3,"isHidden":false})");
  Open();
  EnterStage("8");
  W().FinishSearch();
  EXPECT_EQ(W().m_solution->GetText(), "풀이 가능 · 최단 3수 · 추천 목표 10수 (현재 1)");
  ASSERT_TRUE(Part("ApplyTargetButton").ActiveSelf());
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_TARGET_LOW);
  TapNode(Part("ApplyTargetButton"));
  EXPECT_EQ(Message(), MakerBoard::MSG_TARGET_SET);
  EXPECT_EQ(W().Board().Record().targetMove, 10);
  EXPECT_FALSE(Part("ApplyTargetButton").ActiveSelf());
  EXPECT_EQ(SaveThrough(), MakerBoard::MSG_SAVED);
  Do("undo");
  W().FinishSearch();
  EXPECT_TRUE(Part("ApplyTargetButton").ActiveSelf());
}

TEST_F(MakerWindowTest, AFailedWriteShowsAnErrorAndKeepsTheBoardUnsaved) {
  Open();
  EnterStage("21");
  DoAll({"cup+", "cup+", "cup+", "R", "B", "B", "B", "B", "R", "R", "R"});
  // A folder where the text goes: the rename over it fails for any user.
  std::filesystem::create_directories(m_stages.Path() / StageTextFileName(21) / "inside");
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_SAVE_FAILED);
  EXPECT_TRUE(W().Board().Changed());
  EXPECT_TRUE(W().m_unsaved->GetNode()->ActiveSelf());
  std::filesystem::remove_all(m_stages.Path() / StageTextFileName(21));
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_SAVED);
  EXPECT_FALSE(W().m_unsaved->GetNode()->ActiveSelf());
}

TEST_F(MakerWindowTest, AStageInputThatIsNoStageChangesNothing) {
  Open();
  EnterStage("22");
  DoAll({"cup+", "cup+", "R", "B"});
  const Board before = Shown();
  for (const char* bad : {"0", "10001", "99999"}) {
    SCOPED_TRACE(bad);
    EnterStage(bad);
    EXPECT_EQ(Message(), MakerBoard::MSG_BAD_STAGE);
    EXPECT_EQ(W().Board().StageNumber(), 22);
    EXPECT_EQ(W().m_title->GetText(), "Stage 22");
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(W().Board().Changed());
    EXPECT_EQ(W().m_field->Text(), bad);  // kept, to be corrected
    W().m_field->SetText("");
  }
  // The field takes digits only, and no more than five of them; Go sends it as Return does.
  TapNode(Part("TopBar/StageField"));
  Loop().GetInput().TypeText("1a2-b34567");
  Loop().StepFrames(1);
  EXPECT_EQ(W().m_field->Text(), "12345");
  TapNode(Part("TopBar/GoButton"));
  EXPECT_EQ(Message(), MakerBoard::MSG_BAD_STAGE);  // above 10000
  W().m_field->SetText("45");
  TapNode(Part("TopBar/GoButton"));
  EXPECT_EQ(Message(), MakerBoard::MSG_DISCARD);
  EXPECT_EQ(W().Board().StageNumber(), 22);
  TapNode(Part("TopBar/GoButton"));
  EXPECT_EQ(W().Board().StageNumber(), 45);
  EXPECT_EQ(W().m_field->Text(), "");
  EXPECT_FALSE(W().m_field->Focused());
}

TEST_F(MakerWindowTest, AStageChangeWithUnsavedChangesWarnsOnceThenGoes) {
  Open();
  EnterStage("23");
  DoAll({"cup+", "R"});
  EnterStage("24");
  EXPECT_EQ(Message(), MakerBoard::MSG_DISCARD);
  EXPECT_EQ(W().Board().StageNumber(), 23);
  EXPECT_EQ(Shown(), (Board{"R"}));
  EXPECT_EQ(W().m_field->Text(), "24");  // kept for the second press
  PressKey(Key::Return);
  EXPECT_EQ(W().Board().StageNumber(), 24);
  EXPECT_EQ(Shown(), Board{});
  EXPECT_EQ(W().m_title->GetText(), "Stage 24");
}

TEST_F(MakerWindowTest, ATextTheGameCannotReadIsRefusedOnLoad) {
  WriteStage(6, R"({"waterList":[0,0,0,0],"targetMove":10,"cupCount":20,"isHidden":false})");
  Open();
  EnterStage("6");
  EXPECT_EQ(Message(), MakerBoard::MSG_BAD_TEXT);
  EXPECT_EQ(Shown(), Board{});
  DoAll({"cup+", "R"});
  Press("LoadButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_DISCARD);
  Press("LoadButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_BAD_TEXT);
  EXPECT_EQ(Shown(), (Board{"R"}));  // the board stays as it was
}

// As the author meets them in the window: a refused text (stage 301 with 13 cups, which the game
// reads) leaves an empty board marked as not loaded, and Save presses delete nothing; emptying a
// stage and saving asks before the file goes; the close button asks while changes are unsaved;
// Ctrl+Z replaces the undone action's message.
TEST_F(MakerWindowTest, NothingIsLostWithoutAskingAndARefusedTextIsNeverDeleted) {
  const std::string thirteen =
      R"({"waterList":[0,0,0,0,1,1,1,1,2,2,2,2],"targetMove":50,"cupCount":13,"isHidden":false})";
  WriteStage(301, thirteen);
  WriteStage(302, R"({"waterList":[0,0,1,1,1,1,0,0],"targetMove":10,"cupCount":3,"isHidden":false})");
  Open();
  EnterStage("301");
  EXPECT_EQ(Message(), MakerBoard::MSG_BAD_TEXT);
  EXPECT_NE(W().m_file->GetText().find("불러오지 못함"), std::string::npos) << W().m_file->GetText();
  EXPECT_FALSE(W().m_unsaved->GetNode()->ActiveSelf());
  for (int press = 0; press < 3; ++press) {
    Press("SaveButton");
    EXPECT_EQ(Message(), MakerBoard::MSG_NOT_LOADED);
  }
  ASSERT_TRUE(Saved(301));
  EXPECT_TRUE(Loop().AllowClose()) << "nothing unsaved";

  EnterStage("302");
  ASSERT_EQ(Message(), MakerBoard::MSG_LOADED);
  DoAll({"cup-", "cup-", "cup-"});
  EXPECT_FALSE(Loop().AllowClose()) << "the first close only warns";
  EXPECT_EQ(Message(), MakerBoard::MSG_DISCARD);
  Do("^z");
  EXPECT_EQ(Message(), MakerBoard::MSG_UNDONE) << "not the removed cup's message";
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(Loop().AllowClose()) << "an edit in between asks again";
  Do("cup-");
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_DELETE_ASK);
  EXPECT_TRUE(Saved(302)) << "not at the first press";
  Press("SaveButton");
  EXPECT_EQ(Message(), MakerBoard::MSG_DELETED);
  EXPECT_FALSE(Saved(302));
  EXPECT_TRUE(Loop().AllowClose());
}

// The buttons the game has a word for follow the language; the others and the messages stay Korean.
TEST_F(MakerWindowTest, ButtonsTheGameHasAWordForFollowTheLanguage) {
  struct Case {
    const char* language;
    const char* go;
    const char* addCup;
  };
  for (const Case& c : {Case{"ko", "이동", "컵 추가"}, Case{"en", "Go", "Add Cup"}, Case{"ja", nullptr, nullptr}}) {
    SCOPED_TRACE(c.language);
    m_localization.SetCurrentLanguage(c.language);
    MakerWindow& w = Open();
    const auto label = [&w](const std::string& path) {
      return w.GetNode()->Find(path)->FindDeep("Label")->GetComponent<Text>()->GetText();
    };
    EXPECT_EQ(label("TopBar/GoButton"), c.go ? c.go : m_localization.Get("Ui_Go"));
    EXPECT_EQ(label("Buttons/AddCupButton"), c.addCup ? c.addCup : m_localization.Get("Ui_Add_Cup"));
    EXPECT_EQ(label("Buttons/LoadButton"), "불러오기");
    EXPECT_EQ(label("Buttons/SaveButton"), "저장");
    Do("cup+");
    EXPECT_EQ(Message(), MakerBoard::MSG_CUP_ADDED);
    w.GetNode()->Destroy();
    Loop().StepFrames(1);
  }
}

TEST_F(MakerWindowTest, TestPlayPoursWithTheGamesCupsAndAWinGivesTheBoardBack) {
  Open();
  EnterStage("25");
  DoAll({"cup+", "cup+", "cup+", "R", "R", "R", "B", "B", "B", "B", "R"});
  ASSERT_EQ(Shown(), (Board{"RRRB", "BBBR", ""}));
  Do("test");
  EXPECT_EQ(Message(), MakerBoard::MSG_TEST_START);
  EXPECT_TRUE(Part("TestBanner").ActiveSelf());
  DoAll({"keyQ", "settle"});
  EXPECT_FLOAT_EQ(W().ShownCups()[0]->m_cupFrame->AnchoredPosition().y, W().ShownCups()[0]->orgPos.y + CupScript::LIFT);
  Do("keyE");  // B into the empty cup: the game's pour, drawn
  EXPECT_TRUE(W().ShownCups()[0]->IsBusy());
  Settle();
  EXPECT_EQ(Shown(), (Board{"RRR", "BBBR", "B"}));
  EXPECT_EQ(Letters(W().Board().Cups()), Shown());  // the board's copy took the same pour
  // Cup 2 (B) onto cup 0 (R) is refused and lifts cup 0 instead, as in the game; cup 1 is full, so
  // tapping it puts cup 0 down again.
  const auto cup = [this](int k) { return W().ShownCups()[static_cast<size_t>(k)]; };
  const auto frameY = [&cup](int k) { return cup(k)->m_cupFrame->AnchoredPosition().y; };
  const auto restY = [&cup](int k) { return cup(k)->orgPos.y; };
  DoAll({"keyE", "keyQ", "settle"});
  EXPECT_FLOAT_EQ(frameY(0), restY(0) + CupScript::LIFT);
  EXPECT_FLOAT_EQ(frameY(2), restY(2));
  DoAll({"keyW", "settle"});
  EXPECT_FLOAT_EQ(frameY(0), restY(0));
  EXPECT_EQ(Shown(), (Board{"RRR", "BBBR", "B"}));
  DoAll({"keyW", "keyQ", "settle"});
  EXPECT_EQ(Shown(), (Board{"RRRR", "BBB", "B"}));
  EXPECT_TRUE(W().ShownCups()[0]->IsPlugClosed());
  DoAll({"keyE", "keyW"});  // the winning pour
  EXPECT_EQ(Message(), MakerBoard::MSG_TEST_END);
  EXPECT_TRUE(W().ShowingTestBoard());  // the pour is still being drawn
  ASSERT_TRUE(AdvanceUntil([this] { return !W().ShowingTestBoard(); }, 5.0, "the edited board back"));
  EXPECT_EQ(Shown(), (Board{"RRRB", "BBBR", ""}));
  EXPECT_FALSE(Part("TestBanner").ActiveSelf());
  // Keys tap nothing outside test play.
  DoAll({"keyQ", "settle"});
  EXPECT_FLOAT_EQ(W().ShownCups()[0]->m_cupFrame->AnchoredPosition().y, W().ShownCups()[0]->orgPos.y);
}

TEST_F(MakerWindowTest, KeysReachTheLowerRowInTheOrderOfItsCups) {
  Open();
  EnterStage("26");
  for (int k = 0; k < 7; ++k) Do("cup+");
  DoAll({"R", "R", "R", "B", "B", "B", "B", "R"});
  Do("test");
  ASSERT_EQ(W().RowCups(1).size(), 3u);
  // Seven cups: the upper row holds cups 0 … 3, the lower one cups 4 … 6. Q lifts cup 0, A is cup 4.
  DoAll({"keyQ", "keyA", "settle"});
  EXPECT_EQ(Shown(), (Board{"RRR", "BBBR", "", "", "B", "", ""}));
}

// A store that counts what is written to it.
class WatchedStore : public PreferenceStoreMemory {
 public:
  int writes = 0;
  bool Set(std::string_view key, const PreferenceValue& value) override {
    ++writes;
    return PreferenceStoreMemory::Set(key, value);
  }
  bool DeleteKey(std::string_view key) override {
    ++writes;
    return PreferenceStoreMemory::DeleteKey(key);
  }
  bool DeleteAll() override {
    ++writes;
    return PreferenceStoreMemory::DeleteAll();
  }
};

TEST_F(MakerWindowTest, AWholeSessionWritesNothingToTheStore) {
  auto watched = std::make_unique<WatchedStore>();
  WatchedStore& store = *watched;
  PreferenceStore::Install(std::move(watched));
  Open();
  EnterStage("28");
  // Edits, a test played to its win (pours and sealed cups count missions in the game), a save.
  DoAll({"cup+", "cup+", "cup+", "R", "R", "R", "B", "B", "B", "B", "R", "hidden", "hidden", "undo", "redo"});
  DoAll({"test", "keyQ", "keyE", "settle", "keyW", "keyQ", "settle", "keyE", "keyW", "settle", "settle"});
  EXPECT_EQ(SaveThrough(), MakerBoard::MSG_SAVED);
  Press("RandomButton");
  EXPECT_EQ(store.writes, 0);
}

// ---- pictures ----

class MakerWindowPictureTest : public MakerWindowTest {
 protected:
  void SetUp() override {
    MakerWindowTest::SetUp();
    m_localization.SetCurrentLanguage("ko");  // the maker's own language, and its font
  }
  static int Ink(const Picture& shot, const Node& node) {
    const Rect r = node.WorldBounds();
    return shot.Ink(r.x, r.y, r.w, r.h, shot.At(r.x + 2.f, r.y + 2.f));
  }
};

TEST_F(MakerWindowPictureTest, AnEmptyBoard) {
  Open();
  EnterStage("30");
  Loop().Advance(0.5);
  W().FinishSearch();
  Picture shot(Loop(), "maker_empty");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_GT(Ink(shot, *W().m_title->GetNode()), 100);
  EXPECT_GT(Ink(shot, *W().m_solution->GetNode()), 100);
}

TEST_F(MakerWindowPictureTest, ALoadedBoard) {
  const auto packaged = Resources::LoadText(StageTextPath(200));
  ASSERT_TRUE(packaged);
  WriteStage(200, *packaged);
  Open();
  EnterStage("200");
  ASSERT_EQ(Message(), MakerBoard::MSG_LOADED);
  Loop().Advance(0.5);
  W().FinishSearch();
  Picture shot(Loop(), "maker_loaded");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_EQ(W().ShownCups().size(), 12u);
  EXPECT_GT(Ink(shot, *W().m_message->GetNode()), 100);
}

TEST_F(MakerWindowPictureTest, TestPlay) {
  Open();
  EnterStage("31");
  DoAll({"cup+", "cup+", "cup+", "cup+", "R", "G", "B", "R", "B", "R", "G", "B", "G", "B", "R", "G"});
  Do("test");
  DoAll({"keyQ", "keyR"});
  Loop().Advance(0.45);
  W().FinishSearch();
  Picture shot(Loop(), "maker_test_play");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_TRUE(Part("TestBanner").ActiveSelf());
}

TEST_F(MakerWindowPictureTest, ATargetBelowTheShortestSolution) {
  WriteStage(34, R"({"waterList":[-1,-1,-1,-1,0,1,1,1,1,0,0,0],"targetMove":1,"cupCount":3,"isHidden":false})");
  Open();
  EnterStage("34");
  Press("SaveButton");
  ASSERT_EQ(Message(), MakerBoard::MSG_TARGET_LOW);
  Loop().Advance(0.3);
  W().FinishSearch();
  Picture shot(Loop(), "maker_target_low");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_GT(Ink(shot, *W().m_applyTarget->GetNode()), 100);
}

TEST_F(MakerWindowPictureTest, AWarningInKorean) {
  Open();
  EnterStage("32");
  DoAll({"cup+", "cup+", "R", "B", "Y"});
  EnterStage("33");
  ASSERT_EQ(Message(), MakerBoard::MSG_DISCARD);
  Loop().Advance(0.3);
  W().FinishSearch();
  Picture shot(Loop(), "maker_warning");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_GT(Ink(shot, *W().m_message->GetNode()), 300);
}

}  // namespace
