#include "levels/HintCup.h"

#include <gtest/gtest.h>

#include "levels/HintBoards.h"

namespace {

HintCup Cup(std::string_view text) { return Board(text)[0]; }

TEST(HintCup, QueriesOfOneCup) {
  struct Case {
    const char* cup;
    bool sorted, full, empty;
    int count, space, peek, depth;
  };
  const Case cases[] = {
      {"", true, false, true, 0, 4, -1, 0},            // an empty cup counts as sorted
      {"3 3 3 3", true, true, false, 4, 0, 3, 4},
      {"3 3", false, false, false, 2, 2, 3, 2},       // a partial cup of one colour is not sorted
      {"1 2 2", false, false, false, 3, 1, 2, 2},
      {"1 2 1 2", false, true, false, 4, 0, 2, 1},
      {"2? 2", false, false, false, 2, 2, 2, 1},      // a hidden unit of the same colour stops the run
      {"2 2? 2 2", true, true, false, 4, 0, 2, 2},     // sorted sees through concealment
      {"2?", false, false, false, 1, 3, 2, 0},        // a hidden top unit gives no run at all
      {"0? 1? 1? 1", false, true, false, 4, 0, 1, 1},
  };
  for (const auto& c : cases) {
    const HintCup cup = Cup(c.cup);
    SCOPED_TRACE(c.cup);
    EXPECT_EQ(cup.isSorted(), c.sorted);
    EXPECT_EQ(cup.isFull(), c.full);
    EXPECT_EQ(cup.isNotFull(), !c.full);
    EXPECT_EQ(cup.isEmpty(), c.empty);
    EXPECT_EQ(cup.isNotEmpty(), !c.empty);
    EXPECT_EQ(cup.waterCount(), c.count);
    EXPECT_EQ(cup.emptySpace(), c.space);
    EXPECT_EQ(cup.peekWater(), c.peek);
    EXPECT_EQ(cup.waterDepth(), c.depth);
  }
}

TEST(HintCup, PopAndPushMoveCodesButNotMarks) {
  HintCup cup = Cup("4? 5");
  EXPECT_EQ(cup.popWater(), 5);
  EXPECT_EQ(cup.popWater(), 4);
  EXPECT_EQ(cup.popWater(), -1);  // empty: nothing to take
  EXPECT_TRUE(cup.isEmpty());
  EXPECT_TRUE(cup.m_isHidden[0]);  // the emptied slot keeps its mark; CheckHidden clears it

  HintCup full = Cup("1 1 1 1");
  full.pushWater(2);
  EXPECT_EQ(full, Cup("1 1 1 1"));  // nothing happens on a full cup
}

TEST(HintCup, CheckHiddenRevealsTheTopRunOnly) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"0? 1? 1? 1", "0? 1 1 1"},  // the whole run of the top colour, hidden units included
      {"0? 1? 2? 1", "0? 1? 2? 1"},  // the unit below the top differs: the reveal stops, it stays hidden
      {"3? 3?", "3 3"},
      {"0? 1?", "0? 1"},
  };
  for (const auto& c : cases) {
    HintCup cup = Cup(c.before);
    cup.CheckHidden();
    EXPECT_EQ(cup, Cup(c.after)) << c.before;
  }
}

TEST(HintCup, SetHiddenMarksEveryOccupiedLowerSlot) {
  HintCup cup = Cup("0 1 2");
  cup.SetHidden();
  EXPECT_EQ(cup, Cup("0? 1? 2?"));
  HintCup full = Cup("0 1 2 3");
  full.SetHidden();
  EXPECT_EQ(full, Cup("0? 1? 2? 3"));  // slot 3 keeps its mark
  HintCup one = Cup("5?");
  one.popWater();
  one.SetHidden();
  EXPECT_FALSE(one.m_isHidden[0]);  // an empty slot is never marked
}

TEST(HintCup, CopiesALaidOutBoard) {
  const auto laid = LayOutWaters({0, 1, 2, 3, 4, 4, 4, 5}, 3, true);
  ASSERT_TRUE(laid);
  const auto cups = HintCupsFrom(*laid);
  ASSERT_EQ(cups.size(), 3u);
  EXPECT_EQ(cups[0], Cup("5? 4? 4? 4"));
  EXPECT_EQ(cups[1], Cup("3? 2? 1? 0"));
  EXPECT_EQ(cups[2], HintCup{});
  EXPECT_FALSE(IsBoardSorted(cups));
  EXPECT_TRUE(IsBoardSorted(Board("1 1 1 1 | | 2 2 2 2")));
}

}  // namespace
