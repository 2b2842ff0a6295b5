// End to end: real boards played through the cups' tap areas and the item buttons on the virtual
// clock, from the first pour to the clear screen and on to the next stage.

#include <memory>

#include "core/ClearPopup.h"
#include "core/HintBoard.h"
#include "core/TutorialPopup.h"
#include "data/Define.h"
#include "data/MissionData.h"
#include "kit/SpritePoolEffect.h"
#include "e2e/GameFixture.h"
#include "engine/base/Resources.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "kit/AdsManager.h"
#include "kit/HouseAdBidder.h"
#include "kit/HouseAdDebugView.h"
#include "kit/HouseAdNetwork.h"
#include "kit/HouseAdView.h"
#include "levels/HintScript.h"
#include "levels/StageText.h"
#include "meta/GetGoldPopup.h"
#include "shell/ExitPopup.h"
#include "shell/MenuPopup.h"

namespace {

using Board = std::vector<std::string>;

// One red unit moves between the first two cups until it is poured onto the three in cup 2.
const Board SHUFFLE = {"R", "", "RRR"};

class PlayTest : public GameFixture {
 protected:
  // Plays `moves` moves on SHUFFLE, the last one winning, until the clear screen shows.
  void PlayShuffle(int moves) {
    int holder = 0;
    for (int m = 1; m < moves; ++m) {
      Pour(holder, 1 - holder);
      holder = 1 - holder;
    }
    Pour(holder, 2);
    EXPECT_TRUE(AdvanceUntil([this] { return Clear() != nullptr; }, 5.0, "the clear screen"));
  }
  ClearPopup* Clear() { return TWPopup::FindPopup<ClearPopup>(); }
  // Until the clear screen and the gold strip have gone and the next board (or the same one again)
  // is laid out; the guide of the teaching stages may be over it.
  void UntilNextBoard(const char* what) {
    EXPECT_TRUE(AdvanceUntil(
        [this] {
          const int guides = TWPopup::ExistsPopup<TutorialPopup>() ? 1 : 0;
          return TWPopup::GetPopupCount() == guides && BoardAtRest();
        },
        6.0, what));
  }
  Button* ClearButton(const char* name) {
    Node* node = Clear()->GetNode()->FindDeep(name);
    return node ? node->GetComponent<Button>() : nullptr;
  }
  // The solver's moves for the board as it stands.
  std::vector<HintMove> Solution() {
    std::vector<const CupScript*> cups;
    for (int k = 0; k < Gm().ActiveCupCount(); ++k) cups.push_back(&Cup(k));
    HintScript solver;
    solver.SetCups(HintCupsOf(cups));
    solver.Solve();
    return solver.m_moves;
  }
  // A local advert network for this test; `fill` 0 means no advert is ever ready.
  HouseAdNetwork* UseAdverts(float fill) {
    HouseAdSettings settings;
    settings.fillRate = fill;
    settings.initSeconds = 0.1f;
    settings.loadSeconds = 0.1f;
    settings.advertSeconds = 2.f;
    auto network = std::make_unique<HouseAdNetwork>(settings);
    HouseAdNetwork* raw = network.get();
    AdsManager::UseServices(std::move(network), std::make_unique<HouseAdBidder>());
    AdsManager::Instance();
    return raw;
  }
};

TEST_F(PlayTest, AStageIsPlayedToTheClearScreenAndTheNextStageFollows) {
  GameData::Instance().Stage(3);
  Open();
  const int goldBefore = User().m_Gold;
  const auto moves = Solution();
  ASSERT_FALSE(moves.empty());
  for (const HintMove& move : moves) Pour(move.moveFrom, move.moveTo);
  ASSERT_TRUE(AdvanceUntil([this] { return Clear() != nullptr; }, 5.0, "the clear screen"));
  EXPECT_EQ(Clear()->m_score, static_cast<int>(moves.size()) <= 10 ? 3 : 2);
  EXPECT_EQ(GameData::Instance().GetStageScore(3), Clear()->m_score);
  EXPECT_EQ(User().m_Gold, goldBefore + Clear()->m_getGold);
  EXPECT_EQ(GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_STAGE], 1);

