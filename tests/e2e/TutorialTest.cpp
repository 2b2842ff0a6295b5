// The guide over the teaching stages, played as a player would: taps land on the overlay's tap areas
// over the real cups, keys go the same way, and the guide leaves on the frame the board is won. Set
// CUPLORA_SHOT_DIR to keep the pictures of both stages.
#include "core/ClearPopup.h"
#include "core/TutorialPopup.h"
#include "data/GameData.h"
#include "e2e/GameFixture.h"

namespace {

class TutorialTest : public GameFixture {
 protected:
  TutorialPopup* Guide() { return TWPopup::FindPopup<TutorialPopup>(); }
  GameManager& OpenStage(int stage) {
    GameData::Instance().Stage(stage);
    return Open();
  }
  bool Won() { return TWPopup::FindPopup<ClearPopup>() != nullptr; }
  void TapMask(int k) { TapNode(*Guide()->Mask(k)); }
};

TEST_F(TutorialTest, StageOneIsGuidedToTheWinByTaps) {
  OpenStage(1);
  ASSERT_NE(Guide(), nullptr);
  EXPECT_EQ(Guide()->Stage(), 1);
  Picture first(Loop(), "tutorial_stage1_lift");
  EXPECT_TRUE(first.Loaded());
  EXPECT_TRUE(Guide()->Hand1()->ActiveInHierarchy());
  EXPECT_FALSE(Guide()->Hand2()->ActiveInHierarchy());

  // Cup 2 takes no tap before cup 1 is lifted; the board and the guide stay as they were.
  TapCup(1);
  Loop().Advance(0.3);
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  EXPECT_FALSE(Guide()->StepTwo());

  TapCup(0);
  Loop().Advance(0.3);
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));
  EXPECT_TRUE(Guide()->StepTwo());
  EXPECT_FALSE(Guide()->Hand1()->ActiveInHierarchy());
  EXPECT_TRUE(Guide()->Hand2()->ActiveInHierarchy());
  Picture second(Loop(), "tutorial_stage1_pour");
  EXPECT_TRUE(second.Loaded());
  // A second tap on cup 1 does not put it down: its tap area is spent.
  TapCup(0);
  Loop().Advance(0.1);
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));

  TapCup(1);
  Loop().Advance(3.0);
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(Guide(), nullptr);  // closed on the win, the clear screen takes over
  EXPECT_TRUE(Won());
}

TEST_F(TutorialTest, StageOneIsGuidedToTheWinByKeys) {
  OpenStage(1);
  ASSERT_NE(Guide(), nullptr);
  PressKey(Key::W);  // cup 2 first: nothing
  Loop().Advance(0.2);
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  PressKey(Key::Q);
  Loop().Advance(0.3);
  EXPECT_TRUE(Guide()->StepTwo());
  EXPECT_TRUE(Guide()->Hand2()->ActiveInHierarchy());
  PressKey(Key::E);  // cup 3 has no tap area on stage 1
  Loop().Advance(0.2);
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));
  PressKey(Key::W);
  Loop().Advance(3.0);
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_TRUE(Won());
}

// Stage 2's board: cup 1 = 0 0 1 1 (top 1), cup 2 = 1 1 0 0 (top 0), cup 3 empty.
TEST_F(TutorialTest, StageTwoSignsTheCupsThatCanReceive) {
  struct Case {
    int lift;
    std::array<int, 3> signs;  // 0 none, 1 yes, 2 no
  };
  const Case cases[] = {
      {0, {0, 2, 1}},
      {1, {2, 0, 1}},
      {2, {0, 0, 0}},  // an empty cup lifts nothing: no signs, every area open
  };
  OpenStage(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lift);
    ASSERT_NE(Guide(), nullptr);
    TapMask(c.lift);
    Loop().Advance(0.3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Guide()->Sign(k), c.signs[static_cast<size_t>(k)]) << k;
    if (c.lift == 0) {
      Picture shot(Loop(), "tutorial_stage2_signs");
      EXPECT_TRUE(shot.Loaded());
      TapMask(1);  // a blocked cup takes no tap: nothing pours
      Loop().Advance(0.3);
      EXPECT_EQ(Moves(), 0);
      EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));
    }
    if (Gm().m_cupLastClicked) {
      TapMask(c.lift);  // put it down again: signs hidden, every area open
      Loop().Advance(0.3);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(Guide()->Sign(k), 0);
    }
  }
  // Played to the end by keys: cup 1's top onto cup 3, cup 2's top onto cup 1, cup 2's rest onto cup 3.
  for (const auto& [from, to] : {std::pair{Key::Q, Key::E}, {Key::W, Key::Q}, {Key::W, Key::E}}) {
    PressKey(from);
    Loop().Advance(0.3);
    PressKey(to);
    Loop().Advance(2.5);
  }
  EXPECT_EQ(Moves(), 3);
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_TRUE(Won());
}

TEST_F(TutorialTest, TheBackKeyDoesNothingUnderTheGuide) {
  OpenStage(1);
  ASSERT_NE(Guide(), nullptr);
  Back();
  Loop().Advance(0.5);
  EXPECT_NE(Guide(), nullptr);
  EXPECT_EQ(TWPopup::GetPopupCount(), 1);  // no quit question either
}

TEST_F(TutorialTest, OnlyThePackagedTeachingBoardsAreGuided) {
  // A stored board of stage 1 that is not the teaching board (a generated fallback) is not covered.
  SaveBoard(1, {"RRB", "BBR", "", "R", "B"}, 10);
  Open();
  EXPECT_EQ(Guide(), nullptr);
  TapCup(0);
  TapCup(2);
  Loop().Advance(2.0);
  EXPECT_EQ(Moves(), 1);  // the board is free to play
  // Stages past the teaching boards never show it.
  Play(3, {"RRB", "BBR", "", "R", "B"}, 10);
  EXPECT_EQ(Guide(), nullptr);
  GameData::Instance().Stage(3);
  Gm().LoadStage();
  Loop().Advance(1.0);
  EXPECT_EQ(Guide(), nullptr);
}

TEST_F(TutorialTest, EachOpeningStartsFromTheFirstStep) {
  OpenStage(1);
  ASSERT_NE(Guide(), nullptr);
  TapCup(0);
  Loop().Advance(0.3);
  ASSERT_TRUE(Guide()->StepTwo());
  TapCup(0 + 0);  // spent
  // The stage is loaded again (a restart from the menu): the lifted cup is put down by the new lay-out,
  // and the guide opens over it from the start.
  Gm().LoadStage();
  Loop().Advance(1.0);
  ASSERT_NE(Guide(), nullptr);
  EXPECT_FALSE(Guide()->StepTwo());
  EXPECT_TRUE(Guide()->Hand1()->ActiveInHierarchy());
  EXPECT_TRUE(Guide()->Mask(0)->ActiveInHierarchy());
}

}  // namespace
