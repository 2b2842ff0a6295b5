// The tap rule on real cups: what each tap does to the selection, the codes and the animation.
#include "core/CupTapRule.h"

#include "core/CupBoard.h"

namespace {

using Result = CupTap::Result;

class CupTapRuleTest : public ::testing::Test {
 protected:
  // Cups 0 … 3: R R B (bottom first), B B R, empty, R R R R (sealed).
  CupBoard board{{4}, {{0, 0, 1}, {1, 1, 0}, {}, {0, 0, 0, 0}}};
  CupScript* lifted = nullptr;

  CupTap Tap(int k, std::vector<CupScript*> on = {}) {
    if (on.empty()) on = board.cups;
    return TapCup(lifted, &board[static_cast<size_t>(k)], on);
  }
  CupScript* Cup(int k) { return &board[static_cast<size_t>(k)]; }
};

TEST_F(CupTapRuleTest, EachTapByWhatIsLiftedAndWhatIsTapped) {
  struct Case {
    const char* name;
    int first;     // -1: nothing lifted before the tap
    int tapped;
    Result result;
    int liftedAfter;  // -1: nothing
  };
  const Case cases[] = {
      {"an empty cup lifts nothing", -1, 2, Result::Ignored, -1},
      {"a sealed cup takes no tap", -1, 3, Result::Ignored, -1},
      {"a filled cup is lifted", -1, 0, Result::Lifted, 0},
      {"the lifted cup again goes down", 0, 0, Result::PutDown, -1},
      {"another colour on top takes the selection", 0, 1, Result::Switched, 1},
      {"a sealed cup under a lifted one is no target", 0, 3, Result::Ignored, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lifted = nullptr;
    for (CupScript* cup : board.cups) cup->UnselectCup();
    if (c.first >= 0) {
      ASSERT_EQ(Tap(c.first).result, Result::Lifted);
    }
    EXPECT_EQ(Tap(c.tapped).result, c.result);
    EXPECT_EQ(lifted, c.liftedAfter < 0 ? nullptr : Cup(c.liftedAfter));
    EXPECT_EQ(CodesOf(*Cup(0)).codes, (std::array<int, 4>{0, 0, 1, CODE_EMPTY}));
  }
}

TEST_F(CupTapRuleTest, APourMovesTheCodesAtOnceAndTellsTheCallerBeforeItIsDrawn) {
  ASSERT_EQ(Tap(1).result, Result::Lifted);
  int heard = 0;
  const CupTap tap = TapCup(lifted, Cup(2), board.cups, [&](CupScript* from, CupScript* to, int moved) {
    EXPECT_EQ(from, Cup(1));
    EXPECT_EQ(to, Cup(2));
    EXPECT_EQ(moved, 1);
    EXPECT_FALSE(from->m_popReady);  // the animation has not started yet
    ++heard;
  });
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(tap.result, Result::Poured);
  EXPECT_EQ(tap.from, Cup(1));
  EXPECT_EQ(tap.moved, 1);
  EXPECT_EQ(lifted, nullptr);
  EXPECT_EQ(Cup(2)->PeekWater(), 0);
  EXPECT_TRUE(Cup(1)->m_popReady);

  // While cup 1 still pours, a tap on it with another cup lifted only hurries the board.
  ASSERT_EQ(Tap(0).result, Result::Lifted);
  EXPECT_EQ(Tap(1).result, Result::Hurried);
  EXPECT_EQ(lifted, Cup(0));
  EXPECT_TRUE(Cup(1)->isSkipAni);
  EXPECT_TRUE(Cup(2)->isSkipAni);
  ASSERT_TRUE(board.AdvanceUntil([this] { return board.AtRest(); }, 5.0, "the pour to end"));
}

TEST_F(CupTapRuleTest, ACupThatIsNotOnTheBoardIsIgnored) {
  EXPECT_EQ(Tap(0, {Cup(1), Cup(2)}).result, Result::Ignored);
  EXPECT_EQ(lifted, nullptr);
}

TEST(CupTapRule, ATapWaitsExactlyWhenTheRuleWouldOnlyHurry) {
  // With cup 1 pouring B into the empty cup 2: cup 0 R R B, cup 3 sealed.
  struct Case {
    const char* name;
    int lifted;  // -1: nothing
    int tapped;
    bool waits;
  };
  const Case cases[] = {
      {"the cup pouring out, nothing lifted", -1, 1, true},
      {"the cup poured into, nothing lifted", -1, 2, true},
      {"a cup at rest, nothing lifted", -1, 0, false},
      {"the cup pouring out, another lifted", 0, 1, true},
      {"a lifted B onto the cup being filled with B pours at once", 0, 2, false},
      {"a sealed cup", 0, 3, false},
      {"the lifted cup again", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CupBoard board{{4}, {{0, 0, 1}, {1}, {}, {0, 0, 0, 0}}};
    CupScript* lifted = nullptr;
    ASSERT_EQ(TapCup(lifted, &board[1], board.cups).result, Result::Lifted);
    ASSERT_EQ(TapCup(lifted, &board[2], board.cups).result, Result::Poured);
    if (c.lifted >= 0) {
      ASSERT_EQ(TapCup(lifted, &board[static_cast<size_t>(c.lifted)], board.cups).result, Result::Lifted);
    }
    CupScript& tapped = board[static_cast<size_t>(c.tapped)];
    EXPECT_EQ(TapWaits(lifted, tapped), c.waits);
    EXPECT_EQ(TapCup(lifted, &tapped, board.cups).result == Result::Hurried, c.waits);
    ASSERT_TRUE(board.AdvanceUntil([&] { return board.AtRest(); }, 5.0, "the pours to end"));
    // Once everything has landed no tap waits.
    EXPECT_FALSE(TapWaits(lifted, tapped));
  }
}

}  // namespace
