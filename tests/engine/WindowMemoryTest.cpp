// The window's place between launches: where a remembered window opens on this launch's displays,
// the file that keeps it (damaged files change nothing), the rectangle kept through maximising and
// full screen, and F11 as the window's own key. Also where the packaged files are looked for, so
// an installed game finds its own beside its executable.
#include "engine/platform/WindowMemory.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "engine/base/Resources.h"

namespace {

namespace fs = std::filesystem;

// The values are x, y, width and height, so this area spans y from 27 to 1080 and ends at x 1920,
// exactly where RIGHT begins.
const DisplayArea LAPTOP{0, 27, 1920, 1053};    // a panel across the top
const DisplayArea RIGHT{1920, 0, 2560, 1440};  // a second display to the right
const DisplayArea SMALL{0, 0, 1280, 720};

// Turns a place into text that includes all six fields, so two places can be compared as strings
// and a failure prints them readably. An absent place gets words of its own and cannot equal a
// real one.
std::string Show(const std::optional<WindowPlace>& p) {
  if (!p) return "the default place";
  return std::to_string(p->width) + "x" + std::to_string(p->height) + " at " + std::to_string(p->x) + ", " +
         std::to_string(p->y) + (p->maximised ? " maximised" : "") + (p->fullScreen ? " full screen" : "");
}

TEST(WindowMemory, ARememberedPlaceOpensOnADisplayThatShowsItOrAtTheDefault) {
  struct Case {
    const char* what;
    WindowPlace stored;
    std::vector<DisplayArea> displays;
    std::optional<WindowPlace> opens;
  };
  // At least half of the width and of the height must be on a display, and the window is then
  // moved fully onto it. At x 1600 a width of 540 shows 320, so it is kept and moved to 1920 - 540
  // = 1380; at x 1700 it shows only 220, less than 270, and is dropped. At y 650 it shows 430 of
  // 960, less than 480. The straddling window has 220 on the first display and 500 on the second,
  // so it goes to x 1920.
  const std::vector<Case> cases = {
      {"wholly on the display", {300, 100, 540, 960}, {LAPTOP}, WindowPlace{300, 100, 540, 960}},
      {"on the second display", {2400, 100, 720, 1280}, {LAPTOP, RIGHT}, WindowPlace{2400, 100, 720, 1280}},
      {"maximised and full screen kept", {300, 100, 540, 960, true, true}, {LAPTOP},
       WindowPlace{300, 100, 540, 960, true, true}},
      {"partly over the right edge: moved in", {1600, 100, 540, 960}, {LAPTOP}, WindowPlace{1380, 100, 540, 960}},
      {"partly under the panel: moved down", {300, -200, 540, 960}, {LAPTOP}, WindowPlace{300, 27, 540, 960}},
      {"straddling two displays: onto the one with more of it", {1700, 100, 720, 1280}, {LAPTOP, RIGHT},
       WindowPlace{1920, 100, 720, 1280}},
      {"taller than the display now: shrunk onto it", {100, 0, 720, 1280}, {SMALL}, WindowPlace{100, 0, 720, 720}},
      {"its display is gone", {2400, 200, 720, 1280}, {LAPTOP}, std::nullopt},
      {"far off every display", {90000, -90000, 540, 960}, {LAPTOP, RIGHT}, std::nullopt},
      {"less than half its width on a display", {1700, 100, 540, 960}, {LAPTOP}, std::nullopt},
      {"less than half its height on a display", {300, 650, 540, 960}, {LAPTOP}, std::nullopt},
      {"narrower than the window's minimum", {300, 100, WINDOW_MIN_WIDTH - 1, 960}, {LAPTOP}, std::nullopt},
      {"lower than the window's minimum", {300, 100, 540, WINDOW_MIN_HEIGHT - 1}, {LAPTOP}, std::nullopt},
      {"no size at all", {300, 100, 0, 0}, {LAPTOP}, std::nullopt},
      {"no display known", {300, 100, 540, 960}, {}, std::nullopt},
      {"a display smaller than the window's minimum", {0, 0, 200, 330}, {{0, 0, 170, 300}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The displays are passed in as plain rectangles, so these cases need no real screen or
    // window.
    const std::optional<WindowPlace> opens = WindowMemory::Fit(c.stored, c.displays);
    EXPECT_EQ(Show(opens), Show(c.opens)) << c.what;
  }
}

TEST(WindowMemory, TheFileKeepsThePlaceAndADamagedOneHoldsNone) {
  TempFolder folder;
  const fs::path file = folder.Path() / WindowMemory::FILE_NAME;
  EXPECT_FALSE(WindowMemory::Read(file)) << "no file yet";
  // The negative x is a legitimate place, on a display left of the main one, and must survive the
  // round trip. Each pass writes over the previous place in the same file.
  for (const WindowPlace& place : {WindowPlace{-1500, 40, 540, 960}, WindowPlace{10, 20, 720, 1280, true, false},
                                   WindowPlace{2000, 0, 800, 600, false, true}}) {
    ASSERT_TRUE(WindowMemory::Write(file, place));
    EXPECT_EQ(Show(WindowMemory::Read(file)), Show(place));
  }

  // Past the first three, each text is a nearly valid place with one thing wrong: a field missing,
  // another format number or none, a string or fraction for a number, a negative size, a height
  // too large for 32 bits, a flag that is not a boolean, or text after the closing brace. One such
  // fault rejects the whole place, with no partial result.
  const char* const damaged[] = {
      "",
      "garbage",
      "[1, 2, 3]",
      R"({"format": 1, "x": 10, "y": 20, "width": 540})",
      R"({"format": 2, "x": 10, "y": 20, "width": 540, "height": 960})",
      R"({"x": 10, "y": 20, "width": 540, "height": 960})",
      R"({"format": 1, "x": "10", "y": 20, "width": 540, "height": 960})",
      R"({"format": 1, "x": 10, "y": 20, "width": 540.5, "height": 960})",
      R"({"format": 1, "x": 10, "y": 20, "width": -540, "height": 960})",
      R"({"format": 1, "x": 10, "y": 20, "width": 540, "height": 99999999999})",
      R"({"format": 1, "x": 10, "y": 20, "width": 540, "height": 960, "maximised": "yes"})",
      R"({"format": 1, "x": 10, "y": 20, "width": 540, "height": 960} trailing)",
  };
  for (const char* text : damaged) EXPECT_FALSE(WindowMemory::Parse(text)) << text;
  // Truncating replaces the valid place left by the loop above, and the temporary stream closes at
  // the end of the statement, so Read sees the finished file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "{\"format\": 1" << std::string(8000, ' ') << "}";
  EXPECT_FALSE(WindowMemory::Read(file)) << "a file far larger than any place";

  // Flags left out (an older file) are off.
  EXPECT_EQ(Show(WindowMemory::Parse(R"({"format": 1, "x": 10, "y": 20, "width": 540, "height": 960})")),
            Show(WindowPlace{10, 20, 540, 960}));
}

TEST(WindowMemory, TheTrackerKeepsTheWindowsOwnRectangleThroughMaximisingAndFullScreen) {
  // The tracker starts from a known place, which is what it falls back on until a usable report
  // arrives.
  WindowPlaceTracker tracker({300, 100, 540, 960});
  tracker.Note({320, 140, 540, 960});
  tracker.Note({320, 140, 600, 1000});
  EXPECT_EQ(Show(tracker.Place()), Show(WindowPlace{320, 140, 600, 1000})) << "moved, then resized";
  // A report with a flag set changes the flags only. Its rectangle is the display's, and storing
  // it would lose the size to return to.
  tracker.Note({0, 27, 1920, 1053, true, false});
  EXPECT_EQ(Show(tracker.Place()), Show(WindowPlace{320, 140, 600, 1000, true, false})) << "maximised";
  tracker.Note({0, 0, 1920, 1080, true, true});
  EXPECT_EQ(Show(tracker.Place()), Show(WindowPlace{320, 140, 600, 1000, true, true})) << "then full screen";
  // A report with no flags both clears them and supplies the window's rectangle again.
  tracker.Note({320, 140, 600, 1000});
  EXPECT_EQ(Show(tracker.Place()), Show(WindowPlace{320, 140, 600, 1000})) << "back to the window";
  // A report with no size is ignored as a whole: its position of 330, 150 is not taken either.
  tracker.Note({330, 150, 0, 0});
  EXPECT_EQ(Show(tracker.Place()), Show(WindowPlace{320, 140, 600, 1000})) << "a window system's empty report";

  // The display's size reported a moment before the window says it is maximised or full screen.
  for (const bool full : {false, true}) {
    WindowPlaceTracker early({300, 100, 540, 960});
    // Taken alone, this looks like an ordinary resize, since no flag is set yet.
    early.Note({0, 27, 1920, 1053});
    // The same rectangle now comes with a flag, which shows that the report before it was already
    // the maximised or full-screen size. The tracker therefore goes back to the rectangle held
    // before that, 300, 100, 540 x 960. The two passes cover one flag each.
    early.Note({0, 27, 1920, 1053, !full, full});
    EXPECT_EQ(Show(early.Place()), Show(WindowPlace{300, 100, 540, 960, !full, full})) << full;
  }
  // A window resized by hand to the display's size, and only later maximised, keeps that size.
  WindowPlaceTracker byHand({300, 100, 540, 960});
  byHand.Note({0, 27, 1920, 1053});
  // This report, 1000 high, comes between the display-sized one and the maximising. The last plain
  // rectangle then differs from the maximised one, so it counts as the user's own and is kept,
  // with no step back to the starting place.
  byHand.Note({0, 27, 1920, 1000});
  byHand.Note({0, 27, 1920, 1053, true, false});
  EXPECT_EQ(Show(byHand.Place()), Show(WindowPlace{0, 27, 1920, 1000, true, false}));
}

TEST(WindowMemory, F11TogglesFullScreenAndNoOtherKeyTouchesTheWindow) {
  // Walks the enum by number, so it relies on the keys lying between Unknown and F12; a key
  // numbered after F12 would not be visited.
  for (int k = static_cast<int>(Key::Unknown); k <= static_cast<int>(Key::F12); ++k) {
    const Key key = static_cast<Key>(k);
    EXPECT_EQ(WindowKeyActionFor(key), key == Key::F11 ? WindowKeyAction::ToggleFullScreen : WindowKeyAction::None)
        << KeyName(key);
  }
}

TEST(ResourcesRoot, AnInstalledGameReadsTheAssetsBesideItsExecutable) {
  TempFolder folder;
  // Paths compare by their parts, so "bin/../share" would not equal "share". Normalising folds it
  // by text alone, which works before the folders exist.
  const fs::path bin = folder.Path() / "bin", installed = (bin / Resources::InstalledFromExecutable()).lexically_normal();
  fs::create_directories(bin);
  // The source tree's assets, a path fixed when the test is built, are the fallback when nothing
  // else applies.
  const fs::path source = fs::path(CUPLORA_SOURCE_ASSETS);
  EXPECT_EQ(Resources::InstalledFromExecutable(), fs::path("../share/cuplora/assets"));

  // The first argument stands for the environment override, null when unset, and the second for
  // the executable's folder. Passing both in lets the test try each case without changing the
  // process's environment.
  EXPECT_EQ(Resources::ChooseRoot(nullptr, bin), source) << "a build tree's executable: nothing installed beside it";
  EXPECT_EQ(Resources::ChooseRoot(nullptr, {}), source) << "the executable's folder unknown";
  // Only the parent is created, which leaves the last name free for the plain file written next.
  fs::create_directories(installed.parent_path());
  std::ofstream(installed) << "a file, not a folder";
  EXPECT_EQ(Resources::ChooseRoot(nullptr, bin), source) << "share/cuplora/assets is not a folder";
  // The file has to go first, because a folder cannot be created under a name that a file holds.
  fs::remove(installed);
  fs::create_directories(installed);
  EXPECT_EQ(Resources::ChooseRoot(nullptr, bin), installed) << "installed";
  EXPECT_EQ(Resources::ChooseRoot("", bin), installed) << "CUPLORA_ASSETS set but empty";
  // The installed folder exists by now, so this result shows that the override takes precedence,
  // and that it comes back as given.
  EXPECT_EQ(Resources::ChooseRoot("/elsewhere/assets", bin), fs::path("/elsewhere/assets"))
      << "CUPLORA_ASSETS before everything";
}

}  // namespace
