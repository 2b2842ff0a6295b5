#include "core/HintBoard.h"

#include <gtest/gtest.h>

#include "levels/HintBoards.h"
#include "levels/HintScript.h"

namespace {

TEST(HintBoard, CopiesCodesAndHiddenMarksOfTheCupsInPlay) {
  CupScript cups[3];
  for (const int code : {2, 1, 1, 1}) cups[0].InitWater(code, true);  // 2? 1? 1? 1
  for (const int code : {0, 0}) cups[1].InitWater(code, false);
  const auto board = HintCupsOf({&cups[0], &cups[1], &cups[2]});
  EXPECT_EQ(board, Board("2? 1? 1? 1 | 0 0 | "));

  // A pour on screen reveals the source's new top run; the copy taken afterwards sees it.
  cups[2].PushWater(cups[0].PopWater(), false);
  cups[0].CheckHidden();
  EXPECT_EQ(HintCupsOf({&cups[0], &cups[1], &cups[2]}), Board("2? 1 1 | 0 0 | 1"));

  HintScript hint;
  hint.SetCups(HintCupsOf({&cups[0], &cups[1], &cups[2]}));
  EXPECT_EQ(hint.m_cupCount, 3);
}

}  // namespace
