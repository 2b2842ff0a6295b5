// The stage controller's rules on the real game screen: the pour rule, taps, rows and shortcuts, the
// gauge, the next stage, loading, the back key, item labels and the skins of the board.
#include "core/GameManager.h"


#include <filesystem>
#include <fstream>
#include <limits>

#include "core/BoardLayout.h"
#include "core/ClearPopup.h"
#include "data/ConfigManager.h"
#include "data/Define.h"
#include "engine/base/Resources.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/services/Analytics.h"
#include "engine/widgets/TextField.h"
#include "kit/SpritePoolEffect.h"
#include "e2e/GameFixture.h"
#include "kit/SpritePool.h"
#include "levels/RandomStage.h"
#include "shell/ExitPopup.h"

namespace {

using Board = std::vector<std::string>;

class GameManagerTest : public GameFixture {};

// ---- the template ----

// A release build only logs a part the template left out; this catches it there too.
TEST_F(GameManagerTest, TheScreenTemplateHandsOverEveryPartTheControllerNeeds) {
  Open();
  EXPECT_EQ(Gm().MissingTemplateParts(), std::vector<std::string>{});
  EXPECT_EQ(Gm().m_Cups.size(), static_cast<size_t>(MAX_CUPS));
}

// ---- the pour rule ----

TEST_F(GameManagerTest, APourMovesTheWholeVisibleTopRunAsFarAsThereIsRoom) {
  struct Case {
    const char* what;
    Board board;
    bool hidden;
    int from, to;
    Board after;
  };
  const Case cases[] = {
      {"a run of two onto one of its colour", {"BRR", "R", "GGG"}, false, 0, 1, {"B", "RRR", "GGG"}},
      {"only as far as there is room", {"BRR", "RRR", "GGG"}, false, 0, 1, {"BR", "RRRR", "GGG"}},
      {"the whole run into an empty cup", {"BRR", "", "GGG"}, false, 0, 1, {"B", "RR", "GGG"}},
      {"onto another colour: nothing", {"BRR", "G", "GG"}, false, 0, 1, {"BRR", "G", "GG"}},
      {"a hidden unit of the same colour stays", {"BRRR", "", "GG"}, true, 0, 1, {"bRR", "R", "gg"}},
  };
  for (const auto& c : cases) {
    Play(7, c.board, 10, c.hidden);
    Pour(c.from, c.to);
    EXPECT_EQ(Contents(), c.after) << c.what;
  }
}

TEST_F(GameManagerTest, CodesMoveAtOnceAndTheLogRecordsThePour) {
  SaveBoard(7, {"BRR", "R", "GGG"}, 10);
  Open();
  TapCup(0);
  TapCup(1);
  // Before any animation has run, the next tap, the solver and the win test see the new board.
  EXPECT_EQ(Contents(), (Board{"B", "RRR", "GGG"}));
  ASSERT_EQ(Moves(), 1);
  const GameData::MoveLog& log = GameData::Instance().m_moveLog.back();
  EXPECT_EQ(log.from, 0);
  EXPECT_EQ(log.to, 1);
  EXPECT_EQ(log.cnt, 2);
  EXPECT_TRUE(Cup(0).m_popReady);
  EXPECT_TRUE(Cup(1).m_pushReady);
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  EXPECT_TRUE(Gm().m_undoBtn->m_interactable);
  EXPECT_EQ(GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_MOVE], 1);
  EXPECT_TRUE(AdvanceUntil([this] { return !Cup(0).IsBusy() && !Cup(1).IsBusy(); }, 2.0, "both cups at rest"));
}

TEST_F(GameManagerTest, TapsLiftLowerSwitchAndRefuse) {
  SaveBoard(7, {"BR", "RRRR", "G", "", "B"}, 10);
  Open();

  TapCup(3);  // empty, nothing lifted: ignored
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  TapCup(1);  // sealed: never lifted
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);

  TapCup(0);
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));
  TapCup(0);  // the same cup again lowers it
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);

  TapCup(0);
  TapCup(2);  // another colour on top: the selection moves there
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(2));
  TapCup(1);  // a sealed cup takes nothing; the lifted cup stays lifted
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(2));
  TapCup(0);  // red on green: switch again
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));
  EXPECT_EQ(Moves(), 0);
  EXPECT_EQ(Contents(), (Board{"BR", "RRRR", "G", "", "B"}));
}

