// Headless pictures of the game screen at the moments a player sees most: a fresh board, a pour in
// mid-tilt, a sealed cup, the clear screen, a hidden-colour board and every background. Each is
// checked for what would be plainly broken (an empty board, a missing title, a black screen); set
// CUPLORA_SHOT_DIR to keep the PNG files and look at them.
#include <string>

#include "core/ClearPopup.h"
#include "data/GameData.h"
#include "e2e/GameFixture.h"
#include "engine/FaultyVfs.h"
#include "engine/base/Localization.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/store/PreferenceStoreSqlite.h"
#include "kit/SpritePool.h"
#include "shell/SaveWarningBanner.h"

namespace {

using Board = std::vector<std::string>;

class ScreenshotTest : public GameFixture {
 protected:
  // A canvas point inside a cup's lowest unit, beside its hidden marker.
  Vector2 WaterPoint(int k) {
    const Node* frame = Cup(k).m_cupFrame;
    return frame->LocalToWorld({28.f, -BOARD_FRAME_HALF + 75.f});
  }
  static constexpr float BOARD_FRAME_HALF = 160.f;
  static bool Colourful(Rgba8 c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo > 60;
  }
};

TEST_F(ScreenshotTest, AFreshBoard) {
  GameData::Instance().Stage(8);
  OpenFor(2.0);
  Picture shot(Loop(), "game_fresh_board");
  ASSERT_TRUE(shot.Loaded());
  // Water shows in every filled cup, and the title and the gauge are drawn over the top bar.
  for (int k = 0; k < Gm().ActiveCupCount(); ++k) {
    if (Cup(k).isEmpty()) continue;
    const Vector2 p = WaterPoint(k);
    EXPECT_TRUE(Colourful(shot.At(p.x, p.y))) << "cup " << k;
  }
  EXPECT_GT(shot.Ink(200.f, 1160.f, 320.f, 90.f, shot.At(150.f, 1200.f)), 200);
}

TEST_F(ScreenshotTest, APourInMidTilt) {
  SaveBoard(7, {"BRR", "R", "GGG", "G", ""}, 10);
  OpenFor(1.5);
  TapCup(0);
  TapCup(1);
  Loop().Advance(0.45);
  Picture shot(Loop(), "game_pour_mid_tilt");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_GT(std::abs(Cup(0).m_cupFrame->WorldRotation() - 180.f), 100.f);  // tilted
}

TEST_F(ScreenshotTest, ASealedCup) {
  SaveBoard(7, {"RRR", "R", "BB", "BB", ""}, 10);
  OpenFor(1.5);
  PourFor(1, 0, 0.9);
  ASSERT_TRUE(Cup(0).IsPlugClosed());
  Picture shot(Loop(), "game_sealed_cup");
  ASSERT_TRUE(shot.Loaded());
}

TEST_F(ScreenshotTest, TheClearScreen) {
  SaveBoard(7, {"R", "RRR"}, 10);
  OpenFor(1.5);
  PourFor(0, 1, 1.0);
  // The clear screen waits for the cork and the pouring cup to come home.
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<ClearPopup>() != nullptr; }, 2.0, "the clear screen"));
  ASSERT_NE(TWPopup::FindPopup<ClearPopup>(), nullptr);
  Loop().Advance(1.5);
  Picture shot(Loop(), "game_clear_screen");
  ASSERT_TRUE(shot.Loaded());
  // Three stars are lit in the middle of the panel.
  const Node* star = TWPopup::FindPopup<ClearPopup>()->m_objStar2;
  const Vector2 p = star->Position();
  const Rgba8 c = shot.At(p.x, p.y);
  EXPECT_GT(c.r, 180);
  EXPECT_GT(c.g, 130);
  EXPECT_LT(c.b, 120);
}

TEST_F(ScreenshotTest, TheCoinsFlyIntoTheGoldStripOverTheNextBoard) {
  SaveBoard(7, {"R", "RRR"}, 10);
  OpenFor(1.5);
  PourFor(0, 1, 1.0);
  Loop().Advance(1.0);
  Node* next = TWPopup::FindPopup<ClearPopup>()->GetNode()->FindDeep("NextButton");
  ASSERT_NE(next, nullptr);
  TapNode(*next);
  Loop().Advance(1.2);
  Picture shot(Loop(), "game_gold_flying");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_EQ(Gm().m_textStage->m_text, "Stage 8");
}

