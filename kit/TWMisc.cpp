#include "kit/TWMisc.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <system_error>

#include <fmt/format.h>

#include "engine/base/Clock.h"

namespace {

constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of BASE64_ALPHABET: the result is the character's position there, so the two must agree.
// '=' and whitespace also give -1, so the caller has to deal with them first.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char32_t REPLACEMENT = 0xFFFD;

// Picks the shortest form by range, then puts six bits in each continuation byte. U+20AC takes the
// three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC. Surrogates and values above
// 0x10FFFF are not checked for, so callers must sort them out beforehand.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes UTF-8 into code points; each maximal malformed subpart becomes one U+FFFD, the way the
// common decoders do it, so a truncated or corrupted reply still reads as text.
std::u32string DecodeUtf8(std::span<const uint8_t> bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const uint8_t b0 = bytes[i];
    if (b0 < 0x80) {
      out += b0;
      ++i;
      continue;
    }
    int need = 0;
    char32_t cp = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // Starting at C2 shuts out C0 and C1, which could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      // After E0 a second byte below A0 would encode a value under 0x800, which has a shorter
      // form. The F0 limit below does the same for values under 0x10000, and the F4 limit stops at
      // U+10FFFF.
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out += REPLACEMENT;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      const uint8_t lower = k == 0 ? lo : uint8_t{0x80};
      const uint8_t upper = k == 0 ? hi : uint8_t{0xBF};
      if (j >= n || bytes[j] < lower || bytes[j] > upper) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (bytes[j] & 0x3F);
    }
    out += ok ? cp : REPLACEMENT;
    // On failure j is at the offending byte, which is not consumed and gets decoded afresh. E2 82
    // 41 thus yields one U+FFFD followed by 'A', not a swallowed letter.
    i = j;
  }
  return out;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A code's number is its position, with the empty string at 0 and "ad" at 1, so inserting or
// reordering entries changes the numbers of those after it. The declared size must match the
// entries: a shorter list would end in null pointers, which the string comparison in
// GetCountryCodeIndex cannot take.
constexpr std::array<const char*, 254> COUNTRY_CODES = {
    "", "ad", "ae", "af", "ag", "ai", "al", "am", "an", "ao", "aq", "ar", "as", "at", "au", "aw", "ax", "az",
    "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bl", "bm", "bn", "bo", "bq", "br", "bs", "bt",
    "bv", "bw", "by", "bz", "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr",
    "cs", "cu", "cv", "cw", "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "ee", "eg", "eh",
    "er", "es", "et", "fi", "fj", "fk", "fm", "fo", "fr", "ga", "gb", "gd", "ge", "gf", "gg", "gh", "gi",
    "gl", "gm", "gn", "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu",
    "id", "ie", "il", "im", "in", "io", "iq", "ir", "is", "it", "je", "jm", "jo", "jp", "ke", "kg", "kh",
    "ki", "km", "kn", "kp", "kr", "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu",
    "lv", "ly", "ma", "mc", "md", "me", "mf", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr",
    "ms", "mt", "mu", "mv", "mw", "mx", "my", "mz", "na", "nc", "ne", "nf", "ng", "ni", "nl", "no", "np",
    "nr", "nu", "nz", "om", "pa", "pe", "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt", "pw",
    "py", "qa", "re", "ro", "rs", "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk",
    "sl", "sm", "sn", "so", "sr", "ss", "st", "sv", "sx", "sy", "sz", "tc", "td", "tf", "tg", "th", "tj",
    "tk", "tl", "tm", "tn", "to", "tr", "tt", "tv", "tw", "tz", "ua", "ug", "uk", "um", "us", "uy", "uz",
    "va", "vc", "ve", "vg", "vi", "vn", "vu", "wf", "ws", "xk", "ye", "yt", "za", "zm", "zw",

};

}  // namespace

std::string TWMisc::EncodeBase64(std::string_view text) { return EncodeBase64Bytes(AsBytes(text)); }