TEST_F(GameManagerTest, AFullCupOfTheSameColourShakesAndTheLiftedCupComesDown) {
  SaveBoard(7, {"BR", "BRRR", "G", ""}, 10);
  Open();
  TapCup(0);
  TapCup(1);
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  EXPECT_EQ(Moves(), 0);
  // The refusal's feedback is a shake of the full cup's resting parent.
  bool shaking = false;
  for (const Tween& t : Tween::Playing()) shaking = shaking || t.Target() == Cup(1).m_cupMom;
  EXPECT_TRUE(shaking);
}

TEST_F(GameManagerTest, ATapDuringAPourSpeedsTheBoardUp) {
  SaveBoard(7, {"BRR", "R", "GGG", "G"}, 10);
  Open();
  TapCup(0);
  TapCup(1);
  Loop().Advance(0.1);
  TapCup(1);  // receiving water: nothing lifts, everything hurries
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  EXPECT_TRUE(Cup(0).isSkipAni);
  EXPECT_TRUE(Cup(1).isSkipAni);
  bool fast = false;
  for (const Tween& t : Tween::Playing())
    if (t.TargetText().find("Frame") != std::string::npos) fast = fast || t.Speed() == 4.f;
  EXPECT_TRUE(fast);
  // A second pour may start while the first is still drawn.
  Pour(3, 2);
  EXPECT_EQ(Contents(), (Board{"B", "RRR", "GGGG", ""}));
}

// ---- rows and keys ----

TEST_F(GameManagerTest, RowsSplitFromSixCupsAndKeysTapTheirCupsInRowOrder) {
  struct Case {
    int cups;
    size_t upper, lower;
  };
  const Case cases[] = {{5, 5, 0}, {6, 3, 3}, {7, 4, 3}, {13, 7, 6}, {14, 7, 7}};
  for (const auto& c : cases) {
    Board board(static_cast<size_t>(c.cups), std::string());
    board[0] = "RB";
    board[static_cast<size_t>(c.cups - 1)] = "BR";
    Play(20 + c.cups, board, 10);
    ASSERT_EQ(Gm().ActiveCupCount(), c.cups);
    EXPECT_EQ(Gm().RowCups(0).size(), c.upper) << c.cups << " cups";
    EXPECT_EQ(Gm().RowCups(1).size(), c.lower) << c.cups << " cups";
    EXPECT_EQ(Gm().m_Layout[1]->ActiveSelf(), c.lower > 0);
    EXPECT_EQ(Gm().RowCups(0).front(), &Cup(0));
    // The rows place their cups side by side, left to right in board order.
    for (size_t i = 1; i < Gm().RowCups(0).size(); ++i)
      EXPECT_LT(Gm().RowCups(0)[i - 1]->m_cupRect->Position().x, Gm().RowCups(0)[i]->m_cupRect->Position().x);

    PressKey(Key::Q);
    EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0)) << c.cups << " cups";
    PressKey(Key::Q);
    EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
    if (c.lower > 0) {
      // The last key of the lower row that has a cup lifts the last cup.
      const Key keys[] = {Key::A, Key::S, Key::D, Key::F, Key::G, Key::H, Key::J};
      PressKey(keys[c.lower - 1]);
      EXPECT_EQ(Gm().m_cupLastClicked, &Cup(c.cups - 1)) << c.cups << " cups";
      PressKey(keys[c.lower - 1]);
    }
  }
  // A key beyond the row's cups does nothing.
  Play(40, {"RB", "BR", "", "", ""}, 10);
  PressKey(Key::U);
  PressKey(Key::A);
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
}

// ---- the gauge ----

// A board that is never won by moving one red unit between the first two cups.
const Board SHUFFLE = {"R", "", "RRR"};

