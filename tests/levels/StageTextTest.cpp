/*
 * Checks the reading and writing of stage texts as plain string-to-record calls, with no files and
 * no state shared between tests. ReadStageText gives a record or nothing, so the refusal tests
 * just ask whether a value came back, while the accepting tests compare the fields. One table
 * covers texts that are sound JSON but describe a board that cannot be played, another covers
 * broken syntax, missing keys, wrong types and numbers out of range. The last test ties both
 * directions together: what WriteStageText produces must read back as an equal record.
 */
#include "levels/StageText.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/JsonText.h"

namespace {

TEST(StageText, ReadsTheFourKeysAndIgnoresOthers) {
  // Both unknown keys must be skipped, the array under "extra" included. The fractions are cut on
  // the way in: 3.9 becomes 3 and 12.7 becomes 12.
  const auto stage = ReadStageText(
      R"({"comment":"x","waterList":[1,0,-1,3.9],"targetMove":12.7,"cupCount":5,"isHidden":true,"extra":[1]})");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->waterList, (std::vector<int>{1, 0, -1, 3}));
  EXPECT_EQ(stage->targetMove, 12);
  EXPECT_EQ(stage->cupCount, 5);
  EXPECT_TRUE(stage->isHidden);
}

TEST(StageText, TruncatesTowardZero) {
  // The -0.5 tells truncation from rounding down: it must become 0, a colour, where rounding down
  // would give -1, an empty position.
  const auto stage = ReadStageText(R"({"waterList":[-0.5,2.99],"targetMove":3.7,"cupCount":1.9,"isHidden":false})");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->waterList, (std::vector<int>{0, 2}));
  EXPECT_EQ(stage->targetMove, 3);
  EXPECT_EQ(stage->cupCount, 1);
}

// The game lays out what it reads; a text it could not play is unreadable, so the stage gets a
// generated board instead.
TEST(StageText, BoardsTheGameCannotPlayAreUnreadable) {
  struct Case {
    const char* what;
    std::string text;
    bool readable;
  };
  // Cup count and hidden flag stay fixed, so a row's result depends on its waters or its target
  // alone.
  auto board = [](const std::string& waters, const std::string& target) {
    return R"({"waterList":)" + waters + R"(,"targetMove":)" + target + R"(,"cupCount":3,"isHidden":false})";
  };
  // Three cups of four units take 12 entries, counted from the end of the list. In the row with 16
  // entries the four 1s at the front lie outside those 12, so the board has no water. Targets are
  // accepted from 1 to 10000, both ends included.
  const Case cases[] = {
      {"no water at all", board("[]", "10"), false},
      {"only empty positions", board("[-1,-1,-1,-1]", "10"), false},
      {"water only before the entries read", board("[1,1,1,1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "10"), false},
      {"one unit", board("[-1,-1,3]", "10"), true},
      {"target 0", board("[0,1]", "0"), false},
      {"target -3", board("[0,1]", "-3"), false},
      {"target 1", board("[0,1]", "1"), true},
      {"target 10000", board("[0,1]", "10000"), true},
      {"target 10001", board("[0,1]", "10001"), false},
      // 2 × target no longer fits int32.
      {"target 2^30", board("[0,1]", "1073741824"), false},
      {"target int32 max", board("[0,1]", "2147483647"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadStageText(c.text).has_value(), c.readable) << c.what;
}

TEST(StageText, NothingMayFollowTheText) {
  const std::string text = R"({"waterList":[0,1],"targetMove":10,"cupCount":3,"isHidden":false})";
  EXPECT_TRUE(ReadStageText(text + "\n"));
  // The length 8 is needed: built from the bare literal, the string would end at its leading zero
  // byte and nothing would be appended.
  EXPECT_FALSE(ReadStageText(text + std::string("\0garbage", 8)));
  EXPECT_FALSE(ReadStageText(text + "{}"));
  // Trailing white space is fine in itself, as the newline above shows; this much of it makes the
  // text longer than MAX_BYTES.
  EXPECT_FALSE(ReadStageText(text + std::string(JsonText::MAX_BYTES, ' ')));
}

TEST(StageText, MalformedTextsAreUnreadable) {
  // Most rows spoil one thing in an otherwise good text. Near the limits, 2147483648 is one above
  // the largest int32, colour codes 10 and -2 lie just outside -1 to 9, and a cup count of 14 or 0
  // is refused.
  const char* cases[] = {
      "",
      "{",
      R"({"waterList":[1,2],"targetMove":10,"cupCount":5,"isHidden":fal)",  // truncated
      "[1,2,3]",                                                              // not an object
      "null",
      R"({"waterList":[1,2],"targetMove":10,"isHidden":false})",             // cupCount missing
      R"({"targetMove":10,"cupCount":5,"isHidden":false})",                  // waterList missing
      R"({"waterList":[1,2],"cupCount":5,"isHidden":false})",                // targetMove missing
      R"({"waterList":[1,2],"targetMove":10,"cupCount":5})",                 // isHidden missing
      R"({"waterList":"1,2","targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[1,"2"],"targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[1,null],"targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[[1]],"targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[1],"targetMove":"10","cupCount":5,"isHidden":false})",
      R"({"waterList":[1],"targetMove":10,"cupCount":true,"isHidden":false})",
      R"({"waterList":[1],"targetMove":10,"cupCount":5,"isHidden":0})",
      R"({"waterList":[1],"targetMove":1e300,"cupCount":5,"isHidden":false})",
      R"({"waterList":[1],"targetMove":10,"cupCount":5e10,"isHidden":false})",
      R"({"waterList":[99999999999999999999],"targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[1],"targetMove":2147483648,"cupCount":5,"isHidden":false})",
      R"({"waterList":[10],"targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[-2],"targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[11],"targetMove":10,"cupCount":5,"isHidden":false})",
      R"({"waterList":[1],"targetMove":10,"cupCount":14,"isHidden":false})",
      R"({"waterList":[1],"targetMove":10,"cupCount":0,"isHidden":false})",
      R"({"waterList":[1],"targetMove":10,"cupCount":-3,"isHidden":false})",
  };
  for (const char* text : cases) EXPECT_FALSE(ReadStageText(text)) << text;
}

TEST(StageText, DeeplyNestedTextDoesNotCrash) {
  // A reader that recursed once per bracket without a limit could exhaust the stack here. The
  // nesting is tried as the whole text and then as the value of a known key.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(ReadStageText(deep));
  const std::string deepList = R"({"waterList":)" + deep + R"(,"targetMove":10,"cupCount":5,"isHidden":false})";
  EXPECT_FALSE(ReadStageText(deepList));
}

TEST(StageText, WriterIsCompactAndRoundTrips) {
  const StageText stage{{-1, 0, 9, 4}, 10, 5, false};
  const std::string text = WriteStageText(stage);
  // Comparing the whole string fixes the key order and the absence of spaces. Four entries for
  // five cups are allowed: the list need not cover each slot.
  EXPECT_EQ(text, R"({"waterList":[-1,0,9,4],"targetMove":10,"cupCount":5,"isHidden":false})");
  EXPECT_EQ(ReadStageText(text), stage);
  EXPECT_EQ(StageTextPath(12), "stages/stage_12.json");
}

}  // namespace