  TapButton(ClearButton("NextButton"));
  EXPECT_EQ(GameData::Instance().Stage(), 4);
  EXPECT_EQ(Moves(), 0);
  // The coins fly into the gold strip, which counts up to the new total and closes itself.
  auto* strip = TWPopup::FindPopup<GetGoldPopup>();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->m_goldCount, goldBefore);  // rewound, then counted up by the arrivals
  EXPECT_TRUE(AdvanceUntil([&] { return strip->m_goldCount == User().m_Gold; }, 3.0, "the strip counting up"));
  EXPECT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<GetGoldPopup>() == nullptr; }, 3.0,
                           "the gold strip closing itself"));
  EXPECT_EQ(Clear(), nullptr);
  EXPECT_EQ(Gm().m_textStage->m_text, "Stage 4");
  EXPECT_EQ(Gm().m_txtGold->m_text, std::to_string(User().m_Gold));
  // The next board plays.
  EXPECT_GT(Gm().ActiveCupCount(), 0);
  EXPECT_FALSE(Gm().CheckSorted(WinCheck::TestOnly));
}

TEST_F(PlayTest, ANewPlayerPlaysStageAfterStageAndResumesWhereTheyLeft) {
  Open();
  for (int stage = 1; stage <= 6; ++stage) {
    ASSERT_EQ(GameData::Instance().Stage(), stage);
    const auto text = ReadStageText(*Resources::LoadText(StageTextPath(stage)));
    ASSERT_TRUE(text);
    EXPECT_EQ(Gm().ActiveCupCount(), text->cupCount) << "stage " << stage;
    const auto moves = Solution();
    ASSERT_FALSE(moves.empty()) << "stage " << stage;
    for (const HintMove& move : moves) Pour(move.moveFrom, move.moveTo);
    ASSERT_TRUE(AdvanceUntil([this] { return Clear() != nullptr; }, 5.0, "the clear screen")) << "stage " << stage;
    TapButton(ClearButton("NextButton"));
    UntilNextBoard("the next stage laid out");
  }
  // Halfway through stage 7 the app is closed; it opens on stage 7 with the board as it was left.
  const auto moves = Solution();
  Pour(moves[0].moveFrom, moves[0].moveTo);
  const Board board = Contents();
  const int gold = User().m_Gold;
  m_loop.reset();
  Restart();
  m_loop = std::make_unique<GameLoop>();
  Open();
  EXPECT_EQ(GameData::Instance().Stage(), 7);
  EXPECT_EQ(Contents(), board);
  EXPECT_EQ(User().m_Gold, gold);
  for (int stage = 1; stage <= 6; ++stage) EXPECT_GE(GameData::Instance().GetStageScore(stage), 1);
}

TEST_F(PlayTest, TheKeyboardPlaysAStageAndTheBackKeyGoesOn) {
  Open();  // stage 1: two half cups of red beside a sealed blue one
  ASSERT_EQ(Contents(), (Board{"RR", "RR", "BBBB"}));
  PressKey(Key::Q);
  PressKey(Key::W);
  ASSERT_TRUE(AdvanceUntil([this] { return Clear() != nullptr; }, 5.0, "the clear screen"));
  EXPECT_EQ(Clear()->m_score, 3);
  Back();  // the clear screen's back key is its Next
  UntilNextBoard("stage 2 laid out");
  EXPECT_EQ(GameData::Instance().Stage(), 2);
  EXPECT_EQ(Clear(), nullptr);
  EXPECT_EQ(Gm().m_textStage->m_text, "Stage 2");
}

TEST_F(PlayTest, TheClearScreenScoresAndPaysByTheTable) {
  struct Case {
    int target, moves, stars, gold;
  };
  const Case cases[] = {{10, 10, 3, 60}, {10, 15, 2, 30}, {10, 16, 1, 10}, {7, 7, 3, 60}, {7, 11, 2, 30}, {7, 12, 1, 10}};
  int stage = 60;
  for (const auto& c : cases) {
    Play(++stage, SHUFFLE, c.target);
    const int gold = User().m_Gold;
    PlayShuffle(c.moves);
    ASSERT_NE(Clear(), nullptr) << c.moves << " moves";
    EXPECT_EQ(Clear()->m_score, c.stars) << "T " << c.target << ", " << c.moves << " moves";
    EXPECT_EQ(Clear()->m_getGold, c.gold);
    EXPECT_EQ(User().m_Gold, gold + c.gold);
    EXPECT_EQ(GameData::Instance().GetStageScore(stage), c.stars);
    const auto clears = m_analytics.EventsNamed("StageClear");
    EXPECT_EQ(clears.back().Param("level")->Int(), stage);
    EXPECT_EQ(clears.back().Param("value")->Int(), c.stars);
    // Replay: the screen closes, the same stage is laid out again.
    TapButton(ClearButton("ReplayButton"));
    UntilNextBoard("the stage laid out again");
    EXPECT_EQ(GameData::Instance().Stage(), stage);
    EXPECT_EQ(Clear(), nullptr);
  }
}

