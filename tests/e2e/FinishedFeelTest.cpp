// End to end: the moments a play-test found unfinished. The clear screen waits for the board to come
// to rest (the last cork down, the pouring cup home), and an undo that empties the lifted cup puts
// it down instead of leaving it hovering.
#include "core/ClearPopup.h"
#include "e2e/GameFixture.h"
#include "engine/draw/Image.h"

namespace {

class FinishedFeelTest : public GameFixture {};

TEST_F(FinishedFeelTest, TheClearScreenOpensOnceTheCorkIsDownAndTheCupIsHome) {
  Play(7, {"R", "", "RRR"}, 10);
  TapCup(0);
  TapCup(2);  // the winning pour
  bool opened = false;
  for (int frame = 0; frame < 600 && !opened; ++frame) {
    Loop().StepFrames(1);
    if (!TWPopup::ExistsPopup<ClearPopup>()) continue;
    opened = true;
    EXPECT_EQ(Cup(0).m_cupFrame->Parent(), Cup(0).m_cupMom) << "the pouring cup is home";
    EXPECT_FALSE(Cup(0).IsBusy());
    EXPECT_TRUE(Cup(2).IsPlugClosed());
    for (const Tween& tween : Tween::Playing())
      EXPECT_NE(tween.Target(), Cup(2).m_cupPlugImg->GetNode()) << "the cork is still falling";
  }
  EXPECT_TRUE(opened);
}

TEST_F(FinishedFeelTest, AnUndoThatEmptiesTheLiftedCupPutsItDown) {
  Play(7, {"RB", "", "BBB"}, 10);
  Pour(0, 1);  // B onto the empty cup 1
  TapCup(1);   // lift it
  ASSERT_EQ(Gm().m_cupLastClicked, &Cup(1));
  TapButton(Gm().m_undoBtn);
  EXPECT_EQ(Contents(1), "");
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 2.0, "the cup to go down"));
  EXPECT_EQ(Cup(1).m_cupFrame->AnchoredPosition(), Cup(1).orgPos);
  EXPECT_EQ(Cup(1).m_cupFrame->Scale().y, 1.f);
}

}  // namespace
