// End to end: the moments a play-test found unfinished. The clear screen waits for the board to come
// to rest (the last cork down, the pouring cup home), an undo that empties the lifted cup puts it
// down instead of leaving it hovering, and the bottom unit of water reads as one body with its round
// bottom at every board scale.
#include <fmt/format.h>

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

TEST_F(FinishedFeelTest, TheBottomUnitMeetsItsRoundBottomWithoutASeamAtEveryBoardScale) {
  // Every board size puts the cups' floor at another fraction of a pixel; the line, where it was,
  // was one row of the glass showing between the unit and its round bottom.
  for (int n = 4; n <= 14; ++n) {
    std::vector<std::string> cups;
    const int filled = std::min(n - 2, 10);
    for (int k = 0; k < n; ++k)
      cups.push_back(k < filled ? fmt::format("{0}{0}{1}", COLOURS[k], COLOURS[(k + 1) % filled]) : "");
    Play(30, cups, 40);
    Picture shot(Loop(), fmt::format("bottom_unit_{}_cups", n));
    ASSERT_TRUE(shot.Loaded());
    for (int k = 0; k < filled; ++k) {
      const WaterModel& unit = Cup(k).m_Waters[0];
      const Rect body = unit.m_rectWater->WorldBounds();  // the unit at rest: its floor is body.y
      const Rgba8 water = shot.At(body.x + body.w * 0.5f, body.y + body.h * 0.5f);
      // Down the middle and towards each side, from within the unit into its round bottom.
      for (float across : {0.3f, 0.5f, 0.7f}) {
        const float x = body.x + body.w * across;
        int seams = 0;
        for (float y = body.y - body.h * 0.3f; y <= body.y + body.h * 0.3f; y += 1.f) {
          const Rgba8 c = shot.At(x, y);
          if (std::abs(c.r - water.r) + std::abs(c.g - water.g) + std::abs(c.b - water.b) > 12) ++seams;
        }
        EXPECT_EQ(seams, 0) << n << " cups, cup " << k << ", " << across << " across";
      }
    }
  }
}

}  // namespace