TEST_F(PlayTest, ImprovingPaysTheDifferenceAndARepeatPaysNothing) {
  SaveBoard(61, SHUFFLE, 10);
  Open();
  PlayShuffle(16);  // one star: 10
  ASSERT_NE(Clear(), nullptr);
  EXPECT_EQ(Clear()->m_getGold, 10);
  TapButton(ClearButton("ReplayButton"));
  UntilNextBoard("the stage laid out again");
  PlayShuffle(1);  // three stars: 20 + 30
  ASSERT_NE(Clear(), nullptr);
  EXPECT_EQ(Clear()->m_getScore, 2);
  EXPECT_EQ(Clear()->m_getGold, 50);
  TapButton(ClearButton("ReplayButton"));
  UntilNextBoard("the stage laid out again");
  const int gold = User().m_Gold;
  PlayShuffle(1);
  ASSERT_NE(Clear(), nullptr);
  EXPECT_EQ(Clear()->m_getGold, 0);
  EXPECT_EQ(User().m_Gold, gold);
  EXPECT_EQ(m_analytics.EventsNamed("StageClear").back().Param("value")->Int(), 3);
  // Nothing paid: no gold strip.
  TapButton(ClearButton("ReplayButton"));
  EXPECT_EQ(TWPopup::FindPopup<GetGoldPopup>(), nullptr);
}

TEST_F(PlayTest, AMilestoneFirstClearIsReported) {
  SaveBoard(50, SHUFFLE, 10);
  Open();
  PlayShuffle(15);
  ASSERT_NE(Clear(), nullptr);
  EXPECT_EQ(m_analytics.EventsNamed("StageReach_50").size(), 1u);
  bool attributed = false;
  for (const auto& record : m_attribution.Records()) attributed = attributed || record.name == "StageReach_50";
  EXPECT_TRUE(attributed);
  EXPECT_EQ(Clear()->m_getGold, 30);
  EXPECT_EQ(GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_STAR], 2);
  // A second clear of the milestone reports no reach.
  TapButton(ClearButton("ReplayButton"));
  UntilNextBoard("the stage laid out again");
  PlayShuffle(1);
  EXPECT_EQ(m_analytics.EventsNamed("StageReach_50").size(), 1u);
}

TEST_F(PlayTest, TheClearScreenTakesOneButtonAndTheBackKeyActsAsNext) {
  SaveBoard(61, SHUFFLE, 10);
  Open();
  PlayShuffle(1);
  ASSERT_NE(Clear(), nullptr);
  Back();
  EXPECT_EQ(GameData::Instance().Stage(), 62);
  EXPECT_TRUE(Clear() == nullptr || Clear()->isNextClicked);
  if (Clear()) {
    Clear()->OnClickNext();
    Clear()->OnClickReplay();
  }
  EXPECT_EQ(GameData::Instance().Stage(), 62);
}

TEST_F(PlayTest, UndoDuringAPourFinishesItAndMovesTheUnitsBack) {
  SaveBoard(7, {"BRR", "R", "GG", "GG"}, 10);
  Open();
  const int undo = User().m_undoItem;
  TapCup(0);
  TapCup(1);
  Loop().Advance(0.3);  // the cup is in the air
  ASSERT_TRUE(Cup(0).m_popReady);
  TapButton(Gm().m_undoBtn);
  EXPECT_EQ(Contents(), (Board{"BRR", "R", "GG", "GG"}));
  EXPECT_EQ(Moves(), 0);
  EXPECT_EQ(User().m_undoItem, undo - 1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(Cup(k).IsBusy()) << k;
    EXPECT_FALSE(Cup(k).m_pushAniPlaying) << k;
  }
  EXPECT_EQ(Cup(0).m_cupFrame->Parent(), Cup(0).m_cupMom);  // home again
  EXPECT_FALSE(Gm().m_undoBtn->m_interactable);
  EXPECT_EQ(ShownMovesLeft(), 20);
}