TEST_F(GameManagerTest, TheGaugeLosesItsStarsAtTheThresholds) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  EXPECT_EQ(ShownMovesLeft(), 20);
  EXPECT_TRUE(Gm().m_imgStar3On->ActiveSelf());
  EXPECT_TRUE(Gm().m_imgStar2On->ActiveSelf());
  EXPECT_FLOAT_EQ(Gm().m_imgStarGauge->m_fillAmount, 1.f);
  for (int move = 1; move <= 16; ++move) {
    Pour((move % 2 == 1) ? 0 : 1, (move % 2 == 1) ? 1 : 0);
    EXPECT_EQ(ShownMovesLeft(), 20 - move);
    EXPECT_EQ(Gm().m_imgStar3On->ActiveSelf(), move < 10) << "move " << move;
    EXPECT_EQ(Gm().m_imgStar2On->ActiveSelf(), move < 15) << "move " << move;
    if (move == 10) {
      EXPECT_FLOAT_EQ(Gm().m_imgStarGauge->m_fillAmount, 0.5f);
      EXPECT_TRUE(Gm().m_imgStar3Par->GetNode()->ActiveSelf());
    }
    if (move == 15) {
      EXPECT_FLOAT_EQ(Gm().m_imgStarGauge->m_fillAmount, 0.25f);
    }
    if (move == 13) {
      EXPECT_FLOAT_EQ(Gm().m_imgStarGauge->m_fillAmount, 7.f / 20.f);
    }
  }
}

TEST_F(GameManagerTest, AnOddTargetHasItsQuarterMarkAtHalfTheTargetRoundedDown) {
  SaveBoard(7, SHUFFLE, 7);
  Open();
  EXPECT_EQ(ShownMovesLeft(), 14);
  for (int move = 1; move <= 11; ++move) Pour((move % 2 == 1) ? 0 : 1, (move % 2 == 1) ? 1 : 0);
  EXPECT_EQ(ShownMovesLeft(), 3);
  EXPECT_FLOAT_EQ(Gm().m_imgStarGauge->m_fillAmount, 0.25f);  // not 3 / 14
  EXPECT_FALSE(Gm().m_imgStar2On->ActiveSelf());
  EXPECT_FALSE(Gm().m_imgStar3On->ActiveSelf());
}

// The save is outside input: a stored target near the int limit once overflowed twice the target
// into a gauge at zero.
TEST_F(GameManagerTest, AHugeStoredTargetCountsTheGaugeIn64Bits) {
  struct Case {
    int target;
    const char* shown;
  };
  const Case cases[] = {{1 << 30, "2147483648"}, {std::numeric_limits<int>::max(), "4294967294"}};
  for (const auto& c : cases) {
    SaveBoard(7, SHUFFLE, c.target);
    if (!m_gm)
      Open();
    else
      Gm().LoadStage();
    EXPECT_EQ(Gm().m_txtMoves->m_text, c.shown) << c.target;
    EXPECT_TRUE(Gm().m_imgStar3On->ActiveSelf()) << c.target;
    Loop().Advance(0.5);
    EXPECT_FLOAT_EQ(Gm().m_imgStarGauge->m_fillAmount, 1.f) << c.target;
  }
}

TEST_F(GameManagerTest, UndoingTheTenthMoveBringsTheThirdStarBack) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  for (int move = 1; move <= 10; ++move) Pour((move % 2 == 1) ? 0 : 1, (move % 2 == 1) ? 1 : 0);
  EXPECT_FALSE(Gm().m_imgStar3On->ActiveSelf());
  TapButton(Gm().m_undoBtn);
  EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 2.0, "the undo to end"));
  EXPECT_EQ(ShownMovesLeft(), 11);
  EXPECT_TRUE(Gm().m_imgStar3On->ActiveSelf());
  EXPECT_FALSE(Gm().m_imgStar3Par->GetNode()->ActiveSelf());
}

TEST_F(GameManagerTest, TheMoveThatWinsKeepsItsStar) {
  // The 15th move seals the last cup: the second star stays lit while the clear screen opens.
  SaveBoard(7, SHUFFLE, 10);
  Open();
  for (int move = 1; move <= 14; ++move) Pour((move % 2 == 1) ? 0 : 1, (move % 2 == 1) ? 1 : 0);
  Pour(0, 2);
  EXPECT_TRUE(Gm().CheckSorted(WinCheck::TestOnly));
  EXPECT_TRUE(Gm().m_imgStar2On->ActiveSelf());
}

