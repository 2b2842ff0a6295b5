/*
 * Splits UTF-8 text into lines that fit a width and turns a line's byte range into the string it
 * shows. Lay fetches the font and hands Break a measuring function; Break walks the code points,
 * asks for the width of the line so far and records byte ranges. The measuring function runs each
 * range through LineText, so a hyphen that appears only at a break is already counted in the
 * width. The ranges index into the text passed in and mean nothing without it.
 */
#include "engine/draw/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL_ttf.h>

#include "engine/draw/Fonts.h"

namespace TextLayout {

// The caller keeps i below text.size(). The bytes C2 AD, for example, give 0xC2 & 0x1F = 2, then
// (2 << 6) | 0x2D = 0xAD.
Decoded DecodeAt(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return {c, 1};
  size_t length = 0;
  char32_t cp = 0, least = 0;
  if ((c & 0xE0) == 0xC0) {
    length = 2, cp = c & 0x1F, least = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3, cp = c & 0x0F, least = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4, cp = c & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (i + length > text.size()) return {};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms fall below `least`: C0 AF would decode to 0x2F, which fits in one byte.
  // Surrogates and values past the last code point are refused too.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, length};
}

bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) ||   // CJK radicals, kana, ideographs
         (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||   // full-width forms
         (cp >= 0x1F000 && cp <= 0x1FAFF) ||  // pictographs
         (cp >= 0x20000 && cp <= 0x3FFFF);    // more ideographs
}

namespace {
constexpr char32_t SOFT_HYPHEN = 0xAD;
constexpr std::string_view SOFT_HYPHEN_UTF8 = "\xC2\xAD";

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// The end of [begin, end) without the spaces it ends in.
size_t Trimmed(std::string_view text, size_t begin, size_t end) {
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return end;
}
}  // namespace

TextLines Break(std::string_view text, float maxWidth, const std::function<float(size_t, size_t)>& widthOf) {
  TextLines out;
  const auto push = [&](size_t begin, size_t end) {
    const size_t shown = Trimmed(text, begin, end);
    const float w = shown > begin ? widthOf(begin, shown) : 0.f;
    out.lines.push_back({begin, end, w});
    out.width = std::max(out.width, w);
  };
  size_t start = 0;
  while (true) {
    const size_t stop = std::min(text.find('\n', start), text.size());
    size_t lineBegin = start, lastBreak = std::string_view::npos, i = start;
    char32_t previous = 0;
    while (maxWidth > 0.f && i < stop) {
      const Decoded d = DecodeAt(text, i);
      // A malformed byte has length 0; stepping over it as one byte keeps the scan moving.
      const size_t next = i + std::max<size_t>(1, d.length);
      if (BreaksAnywhere(d.cp) && i > lineBegin) lastBreak = i;
      // A space at the end of a line hangs past it; only what shows has to fit.
      if (!IsSpace(d.cp) && i > lineBegin && widthOf(lineBegin, next) > maxWidth) {
        // Both kinds of cut lie past lineBegin, so a cut line keeps at least one character and the
        // loop advances. With room for three equally wide characters, "ab cd" overflows at the c
        // and is cut at 3: the line is [0, 3), measured as "ab".
        const bool atBreak = lastBreak != std::string_view::npos && lastBreak > lineBegin;
        const size_t cut = atBreak ? lastBreak : i;
        if (!atBreak) out.cutWord = true;
        push(lineBegin, cut);
        lineBegin = cut;
        lastBreak = std::string_view::npos;
        previous = 0;
        i = cut;
        continue;
      }
      // After a space, after a hyphen inside a word ("Login-|Belohnung"), around ideographs.
      if (IsSpace(d.cp) || BreaksAnywhere(d.cp) || d.cp == SOFT_HYPHEN ||
          (d.cp == '-' && previous != 0 && !IsSpace(previous)))
        lastBreak = next;
      previous = d.cp;
      i = next;
    }
    push(lineBegin, stop);
    // A text that ends in a line break gets one more, empty line: "a\n" gives [0, 1) and [2, 2).
    if (stop >= text.size()) break;
    start = stop + 1;
  }
  return out;
}

std::string LineText(std::string_view text, size_t begin, size_t end) {
  std::string_view line = text.substr(begin, Trimmed(text, begin, end) - begin);
  // Tested after trimming, so a soft hyphen followed by spaces still shows.
  const bool hyphen = line.size() >= SOFT_HYPHEN_UTF8.size() && line.substr(line.size() - SOFT_HYPHEN_UTF8.size()) == SOFT_HYPHEN_UTF8;
  std::string out;
  out.reserve(line.size() + 1);
  for (size_t at = 0;;) {
    const size_t soft = line.find(SOFT_HYPHEN_UTF8, at);
    out.append(line.substr(at, soft == std::string_view::npos ? std::string_view::npos : soft - at));
    if (soft == std::string_view::npos) break;
    at = soft + SOFT_HYPHEN_UTF8.size();
  }
  if (hyphen) out += '-';
  return out;
}

// Rounds to the nearest pixel: 17.5 gives 18, while 0.3 would give 0 and is raised to 1.
int MeasurePixels(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

TextLines Lay(std::string_view font, float size, std::string_view text, float maxWidth) {
  // Break would return one empty line for an empty text; returning none keeps the height at 0.
  if (text.empty() || size <= 0.f) return {};
  const int pixels = MeasurePixels(size);
  TTF_Font* f = Fonts::Get(font, pixels);
  if (!f) return {};
  std::string piece;
  const auto widthOf = [&](size_t begin, size_t end) {
    piece = LineText(text, begin, end);
    int w = 0, h = 0;
    if (!piece.empty()) TTF_SizeUTF8(f, piece.c_str(), &w, &h);
    return static_cast<float>(w);
  };
  TextLines out = Break(text, maxWidth, widthOf);
  out.pixelSize = pixels;
  out.lineSkip = static_cast<float>(TTF_FontLineSkip(f));
  out.height = static_cast<float>(out.lines.size()) * out.lineSkip;
  return out;
}

}  // namespace TextLayout
