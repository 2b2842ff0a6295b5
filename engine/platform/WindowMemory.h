#pragma once
// The game window's place between launches, and the keys the window takes for itself. The place
// (the window's rectangle while neither maximised nor full screen, and whether it was either) is kept
// in a small file of the data folder, not in the save: it belongs to this computer's screens, so a
// backup restored on another computer does not carry it along. A stored place is checked against
// this launch's displays before the window opens there.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Keys.h"
#include "engine/draw/WindowPlace.h"

// A display's usable area (without the desktop's panels), in desktop coordinates.
struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;
};

namespace WindowMemory {
inline constexpr const char* FILE_NAME = "window.json";

// The place a file holds; nothing when it is missing, unreadable, damaged or not such a file.
std::optional<WindowPlace> Read(const std::filesystem::path& file);
// Replaces the file whole (never left half written); false with the reason in `why`.
bool Write(const std::filesystem::path& file, const WindowPlace& place, std::string* why = nullptr);

// The file's text, and the place in such a text (nothing for anything else).
std::string Text(const WindowPlace& place);
std::optional<WindowPlace> Parse(std::string_view text);

// Where a remembered window opens on these displays: moved and, when larger, shrunk into the usable
// area of the display that shows most of it; maximised and full screen kept. Nothing (the window
// opens at its default place) when it is smaller than the window's minimum, when no display shows
// at least half its width and half its height, or when that display is smaller than the minimum.
std::optional<WindowPlace> Fit(const WindowPlace& stored, const std::vector<DisplayArea>& displays);
}  // namespace WindowMemory

// Follows an open window through its moves and resizes, keeping the rectangle it had the last time
// it was neither maximised nor full screen: the next launch opens at that rectangle, maximised or
// full screen again when it was.
class WindowPlaceTracker {
 public:
  explicit WindowPlaceTracker(const WindowPlace& opened) : m_place(opened) {}
  // The window's place as the window system reports it now.
  void Note(const WindowPlace& now);
  const WindowPlace& Place() const { return m_place; }

 private:
  WindowPlace m_place;
  std::optional<WindowPlace> m_before;  // the place before the last change of its rectangle
};

// What a key does to the window itself before the game sees it (the game never sees such a key).
enum class WindowKeyAction { None, ToggleFullScreen };
WindowKeyAction WindowKeyActionFor(Key key);
