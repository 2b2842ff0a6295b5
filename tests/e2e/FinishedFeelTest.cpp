// End to end: the moments a play-test found unfinished. The clear screen waits for the board to come
// to rest (the last cork down, the pouring cup home), an undo that empties the lifted cup puts it
// down instead of leaving it hovering, the bottom unit of water reads as one body with its round
// bottom at every board scale, the gold of a clear counts up over the gold counter with the stage
// title left in sight, and a clear that pays nothing has no gap where the gold would be.
#include <fmt/format.h>

#include "core/ClearPopup.h"
#include "e2e/GameFixture.h"
#include "engine/draw/Image.h"
#include "engine/platform/NodeQuery.h"
#include "meta/GetGoldPopup.h"

namespace {

class FinishedFeelTest : public GameFixture {
 protected:
  // Wins the board of stage 7 in one pour and waits for the clear screen to stand still.
  ClearPopup* WinStageSeven() {
    Play(7, {"R", "", "RRR"}, 10);
    Pour(0, 2);
    EXPECT_TRUE(AdvanceUntil([] { return TWPopup::ExistsPopup<ClearPopup>(); }, 5.0, "the clear screen"));
    Loop().Advance(1.5);
    return TWPopup::FindPopup<ClearPopup>();
  }
  static bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
};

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

TEST_F(FinishedFeelTest, AfterNextTheGoldCountsUpOverTheCounterAndTheStageTitleStaysInSight) {
  ClearPopup* clear = WinStageSeven();
  ASSERT_NE(clear, nullptr);
  ASSERT_GT(clear->m_getGold, 0);
  const Rect counter = Gm().m_goldCounter->WorldBounds();
  TapNode(*clear->GetNode()->FindDeep("NextButton"));
  int framesWithStrip = 0;
  for (int frame = 0; frame < 4 * 60; ++frame) {
    Loop().StepFrames(1);
    const GetGoldPopup* strip = TWPopup::FindPopup<GetGoldPopup>();
    if (!strip) continue;
    ++framesWithStrip;
    const Node& title = *Gm().m_textStage->GetNode();
    ASSERT_TRUE(NodeQuery::IsShown(title)) << "frame " << frame;
    const Rect capsule = strip->m_strip->WorldBounds();
    ASSERT_FALSE(Overlap(capsule, title.WorldBounds())) << "frame " << frame;
    // It stands where the counter stands, in the counter's stead: one amount on the screen.
    EXPECT_NEAR(capsule.x, counter.x, 1.f);
    EXPECT_NEAR(capsule.y, counter.y, 1.f);
    EXPECT_NEAR(capsule.w, counter.w, 1.f);
    EXPECT_NEAR(capsule.h, counter.h, 1.f);
    EXPECT_FALSE(NodeQuery::IsShown(*Gm().m_goldCounter));
    if (strip->m_addText->GetNode()->ActiveInHierarchy()) {
      EXPECT_TRUE(Inside(strip->m_addText->GetNode()->WorldBounds(), {0.f, 0.f, 720.f, 1280.f})) << "the +n on screen";
    }
  }
  EXPECT_GT(framesWithStrip, 60);  // the strip stood a while
  EXPECT_EQ(TWPopup::FindPopup<GetGoldPopup>(), nullptr);
  EXPECT_TRUE(NodeQuery::IsShown(*Gm().m_goldCounter));
}

TEST_F(FinishedFeelTest, AClearThatPaysNothingHasNoGapWhereTheGoldWouldBe) {
  struct Layout {
    Rect panel, congratulation, gold, buttons;
    bool goldShown;
  };
  const auto measure = [](ClearPopup& clear) {
    const Node& root = *clear.GetNode();
    return Layout{root.Find("Panel")->WorldBounds(), root.Find("Panel/Congratulation")->WorldBounds(),
                  root.Find("Panel/GoldRow")->WorldBounds(), root.Find("Panel/StageButtons")->WorldBounds(),
                  NodeQuery::IsShown(*root.Find("Panel/GoldRow"))};
  };
  ClearPopup* first = WinStageSeven();
  ASSERT_NE(first, nullptr);
  ASSERT_GT(first->m_getGold, 0);
  const Layout paid = measure(*first);
  TapNode(*first->GetNode()->FindDeep("ReplayButton"));
  ASSERT_TRUE(AdvanceUntil([] { return !TWPopup::ExistsPopup<ClearPopup>(); }, 5.0, "the clear screen to go"));
  ClearPopup* again = WinStageSeven();  // the same three stars: nothing new to pay
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->m_getGold, 0);
  const Layout unpaid = measure(*again);
  ASSERT_TRUE(paid.goldShown);
  EXPECT_FALSE(unpaid.goldShown);
  const auto top = [](const Rect& r) { return r.y + r.h; };
  // The congratulation as far below the panel's top, the buttons as far below what stands above
  // them (the gold row, or without it the congratulation), and the panel shorter by the difference.
  EXPECT_NEAR(top(unpaid.panel) - top(unpaid.congratulation), top(paid.panel) - top(paid.congratulation), 1.f);
  EXPECT_NEAR(unpaid.congratulation.y - top(unpaid.buttons), paid.gold.y - top(paid.buttons), 12.f);
  EXPECT_NEAR(unpaid.buttons.y - unpaid.panel.y, paid.buttons.y - paid.panel.y, 1.f);
  EXPECT_LT(unpaid.panel.h, paid.panel.h - 60.f);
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