TEST_F(ScreenshotTest, TheWidestBoardAndTheHintSearch) {
  GameData::Instance().Stage(160);  // a generated board of 12 cups
  OpenFor(1.5);
  TapButton(Gm().m_cupAddBtn);      // and the extra cup: 13
  Loop().Advance(1.0);
  ASSERT_EQ(Gm().ActiveCupCount(), 13);
  TapCup(0);
  Loop().Advance(0.5);
  Picture wide(Loop(), "game_thirteen_cups");
  ASSERT_TRUE(wide.Loaded());
  // Every cup stays on the canvas.
  for (int k = 0; k < 13; ++k) {
    const Rect box = Cup(k).m_cupRect->WorldBounds();
    EXPECT_GE(box.x, 0.f) << k;
    EXPECT_LE(box.x + box.w, DESIGN_CANVAS_SIZE.x) << k;
  }
  TapCup(0);
  // The search overlay as a request shows it (held open: the search of this test never ends).
  Gm().m_hintBG->GetNode()->SetActive(true);
  Gm().m_hintBG->SetAlpha(1.f);
  Gm().m_hintLoop->SetText(Localization::Current().Format("Ui_Hint_Steps", 1234));
  Picture search(Loop(), "game_hint_search");
  ASSERT_TRUE(search.Loaded());
}

TEST_F(ScreenshotTest, AHiddenColourBoard) {
  SaveBoard(10, {"BRGY", "GYBR", "RBYG", "YGRB", "", ""}, 15, true);
  OpenFor(1.5);
  Picture shot(Loop(), "game_hidden_board");
  ASSERT_TRUE(shot.Loaded());
  // The lower units are dark; the top unit shows its colour.
  const Vector2 low = WaterPoint(0);
  EXPECT_LT(Picture::Brightness(shot.At(low.x, low.y)), 90);
}

TEST_F(ScreenshotTest, EveryBackground) {
  SaveBoard(7, {"BRGY", "GYBR", "RBYG", "YGRB", "", ""}, 15);
  OpenFor(1.5);
  const size_t count = SpritePool::Instance().BgSkins.size();
  ASSERT_GE(count, 5u);
  for (size_t b = 0; b < count; ++b) {
    Gm().ChangeBackground(static_cast<int>(b));
    Loop().Advance(1.0);
    Picture shot(Loop(), "game_background_" + std::to_string(b));
    ASSERT_TRUE(shot.Loaded());
    // Not a black screen: the corners show the scene through the darkening.
    EXPECT_GT(Picture::Brightness(shot.At(40.f, 640.f)) + Picture::Brightness(shot.At(680.f, 300.f)), 40) << b;
  }
}

// The disk fills in the middle of a stage: the next pour cannot be saved, and the player is told so
// over the board while play goes on.
TEST_F(ScreenshotTest, ASaveThatCannotBeWrittenIsToldOverTheBoard) {
  FaultyVfs vfs;
  PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath(), {FaultyVfs::NAME}));
  SaveBoard(7, {"BRR", "R", "GGG", "G", ""}, 10);
  Open();
  SaveWarningBanner* banner = SaveWarningBanner::Attach(Loop());
  vfs.spaceLeft = 0;
  PourFor(1, 0, 1.0);
  ASSERT_TRUE(banner->IsShowing());
  EXPECT_EQ(Contents(0), "BRRR");  // the pour went on
  Picture shot(Loop(), "game_save_warning");
  ASSERT_TRUE(shot.Loaded());
  // A dark panel under the move gauge with light writing on it.
  const Rgba8 panel = shot.At(600.f, 1280.f - 236.f - 20.f);
  EXPECT_LT(Picture::Brightness(panel), 80);
  EXPECT_GT(shot.Ink(140.f, 1280.f - 236.f - 120.f, 500.f, 100.f, panel), 400);
  PreferenceStore::Install(nullptr);
}

