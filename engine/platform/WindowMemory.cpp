/*
 * Turns the window's place into a small JSON text and back, fits a remembered place onto the
 * displays present now, and follows the open window so that there is a place to remember. Reading
 * is strict: one bad value refuses the whole text, so a half-valid place never comes out. Parsing
 * bounds the numbers only loosely; whether the rectangle is usable is decided in Fit, which
 * therefore has to run before a window opens there.
 */
#include "engine/platform/WindowMemory.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/JsonText.h"
#include "engine/base/SafeFile.h"

namespace {
constexpr int FORMAT = 1;
// Far beyond any desktop; a number past it is not a place a window system gave.
constexpr int FARTHEST = 1 << 20;
constexpr size_t MAX_FILE_BYTES = 4096;

// A missing key, a value outside low to FARTHEST and a non-integer all give nothing; 800.0 counts
// as a float and is refused too.
std::optional<int> Coordinate(const nlohmann::json& doc, const char* key, int low) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t v = it->get<int64_t>();
  if (v < low || v > FARTHEST) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<bool> Flag(const nlohmann::json& doc, const char* key) {
  const auto it = doc.find(key);
  if (it == doc.end()) return false;  // written by an older game, or left out: not set
  if (!it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// The length two spans share, 0 when they are apart. Ends are added in 64 bits so a far coordinate
// cannot overflow: a window at 1800, 800 wide, on a display from 0 to 1920 shares 1920 - 1800 =
// 120.
int64_t Overlap(int a0, int aLength, int b0, int bLength) {
  const int64_t low = std::max<int64_t>(a0, b0);
  const int64_t high = std::min<int64_t>(int64_t{a0} + aLength, int64_t{b0} + bLength);
  return std::max<int64_t>(0, high - low);
}
}  // namespace

std::string WindowMemory::Text(const WindowPlace& place) {
  const nlohmann::json doc = {{"format", FORMAT},          {"x", place.x},
                              {"y", place.y},              {"width", place.width},
                              {"height", place.height},    {"maximised", place.maximised},
                              {"fullScreen", place.fullScreen}};
  return doc.dump(1) + "\n";
}

std::optional<WindowPlace> WindowMemory::Parse(std::string_view text) {
  const auto doc = JsonText::ParseObject(text, JsonText::Limits{MAX_FILE_BYTES, 2});
  if (!doc) return std::nullopt;
  const auto format = doc->find("format");
  if (format == doc->end() || !format->is_number_integer() || format->get<int64_t>() != FORMAT) return std::nullopt;
  // Negative positions are valid: a display left of or above the main one has them.
  const auto x = Coordinate(*doc, "x", -FARTHEST), y = Coordinate(*doc, "y", -FARTHEST);
  const auto width = Coordinate(*doc, "width", 0), height = Coordinate(*doc, "height", 0);
  const auto maximised = Flag(*doc, "maximised"), fullScreen = Flag(*doc, "fullScreen");
  if (!x || !y || !width || !height || !maximised || !fullScreen) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height, *maximised, *fullScreen};
}

std::optional<WindowPlace> WindowMemory::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte over the limit, so an oversized file shows as too long instead of being cut to a
  // prefix that might parse.
  std::string text(MAX_FILE_BYTES + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return Parse(text);
}

bool WindowMemory::Write(const std::filesystem::path& file, const WindowPlace& place, std::string* why) {
  return SafeFile::WriteReplacing(file, Text(place), 0644, why);
}

std::optional<WindowPlace> WindowMemory::Fit(const WindowPlace& stored, const std::vector<DisplayArea>& displays) {
  if (stored.width < WINDOW_MIN_WIDTH || stored.height < WINDOW_MIN_HEIGHT) return std::nullopt;
  const DisplayArea* best = nullptr;
  int64_t bestWidth = 0, bestHeight = 0;
  for (const DisplayArea& d : displays) {
    const int64_t w = Overlap(stored.x, stored.width, d.x, d.width), h = Overlap(stored.y, stored.height, d.y, d.height);
    // The first display is taken even with no overlap, which the half test below then refuses; on
    // equal areas the earlier display stays.
    if (!best || w * h > bestWidth * bestHeight) {
      best = &d;
      bestWidth = w;
      bestHeight = h;
    }
  }
  // Half its width and half its height on one display: enough of it, and of its title bar, to be
  // the window the player left there.
  if (!best || 2 * bestWidth < stored.width || 2 * bestHeight < stored.height) return std::nullopt;
  if (best->width < WINDOW_MIN_WIDTH || best->height < WINDOW_MIN_HEIGHT) return std::nullopt;
  WindowPlace place = stored;
  place.width = std::min(place.width, best->width);
  place.height = std::min(place.height, best->height);
  // The size was shrunk first, so the upper bound is never below the lower, as std::clamp
  // requires. With a display from 1920, 1920 wide, a window 800 wide at 1800 moves to 1920, the
  // range being 1920 to 3040.
  place.x = std::clamp(place.x, best->x, best->x + best->width - place.width);
  place.y = std::clamp(place.y, best->y, best->y + best->height - place.height);
  return place;
}

void WindowPlaceTracker::Note(const WindowPlace& now) {
  const bool whole = now.maximised || now.fullScreen;
  // An empty size leaves the rectangle alone, though the flags below are still taken over.
  if (!whole && now.width > 0 && now.height > 0) {
    if (now.x != m_place.x || now.y != m_place.y || now.width != m_place.width || now.height != m_place.height) {
      m_before = m_place;
      m_place.x = now.x;
      m_place.y = now.y;
      m_place.width = now.width;
      m_place.height = now.height;
    }
  } else if (whole && !m_place.maximised && !m_place.fullScreen && now.width == m_place.width &&
             now.height == m_place.height && m_before) {
    // A window manager may report the new size before the window's new state: that size was the
    // display's, and the window's own is the one before it.
    m_place.x = m_before->x;
    m_place.y = m_before->y;
    m_place.width = m_before->width;
    m_place.height = m_before->height;
  }
  // Set last, because the test above needs the old flags to recognise the moment the window
  // becomes whole. Example: 800 × 600, then 1920 × 1080 unflagged, then 1920 × 1080 maximised
  // brings back 800 × 600.
  m_place.maximised = now.maximised;
  m_place.fullScreen = now.fullScreen;
}

WindowKeyAction WindowKeyActionFor(Key key) {
  return key == Key::F11 ? WindowKeyAction::ToggleFullScreen : WindowKeyAction::None;
}
