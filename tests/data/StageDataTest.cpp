/*
 * Checks the JSON record of a stage: its exact text, the reading back, the extra cup and the
 * refusal of damaged input. Reading gives an empty result on damage, so a good record is asserted
 * before it is dereferenced.
 */
#include "data/StageData.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(StageData, RecordTextIsCompactInFieldOrder) {
  // The stage number is the fifth argument but the first field of the text.
  StageData record({1, -1, 3}, 10, 5, true, 7, 123456789);
  EXPECT_EQ(record.ToRecordText(),
            R"({"m_stageNumber":7,"m_waters":[1,-1,3],"m_targetMove":10,"m_cupCount":5,"m_hidden":true,"m_cupAdded":false})");
  const auto back = StageData::FromRecordText(record.ToRecordText());
  ASSERT_TRUE(back);
  // Compares texts, as the date 123456789 is not in them and comes back as 0.
  EXPECT_EQ(back->ToRecordText(), record.ToRecordText());
  EXPECT_EQ(back->m_challengeDate, 0);  // the challenge date is never stored
}

TEST(StageData, CupAddAddsOneEmptyCupAndReturnsACopy) {
  StageData record({1, 2, 3, 4}, 10, 5, false, 3, 0);
  // The call changes the record itself, 5 cups to 6, and the copy equals the changed record; the
  // waters stay as they were.
  const StageData copy = record.CupAdd();
  EXPECT_TRUE(record.m_cupAdded);
  EXPECT_EQ(record.m_cupCount, 6);
  EXPECT_EQ(copy, record);
  EXPECT_EQ(copy.m_waters, (std::vector<int>{1, 2, 3, 4}));
}

TEST(StageData, EmptyRecordAndDamagedRecords) {
  const auto empty = StageData::FromRecordText(EMPTY_RECORD);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, StageData());

  // The length 19 is given because a string built from the bare literal would end at the NUL,
  // after "{}". The last entry nests 100000 brackets, which must be refused and not followed down.
  const std::string damaged[] = {
      "", "{", "[]", R"({"m_waters":"1,2"})", R"({"m_cupCount":"5"})", R"({"m_hidden":1})",
      R"({"m_waters":[1.5]})", R"({"m_targetMove":99999999999})",
      // Unsigned numbers past int64 once wrapped round to -1 instead of being refused.
      R"({"m_cupCount":18446744073709551615})", R"({"m_waters":[0,18446744073709551615]})",
      R"({"m_stageNumber":9223372036854775808})",
      R"({"m_targetMove":18446744073709551615})",
      // Whatever follows the record, a NUL included, is damage too.
      std::string("{}\0{\"m_cupCount\":5}", 19), R"({"m_cupCount":5}{})",
      R"({"m_waters":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
  };
  // Cuts the message to 60 characters, as one entry is over 200000 long.
  for (const auto& text : damaged) EXPECT_FALSE(StageData::FromRecordText(text)) << text.substr(0, 60);
}

}  // namespace