// The pointing hands and the item buttons along the bottom edge.
class ItemBarShot : public ScreenshotTest {
 protected:
  // Every corner of the node, at every frame of one bob, on the canvas.
  void ExpectOnTheCanvas(Node* hand) {
    hand->SetActive(true);
    for (int frame = 0; frame < 60; ++frame) {
      for (const Vector2 c : hand->WorldCorners()) {
        EXPECT_GE(c.x, 0.f) << hand->Name() << " frame " << frame;
        EXPECT_LE(c.x, DESIGN_CANVAS_SIZE.x) << hand->Name() << " frame " << frame;
        EXPECT_GE(c.y, 0.f) << hand->Name() << " frame " << frame;
        EXPECT_LE(c.y, DESIGN_CANVAS_SIZE.y) << hand->Name() << " frame " << frame;
      }
      Loop().StepFrames(1);
    }
  }
  // The round background of an item button, beside its icon (the count badge is on the right).
  Rgba8 Back(const Picture& shot, const Button* button) {
    const Vector2 p = button->GetNode()->Position() + Vector2{-53.f, 0.f};
    return shot.At(p.x, p.y);
  }
};

TEST_F(ItemBarShot, TheHandsPointAtTheirButtonsWhollyOnTheCanvas) {
  // One pour leaves a board the hint cannot solve: the hand points at Restart.
  SaveBoard(7, {"RB", "BR", ""}, 10);
  Open();
  Pour(0, 2);
  TapButton(Gm().m_hintBtn);
  Loop().Advance(0.5);
  ASSERT_TRUE(Gm().m_replayHand->ActiveSelf());
  Loop().Advance(0.45);  // the far end of the bob
  Picture shot(Loop(), "game_restart_hand");
  ASSERT_TRUE(shot.Loaded());
  // The glove covers the button it points at.
  const Vector2 tip = Gm().m_replayHand->Position();
  EXPECT_TRUE(Gm().m_restartBtn->GetNode()->ContainsWorldPoint(tip));
  ExpectOnTheCanvas(Gm().m_replayHand);
  Gm().m_replayHand->SetActive(false);
  ExpectOnTheCanvas(Gm().m_hintHand);
  EXPECT_TRUE(Gm().m_hintBtn->GetNode()->ContainsWorldPoint(Gm().m_hintHand->Position()));
  Picture hint(Loop(), "game_hint_hand");
  ASSERT_TRUE(hint.Loaded());
}

TEST_F(ItemBarShot, RestartLooksOffUntilAMoveIsMade) {
  SaveBoard(7, {"RB", "BR", "", ""}, 10);
  Open();
  Picture fresh(Loop(), "game_items_fresh_board");
  ASSERT_TRUE(fresh.Loaded());
  // Like undo, which has nothing to take back either; unlike the hint.
  EXPECT_FALSE(Gm().m_restartBtn->m_interactable);
  EXPECT_FALSE(Gm().m_undoBtn->m_interactable);
  EXPECT_TRUE(Gm().m_hintBtn->m_interactable);

  Pour(0, 2);
  EXPECT_TRUE(Gm().m_restartBtn->m_interactable);
  Picture moved(Loop(), "game_items_after_a_move");
  ASSERT_TRUE(moved.Loaded());
  // Both buttons change the same way once there is a move: from the faded round of a button that
  // cannot act to the round of the hint button, which could all along.
  auto distance = [](Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
  const Rgba8 on = Back(fresh, Gm().m_hintBtn);
  for (const Button* item : {Gm().m_undoBtn, Gm().m_restartBtn}) {
    EXPECT_GT(distance(Back(fresh, item), on), 30) << item->GetNode()->Name();
    EXPECT_LT(distance(Back(moved, item), on), 8) << item->GetNode()->Name();
  }

  // Undoing the only move, and laying the board out again, leave nothing to restart.
  TapButton(Gm().m_undoBtn);
  EXPECT_FALSE(Gm().m_restartBtn->m_interactable);
  Pour(0, 2);
  TapButton(Gm().m_restartBtn);
  Loop().Advance(1.0);
  EXPECT_EQ(Moves(), 0);
  EXPECT_FALSE(Gm().m_restartBtn->m_interactable);
}

}  // namespace