std::string TWMisc::EncodeBase64Bytes(std::span<const uint8_t> bytes) {
  std::string out;
  // Every started group of three bytes becomes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += BASE64_ALPHABET[(v >> 18) & 63];
    out += BASE64_ALPHABET[(v >> 12) & 63];
    out += BASE64_ALPHABET[(v >> 6) & 63];
    out += BASE64_ALPHABET[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The one or two leftover bytes sit at the top of the 24 bits with zeros below, and '=' fills
    // the unused places: "M" becomes "TQ==", "Ma" becomes "TWE=".
    uint32_t v = bytes[i] << 16;
    if (rest == 2) v |= bytes[i + 1] << 8;
    out += BASE64_ALPHABET[(v >> 18) & 63];
    out += BASE64_ALPHABET[(v >> 12) & 63];
    out += rest == 2 ? BASE64_ALPHABET[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Collects six bits per character and emits a byte whenever eight are there. Whitespace is skipped
// anywhere, padding may be left out, and empty text gives an empty result.
std::optional<TWMisc::Bytes> TWMisc::DecodeBase64Bytes(std::string_view text) {
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  int quads = 0;    // characters of the current group of four
  int padding = 0;  // '=' seen; only more '=' and whitespace may follow
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '=') {
      ++padding;
      ++quads;
      continue;
    }
    const int v = Base64Value(c);
    if (v < 0 || padding > 0) return std::nullopt;
    // Old bits shift out of the unsigned accumulator harmlessly, since only the lowest `bits` ones
    // still count.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    ++quads;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // A lone character in the last group carries fewer than eight bits: not Base64.
  const int inLast = (quads - padding) % 4;
  // With padding present, the last group must be complete: "TWE=" passes with four characters,
  // "TWE==" has five and is refused.
  if (inLast == 1 || padding > 2) return std::nullopt;
  if (padding > 0 && quads % 4 != 0) return std::nullopt;
  return out;
}

// The bytes pass through ByteToString, so binary content would be altered; use DecodeBase64Bytes
// for that.
std::optional<std::string> TWMisc::DecodeBase64(std::string_view text) {
  auto bytes = DecodeBase64Bytes(text);
  if (!bytes) return std::nullopt;
  return ByteToString(*bytes);
}

TWMisc::Bytes TWMisc::StringToByte(std::string_view str) {
  const auto bytes = AsBytes(str);
  return Bytes(bytes.begin(), bytes.end());
}

// Decoding and encoding again leaves valid UTF-8 unchanged and replaces malformed parts, so the
// result may differ in length from the input.
std::string TWMisc::ByteToString(std::span<const uint8_t> strByte) {
  std::string out;
  out.reserve(strByte.size());
  for (char32_t cp : DecodeUtf8(strByte)) AppendUtf8(out, cp);
  return out;
}

// An odd length or any non-hex character rejects the whole input; either letter case is accepted.
std::optional<TWMisc::Bytes> TWMisc::hex2Byte(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]);
    const int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string TWMisc::byte2Hex(std::span<const uint8_t> bytes) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

std::string TWMisc::EncodeNonAsciiCharacters(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char32_t cp : DecodeUtf8(AsBytes(value))) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      out += fmt::format("\\u{:04x}", static_cast<uint32_t>(cp));
    } else {
      // Code points above 0xFFFF need a surrogate pair: U+1F600 leaves v = 0xF600, whose upper
      // bits give d83d and lower ten bits de00.
      const uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
      out += fmt::format("\\u{:04x}\\u{:04x}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
    }
  }
  return out;
}

std::optional<std::string> TWMisc::DecodePercent(std::string_view text, bool plusIsSpace) {
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // A '%' with fewer than two characters after it gets -1 here instead of a read past the end,
      // and so fails the decoding.
      const int hi = i + 1 < text.size() ? digit(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? digit(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      // Together with the loop's own step this passes the whole escape, so a '+' decoded from %2B
      // is not turned into a space.
      i += 2;
    } else {
      out += plusIsSpace && c == '+' ? ' ' : c;
    }
  }
  return out;
}

std::string TWMisc::DecodeEncodedNonAsciiCharacters(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  // The code unit of an escape at `pos`, or -1 when there is no hex escape there.
  auto escapeAt = [&](size_t pos) -> int {
    if (pos + 6 > value.size() || value[pos] != '\\' || value[pos + 1] != 'u') return -1;
    int unit = 0;
    for (size_t k = pos + 2; k < pos + 6; ++k) {
      const int h = HexValue(value[k]);
      if (h < 0) return -1;
      unit = unit * 16 + h;
    }
    return unit;
  };
  size_t i = 0;
  while (i < value.size()) {
    const int unit = escapeAt(i);
    // Incomplete or non-hex escapes are copied through character by character, starting with the
    // backslash.
    if (unit < 0) {
      out += value[i];
      ++i;
      continue;
    }
    i += 6;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The second escape is consumed only if it is a low surrogate. Otherwise the high one
      // becomes U+FFFD and the next turn handles what follows by itself.
      const int low = escapeAt(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 6;
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00));
      } else {
        AppendUtf8(out, REPLACEMENT);
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out, REPLACEMENT);
    } else {
      AppendUtf8(out, static_cast<char32_t>(unit));
    }
  }
  return out;
}

