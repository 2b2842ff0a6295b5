#pragma once
// Where a game window stands on the desktop, while it is neither maximised nor full screen: the
// top-left corner of its frame (where the window system puts a window opened at a position) and the
// size of its inside, in desktop coordinates of the window system's units; and whether it is
// maximised or full screen (the whole display, the desktop's resolution kept).

constexpr int WINDOW_MIN_WIDTH = 180;   // the smallest window the game lets itself be made
constexpr int WINDOW_MIN_HEIGHT = 320;

struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximised = false;
  bool fullScreen = false;
  bool operator==(const WindowPlace&) const = default;
};
