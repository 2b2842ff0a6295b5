#pragma once
// Runs a GameLoop until it ends: in a window (real frame times; one frame per refresh of the display
// where presenting waits for it, else at most the loop's target rate and the display's refresh,
// sleeping out the rest of each frame; mouse as touch, keys, closing the window) or headless
// (fixed frames on the virtual clock, as fast as it can, drawn off screen every 30th frame and at
// the end). A window opens where it was left (RunOptions::windowFile) and F11 turns full screen on
// and off. The only place that reads a clock for the loop; the loop itself never does. While it
// runs, the current AudioEngine advances with every frame.

#include <string>

class GameLoop;

struct RunOptions {
  bool headless = false;       // also chosen when there is no display or no window can be opened
  double quitAfter = -1.0;     // seconds (game time headless, real time in a window); < 0 = never
  std::string screenshot;      // PNG of the last frame, written on exit; empty = none
  // Headless without quitAfter ends after this much game time, so a run without a display never hangs.
  double headlessDefaultSeconds = 3.0;
  std::string title = "Cuplora";
  // The window's icon, a picture under art/; empty: the window system's own.
  std::string iconArt;
  // A file that keeps the window's place between runs (WindowMemory): read when the window opens,
  // written when it closes. Empty: the window opens at its default place, and nothing is kept.
  // Never read or written headless.
  std::string windowFile;
  // At the end, print the frame count, the frame time (median, 99th percentile, worst), the busy
  // time per frame, the frames per second, the frames drawn and shown, and the CPU time of the run
  // with its share of one core (process CPU time over wall time).
  bool stats = false;
};

class Platform {
 public:
  // The window system for the life of a program: construct one in main before the first loop and
  // let it go after the last (it shuts every subsystem down). Tests need none.
  class Session {
   public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
  };

  // Gives the program's windows the class `appId`, its id on the desktop (the desktop entry's name
  // without ".desktop"), by which the desktop finds the entry and its icon; without it a window's
  // class is the executable's name. It changes the environment: call it first in main, before any
  // thread starts.
  static void NameWindows(const std::string& appId);
  // True when a window could be shown: a display is named and SDL's video driver is not a dummy.
  static bool HasDisplay();
  // Runs until the loop asks to quit, the window closes or quitAfter has passed. Returns the exit
  // status (0, or 1 when a requested screenshot could not be written).
  static int Run(GameLoop& loop, const RunOptions& options);
  // The statistics printed at the end count from the next frame on (a script's `mark`): one
  // phase of a run, without the boot before it.
  static void RestartStats();
};