// A board finished over its target leaves its marks off; the next board must not inherit them, even
// when its moves left start below the number the last board showed.
TEST_F(GameManagerTest, AFreshBoardStartsWithEveryMarkOn) {
  struct Case {
    const char* what;
    int shuffles;    // moves before the winning one
    int nextTarget;  // the next board's target
  };
  const Case cases[] = {
      {"the third star lost, fewer moves left on the next board", 10, 4},
      {"both stars lost, more moves left but below both thresholds", 15, 3},
  };
  for (const auto& c : cases) {
    Play(7, SHUFFLE, 10);
    int holder = 0;
    for (int move = 1; move <= c.shuffles; ++move, holder = 1 - holder) PourFor(holder, 1 - holder, 1.5);
    PourFor(holder, 2, 2.0);
    ASSERT_TRUE(Gm().CheckSorted(WinCheck::TestOnly)) << c.what;
    ASSERT_FALSE(Gm().m_imgStar3On->ActiveSelf()) << c.what;
    if (auto* clear = TWPopup::FindPopup<ClearPopup>()) {
      clear->Close();
      Loop().Advance(0.5);
    }

    Play(8, SHUFFLE, c.nextTarget);
    EXPECT_EQ(ShownMovesLeft(), 2 * c.nextTarget) << c.what;
    EXPECT_TRUE(Gm().m_imgStar2On->ActiveSelf()) << c.what;
    EXPECT_TRUE(Gm().m_imgStar3On->ActiveSelf()) << c.what;
    EXPECT_FALSE(Gm().m_imgStar2Par->GetNode()->ActiveSelf()) << c.what;
    EXPECT_FALSE(Gm().m_imgStar3Par->GetNode()->ActiveSelf()) << c.what;
  }
}

// ---- next stage and loading ----

TEST_F(GameManagerTest, NextStageSkipsThreeStarStagesAndOffersTheReviewEveryTenth) {
  struct ReviewCounter : GameScreens {
    int offers = 0;
    void OfferReview() override { ++offers; }
  } screens;
  Screens::Scope installed(screens);
  const int& offers = screens.offers;
  SaveBoard(4, SHUFFLE, 10);
  Open();
  GameData& data = GameData::Instance();
  OrderedMap<int, int> scores;
  scores.Set(5, 3);
  scores.Set(6, 3);
  scores.Set(8, 2);
  data.StageScore(scores);
  Gm().NextStage();
  EXPECT_EQ(data.Stage(), 7);
  Gm().NextStage();
  EXPECT_EQ(data.Stage(), 8);  // two stars are not skipped
  EXPECT_EQ(offers, 0);
  data.Stage(9);
  Gm().NextStage();
  EXPECT_EQ(data.Stage(), 10);
  EXPECT_EQ(offers, 1);
  data.isReview(true);
  data.Stage(19);
  Gm().NextStage();
  EXPECT_EQ(offers, 1);
  data.isReview(false);
  ConfigManager::Instance().REVIEW_POPUP_LEVEL = 0;
  data.Stage(29);
  Gm().NextStage();
  EXPECT_EQ(offers, 1);
}

TEST_F(GameManagerTest, TheStageNumberStopsAtTheIntLimit) {
  SaveBoard(4, SHUFFLE, 10);
  Open();
  GameData& data = GameData::Instance();
  OrderedMap<int, int> scores;
  scores.Set(std::numeric_limits<int>::max(), 3);  // three stars there too: nowhere further to skip to
  data.StageScore(scores);
  for (const int stage : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
    data.Stage(stage);
    Gm().NextStage();
    EXPECT_EQ(data.Stage(), std::numeric_limits<int>::max()) << stage;
    EXPECT_EQ(data.MaxStage(), GameData::MAX_STAGE_CEILING) << stage;  // read back clamped
    EXPECT_EQ(Gm().ActiveCupCount(), data.SavedStageData().m_cupCount);
  }
}

TEST_F(GameManagerTest, AFreshPlayerStartsOnTheFirstPackagedStage) {
  Open();
  GameData& data = GameData::Instance();
  EXPECT_EQ(data.Stage(), 1);
  const auto starts = m_analytics.EventsNamed("StageStart");
  ASSERT_EQ(starts.size(), 1u);  // stage 0 only hands over
  EXPECT_EQ(starts[0].Param("level")->Int(), 1);
  ASSERT_TRUE(data.LoadStageData());
  const auto text = ReadStageText(*Resources::LoadText(StageTextPath(1)));
  EXPECT_EQ(data.SavedStageData().m_waters, text->waterList);
  EXPECT_EQ(Gm().ActiveCupCount(), text->cupCount);
  EXPECT_EQ(Gm().m_textStage->m_text, "Stage 1");
}

