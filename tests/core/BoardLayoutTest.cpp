#include "core/BoardLayout.h"

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "levels/BoardRules.h"

namespace {
// How many cups of a board of n stand in each row.
std::array<int, 2> RowSizes(int n) {
  std::array<int, 2> sizes{};
  // RowOf's result is used directly as an index, so it must be 0 (upper) or 1 (lower).
  for (int k = 0; k < n; ++k) ++sizes[static_cast<size_t>(RowOf(k, n))];
  return sizes;
}
}  // namespace

TEST(BoardLayout, RowsSplitAtSixCupsWithTheLargerHalfOnTop) {
  struct Case {
    int cups, upper, lower;
  };
  const Case cases[] = {{1, 1, 0}, {3, 3, 0}, {5, 5, 0}, {6, 3, 3},  {7, 4, 3},  {8, 4, 4},
                        {9, 5, 4}, {11, 6, 5}, {12, 6, 6}, {13, 7, 6}};
  for (const auto& c : cases) {
    const auto sizes = RowSizes(c.cups);
    EXPECT_EQ(sizes[0], c.upper) << c.cups << " cups";
    EXPECT_EQ(sizes[1], c.lower) << c.cups << " cups";
  }
  // The upper row takes the first cups, in order.
  EXPECT_EQ(RowOf(3, 7), 0);
  EXPECT_EQ(RowOf(4, 7), 1);
}

TEST(BoardLayout, EveryRowFitsTheCanvasWidth) {
  for (int n = 1; n <= MAX_CUPS; ++n) {
    const BoardLayout layout = BoardLayoutFor(n);
    const int perRow = RowSizes(n)[0];
    const float width = (perRow * BOARD_CUP_WIDTH + (perRow - 1) * layout.spacing) * layout.scale;
    EXPECT_LE(width, DESIGN_CANVAS_SIZE.x - 2.f * BOARD_SIDE_MARGIN + 0.5f) << n << " cups";
    EXPECT_GE(layout.spacing, BOARD_MIN_SPACING) << n << " cups";
    EXPECT_GT(layout.scale, 0.6f) << n << " cups";
    EXPECT_LE(layout.scale, 1.f) << n << " cups";
  }
  // Small boards keep the cups at full size; the widest ones shrink (two rows of six and of seven
  // are held by the height of the room under the side buttons alike, so seven are not smaller).
  EXPECT_EQ(BoardLayoutFor(5).scale, 1.f);
  EXPECT_LE(BoardLayoutFor(13).scale, BoardLayoutFor(12).scale);
  EXPECT_LT(BoardLayoutFor(12).scale, BoardLayoutFor(6).scale);
}

TEST(BoardLayout, TwoRowsDoNotOverlap) {
  for (int n = 6; n <= MAX_CUPS; ++n) {
    const BoardLayout layout = BoardLayoutFor(n);
    const float cupHeight = BOARD_CUP_HEIGHT * layout.scale;
    EXPECT_GE(layout.rowY[0] - layout.rowY[1], cupHeight + BOARD_ROW_GAP * 0.99f) << n << " cups";
  }
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(BoardLayoutFor(n).rowY[0], BoardLayoutFor(n).rowY[1]);
}