TEST_F(PlayTest, UndoOfASealingPourReopensThePlug) {
  SaveBoard(7, {"RRR", "R", "BB", "BB"}, 10);
  Open();
  Pour(1, 0);
  ASSERT_TRUE(Cup(0).IsPlugClosed());
  ASSERT_NE(Cup(0).m_cupParticle, nullptr);
  TapButton(Gm().m_undoBtn);
  Loop().StepFrames(2);
  EXPECT_EQ(Contents(), (Board{"RRR", "R", "BB", "BB"}));
  EXPECT_FALSE(Cup(0).IsPlugClosed());
  EXPECT_EQ(Cup(0).m_cupParticle, nullptr);
  EXPECT_EQ(Cup(0).m_plugParticle, nullptr);
  // Units revealed by a pour stay revealed after its undo.
}

TEST_F(PlayTest, UndoOfARevealingPourKeepsTheUnitRevealed) {
  SaveBoard(7, {"BRRG", "", "YYYY", "GGG"}, 10, true);
  Open();
  EXPECT_EQ(Contents(), (Board{"brrG", "", "yyyY", "ggg"}));
  Pour(0, 1);
  EXPECT_EQ(Contents(0), "bRR");
  TapButton(Gm().m_undoBtn);
  EXPECT_EQ(Contents(0), "bRRG");
}

// Undo spends its item only on a pour it takes back. A won board has none to take back, even while
// the pour that won it is still in the air: the win, its score and its payment stand.
TEST_F(PlayTest, UndoOnAWonBoardOrWithoutMovesTakesNothingBackAndSpendsNothing) {
  struct Case {
    const char* what;
    bool pour;      // the winning pour is made first
    double settle;  // seconds between that pour and the undo
  };
  const Case cases[] = {
      {"nothing poured yet", false, 0.0},
      {"during the winning pour", true, 0.3},
      {"over the clear screen", true, 3.0},
  };
  for (const auto& c : cases) {
    Play(7, {"RRR", "R", "BBBB"}, 10);
    const int undo = User().m_undoItem;
    const int gold = User().m_Gold;
    if (c.pour) {
      TapCup(1);
      TapCup(0);
      Loop().Advance(c.settle);
    }
    const Board before = Contents();
    const int moves = Moves();
    Gm().OnUndoClick();  // as the button would; over the clear screen the button is covered
    Loop().Advance(3.0);
    EXPECT_EQ(User().m_undoItem, undo) << c.what;
    EXPECT_EQ(Moves(), moves) << c.what;
    EXPECT_EQ(Contents(), before) << c.what;
    if (!c.pour) continue;
    EXPECT_EQ(Contents(), (Board{"RRRR", "", "BBBB"})) << c.what;
    ASSERT_NE(Clear(), nullptr) << c.what;
    EXPECT_EQ(GameData::Instance().GetStageScore(7), 3) << c.what;
    EXPECT_GT(User().m_Gold, gold) << c.what;
    Clear()->Close();
    Loop().Advance(3.0);
    GameData::Instance().StageScore({});
  }
}

TEST_F(PlayTest, AddCupSplitsFiveCupsIntoTwoRowsAndSurvivesARestart) {
  SaveBoard(7, {"RB", "BR", "GY", "YG", ""}, 10);
  Open();
  const int items = User().m_cupAddItem;
  ASSERT_TRUE(Gm().m_cupAddBtn->m_interactable);
  TapButton(Gm().m_cupAddBtn);
  EXPECT_EQ(Gm().ActiveCupCount(), 6);
  EXPECT_EQ(Gm().RowCups(0).size(), 3u);
  EXPECT_EQ(Gm().RowCups(1).size(), 3u);
  EXPECT_TRUE(Gm().m_Layout[1]->ActiveSelf());
  EXPECT_EQ(Contents(5), "");
  EXPECT_EQ(User().m_cupAddItem, items - 1);
  EXPECT_TRUE(GameData::Instance().SavedStageData().m_cupAdded);
  EXPECT_EQ(GameData::Instance().SavedStageData().m_cupCount, 6);
  EXPECT_FALSE(Gm().m_cupAddBtn->m_interactable);
  Loop().StepFrames(1);
  EXPECT_EQ(m_audio.CountPlays("CupAdd"), 1);

  // A second use does nothing but keep the button off.
  Gm().OnCupAddClick();
  EXPECT_EQ(Gm().ActiveCupCount(), 6);
  EXPECT_EQ(User().m_cupAddItem, items - 1);

  // The new cup takes water; undo works across it; a restart keeps it.
  Pour(0, 5);
  EXPECT_EQ(Contents(5), "B");
  TapButton(Gm().m_restartBtn);
  EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the board laid out again"));
  EXPECT_EQ(Gm().ActiveCupCount(), 6);
  EXPECT_EQ(Contents(), (Board{"RB", "BR", "GY", "YG", "", ""}));
  EXPECT_FALSE(Gm().m_cupAddBtn->m_interactable);
  EXPECT_EQ(User().m_cupAddItem, items - 1);
  EXPECT_EQ(m_analytics.EventsNamed("StageRestart").size(), 1u);
}

