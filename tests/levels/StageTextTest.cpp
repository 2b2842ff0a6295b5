#include "levels/StageText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(StageText, ReadsTheFourKeysAndIgnoresOthers) {
  const auto stage = ReadStageText(
      R"({"comment":"x","waterList":[1,0,-1,3.9],"targetMove":12.7,"cupCount":5,"isHidden":true,"extra":[1]})");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->waterList, (std::vector<int>{1, 0, -1, 3}));
  EXPECT_EQ(stage->targetMove, 12);
  EXPECT_EQ(stage->cupCount, 5);
  EXPECT_TRUE(stage->isHidden);
}

TEST(StageText, TruncatesTowardZero) {
  const auto stage = ReadStageText(R"({"waterList":[-0.5,2.99],"targetMove":-3.7,"cupCount":1.9,"isHidden":false})");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->waterList, (std::vector<int>{0, 2}));
  EXPECT_EQ(stage->targetMove, -3);
  EXPECT_EQ(stage->cupCount, 1);
}

TEST(StageText, EmptyListIsReadable) {
  const auto stage = ReadStageText(R"({"waterList":[],"targetMove":10,"cupCount":5,"isHidden":false})");
  ASSERT_TRUE(stage);
  EXPECT_TRUE(stage->waterList.empty());
}

TEST(StageText, MalformedTextsAreUnreadable) {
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
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(ReadStageText(deep));
  const std::string deepList = R"({"waterList":)" + deep + R"(,"targetMove":10,"cupCount":5,"isHidden":false})";
  EXPECT_FALSE(ReadStageText(deepList));
}

TEST(StageText, WriterIsCompactAndRoundTrips) {
  const StageText stage{{-1, 0, 9, 4}, 10, 5, false};
  const std::string text = WriteStageText(stage);
  EXPECT_EQ(text, R"({"waterList":[-1,0,9,4],"targetMove":10,"cupCount":5,"isHidden":false})");
  EXPECT_EQ(ReadStageText(text), stage);
  EXPECT_EQ(StageTextPath(12), "stages/stage_12.json");
}

}  // namespace
