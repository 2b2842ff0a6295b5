/*
 * Keeps one process-wide cache of open fonts, filled on demand by Get, which the other lookups go
 * through. ChooseFor and MissingGlyphs ask the cached fonts which characters they cover, and
 * Measure adds up line sizes. The text engine starts with the first Get and stops in Shutdown,
 * which also closes the fonts, so pointers from Get must not be used after it.
 */
#include "engine/draw/Fonts.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include "engine/base/Resources.h"

namespace {
struct State {
  bool initialised = false;
  // Keyed by the name as asked for, so an alias and its file name open separate handles. A null
  // value records a failed open, and one handle may sit under several keys when the default stands
  // in.
  std::map<std::tuple<std::string, int>, TTF_Font*> open;
  std::set<std::string> reported;
};

State& S() {
  static State s;
  return s;
}

// A failed start leaves the flag false, so the next call tries again. An engine already started
// elsewhere is used without a second TTF_Init.
bool EnsureInit() {
  State& s = S();
  if (!s.initialised) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      spdlog::error("Fonts: TTF_Init failed: {}", TTF_GetError());
      return false;
    }
    s.initialised = true;
  }
  return true;
}

// Decodes UTF-8; malformed bytes come out as U+FFFD and never stop the walk.
template <class F>
void ForEachCodepoint(std::string_view text, F&& fn) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < text.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < text.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
      len = 4;
    }
    fn(cp);
    i += len;
  }
}

// Control characters and U+FFFD are skipped, since a line break or a malformed byte should not
// rule a font out. No font covers nothing, not even empty text.
bool HasAll(TTF_Font* font, std::string_view text) {
  if (!font) return false;
  bool all = true;
  ForEachCodepoint(text, [&](uint32_t cp) {
    if (cp < 0x20 || cp == 0xFFFD) return;
    if (!TTF_GlyphIsProvided32(font, cp)) all = false;
  });
  return all;
}

bool IsBoldName(std::string_view name) { return name.find("Bold") != std::string_view::npos || name.ends_with("B"); }

// The names the term tables give as a language's font ("FONT"), and the files they stand for.
struct Alias {
  std::string_view name;
  std::string_view file;
};
constexpr Alias ALIASES[] = {
    {"FontEN", "DejaVuSans"},   {"FontEN-Bold", "DejaVuSans-Bold"}, {"FontKR", "NanumGothic"},
    {"FontKR-Bold", "NanumGothicBold"}, {"FontJP", "VL-Gothic-Regular"}, {"FontJP-Bold", "VL-Gothic-Regular"},
};

std::string_view FileOf(std::string_view name) {
  for (const auto& a : ALIASES)
    if (a.name == name) return a.file;
  return name;
}
}  // namespace

TTF_Font* Fonts::Get(std::string_view name, int pixelSize) {
  if (!EnsureInit() || pixelSize <= 0) return nullptr;
  State& s = S();
  const auto key = std::make_tuple(std::string(name), pixelSize);
  // A remembered null is returned too, so a font that failed is not looked for on disk at each
  // draw.
  if (auto it = s.open.find(key); it != s.open.end()) return it->second;
  TTF_Font* font = nullptr;
  if (auto path = Resources::FontPath(FileOf(name))) {
    font = TTF_OpenFont(path->string().c_str(), pixelSize);
  }
  if (!font) {
    // The set holds names without sizes, so a missing font is logged once however many sizes are
    // asked for.
    if (s.reported.insert(std::string(name)).second)
      spdlog::error("Fonts: font '{}' cannot be opened; drawing with {}", name, DEFAULT_FONT);
    // A missing font still shows the text, in the default one.
    if (name != DEFAULT_FONT) font = Get(DEFAULT_FONT, pixelSize);
  }
  s.open.emplace(key, font);
  return font;
}

std::string Fonts::ChooseFor(std::string_view name, std::string_view text) {
  constexpr int PROBE_SIZE = 16;  // coverage does not depend on size
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  // Pure ASCII text keeps the name without opening any font.
  if (ascii || HasAll(Get(name, PROBE_SIZE), text)) return std::string(name);
  const char* const fallbacks[] = {IsBoldName(name) ? "NanumGothicBold" : "NanumGothic", "NanumGothic",
                                   "VL-Gothic-Regular", "DroidSansFallbackFull"};
  // A fallback that cannot be opened is tested through the default font Get returns for it, which
  // is also what drawing by that name would use.
  for (const char* f : fallbacks)
    if (HasAll(Get(f, PROBE_SIZE), text)) return f;
  return std::string(name);
}

std::vector<char32_t> Fonts::MissingGlyphs(std::string_view name, std::string_view text) {
  constexpr int PROBE_SIZE = 16;
  // Get falls back to the default font for one it cannot open; this asks about `name` itself.
  TTF_Font* font = Get(name, PROBE_SIZE);
  // Getting the default's handle under another name means the open failed. Aliases of the default
  // file are exempt, because for them the default is the font asked about.
  if (FileOf(name) != DEFAULT_FONT && font == Get(DEFAULT_FONT, PROBE_SIZE)) font = nullptr;
  std::vector<char32_t> missing;
  std::set<uint32_t> seen;
  ForEachCodepoint(text, [&](uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || !seen.insert(cp).second) return;
    if (!font || !TTF_GlyphIsProvided32(font, cp)) missing.push_back(static_cast<char32_t>(cp));
  });
  return missing;
}

Vector2 Fonts::Measure(std::string_view name, int pixelSize, std::string_view text) {
  TTF_Font* font = Get(name, pixelSize);
  if (!font) return {};
  int widest = 0, lines = 0;
  size_t start = 0;
  // The <= lets an empty last line count: "ab\n" measures as two lines, and an empty text as one
  // line of zero width.
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const std::string line(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
    widest = std::max(widest, w);
    ++lines;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return {static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(font))};
}

void Fonts::Shutdown() {
  State& s = S();
  // A font that could not be opened stands in as the default one: close each open font once.
  std::set<TTF_Font*> fonts;
  // Fonts are closed while the text engine still runs, and the map is cleared so that no closed
  // handle can be found again.
  for (auto& [key, font] : s.open)
    if (font) fonts.insert(font);
  for (TTF_Font* font : fonts) TTF_CloseFont(font);
  s.open.clear();
  // The text engine goes too (every opener of it is balanced here); the next text starts it again.
  while (TTF_WasInit() > 0) TTF_Quit();
  s.initialised = false;
}