TEST_F(PlayTest, AddCupIsRefusedWhenTheScreenShowsNoMoreCups) {
  Board board(MAX_CUPS, std::string());
  board[0] = "RB";
  board[1] = "BR";
  SaveBoard(7, board, 10);
  Open();
  EXPECT_FALSE(Gm().m_cupAddBtn->m_interactable);
  const int items = User().m_cupAddItem;
  Gm().OnCupAddClick();
  EXPECT_EQ(Gm().ActiveCupCount(), MAX_CUPS);
  EXPECT_EQ(User().m_cupAddItem, items);
}

TEST_F(PlayTest, RestartWithoutMovesDoesNothing) {
  SaveBoard(7, SHUFFLE, 10);
  Open();
  TapButton(Gm().m_restartBtn);
  EXPECT_TRUE(m_analytics.EventsNamed("StageRestart").empty());
}

TEST_F(PlayTest, TwoHintRequestsUseOneSearch) {
  SaveBoard(7, {"RRBB", "BBRR", "", ""}, 10);
  Open();
  const int hints = User().m_hintItem;
  TapButton(Gm().m_hintBtn);
  ASSERT_NE(Gm().Hints().Held(), nullptr);
  const HintScript* search = Gm().Hints().Held().get();
  EXPECT_TRUE(AdvanceUntil([this] { return Moves() == 1; }, 1.0, "the hint's move"));
  EXPECT_EQ(Gm().Hints().Held().get(), search);  // kept for the next request
  EXPECT_EQ(User().m_hintItem, hints - 1);
  EXPECT_FALSE(Gm().m_hintBG->GetNode()->ActiveSelf());
  EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the hint's pour to end"));
  TapButton(Gm().m_hintBtn);
  EXPECT_EQ(Moves(), 2);
  EXPECT_EQ(Gm().Hints().Held().get(), search);
  EXPECT_EQ(User().m_hintItem, hints - 2);
  // A pour of the player's own drops the solution.
  EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the hint's pour to end"));
  const auto rest = Gm().Hints().Held()->m_moves;
  ASSERT_FALSE(rest.empty());
  Pour(rest.front().moveFrom, rest.front().moveTo);
  EXPECT_EQ(Gm().Hints().Held(), nullptr);
}

TEST_F(PlayTest, AHintOnABoardWithoutSolutionPointsAtRestart) {
  SaveBoard(7, {"RB", "BR"}, 10);
  Open();
  const int hints = User().m_hintItem;
  TapButton(Gm().m_hintBtn);
  EXPECT_TRUE(AdvanceUntil([this] { return Gm().m_replayHand->ActiveSelf(); }, 1.0, "the hand at the restart button"));
  EXPECT_EQ(User().m_hintItem, hints);
  EXPECT_FALSE(Gm().m_hintBtn->m_interactable);
  EXPECT_EQ(Moves(), 0);
}

TEST_F(PlayTest, ACancelledSearchPlaysNothingAndTheNextRequestSearchesAgain) {
  // Three units of each colour can never be sorted, and the empty cups give the search a long way;
  // at a few steps a frame it is still running when the overlay has faded in.
  SaveBoard(7, {"RBY", "YBR", "BRY", "", "", "", "", "", ""}, 10);
  Open();
  Gm().Hints().SetSliceSteps(3);
  const int hints = User().m_hintItem;
  TapButton(Gm().m_hintBtn);
  Loop().StepFrames(2);
  ASSERT_TRUE(Gm().IsHintSearching());
  EXPECT_TRUE(Gm().m_hintBG->GetNode()->ActiveSelf());
  const std::weak_ptr<HintScript> first = Gm().Hints().Held();
  // The board is covered: taps and keys do not reach it while the search runs.
  PressKey(Key::Q);
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  Node* cancel = Gm().m_hintBG->GetNode()->FindDeep("CancelButton");
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(AdvanceUntil([this] { return Gm().m_hintBG->m_alpha >= 1.f; }, 1.0, "the overlay faded in"));
  TapNode(*cancel);
  EXPECT_TRUE(AdvanceUntil([this] { return !Gm().m_hintBG->GetNode()->ActiveSelf(); }, 1.0, "the overlay gone"));
  EXPECT_EQ(Moves(), 0);
  EXPECT_EQ(User().m_hintItem, hints);
  EXPECT_TRUE(Gm().m_hintBtn->m_interactable);
  TapButton(Gm().m_hintBtn);
  EXPECT_TRUE(first.expired());  // the cancelled search is gone
  EXPECT_TRUE(Gm().IsHintSearching());
  Gm().OnHintCancel();
}

