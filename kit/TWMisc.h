#pragma once
// Small shared helpers of the screens and services: text encodings, number and time texts, random
// draws and shuffles, file helpers and the country code list. All static and stateless; random draws
// come from Random::Current(), so a seeded test replays them exactly.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Random.h"

class TWMisc {
 public:
  TWMisc() = delete;

  using Bytes = std::vector<uint8_t>;

  // Standard Base64 (with padding) of the UTF-8 bytes of `text`; every server request is sent so.
  static std::string EncodeBase64(std::string_view text);
  // The text of the decoded bytes (invalid UTF-8 becomes U+FFFD). Whitespace is skipped and missing
  // padding is accepted; any other character outside the alphabet gives nothing.
  static std::optional<std::string> DecodeBase64(std::string_view text);
  static std::string EncodeBase64Bytes(std::span<const uint8_t> bytes);
  static std::optional<Bytes> DecodeBase64Bytes(std::string_view text);

  static Bytes StringToByte(std::string_view str);
  // Always valid UTF-8: every malformed sequence of the input becomes U+FFFD.
  static std::string ByteToString(std::span<const uint8_t> strByte);

  // One byte per two hex digits (either case); nothing for an odd length or a non-hex digit.
  static std::optional<Bytes> hex2Byte(std::string_view hex);
  // Two upper-case hex digits per byte; "" for no bytes.
  static std::string byte2Hex(std::span<const uint8_t> bytes);

  // Every UTF-16 unit of 128 or more as "\u" and four lower-case hex digits (characters beyond the
  // basic plane become their two surrogate escapes); everything else kept.
  static std::string EncodeNonAsciiCharacters(std::string_view value);
  // Every "\u" followed by four letters or digits that form a hex code becomes that character; a pair
  // of surrogate escapes becomes one character, a lone surrogate U+FFFD. Sequences that are not hex
  // ("\uzzzz") stay as they are.
  static std::string DecodeEncodedNonAsciiCharacters(std::string_view value);
  // Percent-decoding: each "%" and two hex digits becomes that byte; with `plusIsSpace` (form and query
  // values) a '+' becomes a space. Nothing when an escape is broken or cut short.
  static std::optional<std::string> DecodePercent(std::string_view text, bool plusIsSpace);

  static std::string ToOrdinal(int num);         // 1st 2nd 3rd 4th … 11th 12th 13th … 21st; -5 → "-5"
  static std::string GetOrdinalSuffix(int num);  // "st" "nd" "rd" "th"; "" for a negative number
  // "HH:mm:ss" with hours not wrapped at 24 (90000 → "25:00:00"); a negative count gets a leading "-".
  static std::string ToTimeString(int64_t ss);
  static std::string ToNumberString(int64_t num);  // 1234567 → "1,234,567"
  static bool IsLatinString(std::string_view str);   // every character is ASCII

  // 0 … 999,999.
  static int SafeRandom();
  // Uniform in [min, max); min when the range is empty.
  static int RandomRange(int min, int max);

  // Fisher–Yates in place: each position from the last down to the second swaps with a uniformly
  // drawn position at or below it.
  template <typename T>
  static void Shuffle(std::span<T> list) {
    for (size_t i = list.size(); i > 1; --i) {
      const size_t j = static_cast<size_t>(RandomRange(0, static_cast<int>(i)));
      std::swap(list[i - 1], list[j]);
    }
  }
  template <typename T>
  static void Shuffle(std::vector<T>& list) { Shuffle(std::span<T>(list)); }

  // A new list with the input's items in random order, built by drawing random positions and taking
  // those not yet taken. Positions rather than values are tracked, so repeated items are kept (and the
  // draw always ends).
  template <typename T>
  static std::vector<T> ShuffleList(const std::vector<T>& inputList) {
    std::vector<T> result;
    result.reserve(inputList.size());
    std::vector<bool> taken(inputList.size(), false);
    const int count = static_cast<int>(inputList.size());
    while (static_cast<int>(result.size()) < count) {
      const int k = RandomRange(0, count);
      if (taken[k]) continue;
      taken[k] = true;
      result.push_back(inputList[k]);
    }
    return result;
  }

  // In place: count × 10 times, swap the first item with the item at SafeRandom() mod count.
  template <typename T>
  static void ShuffleListObject(std::vector<T>& list) {
    const size_t count = list.size();
    for (size_t n = 0; n < count * 10; ++n) {
      std::swap(list[0], list[static_cast<size_t>(SafeRandom()) % count]);
    }
  }

  static int64_t GetFileSize(const std::filesystem::path& _path);  // 0 when missing
  static void RemoveDirecotry(const std::filesystem::path& _path);  // the folder and all in it, if any
  static void RemoveFile(const std::filesystem::path& _path);       // if it exists (a file only)

  // lower ≤ target ≤ upper with lower = min (+1 when excluded), upper = max (−1 when excluded).
  static bool BetweenInt(int _target, int _min, int _max, bool _includeMin, bool _includeMax);

  // Position of a two-letter code in the country list (case-insensitive), −1 when absent. Index 0 is
  // the empty text.
  static int GetCountryCodeIndex(std::string_view code);
  // The list entry at `index`; "" outside the list.
  static std::string GetCountryCode(int index);
  static int CountryCodeCount();  // entries including the empty one at 0
};