// A cup that is already sorted when the board is laid out is sealed at once; the win test must wait
// until every cup is filled, or a board whose first cup is sorted would count as won.
TEST_F(GameManagerTest, ASortedCupAtLayOutDoesNotWinTheBoard) {
  struct Case {
    const char* what;
    Board board;
    bool won;
  };
  const Case cases[] = {
      {"the first cup sorted, the rest mixed", {"RRRR", "BG", "GB", ""}, false},
      {"two cups sorted first", {"RRRR", "BBBB", "GY", "YG"}, false},
      {"every cup sorted or empty from the start", {"RRRR", "BBBB", ""}, true},
  };
  for (const auto& c : cases) {
    Play(7, c.board, 10);
    EXPECT_TRUE(Cup(0).IsPlugClosed()) << c.what;
    EXPECT_EQ(TWPopup::ExistsPopup<ClearPopup>(), c.won) << c.what;
    if (auto* clear = TWPopup::FindPopup<ClearPopup>()) {
      clear->Close();
      EXPECT_TRUE(AdvanceUntil([] { return !TWPopup::ExistsPopup<ClearPopup>(); }, 1.0, "the clear screen to close"));
    }
  }
}

TEST_F(GameManagerTest, TheSavedBoardWinsOverTheTextAndSurvivesARestart) {
  SaveBoard(7, {"RB", "BR", "", "YY"}, 12);
  Open();
  EXPECT_EQ(Contents(), (Board{"RB", "BR", "", "YY"}));
  Pour(0, 2);
  m_loop.reset();  // the app closes
  Restart();
  m_loop = std::make_unique<GameLoop>();
  Open();
  // The stored board, with the pour made on it before the app closed.
  EXPECT_EQ(GameData::Instance().Stage(), 7);
  EXPECT_EQ(Contents(), (Board{"R", "BR", "B", "YY"}));
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(ShownMovesLeft(), 23);
  // A restart lays the stored board out as it began.
  TapButton(Gm().m_restartBtn);
  Loop().Advance(1.5);
  EXPECT_EQ(Contents(), (Board{"RB", "BR", "", "YY"}));
  EXPECT_EQ(ShownMovesLeft(), 24);
}

TEST_F(GameManagerTest, AStageWithoutTextGetsAGeneratedBoardOfItsSizeClassOnce) {
  GameData::Instance().Stage(157);
  Open();
  GameData& data = GameData::Instance();
  ASSERT_TRUE(data.LoadStageData());
  const GameData::StageData first = data.SavedStageData();
  EXPECT_EQ(first.m_cupCount, 12);
  EXPECT_EQ(first.m_targetMove, 45);
  EXPECT_FALSE(first.m_hidden);
  EXPECT_EQ(first.m_stageNumber, 157);
  EXPECT_EQ(Gm().ActiveCupCount(), 12);
  Gm().LoadStage();
  EXPECT_EQ(data.SavedStageData().m_waters, first.m_waters);
}

TEST_F(GameManagerTest, AnUnreadableStageTextGivesAGeneratedBoard) {
  // A packaged folder whose stage 3 is broken, the rest of the assets as they are.
  TempFolder root("cuplora-assets");
  const std::filesystem::path assets = Resources::Root();
  for (const auto& entry : std::filesystem::directory_iterator(assets))
    if (entry.path().filename() != "stages") std::filesystem::create_directory_symlink(entry.path(), root.Path() / entry.path().filename());
  std::filesystem::create_directory(root.Path() / "stages");
  struct Case {
    int stage;
    const char* text;
  };
  const Case cases[] = {
      {3, "not json"},
      {4, R"({"waterList":[0,0,0,0],"targetMove":10,"isHidden":false})"},        // no cup count
      {5, R"({"waterList":[0,0,14,0],"targetMove":10,"cupCount":2,"isHidden":false})"},  // no such colour
      {6, R"({"waterList":[],"targetMove":10,"cupCount":4,"isHidden":false})"},          // no water: never won
      {7, R"({"waterList":[0,1,1,0],"targetMove":1073741824,"cupCount":3,"isHidden":false})"},  // 2 × target overflows
  };
  for (const auto& c : cases) std::ofstream(root.Path() / "stages" / StageTextFileName(c.stage)) << c.text;
  Resources::SetRoot(root.Path());
  for (const auto& c : cases) {
    GameData::Instance().Stage(c.stage);
    if (!m_gm) {
      Open();
    } else {
      Gm().LoadStage();
    }
    const GameData::StageData& saved = GameData::Instance().SavedStageData();
    const SizeClass size = SizeClassFor(c.stage);
    EXPECT_GE(saved.m_cupCount, size.minCups) << c.text;
    EXPECT_LT(saved.m_cupCount, size.maxCupsExclusive) << c.text;
    EXPECT_EQ(saved.m_hidden, size.hidden) << c.text;
    EXPECT_EQ(saved.m_waters.size(), static_cast<size_t>(4 * (saved.m_cupCount - 2))) << c.text;
    EXPECT_EQ(Gm().ActiveCupCount(), saved.m_cupCount);
  }
  Resources::SetRoot(assets);
}

