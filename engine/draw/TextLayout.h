#pragma once
// The one line breaker of the game's texts: where a text's lines break at a width, how wide each
// line is and how tall the block stands. Measuring (Text), drawing (Renderer) and editing
// (TextField) all lay a text out here, so a text is drawn in the very lines it was measured in.
//
// Lines break at a line break, after a space or a hyphen inside a word, at a soft hyphen (U+00AD,
// which translators put into long words: it shows as a hyphen only where the line breaks), and
// before or after a character of a script written without spaces (Chinese, Japanese) or a
// pictograph; a word wider than the whole width is cut before the character that does not fit
// (and says so). Loop thread
// only (it opens fonts).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TextLines {
  struct Line {
    size_t begin = 0, end = 0;  // bytes of the text, [begin, end), without the line break
    float width = 0.f;          // drawn width, spaces at the line's end left out
  };
  std::vector<Line> lines;
  float lineSkip = 0.f;    // from one line's top to the next one's
  float width = 0.f;       // the widest line
  float height = 0.f;      // lines × lineSkip (0 for an empty text)
  bool cutWord = false;    // a word wider than the width was cut inside
  int pixelSize = 0;       // the font's pixel size the text was measured at
};

namespace TextLayout {

// Code points: the one at text[i] and its length in bytes; length 0 for a byte that starts no
// well-formed sequence.
struct Decoded {
  char32_t cp = 0;
  size_t length = 0;
};
Decoded DecodeAt(std::string_view text, size_t i);
// A line may break before and after this code point (scripts without spaces, pictographs).
bool BreaksAnywhere(char32_t cp);

// The lines of `text` no wider than `maxWidth` (≤ 0: broken only at line breaks), measured by
// `widthOf(begin, end)` (the width of the bytes [begin, end) drawn on one line). Greedy: each line
// takes as much as fits. `widths` of the lines are filled in; lineSkip and height are not.
TextLines Break(std::string_view text, float maxWidth, const std::function<float(size_t, size_t)>& widthOf);

// What a line of `text` shows: its bytes without the spaces it ends in and without soft hyphens,
// but a hyphen where it ends at one.
std::string LineText(std::string_view text, size_t begin, size_t end);

// The pixel size a text of `size` canvas units is measured and broken at.
int MeasurePixels(float size);

// `text` in the font `font` (a name Fonts knows) at `size` canvas units, broken at `maxWidth`
// canvas units (≤ 0: only at line breaks). Measured at MeasurePixels(size), which at the canvas's
// own scale is the pixel size it is drawn at; all lengths in canvas units.
TextLines Lay(std::string_view font, float size, std::string_view text, float maxWidth);

}  // namespace TextLayout
