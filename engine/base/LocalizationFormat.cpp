/*
 * Expands a format text in one pass: FormatText copies literal text and splits each placeholder
 * into index, width and format, and FormatNumber turns numeric arguments into text by a standard
 * form or a custom pattern. Most number forms go through Digits, which keeps the sign apart from
 * the digit strings so that padding, grouping and trimming work on digits alone. The functions
 * depend on nothing but their arguments.
 */
#include "engine/base/LocalizationFormat.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

namespace {

// Digits of |value| rounded to `decimals`, half away from zero: the integer part and the fraction.
struct Digits {
  bool negative = false;
  std::string whole;     // no leading zeros ("0" for zero)
  std::string fraction;  // exactly `decimals` digits
};

Digits SplitReal(double value, int decimals) {
  Digits d;
  if (!std::isfinite(value)) {
    d.whole = std::isnan(value) ? "NaN" : "Infinity";
    d.negative = value < 0;
    return d;
  }
  const double scale = std::pow(10.0, decimals);
  // Rounding the magnitude first gives half away from zero; fmt alone would print 2.5 with no
  // decimals as "2". Here 2.5 becomes 3, and -2.5 becomes 3 with the sign put back later.
  const double rounded = std::round(std::abs(value) * scale) / scale;
  std::string text = fmt::format("{:.{}f}", rounded, decimals);
  const auto dot = text.find('.');
  // With zero decimals there is no dot, and substr up to npos takes the whole text.
  d.whole = text.substr(0, dot);
  d.fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  // For example, -0.004 at two decimals rounds to zero and reads "0.00", without a minus.
  d.negative = value < 0 && rounded != 0.0;  // no "-0"
  return d;
}

Digits SplitInteger(int64_t value) {
  Digits d;
  d.negative = value < 0;
  // Negating the lowest int64_t would overflow, so the subtraction is done unsigned, where it
  // wraps to the right magnitude, 9223372036854775808.
  const uint64_t magnitude = d.negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  d.whole = std::to_string(magnitude);
  return d;
}

std::string Group(const std::string& whole) {
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: "1234567" gets one with
    // six left and one with three left, giving "1,234,567". The i > 0 test keeps "123" from
    // starting with a comma.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

// Pads but never cuts: a longer text comes back unchanged.
std::string PadLeft(std::string s, size_t width, char fill) {
  if (s.size() < width) s.insert(0, width - s.size(), fill);
  return s;
}

Digits DigitsOf(const FormatArg& arg, int decimals) {
  return arg.GetKind() == FormatArg::Kind::Integer ? SplitReal(static_cast<double>(arg.Integer()), decimals)
                                                   : SplitReal(arg.Real(), decimals);
}

// Custom patterns: literal text around one run of 0 / # / , / . placeholders.
std::string FormatCustom(const FormatArg& arg, std::string_view pattern) {
  // Needs at least one 0 or # in the pattern, which FormatNumber checks before calling. In "Lv
  // 0.0%" the prefix is "Lv ", the body "0.0" and the suffix "%".
  const auto first = pattern.find_first_of("0#");
  const auto last = pattern.find_last_of("0#");
  const std::string_view prefix = pattern.substr(0, first);
  const std::string_view suffix = pattern.substr(last + 1);
  const std::string_view body = pattern.substr(first, last - first + 1);
  const auto dot = body.find('.');
  const std::string_view intPart = body.substr(0, dot);
  const std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
  const bool grouped = intPart.find(',') != std::string_view::npos;
  int minWhole = 0, minFrac = 0, maxFrac = 0;
  for (char c : intPart) minWhole += c == '0';
  for (char c : fracPart) {
    // A 0 demands a decimal and a # allows one, so "0.0#" gives minFrac 1 and maxFrac 2.
    if (c == '0') ++minFrac, ++maxFrac;
    if (c == '#') ++maxFrac;
  }
  // Integers use the exact digits; reals are rounded to the pattern's decimals.
  Digits d = arg.GetKind() == FormatArg::Kind::Integer && maxFrac == 0 ? SplitInteger(arg.Integer()) : DigitsOf(arg, maxFrac);
  // A zero whole part is emptied so that only 0 placeholders bring it back: 0.5 reads ".5" with
  // "#.0" but "0.5" with "0.0".
  std::string whole = d.whole == "0" ? "" : d.whole;
  whole = PadLeft(whole, static_cast<size_t>(minWhole), '0');
  // Grouping follows padding so that the added zeros are grouped too: 12 with "0,000" becomes
  // "0012", then "0,012".
  if (grouped) whole = Group(whole);
  // Zeros beyond the demanded decimals are trimmed from the end: with "0.0#", 1.5 gives "50" and
  // then "5", while 2 keeps one zero and reads "2.0".
  std::string fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0') fraction.pop_back();
  std::string out(prefix);
  if (d.negative) out += '-';  // never for a value that rounds to zero
  out += whole;
  if (!fraction.empty()) out += '.' + fraction;
  out += suffix;
  return out;
}

std::string FormatNumber(const FormatArg& arg, std::string_view formatString) {
  const bool integer = arg.GetKind() == FormatArg::Kind::Integer;
  if (formatString.empty()) return integer ? std::to_string(arg.Integer()) : fmt::format("{}", arg.Real());
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(formatString[0])));
  std::optional<int> precision;
  const std::string_view rest = formatString.substr(1);
  // A standard form is one letter, in either case, with at most two digits after it. Anything else
  // is tried as a custom pattern further down.
  const bool standard = rest.size() <= 2 && rest.find_first_not_of("0123456789") == std::string_view::npos &&
                        std::string_view("DFNX").find(kind) != std::string_view::npos;
  if (standard) {
    if (!rest.empty()) precision = std::atoi(std::string(rest).c_str());
    switch (kind) {
      case 'D': {
        Digits d = integer ? SplitInteger(arg.Integer()) : SplitReal(arg.Real(), 0);
        // The sign stays outside the padding, so -5 with "D3" reads "-005".
        return (d.negative ? "-" : "") + PadLeft(d.whole, static_cast<size_t>(precision.value_or(0)), '0');
      }
      case 'F':
      case 'N': {
        // Without a precision two decimals are used, so "N" and "N0" differ: 1234.5 reads
        // "1,234.50" with the first and "1,235" with the second.
        const Digits d = DigitsOf(arg, precision.value_or(2));
        std::string out = d.negative ? "-" : "";
        out += kind == 'N' ? Group(d.whole) : d.whole;
        if (!d.fraction.empty()) out += '.' + d.fraction;
        return out;
      }
      case 'X': {
        // Negative values show their 64-bit two's complement form, so -1 becomes sixteen F digits.
        // Reals are rounded to an integer first.
        const uint64_t bits = static_cast<uint64_t>(integer ? arg.Integer() : std::llround(arg.Real()));
        std::string hex = std::islower(static_cast<unsigned char>(formatString[0])) ? fmt::format("{:x}", bits) : fmt::format("{:X}", bits);
        return PadLeft(hex, static_cast<size_t>(precision.value_or(0)), '0');
      }
    }
  }
  if (formatString.find_first_of("0#") != std::string_view::npos) return FormatCustom(arg, formatString);
  return integer ? std::to_string(arg.Integer()) : fmt::format("{}", arg.Real());
}

}  // namespace

