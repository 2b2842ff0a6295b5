/*
 * Exercises a set of stateless text, encoding, range, random, shuffle and file helpers, mostly
 * through tables of inputs with their expected results. Decoders that can fail return an empty
 * optional, while the ones that repair text put a replacement mark where bytes make no sense. The
 * random and shuffle tests first install a seeded generator as the current one, so their draws
 * repeat from run to run. The file test works in a temporary folder of its own.
 */
#include "kit/TWMisc.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

namespace {

// Installs a seeded generator for one test, also when an assertion ends the test early.
struct SeededRandom {
  // The current generator is a pointer to this object's own member, so the object must stay in
  // place while installed; copying or moving it would not move the registration.
  explicit SeededRandom(uint64_t seed) : random(seed) { Random::SetCurrent(&random); }
  // Runs before the member is destroyed, so the current generator never points at a dead object.
  ~SeededRandom() { Random::SetCurrent(nullptr); }
  Random random;
};

TEST(TWMisc, OrdinalsFollowTheEnglishRule) {
  struct Case {
    int num;
    const char* ordinal;
    const char* suffix;
  };
  // The last two digits decide before the last one does: 111 ends in 11 and takes "th", while 101
  // ends in 01 and takes "st". Zero takes "th"; negative numbers get no suffix at all.
  const Case cases[] = {
      {1, "1st", "st"},    {2, "2nd", "nd"},     {3, "3rd", "rd"},     {4, "4th", "th"},   {11, "11th", "th"},
      {12, "12th", "th"},  {13, "13th", "th"},   {21, "21st", "st"},   {22, "22nd", "nd"}, {23, "23rd", "rd"},
      {111, "111th", "th"}, {112, "112th", "th"}, {101, "101st", "st"}, {0, "0th", "th"},   {-5, "-5", ""},
      {-1, "-1", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TWMisc::ToOrdinal(c.num), c.ordinal) << c.num;
    EXPECT_EQ(TWMisc::GetOrdinalSuffix(c.num), c.suffix) << c.num;
  }
}

TEST(TWMisc, TimeAndNumberTexts) {
  struct TimeCase {
    int64_t seconds;
    const char* text;
  };
  // 3725 s is 1 x 3600 + 2 x 60 + 5. Hours do not wrap into days, so 90000 s reads 25:00:00, and
  // they may grow to three digits. The sign stands in front of the whole text.
  for (const auto& c : {TimeCase{3725, "01:02:05"}, TimeCase{90000, "25:00:00"}, TimeCase{0, "00:00:00"},
                        TimeCase{59, "00:00:59"}, TimeCase{360000, "100:00:00"}, TimeCase{-65, "-00:01:05"}}) {
    EXPECT_EQ(TWMisc::ToTimeString(c.seconds), c.text) << c.seconds;
  }
  struct NumberCase {
    int64_t num;
    const char* text;
  };
  // Commas go in groups of three from the right, and no comma may follow the sign, as -1,500
  // shows. INT64_MIN is here because its positive counterpart does not fit in int64_t, so simply
  // negating the number would overflow.
  for (const auto& c : {NumberCase{0, "0"}, NumberCase{999, "999"}, NumberCase{1000, "1,000"},
                        NumberCase{1234567, "1,234,567"}, NumberCase{-1500, "-1,500"}, NumberCase{100000, "100,000"},
                        NumberCase{INT64_MIN, "-9,223,372,036,854,775,808"}}) {
    EXPECT_EQ(TWMisc::ToNumberString(c.num), c.text) << c.num;
  }
}

TEST(TWMisc, Base64MatchesTheStandardAndRoundTripsAnyText) {
  struct Case {
    const char* text;
    const char* base64;
  };
  // The first rows cover each remainder of the length by three: one byte gives two digits and
  // "==", two bytes give three and "=", three give four. The other texts are encoded as their
  // UTF-8 bytes: the two Korean syllables are 6 bytes, hence 8 digits without padding.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {"{\"game\":\"Cuplora\"}", "eyJnYW1lIjoiQ3VwbG9yYSJ9"},
      {"한글", "7ZWc6riA"},
      {"日本語 ✓ 😀", "5pel5pys6KqeIOKckyDwn5iA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TWMisc::EncodeBase64(c.text), c.base64) << c.text;
    EXPECT_EQ(TWMisc::DecodeBase64(c.base64), std::optional<std::string>(c.text)) << c.base64;
  }
  // Line breaks and missing padding are tolerated; stray characters and a dangling character are not.
  EXPECT_EQ(TWMisc::DecodeBase64("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));
  // Two digits carry 12 bits, enough for one byte, so the padding can be left out.
  EXPECT_EQ(TWMisc::DecodeBase64("Zg"), std::optional<std::string>("f"));
  // "Z" alone carries 6 bits, less than a byte, and "Zm9vY" ends in such a lone digit. Padding may
  // be absent but not partial, as in "Zg=", nor followed by more digits, as in "Zg=a".
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zg=", "Zg=a", "Z===", "===="})
    EXPECT_FALSE(TWMisc::DecodeBase64(bad)) << bad;
}

TEST(TWMisc, ByteToStringNeverYieldsInvalidText) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  };
  // The bytes EF BF BD are U+FFFD, the replacement mark. A sequence that starts well and is cut
  // off becomes one mark, so ED 95 gives one. Where the second byte can never follow the first,
  // every byte gets its own: C0 80 gives two and ED A0 80 gives three. The 'x' that breaks off the
  // last sequence is kept.
  const Case cases[] = {
      {{'a', 'b'}, "ab"},
      {{0xED, 0x95, 0x9C}, "한"},
      {{0xFF}, "\xEF\xBF\xBD"},                                // never valid
      {{'a', 0xED, 0x95}, "a\xEF\xBF\xBD"},                     // cut off
      {{0xC0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD"},               // overlong
      {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
      {{0xF4, 0x90, 0x80, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
      {{0xE2, 0x82, 'x'}, "\xEF\xBF\xBDx"},
  };
  for (const auto& c : cases) EXPECT_EQ(TWMisc::ByteToString(c.bytes), c.text);
  const std::string korean = "가나다";
  EXPECT_EQ(TWMisc::ByteToString(TWMisc::StringToByte(korean)), korean);
  // Base64 of damaged bytes still decodes to text rather than failing.
  EXPECT_EQ(TWMisc::DecodeBase64(TWMisc::EncodeBase64Bytes(std::vector<uint8_t>{0x41, 0xFF})),
            std::optional<std::string>("A\xEF\xBF\xBD"));
}

TEST(TWMisc, HexTexts) {
  EXPECT_EQ(TWMisc::byte2Hex(std::vector<uint8_t>{0x0A, 0xFF}), "0AFF");
  EXPECT_EQ(TWMisc::byte2Hex(std::vector<uint8_t>{}), "");
  // Encoding writes upper-case digits, but decoding takes either case.
  EXPECT_EQ(TWMisc::hex2Byte("0AFF"), (std::optional<TWMisc::Bytes>{{0x0A, 0xFF}}));
  EXPECT_EQ(TWMisc::hex2Byte("0aff10"), (std::optional<TWMisc::Bytes>{{0x0A, 0xFF, 0x10}}));
  // Empty text is a valid encoding of no bytes, so the result holds an empty list and is not an
  // empty optional.
  EXPECT_EQ(TWMisc::hex2Byte(""), (std::optional<TWMisc::Bytes>{TWMisc::Bytes{}}));
  // "ABC" has an odd number of digits, and the others hold characters that are not hex. The
  // leading space in " 1" matters because number parsers such as strtol would skip it.
  for (const char* bad : {"ABC", "0G", "zz", " 1"}) EXPECT_FALSE(TWMisc::hex2Byte(bad)) << bad;
  const TWMisc::Bytes all = [] {
    TWMisc::Bytes b;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
    return b;
  }();
  EXPECT_EQ(TWMisc::hex2Byte(TWMisc::byte2Hex(all)), all);
}

TEST(TWMisc, NonAsciiEscapesRoundTrip) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // Escapes are UTF-16 units, so a character beyond U+FFFF needs two. For U+1F600, subtracting
  // 0x10000 leaves 0xF600; its upper ten bits, 0x3D, give d83d and its lower ten, 0x200, give
  // de00.
  const Case cases[] = {
      {"plain ascii", "plain ascii"},
      {"café", "caf\\u00e9"},
      {"스테이지 5", "\\uc2a4\\ud14c\\uc774\\uc9c0 5"},
      {"😀!", "\\ud83d\\ude00!"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TWMisc::EncodeNonAsciiCharacters(c.text), c.escaped) << c.text;
    EXPECT_EQ(TWMisc::DecodeEncodedNonAsciiCharacters(c.escaped), c.text) << c.escaped;
  }
  // Upper-case digits decode too; escapes that are not hex and a lone surrogate do not break the text.
  EXPECT_EQ(TWMisc::DecodeEncodedNonAsciiCharacters("\\u00C9t\\u00e9"), "Été");
  // Something that only looks like an escape stays in the text unchanged, as does one that ends
  // too early.
  EXPECT_EQ(TWMisc::DecodeEncodedNonAsciiCharacters("a\\uzzzzb"), "a\\uzzzzb");
  EXPECT_EQ(TWMisc::DecodeEncodedNonAsciiCharacters("\\u12"), "\\u12");
  // Half of a surrogate pair has no UTF-8 form, so it becomes the replacement mark and the text
  // after it is kept.
  EXPECT_EQ(TWMisc::DecodeEncodedNonAsciiCharacters("\\ud83dx"), "\xEF\xBF\xBDx");
  EXPECT_EQ(TWMisc::DecodeEncodedNonAsciiCharacters("\\ude00"), "\xEF\xBF\xBD");
  EXPECT_TRUE(TWMisc::IsLatinString("Stage 12: Clear!"));
  EXPECT_TRUE(TWMisc::IsLatinString(""));
  EXPECT_FALSE(TWMisc::IsLatinString("Stage 12 ✓"));
  // The check accepts ASCII only: é is refused although it is a Latin letter.
  EXPECT_FALSE(TWMisc::IsLatinString("é"));
}

TEST(TWMisc, PercentDecodingTakesEveryEscapeAndRefusesABrokenOne) {
  struct Case {
    const char* text;
    bool plusIsSpace;
    std::optional<std::string> decoded;
  };
  // In "a+b%2B" the literal plus becomes a space but the escaped one stays a plus, so plus signs
  // must not be replaced after the escapes are decoded. The "%00" row gives its length explicitly,
  // because building the string from a plain literal would stop at the zero byte.
  const Case cases[] = {
      {"a%20b%2Fc", false, "a b/c"},
      {"%e3%82%ab%E3%83%83", false, "\xe3\x82\xab\xe3\x83\x83"},  // either case of hex digit
      {"a+b", false, "a+b"},                                        // a path keeps its plus signs
      {"a+b%2B", true, "a b+"},                                     // a form value's plus is a space
      {"%00", false, std::string("\0", 1)},
      {"", true, ""},
      {"100%", false, std::nullopt},                                // cut short
      {"%4", true, std::nullopt},
      {"%zz", false, std::nullopt},                                 // not hex
  };
  for (const Case& c : cases) EXPECT_EQ(TWMisc::DecodePercent(c.text, c.plusIsSpace), c.decoded) << c.text;
}

TEST(TWMisc, BetweenIntBounds) {
  struct Case {
    int target, min, max;
    bool includeMin, includeMax, expected;
  };
  // Each flag decides whether its own bound belongs to the range: 5 in 1..5 depends on includeMax
  // alone. The INT32 limits catch a version that would add or subtract 1 to shift a bound, which
  // would overflow.
  const Case cases[] = {
      {5, 1, 5, true, false, false}, {5, 1, 5, true, true, true},   {1, 1, 5, false, true, false},
      {1, 1, 5, true, true, true},   {3, 1, 5, false, false, true}, {0, 1, 5, true, true, false},
      {2, 1, 2, false, false, false}, {INT32_MAX, 0, INT32_MAX, true, true, true},
      {INT32_MIN, INT32_MIN, 0, false, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TWMisc::BetweenInt(c.target, c.min, c.max, c.includeMin, c.includeMax), c.expected)
        << c.target << " in " << c.min << ".." << c.max << " " << c.includeMin << c.includeMax;
}

TEST(TWMisc, CountryCodeList) {
  // The count includes the blank entry at index 0, so real codes run from 1 to 253. Indexes
  // outside the list give the same empty text as entry 0.
  EXPECT_EQ(TWMisc::CountryCodeCount(), 254);
  EXPECT_EQ(TWMisc::GetCountryCode(0), "");
  EXPECT_EQ(TWMisc::GetCountryCode(1), "ad");
  EXPECT_EQ(TWMisc::GetCountryCode(253), "zw");
  EXPECT_EQ(TWMisc::GetCountryCode(254), "");
  EXPECT_EQ(TWMisc::GetCountryCode(-1), "");
  // Lookup ignores case, while the list itself holds lower-case codes.
  EXPECT_EQ(TWMisc::GetCountryCodeIndex("kr"), TWMisc::GetCountryCodeIndex("KR"));
  EXPECT_EQ(TWMisc::GetCountryCode(TWMisc::GetCountryCodeIndex("kr")), "kr");
  EXPECT_EQ(TWMisc::GetCountryCodeIndex("zz"), -1);
  EXPECT_EQ(TWMisc::GetCountryCodeIndex("ad"), 1);
  // Every entry finds itself: no code is listed twice.
  for (int i = 1; i < TWMisc::CountryCodeCount(); ++i)
    EXPECT_EQ(TWMisc::GetCountryCodeIndex(TWMisc::GetCountryCode(i)), i) << i;
}

TEST(TWMisc, RandomDrawsStayInRangeAndReplayWithTheSeed) {
  SeededRandom seeded(42);
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) {
    const int v = TWMisc::SafeRandom();
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 1'000'000);
    first.push_back(v);
    // The upper bound is exclusive, so the draw gives -3 to 3.
    const int r = TWMisc::RandomRange(-3, 4);
    ASSERT_GE(r, -3);
    ASSERT_LT(r, 4);
  }
  // An empty range returns its lower bound.
  EXPECT_EQ(TWMisc::RandomRange(7, 7), 7);
  seeded.random.Seed(42);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(TWMisc::SafeRandom(), first[i]);
    // The result is not needed, but the draw is: both loops must use the generator in the same
    // order, or the later SafeRandom values would no longer line up with the first run.
    TWMisc::RandomRange(-3, 4);
  }
}

TEST(TWMisc, ShufflesKeepEveryItemAndReachEveryOrder) {
  SeededRandom seeded(7);
  const std::vector<int> items{1, 2, 3};
  // One tally per shuffle: 0 for Shuffle in place, 1 for ShuffleList, which returns a new list,
  // and 2 for ShuffleListObject.
  std::map<std::vector<int>, int> seen[3];
  for (int n = 0; n < 3000; ++n) {
    std::vector<int> a = items;
    TWMisc::Shuffle(a);
    ++seen[0][a];
    ++seen[1][TWMisc::ShuffleList(items)];
    std::vector<int> c = items;
    TWMisc::ShuffleListObject(c);
    ++seen[2][c];
  }
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(seen[k].size(), 6u) << "shuffle " << k << " misses an order";
    for (const auto& [order, count] : seen[k]) {
      EXPECT_EQ(std::multiset<int>(order.begin(), order.end()), std::multiset<int>(items.begin(), items.end()));
      // The spread around 500 is about 20 (the root of 3000 x 1/6 x 5/6), so 350 leaves ample room
      // for chance.
      EXPECT_GT(count, 350) << "shuffle " << k << " is biased";  // 500 expected for each of 6 orders
    }
  }
  // Arrays shuffle through a span; repeated items and empty lists are fine.
  int array[4] = {4, 4, 5, 6};
  TWMisc::Shuffle(std::span<int>(array));
  EXPECT_EQ(std::multiset<int>(std::begin(array), std::end(array)), (std::multiset<int>{4, 4, 5, 6}));
  const auto repeated = TWMisc::ShuffleList(std::vector<int>{9, 9, 9});
  EXPECT_EQ(repeated, (std::vector<int>{9, 9, 9}));
  std::vector<int> empty;
  // An empty list is worth a case because size() - 1 wraps to a huge unsigned value there.
  TWMisc::Shuffle(empty);
  TWMisc::ShuffleListObject(empty);
  EXPECT_TRUE(TWMisc::ShuffleList(empty).empty());
}

TEST(TWMisc, FileHelpers) {
  // The process id keeps test runs that happen at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("cuplora-twmisc-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "videos" / "inner");
  { std::ofstream(dir / "videos" / "a.mp4", std::ios::binary) << std::string(1234, 'x'); }
  { std::ofstream(dir / "videos" / "inner" / "b.mp4", std::ios::binary) << "b"; }
  { std::ofstream(dir / "keep.txt") << "keep"; }

  // The streams above were temporaries, closed at the end of their statements, so the sizes on
  // disk are final.
  EXPECT_EQ(TWMisc::GetFileSize(dir / "videos" / "a.mp4"), 1234);
  EXPECT_EQ(TWMisc::GetFileSize(dir / "missing.mp4"), 0);
  // A missing file and a folder both report 0, so 0 does not prove that an empty file exists.
  EXPECT_EQ(TWMisc::GetFileSize(dir / "videos"), 0);

  TWMisc::RemoveFile(dir / "videos");  // a folder is not a file
  EXPECT_TRUE(std::filesystem::exists(dir / "videos" / "a.mp4"));
  TWMisc::RemoveFile(dir / "videos" / "a.mp4");
  EXPECT_FALSE(std::filesystem::exists(dir / "videos" / "a.mp4"));
  TWMisc::RemoveFile(dir / "videos" / "a.mp4");  // already gone: nothing happens

  TWMisc::RemoveDirecotry(dir / "keep.txt");  // a file is not a folder
  EXPECT_TRUE(std::filesystem::exists(dir / "keep.txt"));
  // The folder still holds inner/b.mp4, so removal has to be recursive.
  TWMisc::RemoveDirecotry(dir / "videos");
  EXPECT_FALSE(std::filesystem::exists(dir / "videos"));
  // A second removal finds nothing, and the file next to the folder must survive it.
  TWMisc::RemoveDirecotry(dir / "videos");
  EXPECT_TRUE(std::filesystem::exists(dir / "keep.txt"));
  std::filesystem::remove_all(dir);
}

}  // namespace
