#include "engine/base/LogText.h"

#include <cstdint>
#include <cstdio>

namespace LogText {
namespace {
// The length of the UTF-8 sequence at `text[i]` and its code point; 0 for a byte that starts none.
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t* codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t value = 0;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not UTF-8.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
  *codePoint = value;
  return length;
}

// Characters a terminal acts on or that turn the text around: C0 and C1 controls, DEL, the line and
// paragraph separators, and the bidirectional embeddings, overrides and isolates.
bool IsControl(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// `c` is a byte that starts no UTF-8 character, or a code point: "\x.." for a byte and for the C0
// controls and DEL, "\u...." for the code points written with more than one byte.
std::string Escape(uint32_t c, bool wide) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  char buffer[12];
  if (!wide)
    std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(c));
  else
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
  return buffer;
}
}  // namespace

std::string Address(std::string_view address) {
  const size_t end = address.find_first_of("?#");
  std::string_view shown = address.substr(0, end);
  const size_t scheme = shown.find("://");
  const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  const size_t at = shown.rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(shown);
  return std::string(shown.substr(0, start)) + std::string(shown.substr(at + 1));
}

std::string Excerpt(std::string_view text, size_t maxBytes) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t c = 0;
    size_t length = DecodeUtf8(text, i, &c);
    if (length == 0) {
      c = static_cast<unsigned char>(text[i]);
      length = 1;
    }
    if (i + length > maxBytes) break;
    if (c == '\\')
      out += "\\\\";
    else if (length == 1 && c >= 0x80)  // not UTF-8
      out += Escape(c, false);
    else if (IsControl(c))
      out += Escape(c, length > 1);
    else
      out.append(text.substr(i, length));
    i += length;
  }
  if (i < text.size()) out += "…";
  return out;
}

}  // namespace LogText