TEST_F(PlayTest, TheIdleHintShowsAHandAndTheNextRequestPlaysItsMove) {
  SaveBoard(7, {"RRBB", "BBRR", "", ""}, 10);
  Open();
  Loop().Advance(Define::AUTO_HINT_TIME + 0.5);
  EXPECT_TRUE(Gm().m_hintHand->ActiveSelf());
  EXPECT_EQ(Moves(), 0);
  ASSERT_NE(Gm().Hints().Held(), nullptr);
  // A tap on a cup hides the hand but keeps the solution.
  TapCup(2);
  EXPECT_FALSE(Gm().m_hintHand->ActiveSelf());
  EXPECT_NE(Gm().Hints().Held(), nullptr);
  TapButton(Gm().m_hintBtn);
  EXPECT_EQ(Moves(), 1);
}

TEST_F(PlayTest, WithTheHintSettingOffNoHandAppears) {
  GameData::Instance().IsHintOn(false);
  SaveBoard(7, {"RRBB", "BBRR", "", ""}, 10);
  Open();
  Loop().Advance(3 * Define::AUTO_HINT_TIME);
  EXPECT_FALSE(Gm().m_hintHand->ActiveSelf());
  EXPECT_EQ(Gm().Hints().Held(), nullptr);
}

TEST_F(PlayTest, AnAdvertThatIsNotReadyGrantsNothing) {
  UseAdverts(0.f);
  GameData::UserData user = User();
  user.m_undoItem = 0;
  SetUser(user);
  SaveBoard(7, SHUFFLE, 10);
  Open();
  Pour(0, 1);
  TapButton(Gm().m_undoBtn);
  Loop().Advance(3.0);
  EXPECT_EQ(User().m_undoItem, 0);
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(Contents(), (Board{"", "R", "RRR"}));
}

TEST_F(PlayTest, TheBackKeyDuringAnAdvertOnlyClosesTheAdvert) {
  HouseAdNetwork* network = UseAdverts(1.f);
  GameData::UserData user = User();
  user.m_hintItem = 0;
  SetUser(user);
  SaveBoard(7, SHUFFLE, 10);
  Open();
  TapButton(Gm().m_hintBtn);
  ASSERT_NE(network->ShowingAdvert(), nullptr);
  Back();
  EXPECT_TRUE(AdvanceUntil([&] { return network->ShowingAdvert() == nullptr; }, 1.0, "the advert to close"));
  EXPECT_FALSE(TWPopup::ExistsPopup<ExitPopup>());
  EXPECT_EQ(User().m_hintItem, 0);  // closed early: nothing granted
}

