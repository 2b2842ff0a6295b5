/*
 * Checks that JSON text is parsed only when it is one complete document within a byte limit and a
 * nesting limit, and that the reported error names the first rule that matters. Parse takes any
 * kind of document, ParseObject also insists on an object at the top, and Describe turns an error
 * into words.
 */
#include "engine/base/JsonText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Builds balanced arrays: Nested(2, "1") gives "[[1]]".
std::string Nested(int depth, const std::string& inner = "") {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonText, RefusesTextsOverTheLimitsAndAnythingAfterTheDocument) {
  using E = JsonText::Error;
  struct Case {
    std::string name;
    std::string text;
    E error;
  };
  // Strings holding a NUL are given with their length, as the plain constructor would stop there:
  // 2 + 1 + 7 characters make the 10 of the garbage case. The mixed case opens 33 + 32 = 65 levels
  // and is never closed properly, yet must be reported as TooDeep.
  const Case cases[] = {
      {"an object", R"({"a":[1,{"b":null}]})", E::None},
      {"white space after it", "{\"a\":1} \n\t", E::None},
      {"a bare number", "12", E::None},
      {"64 arrays deep", Nested(64), E::None},
      {"65 arrays deep", Nested(65), E::TooDeep},
      {"objects and arrays mixed past the limit", std::string(33, '[') + std::string(32, '{') + "}", E::TooDeep},
      // The probe's remote configuration answer: 200,000 nested arrays, 400 KB.
      {"200,000 arrays deep", Nested(200000), E::TooDeep},
      {"brackets inside a text", "[\"" + std::string(100, '[') + "\"]", E::None},
      {"an escaped quote inside a text", "[\"\\\"" + std::string(100, '{') + "\"]", E::None},
      {"a NUL and garbage after the document", std::string("{}\0garbage", 10), E::NotJson},
      {"a NUL alone after the document", std::string("{}\0", 3), E::NotJson},
      {"a NUL inside a text", std::string("[\"a\0b\"]", 7), E::NotJson},
      {"garbage after the document", "{} x", E::NotJson},
      {"a second document", "{}{}", E::NotJson},
      {"cut short", R"({"a":[1,2)", E::NotJson},
      {"empty", "", E::NotJson},
      {"a number too large for a double", "[1e999]", E::NotJson},
      {"over a megabyte", "[\"" + std::string(JsonText::MAX_BYTES, 'x') + "\"]", E::TooLarge},
  };
  for (const auto& c : cases) {
    // Starts at a value none of the cases expects, so Parse has to write the error on success too.
    E error = E::NotObject;
    const auto doc = JsonText::Parse(c.text, {}, &error);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(doc.has_value(), c.error == E::None) << c.name;
  }
}

TEST(JsonText, TheLimitsAreTheCallers) {
  // The limits are given as bytes, then depth. This text has exactly 7 bytes and one level, so
  // both bounds are inclusive.
  EXPECT_TRUE(JsonText::Parse("[1,2,3]", {7, 1}));
  EXPECT_FALSE(JsonText::Parse("[1,2,3] ", {7, 1}));   // eight bytes
  EXPECT_FALSE(JsonText::Parse("[[1],2]", {7, 1}));
  // The two quotes bring the length to exactly MAX_BYTES, the longest text accepted by default.
  const std::string atLimit = "\"" + std::string(JsonText::MAX_BYTES - 2, 'x') + "\"";
  EXPECT_TRUE(JsonText::Parse(atLimit));
}

TEST(JsonText, AnObjectIsAskedForByName) {
  JsonText::Error error = JsonText::Error::None;
  EXPECT_FALSE(JsonText::ParseObject("[1]", {}, &error));
  EXPECT_EQ(error, JsonText::Error::NotObject);
  const auto doc = JsonText::ParseObject(R"({"k":"v"})", {}, &error);
  ASSERT_TRUE(doc);
  EXPECT_EQ(error, JsonText::Error::None);
  EXPECT_EQ((*doc)["k"], "v");
}

TEST(JsonText, ReasonsNameTheLimit) {
  EXPECT_EQ(JsonText::Describe(JsonText::Error::TooDeep), "nested deeper than 64");
  // The message quotes the limits passed in; without them it uses the defaults, such as 64 levels
  // above.
  EXPECT_EQ(JsonText::Describe(JsonText::Error::TooLarge, {100, 3}), "longer than 100 bytes");
  EXPECT_EQ(JsonText::Describe(JsonText::Error::NotObject), "not a JSON object");
}

}  // namespace
