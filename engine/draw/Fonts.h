#pragma once
// Open TrueType fonts by name and pixel size, shared by the renderer and text measuring. Names are
// font files without extension ("DejaVuSans", "DejaVuSans-Bold", "NanumGothicBold"), found through
// Resources::FontPath, or the term tables' font names ("FontEN", "FontKR", "FontJP", with "-Bold").
// A font that cannot be found draws in DEFAULT_FONT. Loop thread only; fonts stay open until Shutdown().

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vector.h"

typedef struct _TTF_Font TTF_Font;

class Fonts {
 public:
  static constexpr const char* DEFAULT_FONT = "DejaVuSans";

  // The font to draw `text` with: `name` when it has every character of the text; else the first
  // fallback that has them all (NanumGothic, bold for a bold name; then VL Gothic for Japanese);
  // else `name`.
  static std::string ChooseFor(std::string_view name, std::string_view text);
  // The characters of `text` (code points, each once, in the order they first come; line breaks
  // and other control characters aside) that the font `name` itself has no glyph for, whatever a
  // fallback would draw. Every one of them when the font cannot be found or opened.
  static std::vector<char32_t> MissingGlyphs(std::string_view name, std::string_view text);
  // The open font, nullptr when it cannot be found or opened (logged once per name).
  static TTF_Font* Get(std::string_view name, int pixelSize);
  // The size of `text` drawn in one line (newlines start new lines), in pixels of that size.
  static Vector2 Measure(std::string_view name, int pixelSize, std::string_view text);
  static void Shutdown();
};
