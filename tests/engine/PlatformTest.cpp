// Running a loop headless: it ends on time, and with stats asked for it reports the frames it
// stepped and their times.
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "data/DataFixture.h"
#include "engine/draw/Image.h"
#include "engine/scene/GameLoop.h"

namespace {

TEST(Platform, HeadlessStatsCountTheFramesSteppedAndTheirTimes) {
  struct Case {
    double seconds;
    bool stats;
    // Seconds times 60: 0.5 s gives 30 frames and 2.0 s gives 120.
    int frames;  // at the loop's fixed 60 frames per second
  };
  // The last case repeats the first without stats, so the report is shown to depend on the option
  // while the frame count does not.
  for (const Case& c : {Case{0.5, true, 30}, Case{2.0, true, 120}, Case{0.5, false, 30}}) {
    // A fresh loop per case, since FrameCount is compared with this run's frames alone.
    GameLoop loop;
    Node* n = loop.SceneRoot().CreateChild("Panel");
    n->SetStretch();
    n->AddComponent<Image>(Color::FromBytes(40, 60, 90));
    RunOptions options;
    options.headless = true;
    options.quitAfter = c.seconds;
    options.stats = c.stats;
    testing::internal::CaptureStdout();
    const int status = Platform::Run(loop, options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(loop.FrameCount(), c.frames);
    if (!c.stats) {
      EXPECT_EQ(out.find("frames in"), std::string::npos) << "reported without being asked: " << out;
      continue;
    }
    // The matches point into `out`, which must stay alive and unchanged while they are read.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m,
                                  std::regex(R"((\d+) frames in [0-9.]+ s \([0-9.]+ per second\); frame time median )"
                                             R"(([0-9.]+) ms, 99th percentile ([0-9.]+) ms, worst ([0-9.]+) ms;.*)"
                                             R"(CPU [0-9.]+ s \([0-9.]+% of one core\))")))
        << out;
    EXPECT_EQ(std::stoi(m[1]), c.frames) << out;
    const double median = std::stod(m[2]), p99 = std::stod(m[3]), worst = std::stod(m[4]);
    // Real times vary between machines, so only their order is checked: median, then 99th
    // percentile, then worst.
    EXPECT_LE(median, p99) << out;
    EXPECT_LE(p99, worst) << out;
  }
}

// The window's place belongs to windows: a headless run (a test, a script in CI) leaves the file that
// keeps it as it found it, there or not.
TEST(Platform, AHeadlessRunNeitherReadsNorWritesTheWindowsPlace) {
  TempFolder folder;
  const std::filesystem::path kept = folder.Path() / "kept.json", absent = folder.Path() / "absent.json";
  const std::string text = "{\"format\": 1, \"x\": 5, \"y\": 6, \"width\": 400, \"height\": 700}";
  std::ofstream(kept) << text;
  for (const std::filesystem::path& file : {kept, absent}) {
    GameLoop loop;
    RunOptions options;
    options.headless = true;
    options.quitAfter = 0.2;
    options.windowFile = file.string();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Platform::Run(loop, options), 0);
    testing::internal::GetCapturedStdout();
  }
  std::ifstream in(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  EXPECT_FALSE(std::filesystem::exists(absent));
}

}  // namespace