std::string FormatText(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and no argument
    // is used.
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    const auto close = format.find('}', i + 1);
    // An opening brace that is never closed keeps the rest of the text as written.
    if (close == std::string_view::npos) {
      out += format.substr(i);
      break;
    }
    const std::string_view item = format.substr(i + 1, close - i - 1);
    // The colon is split off before the comma, so the comma in "{0:#,##0}" belongs to the pattern
    // and is not read as a width. "{0,5:N0}" gives index 0, width 5 and format "N0".
    const auto colon = item.find(':');
    const std::string_view head = item.substr(0, colon);
    const std::string_view formatString = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    const auto comma = head.find(',');
    const std::string_view indexText = head.substr(0, comma);
    const std::string_view widthText = comma == std::string_view::npos ? std::string_view() : head.substr(comma + 1);

    const bool indexOk = !indexText.empty() && indexText.size() <= 3 &&
                         indexText.find_first_not_of("0123456789") == std::string_view::npos;
    const size_t index = indexOk ? static_cast<size_t>(std::atoi(std::string(indexText).c_str())) : 0;
    int width = 0;
    bool widthOk = true;
    if (comma != std::string_view::npos) {
      const std::string w(widthText);
      char* end = nullptr;
      const long v = std::strtol(w.c_str(), &end, 10);
      // The whole width text must be a number of at most 1000 either way, so "{0,}" and "{0,5x}"
      // are malformed.
      widthOk = !w.empty() && end && *end == '\0' && std::labs(v) <= 1000;
      width = static_cast<int>(v);
    }
    if (!indexOk || !widthOk || index >= args.size()) {
      out += format.substr(i, close - i + 1);  // kept as written
      i = close + 1;
      continue;
    }
    const FormatArg& arg = args[index];
    // Text arguments ignore the format part. The result goes straight to the output and is not
    // scanned again, so braces inside an argument stay literal.
    std::string text = arg.GetKind() == FormatArg::Kind::Text ? arg.Text() : FormatNumber(arg, formatString);
    const size_t pad = static_cast<size_t>(std::abs(width));
    // Width counts characters, not bytes: UTF-8 continuation bytes do not take a column.
    size_t columns = 0;
    for (unsigned char ch : text) columns += (ch & 0xC0) != 0x80;
    if (columns < pad) {
      // A positive width aligns right and a negative one left: 42 gets three spaces in front with
      // "{0,5}" and three behind with "{0,-5}".
      if (width > 0) text.insert(0, pad - columns, ' ');
      else text.append(pad - columns, ' ');
    }
    out += text;
    i = close + 1;
  }
  return out;
}