// Each item's button offers its own advert once the item is used up, and a watched one grants that
// item's reward only.
TEST_F(PlayTest, EachUsedUpItemOffersItsAdvertAndAWatchedOneGrantsItsReward) {
  struct Case {
    const char* what;
    Item item;
    Button* GameManager::*button;
    const char* placement;
    int reward;
  };
  const Case cases[] = {
      {"undo", Item::Undo, &GameManager::m_undoBtn, "Game - UndoAds", Define::ITEM_UNDO_ADS_REWARD},
      {"add cup", Item::CupAdd, &GameManager::m_cupAddBtn, "Game - CupAdd", Define::ITEM_CUP_ADD_ADS_REWARD},
      {"hint", Item::Hint, &GameManager::m_hintBtn, "Game - HintAds", Define::ITEM_HINT_ADS_REWARD},
  };
  HouseAdNetwork* network = UseAdverts(1.f);
  for (const auto& c : cases) {
    GameData::UserData user = User();
    user.m_undoItem = user.m_cupAddItem = user.m_hintItem = 0;
    SetUser(user);
    Play(7, SHUFFLE, 10);
    Pour(0, 1);  // something to undo
    const size_t completed = m_analytics.EventsNamed("RVComplete").size();
    TapButton(Gm().*(c.button));
    ASSERT_NE(network->ShowingAdvert(), nullptr) << c.what;
    Loop().Advance(network->Settings().advertSeconds + 0.5);
    network->ShowingAdvert()->Close();
    Loop().Advance(0.5);
    EXPECT_EQ(ItemOffers::Count(c.item), c.reward) << c.what;
    EXPECT_EQ(User().m_undoItem + User().m_cupAddItem + User().m_hintItem, c.reward) << c.what << ": only its own";
    const auto completes = m_analytics.EventsNamed("RVComplete");
    ASSERT_EQ(completes.size(), completed + 1) << c.what;
    EXPECT_EQ(completes.back().Param("Placement")->Text(), c.placement) << c.what;
    EXPECT_EQ(Moves(), 1) << c.what << ": the advert only refills";
    Loop().Advance(2.0);
  }
}

TEST_F(PlayTest, AWatchedAdvertRefillsTheItemAndTheNextTapUsesIt) {
  HouseAdNetwork* network = UseAdverts(1.f);
  GameData::UserData user = User();
  user.m_undoItem = 0;
  SetUser(user);
  SaveBoard(7, SHUFFLE, 10);
  Open();
  Pour(0, 1);
  TapButton(Gm().m_undoBtn);
  ASSERT_NE(network->ShowingAdvert(), nullptr);
  ASSERT_TRUE(AdvanceUntil([&] { return network->ShowingAdvert()->RewardEarned(); },
                           network->Settings().advertSeconds + 0.5, "the advert's reward"));
  network->ShowingAdvert()->Close();
  EXPECT_TRUE(AdvanceUntil(
      [] { return !AdsManager::Instance().IsFullscreenAdsShowing() && User().m_undoItem == Define::ITEM_UNDO_ADS_REWARD; },
      1.0, "the advert gone and the undo item refilled"));
  EXPECT_EQ(Gm().m_undoText->m_text, std::to_string(Define::ITEM_UNDO_ADS_REWARD));
  EXPECT_EQ(Moves(), 1);  // the advert only refills
  TapButton(Gm().m_undoBtn);
  EXPECT_EQ(Moves(), 0);
}

}  // namespace

namespace {

bool DebuggerShowing() {
  const GameLoop* loop = GameLoop::CurrentOrNull();
  if (!loop) return false;
  std::function<bool(const Node&)> has = [&has](const Node& node) {
    if (node.GetComponent<HouseAdDebugView>() && node.ActiveInHierarchy()) return true;
    for (int i = 0; i < node.ChildCount(); ++i)
      if (has(*node.Child(i))) return true;
    return false;
  };
  return has(loop->OverlayRoot());
}

// The menu button opens the settings; the tenth tap in a row (no cup tapped between) also opens the
// advert debugger, and a cup tap starts the count again.
TEST_F(PlayTest, TheMenuButtonOpensTheMenuAndTenTapsInARowTheAdvertDebugger) {
  UseAdverts(1.f);
  SaveBoard(7, SHUFFLE, 10);  // past the guided stages, so a tap reaches the cup itself
  Open();
  Gm().m_testersBuild = true;  // only a testers' build has the network's debugger
  Button* menu = Loop().SceneRoot().FindDeep("MenuButton")->GetComponent<Button>();
  auto tapMenu = [&] {
    TapButton(menu);
    ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<MenuPopup>() != nullptr; }, 1.0, "the menu"));
    TWPopup::FindPopup<MenuPopup>()->Close();
    ASSERT_TRUE(AdvanceUntil([] { return !TWPopup::ExistsPopup<MenuPopup>(); }, 1.0, "the menu to close"));
  };
  for (int tap = 1; tap <= 9; ++tap) tapMenu();
  TapCup(2);  // a cup tap in between starts the count again
  Loop().Advance(0.5);
  tapMenu();
  EXPECT_FALSE(DebuggerShowing());
  for (int tap = 2; tap <= 9; ++tap) tapMenu();
  EXPECT_FALSE(DebuggerShowing());
  tapMenu();
  EXPECT_TRUE(DebuggerShowing());
}

}  // namespace