TEST_F(GameManagerTest, ABrokenSavedBoardIsReplacedByAGeneratedOne) {
  GameData& data = GameData::Instance();
  data.Stage(33);
  data.SavedStageData(data.NewStageData({0, 1, 2}, 10, 0, false));  // no cups: cannot be laid out
  Open();
  EXPECT_GE(data.SavedStageData().m_cupCount, 7);
  EXPECT_EQ(Gm().ActiveCupCount(), data.SavedStageData().m_cupCount);
}

TEST_F(GameManagerTest, TheFirstTwoStagesCallTheGuideWithTheFirstThreeCupsAfterATenthOfASecond) {
  std::vector<std::pair<int, std::array<Button*, 3>>> calls;
  struct TutorialWatch : GameScreens {
    std::vector<std::pair<int, std::array<Button*, 3>>>* calls = nullptr;
    void OpenTutorial(std::array<Button*, 3> buttons) override { calls->emplace_back(GameData::Instance().Stage(), buttons); }
  } screens;
  screens.calls = &calls;
  Screens::Scope installed(screens);
  OpenFor(0.05);
  EXPECT_TRUE(calls.empty());  // not before 0.1 s
  Loop().Advance(0.1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(calls[0].second[static_cast<size_t>(k)], Cup(k).m_button);
  for (int stage : {2, 3, 12}) {
    GameData::Instance().Stage(stage);
    Gm().LoadStage();
    Loop().Advance(0.5);
  }
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, 2);
}

// ---- the back key ----

TEST_F(GameManagerTest, TheBackKeyGoesToThePopupElseOffersToQuit) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  Back();
  EXPECT_TRUE(TWPopup::ExistsPopup<ExitPopup>());
  Loop().Advance(0.5);
  Back();  // the popup takes it: it closes
  EXPECT_TRUE(AdvanceUntil([] { return !TWPopup::ExistsPopup<ExitPopup>(); }, 1.0, "the exit popup to close"));
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  Back();
  Loop().Advance(0.5);
  EXPECT_TRUE(TWPopup::ExistsPopup<ExitPopup>());
  EXPECT_EQ(TWPopup::GetPopupCount(), 1);
}

TEST_F(GameManagerTest, KeysDoNotReachTheBoardUnderAPopup) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  Back();
  Loop().Advance(0.5);
  PressKey(Key::Q);
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
}

TEST_F(GameManagerTest, TypingIntoATextFieldTapsNoCupAndItsEscapeOpensNothing) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  Node* box = Loop().OverlayRoot().CreateChild("Field");
  box->SetBox({0.5f, 0.95f}, {400.f, 60.f});
  auto* field = box->AddComponent<TextField>();
  TapNode(*box);
  ASSERT_TRUE(field->Focused());
  for (auto [key, text] : {std::pair{Key::Q, "q"}, {Key::A, "a"}}) {
    Loop().GetInput().TypeText(text);
    PressKey(key);
  }
  EXPECT_EQ(field->Text(), "qa");
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  Back();  // ends the typing only
  EXPECT_FALSE(field->Focused());
  Loop().Advance(0.5);
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  PressKey(Key::Q);
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));
}

