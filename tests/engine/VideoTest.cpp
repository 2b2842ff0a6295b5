/*
 * Encodes a small clip in which the colour of each frame identifies it, then checks the probe,
 * decoder, player and renderer against it. The fixture writes the clip to a folder of its own
 * before each test and deletes the folder afterwards. The playback tests move the loop's clock by
 * hand and compare the frame number and pixels with the colour that frame was given. The refusal
 * tests feed in text, missing files and limits set just too low, and expect a plain failure.
 */
#include "engine/draw/VideoPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PngPixels.h"
#include "engine/draw/Renderer.h"
#include "engine/draw/Video.h"
#include "engine/scene/GameLoop.h"

namespace fs = std::filesystem;

namespace {

constexpr int FPS = 10;
// 20 frames at 10 a second make a clip of 2.0 seconds, the length that the probe, looping and
// end-of-clip checks count on.
constexpr int FRAMES = 20;
constexpr int W = 64, H = 48;

// Frame i is one flat colour of its own, so a decoded picture tells which frame it is.
Rgba8 FrameColour(int i) {
  // The channels stay inside a byte up to frame 19, which has red 229 and green 49. Neighbouring
  // frames differ by 11 + 9 + 160 = 180 in total, and frames two apart by 22 + 18 = 40, so both
  // distances exceed the tolerances used below.
  return {static_cast<uint8_t>(20 + 11 * i), static_cast<uint8_t>(220 - 9 * i), static_cast<uint8_t>(i % 2 ? 200 : 40),
          255};
}

// The tolerance bounds the sum of the three channel differences, not each one, and alpha is
// ignored. It leaves room for small colour shifts from encoding and decoding.
bool Near(Rgba8 c, Rgba8 want, int tolerance = 24) {
  return std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < tolerance;
}

Rgba8 Unpack(uint32_t v) {
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    m_dir = fs::path(::testing::TempDir()) / ("cuplora-video-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    m_file = m_dir / "clip.mp4";
    std::string why;
    // A fatal failure here makes gtest skip the test body, so no test runs on a clip that was not
    // written.
    ASSERT_TRUE(WriteMp4(m_file, W, H, FPS, FRAMES,
                         [](int i, uint32_t* pixels) {
                           const Rgba8 c = FrameColour(i);
                           // Alpha goes in the top byte, then red, green and blue, the order
                           // Unpack reads. Frame 1 is 31, 211, 200 and packs to 0xff1fd3c8.
                           const uint32_t v = 0xff000000u | (c.r << 16) | (c.g << 8) | c.b;
                           std::fill(pixels, pixels + W * H, v);
                         },
                         &why))
        << why;
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path Write(const std::string& name, const std::string& content) {
    const fs::path p = m_dir / name;
    // The temporary stream closes at the end of the statement, so the content is on file before
    // the path is handed out.
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

  fs::path m_dir, m_file;
};

TEST_F(VideoTest, AWrittenClipProbesWithItsSizeRateAndLength) {
  const std::optional<VideoInfo> info = ProbeVideoFile(m_file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, W);
  EXPECT_EQ(info->height, H);
  EXPECT_NEAR(info->frameRate, FPS, 0.01);
  EXPECT_NEAR(info->seconds, 2.0, 0.15);
}

// Frame N shows from N / fps to (N + 1) / fps on the loop's clock, and a looping video starts again.
TEST_F(VideoTest, FrameNShowsAtItsTimeOnTheVirtualClock) {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Video");
  node->SetStretch();
  auto* player = node->AddComponent<VideoPlayer>();
  player->SetUrl(m_file);
  ASSERT_TRUE(player->Play());
  EXPECT_EQ(player->FrameIndex(), 0);
  EXPECT_TRUE(Near(Unpack(player->FramePixels()[0]), FrameColour(0)));

  struct Case {
    double at;  // seconds since Play
    int frame;
  };
  // The times fall in the middle of a frame, away from rounding at its edges: 0.35 s is 3.5
  // frames, so frame 3 shows. 2.25 s is 0.25 s into the second round, so frame 2 shows.
  const Case cases[] = {{0.05, 0}, {0.15, 1}, {0.35, 3}, {1.05, 10}, {1.95, 19}, {2.05, 0}, {2.25, 2}};
  double now = 0.0;
  for (const Case& c : cases) {
    // Advance takes a step, not a time of day, so the cases must stay in ascending order.
    loop.Advance(c.at - now);
    now = c.at;
    ASSERT_TRUE(player->IsPlaying()) << c.at;
    EXPECT_EQ(player->FrameIndex(), c.frame) << "at " << c.at << " s";
    EXPECT_TRUE(Near(Unpack(player->FramePixels()[W * H / 2]), FrameColour(c.frame))) << "at " << c.at << " s";
  }
}

TEST_F(VideoTest, WithoutLoopingTheLastFrameStaysAndPlayingEnds) {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Video");
  auto* player = node->AddComponent<VideoPlayer>();
  player->m_isLooping = false;
  player->SetUrl(m_file);
  ASSERT_TRUE(player->Play());
  // A looping clip would show frame 10 after 3 seconds, so frame 19 proves that it stopped at the
  // end.
  loop.Advance(3.0);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->FrameIndex(), FRAMES - 1);
}

// The drawn frame is the decoded one: the renderer uploads a new picture when the frame changes.
TEST_F(VideoTest, TheRendererDrawsTheFrameOnShow) {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Video");
  node->SetStretch();
  auto* player = node->AddComponent<VideoPlayer>();
  player->SetUrl(m_file);
  ASSERT_TRUE(player->Play());
  auto renderer = Renderer::CreateOffscreen(180, 320);
  ASSERT_TRUE(renderer);
  const std::string path = (m_dir / "frame.png").string();
  // The first value is a step: the second pass draws at 0.55 s, which is frame 5, with the same
  // renderer.
  for (const auto& [advance, frame] : {std::pair{0.05, 0}, std::pair{0.5, 5}}) {
    loop.Advance(advance);
    renderer->Draw(loop);
    ASSERT_TRUE(renderer->SavePng(path));
    PngPixels picture(path);
    ASSERT_TRUE(picture.Loaded());
    const Rgba8 middle = picture.At(picture.Width() / 2.f, picture.Height() / 2.f);
    EXPECT_TRUE(Near(middle, FrameColour(frame), 30)) << "frame " << frame;
  }
}

// Only a real mp4 with one video stream inside the limits opens; nothing else is read.
TEST_F(VideoTest, FilesThatAreNotABoundedMp4AreRefused) {
  const fs::path html = Write("page.mp4", "<!doctype html><html><body>not a video</body></html>");
  const fs::path playlist = Write("list.mp4", "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\nhttp://127.0.0.1:9/x.ts\n");
  // The list names the fixture's own clip, so following the reference would find a video that
  // opens.
  const fs::path concat = Write("concat.mp4", "ffconcat version 1.0\nfile '" + m_file.string() + "'\n");
  const fs::path empty = Write("empty.mp4", "");
  struct Case {
    const char* name;
    fs::path file;
    VideoLimits limits;
  };
  // Each limit row lowers a single limit below what the clip needs and leaves the others at their
  // defaults.
  const Case cases[] = {
      {"an HTML page", html, {}},
      {"a playlist", playlist, {}},
      {"a concat list naming a real clip", concat, {}},
      {"an empty file", empty, {}},
      {"a missing file", m_dir / "missing.mp4", {}},
      {"a folder", m_dir, {}},
      {"a clip over the byte cap", m_file, VideoLimits{.maxBytes = 100}},
      {"a clip wider than allowed", m_file, VideoLimits{.maxWidth = W - 2}},
      {"a clip taller than allowed", m_file, VideoLimits{.maxHeight = H - 2}},
      {"a clip longer than allowed", m_file, VideoLimits{.maxSeconds = 1.0}},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ProbeVideoFile(c.file, c.limits, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_FALSE(VideoDecoder::Open(c.file, c.limits)) << c.name;
  }
  // The same clip passes with the default limits, so the refusals above come from the lowered
  // limits and not from the clip.
  EXPECT_TRUE(ProbeVideoFile(m_file));
}

TEST_F(VideoTest, APlayerOfARefusedFileDrawsNothingAndDoesNotPlay) {
  GameLoop loop;
  auto* player = loop.SceneRoot().CreateChild("Video")->AddComponent<VideoPlayer>();
  player->SetUrl(Write("page.mp4", "<html></html>"));
  EXPECT_FALSE(player->Play());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(player->FramePixels().empty());
}

}  // namespace
