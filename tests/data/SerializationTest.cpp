/*
 * Pins the JSON text in which lists and ordered maps are saved, and what is accepted on reading it
 * back. A list sits under target; a map becomes two parallel lists, keys and values, matched by
 * position, which keeps its insertion order. FromText gives a result that tests false for damaged
 * text, so it needs checking before use.
 */
#include "data/Serialization.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/JsonText.h"

namespace {

TEST(Serialization, ListsAndMapsHaveTheirStoredForms) {
  EXPECT_EQ(Serialization<int>({3, 1, 2}).ToText(), R"({"target":[3,1,2]})");
  EXPECT_EQ(Serialization<std::string>({"2024-05-01"}).ToText(), R"({"target":["2024-05-01"]})");
  EXPECT_EQ(Serialization<int>().ToText(), R"({"target":[]})");

  OrderedMap<int, int> scores;
  scores[12] = 3;
  scores[2] = 1;
  scores[12] = 2;  // a changed value keeps its place
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((Serialization<int, int>(scores).ToText()), R"({"keys":[12,2],"values":[2,1]})");
  OrderedMap<std::string, int> counts;
  counts["2024-05-15"] = 2;
  EXPECT_EQ((Serialization<std::string, int>(counts).ToText()), R"({"keys":["2024-05-15"],"values":[2]})");
}

TEST(Serialization, MapsPairUpToTheShorterListAndDamageIsRejected) {
  auto uneven = Serialization<int, int>::FromText(R"({"keys":[1,2,3],"values":[3,3]})");
  ASSERT_TRUE(uneven);
  EXPECT_EQ(uneven->ToDictionary().size(), 2u);
  EXPECT_EQ(uneven->ToDictionary().Get(2), 3);
  EXPECT_FALSE(uneven->ToDictionary().contains(3));

  // Key 5 comes twice: it keeps its first place but takes its last value, so 5:1, 1:2, 5:3 become
  // 5:3, 1:2.
  auto repeated = Serialization<int, int>::FromText(R"({"keys":[5,1,5],"values":[1,2,3]})");
  ASSERT_TRUE(repeated);
  EXPECT_EQ(repeated->ToText(), R"({"keys":[5,1],"values":[3,2]})");

  // A missing list reads as empty; one that is present with the wrong type, null included, is
  // damage.
  EXPECT_TRUE(Serialization<int>::FromText("{}")->ToList().empty());
  EXPECT_TRUE((Serialization<int, int>::FromText("{}")->ToDictionary().empty()));
  const char* damagedLists[] = {"", "[1,2]", R"({"target":"1,2"})", R"({"target":[1,"2"]})", R"({"target":[2147483648]})",
                                R"({"target":[1.5]})", R"({"target":null})"};
  for (const char* text : damagedLists) EXPECT_FALSE(Serialization<int>::FromText(text)) << text;
  EXPECT_FALSE((Serialization<std::string, int>::FromText(R"({"keys":[1],"values":[1]})")));
  EXPECT_FALSE((Serialization<int, int>::FromText(R"({"keys":[1],"values":{}})")));
}

// The player's own records are read far past the cap of other outside texts: one that is too long
// reads as damaged and is replaced, so its size must never be the reason.
TEST(Serialization, ARecordLongerThanAServerReplyStillReads) {
  OrderedMap<int, int> scores;
  for (int stage = 1; stage <= 200000; ++stage) scores[stage] = 1 + stage % 3;
  Serialization<int, int> stored(scores);
  const std::string text = stored.ToText();
  // The text is about 1.69 million bytes. Should the cap grow past that, this fails instead of
  // letting the test pass without meaning.
  ASSERT_GT(text.size(), JsonText::MAX_BYTES);
  const auto back = Serialization<int, int>::FromText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->target, scores);
}

TEST(OrderedMap, EraseKeepsTheOrderOfTheRest) {
  OrderedMap<int, int> map;
  for (int k : {9, 4, 7, 1}) map[k] = k * 10;
  EXPECT_TRUE(map.erase(4));
  EXPECT_FALSE(map.erase(4));
  // A key added again after its erase goes to the end, not back to second place.
  map[4] = 1;
  std::vector<int> keys;
  for (const auto& [k, v] : map) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int>{9, 7, 1, 4}));
  // Key 7 stood behind the erased 4, so the lookup has to hold after the entries close up.
  EXPECT_EQ(map.Get(7), 70);
  EXPECT_EQ(map.Get(8, -1), -1);
}

}  // namespace