TEST_F(GameManagerTest, TheScreenFollowsAChangeOfLanguage) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  ASSERT_TRUE(m_localization.SetCurrentLanguage("ko"));
  Loop().StepFrames(1);
  EXPECT_EQ(Gm().m_textStage->m_text, m_localization.Format("Ui_Level", 7));
  Node* caption = Gm().m_undoBtn->GetNode()->FindDeep("Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponentInChildren<Text>()->m_text, m_localization.Get("Ui_Undo"));
  EXPECT_NE(m_localization.Get("Ui_Undo"), "Undo");
}

// ---- items' labels ----

TEST_F(GameManagerTest, ItemLabelsShowCountsOrAnAdvertWhenUsedUp) {
  GameData::UserData user = User();
  user.m_undoItem = 0;
  user.m_cupAddItem = 2;
  user.m_hintItem = -1;
  SetUser(user);
  SaveBoard(7, SHUFFLE, 10);
  Open();
  EXPECT_EQ(Gm().m_undoText->m_text, "-");
  EXPECT_TRUE(Gm().m_undoAds->ActiveSelf());
  EXPECT_EQ(Gm().m_cupAddText->m_text, "2");
  EXPECT_FALSE(Gm().m_cupAddAds->ActiveSelf());
  EXPECT_EQ(Gm().m_hintText->m_text, "-");
  EXPECT_TRUE(Gm().m_hintAds->ActiveSelf());
  EXPECT_EQ(Gm().m_txtGold->m_text, std::to_string(User().m_Gold));
  // A fresh board: undo off, hint and add cup on.
  EXPECT_FALSE(Gm().m_undoBtn->m_interactable);
  EXPECT_TRUE(Gm().m_hintBtn->m_interactable);
  EXPECT_TRUE(Gm().m_cupAddBtn->m_interactable);
}

// ---- skins ----

TEST_F(GameManagerTest, DarkeningLevelsGiveTheirOverlayAlphas) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  struct Case {
    int level;
    float alpha;
  };
  const Case cases[] = {{0, 0.f}, {1, 80.f / 255.f}, {2, 150.f / 255.f}, {3, 1.f}, {7, 80.f / 255.f}, {-1, 80.f / 255.f}};
  for (const auto& c : cases) {
    Gm().ChangeBlack(c.level);
    EXPECT_FLOAT_EQ(Gm().m_imageBlack->m_color.a, c.alpha) << c.level;
  }
}

TEST_F(GameManagerTest, ABackgroundReplacesThePictureAndItsEffectAndABadNumberFallsBack) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  const SpritePool& pool = SpritePool::Instance();
  ASSERT_GE(pool.BgSkins.size(), 2u);
  Gm().ChangeBackground(1);
  Loop().StepFrames(1);
  EXPECT_EQ(Gm().m_imageBG->m_sprite, pool.BgSkins[1].bgSkin);
  EXPECT_EQ(Gm().m_objBGParticle->ChildCount(), 1);
  EXPECT_EQ(User().m_CurBg, 1);
  Gm().ChangeBackground(99);
  Loop().StepFrames(1);
  EXPECT_EQ(Gm().m_imageBG->m_sprite, pool.BgSkins[0].bgSkin);
  EXPECT_EQ(Gm().m_objBGParticle->ChildCount(), 1);
  EXPECT_EQ(User().m_CurBg, 0);
}

TEST_F(GameManagerTest, CupSkinsReachEveryCupAndSealedCupsSwapTheirBursts) {
  SaveBoard(7, {"RRRR", "BB", "BB", ""}, 10);
  Open();
  const SpritePool& pool = SpritePool::Instance();
  ASSERT_GE(pool.CupSkins.size(), 3u);
  Gm().ChangeCup(2);
  for (const CupScript* cup : Gm().m_Cups) EXPECT_EQ(cup->m_cupImage->m_sprite, pool.CupSkins[2].cupFrame);
  EXPECT_NE(Cup(0).m_cupParticle, nullptr);  // sealed at set-up
  EXPECT_EQ(Cup(1).m_cupParticle, nullptr);
  // The plug follows the new cup skin's plug size without a plug change.
  EXPECT_EQ(Cup(0).m_cupPlugImg->m_sprite, pool.PlugSkins[static_cast<size_t>(User().m_CurPlug)].Picture(pool.CupSkins[2].cupPlugSize));
  EXPECT_EQ(User().m_CurCup, 2);
  Gm().ChangeCup(42);
  EXPECT_EQ(User().m_CurCup, 0);
}

}  // namespace