std::string TWMisc::GetOrdinalSuffix(int num) {
  if (num < 0) return "";
  // The teens come first, because 11 or 112 would otherwise get "st" or "nd" from the last digit;
  // 21 still gets "st".
  switch (num % 100) {
    case 11:
    case 12:
    case 13:
      return "th";
  }
  switch (num % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::string TWMisc::ToOrdinal(int num) { return std::to_string(num) + GetOrdinalSuffix(num); }

// Hours are not wrapped into days and may exceed two digits: 3661 gives "01:01:01", 360000 gives
// "100:00:00", -5 gives "-00:00:05".
std::string TWMisc::ToTimeString(int64_t ss) {
  const bool negative = ss < 0;
  // Work on the magnitude in unsigned form so that even INT64_MIN has one.
  const uint64_t total = negative ? uint64_t{0} - static_cast<uint64_t>(ss) : static_cast<uint64_t>(ss);
  return fmt::format("{}{:02}:{:02}:{:02}", negative ? "-" : "", total / 3600, total / 60 % 60, total % 60);
}

std::string TWMisc::ToNumberString(int64_t num) {
  const bool negative = num < 0;
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
  const std::string digits = std::to_string(magnitude);
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the number of digits left is a multiple of three: 1234567 gets one before
    // index 1 and index 4. The i > 0 test keeps 123 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Accepts ASCII only, so accented Latin letters fail; an empty string passes.
bool TWMisc::IsLatinString(std::string_view str) {
  return std::all_of(str.begin(), str.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int TWMisc::SafeRandom() {
  Random& random = Random::Current();
  const int a = random.Range(0, INT_MAX);
  const int b = random.Range(0, INT_MAX);
  const int c = random.Range(0, INT_MAX);
  // The first two draws are only compared. If they are equal, a fourth draw plus the clock's
  // milliseconds is used instead, added in 64 bits so the sum cannot overflow.
  if (a != b) return c % 1'000'000;
  const int d = random.Range(0, INT_MAX);
  return static_cast<int>((static_cast<int64_t>(d) + Clock::Current().Now().millisecond) % 1'000'000);
}

int TWMisc::RandomRange(int min, int max) { return Random::Current().Range(min, max); }

// Gives 0 for a missing path, a directory or an error, so the result alone does not tell these
// from an empty file.
int64_t TWMisc::GetFileSize(const std::filesystem::path& _path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(_path, ec)) return 0;
  const auto size = std::filesystem::file_size(_path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

void TWMisc::RemoveDirecotry(const std::filesystem::path& _path) {
  std::error_code ec;
  if (std::filesystem::is_directory(_path, ec)) std::filesystem::remove_all(_path, ec);
}

void TWMisc::RemoveFile(const std::filesystem::path& _path) {
  std::error_code ec;
  // Looks at a link itself, not its target, so a dangling link is still found and removed.
  // Directories are turned away because remove() would delete an empty one.
  const auto status = std::filesystem::symlink_status(_path, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return;
  std::filesystem::remove(_path, ec);
}

bool TWMisc::BetweenInt(int _target, int _min, int _max, bool _includeMin, bool _includeMax) {
  // Excluded bounds move inward by one, so 1 to 5 with both excluded tests 2 to 4. The 64-bit form
  // keeps INT_MAX + 1 and INT_MIN - 1 from overflowing.
  const int64_t lower = static_cast<int64_t>(_min) + (_includeMin ? 0 : 1);
  const int64_t upper = static_cast<int64_t>(_max) - (_includeMax ? 0 : 1);
  return lower <= _target && _target <= upper;
}

// Ignores letter case. An empty code matches entry 0, while an unknown one gives -1, which
// GetCountryCode turns into an empty string.
int TWMisc::GetCountryCodeIndex(std::string_view code) {
  std::string lower(code);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < COUNTRY_CODES.size(); ++i) {
    if (lower == COUNTRY_CODES[i]) return static_cast<int>(i);
  }
  return -1;
}

std::string TWMisc::GetCountryCode(int index) {
  if (index < 0 || index >= static_cast<int>(COUNTRY_CODES.size())) return "";
  return COUNTRY_CODES[static_cast<size_t>(index)];
}

int TWMisc::CountryCodeCount() { return static_cast<int>(COUNTRY_CODES.size()); }
