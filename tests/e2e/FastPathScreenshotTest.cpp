// The off-screen target's fast path draws the same pictures as the plain path. The game is played
// to the moments a player sees most (a fresh board, a pour in mid-tilt, a sealed cup, the clear
// screen, the house advert) with a fast renderer drawing every frame on the way, so that its caches
// fill, settle and are reused as in a running game; then the same frame is drawn by that renderer
// and by a fresh plain one, and the two are compared pixel by pixel. The running renderer draws
// only what changed; a second one beside it draws every frame whole, and after every frame on the
// way the two pictures are the same, byte for byte. Set CUPLORA_SHOT_DIR to keep the pictures and a map of
// where fast and plain differ.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/ClearPopup.h"
#include "data/GameData.h"
#include "e2e/GameFixture.h"
#include "engine/draw/PixelImage.h"
#include "engine/draw/Renderer.h"
#include "kit/HouseAdView.h"
#include "meta/ShopPopup.h"
#include "meta/StagePopup.h"

namespace {

// How far two frames may differ: rounding of blends and the pixel rule of triangle edges, not a
// picture that is missing, moved or tinted.
constexpr int CHANNEL_TOLERANCE = 6;        // per colour channel, 0 … 255
constexpr double MAX_DIFFERING = 0.0015;    // share of pixels beyond CHANNEL_TOLERANCE
constexpr double MAX_MEAN_DIFFERENCE = 0.25;  // mean over all pixels and channels

// The last drawn frame of `renderer`, read back from the PNG it saves.
void Capture(Renderer& renderer, const std::string& path, std::optional<PixelImage>& frame) {
  ASSERT_TRUE(renderer.SavePng(path));
  frame = PixelImage::ReadPng(path);
  ASSERT_TRUE(frame.has_value());
}

struct Difference {
  int differing = 0;  // pixels with a channel beyond the tolerance
  int worst = 0;      // largest channel difference
  double mean = 0.0;  // mean channel difference
  int total = 0;
};

Difference Compare(const PixelImage& a, const PixelImage& b, PixelImage* map) {
  Difference d;
  const int w = a.Width(), h = a.Height();
  d.total = w * h;
  double sum = 0.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = a.Argb(x, y), q = b.Argb(x, y);
      int largest = 0;
      for (int shift : {0, 8, 16}) {
        const int delta = std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff));
        largest = std::max(largest, delta);
        sum += delta;
      }
      d.worst = std::max(d.worst, largest);
      if (largest > CHANNEL_TOLERANCE) ++d.differing;
      if (map) {
        // Grey where they agree, red where they differ beyond the tolerance, yellow within it.
        const uint32_t grey = ((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) / 12;
        uint32_t v = 0xff000000u | grey << 16 | grey << 8 | grey;
        if (largest > CHANNEL_TOLERANCE) v = 0xffff2020u;
        else if (largest > 0) v = 0xffc0c000u;
        map->SetArgb(x, y, v);
      }
    }
  d.mean = sum / (3.0 * d.total);
  return d;
}

class FastPathScreenshotTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    m_fast = Renderer::CreateOffscreen();
    ASSERT_NE(m_fast, nullptr);
    ASSERT_TRUE(m_fast->FastPath()) << "the off-screen target draws through the fast path unless told not to";
    ASSERT_TRUE(m_fast->PartialRedraw()) << "the fast path draws only what changed unless told not to";
    m_whole = Renderer::CreateOffscreen();
    ASSERT_NE(m_whole, nullptr);
    m_whole->SetPartialRedraw(false);
    // Every frame of the game is drawn, as a window would draw it, before the frame is stepped.
    m_listener = Loop().AddFrameListener([this](const FrameTime&) {
      m_fast->Render(Loop());
      m_whole->Render(Loop());
      if (!m_fast->SamePixels(*m_whole)) ++m_unequalFrames;
    });
  }
  void TearDown() override {
    Loop().RemoveFrameListener(m_listener);
    m_fast.reset();
    m_whole.reset();
    GameFixture::TearDown();
  }

  // The current frame drawn by the running fast renderer and by a fresh plain one, compared.
  void ExpectSameAsPlain(const std::string& name) {
    const char* keep = std::getenv("CUPLORA_SHOT_DIR");
    const std::filesystem::path folder =
        keep && *keep ? std::filesystem::path(keep) : std::filesystem::path(::testing::TempDir());
    // Kept under their own names; else this process's own files (other runs share the folder).
    const std::string suffix = keep && *keep ? "" : "-" + std::to_string(::getpid());
    const std::string fastPath = (folder / (name + "_fast" + suffix + ".png")).string();
    const std::string plainPath = (folder / (name + "_plain" + suffix + ".png")).string();
    auto plain = Renderer::CreateOffscreen();
    ASSERT_NE(plain, nullptr);
    plain->SetFastPath(false);
    m_fast->Render(Loop());
    m_whole->Render(Loop());
    plain->Render(Loop());
    std::optional<PixelImage> fast, whole, slow;
    const std::string wholePath = (folder / (name + "_whole" + suffix + ".png")).string();
    Capture(*m_fast, fastPath, fast);
    Capture(*m_whole, wholePath, whole);
    Capture(*plain, plainPath, slow);
    // What was drawn in part is what the whole frame draws, to the byte.
    int unequal = 0;
    std::optional<PixelImage> unequalMap;
    if (keep && *keep) unequalMap.emplace(fast->Width(), fast->Height());
    for (int y = 0; y < fast->Height(); ++y)
      for (int x = 0; x < fast->Width(); ++x) {
        const bool differs = fast->Argb(x, y) != whole->Argb(x, y);
        unequal += differs;
        if (unequalMap) unequalMap->SetArgb(x, y, differs ? 0xffff2020u : (fast->Argb(x, y) >> 2 & 0x3f3f3fu) | 0xff000000u);
      }
    if (unequalMap) unequalMap->WritePng((folder / (name + "_partial_difference.png")).string());
    EXPECT_EQ(unequal, 0) << name << ": pixels that differ from the frame drawn whole";
    // And so was every frame on the way: a pixel left wrong for a while and put right later (when
    // something else passes over it) is a fault too.
    EXPECT_EQ(m_unequalFrames, 0) << name << ": frames on the way that differed from the frame drawn whole";
    EXPECT_GT(m_fast->Frames().partial, 0) << name << ": frames on the way were drawn in part";
    if (!(keep && *keep)) std::filesystem::remove(wholePath);
    ASSERT_EQ(fast->Width(), slow->Width());
    ASSERT_EQ(fast->Height(), slow->Height());
    std::optional<PixelImage> map;
    if (keep && *keep) map.emplace(fast->Width(), fast->Height());
    const Difference d = Compare(*fast, *slow, map ? &*map : nullptr);
    RecordProperty(name + "_differing", d.differing);
    RecordProperty(name + "_worst", d.worst);
    if (map) {
      map->WritePng((folder / (name + "_difference.png")).string());
    } else {
      std::filesystem::remove(fastPath);
      std::filesystem::remove(plainPath);
    }
    EXPECT_LE(d.differing, static_cast<int>(MAX_DIFFERING * d.total))
        << name << ": " << d.differing << " pixels differ by more than " << CHANNEL_TOLERANCE << " (worst " << d.worst
        << ")";
    EXPECT_LE(d.mean, MAX_MEAN_DIFFERENCE) << name;
    // The fast renderer really took its own path: pictures drawn at another size than their raster
    // came from the cache of stretched pictures, stacked ones from composites.
    EXPECT_GT(m_fast->Caches().stretchHits, 0) << name;
    EXPECT_GT(m_fast->Caches().compositeHits, 0) << name;
  }

  std::unique_ptr<Renderer> m_fast;   // draws only what changed
  std::unique_ptr<Renderer> m_whole;  // draws every frame whole
  int m_unequalFrames = 0;            // frames on the way where the two differed
  int m_listener = 0;
};

TEST_F(FastPathScreenshotTest, AFreshBoard) {
  GameData::Instance().Stage(8);
  OpenFor(2.0);
  ExpectSameAsPlain("fast_fresh_board");
}

TEST_F(FastPathScreenshotTest, APourInMidTilt) {
  SaveBoard(7, {"BRR", "R", "GGG", "G", ""}, 10);
  Open();
  TapCup(0);
  TapCup(1);
  Loop().Advance(0.45);
  ExpectSameAsPlain("fast_pour_mid_tilt");
}

TEST_F(FastPathScreenshotTest, ThirteenCupsWithThreePoursInFlight) {
  GameData::Instance().Stage(160);
  Open();
  TapButton(Gm().m_cupAddBtn);
  Loop().Advance(1.0);
  ASSERT_EQ(Gm().ActiveCupCount(), 13);
  int started = 0;
  for (int from = 0; from < 13 && started < 3; ++from) {
    if (Cup(from).isEmpty()) continue;
    for (int to = 12; to > from; --to) {
      if (!Cup(to).isEmpty() || Cup(to).IsBusy()) continue;
      TapCup(from);
      TapCup(to);
      ++started;
      break;
    }
  }
  Loop().Advance(0.4);
  ExpectSameAsPlain("fast_three_pours");
}

TEST_F(FastPathScreenshotTest, ASealedCup) {
  SaveBoard(7, {"RRR", "R", "BB", "BB", ""}, 10);
  Open();
  PourFor(1, 0, 0.9);
  ASSERT_TRUE(Cup(0).IsPlugClosed());
  ExpectSameAsPlain("fast_sealed_cup");
}

TEST_F(FastPathScreenshotTest, TheClearScreen) {
  SaveBoard(7, {"R", "RRR"}, 10);
  Open();
  PourFor(0, 1, 1.0);
  // The clear screen waits for the cork and the pouring cup to come home.
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<ClearPopup>() != nullptr; }, 2.0, "the clear screen"));
  ASSERT_NE(TWPopup::FindPopup<ClearPopup>(), nullptr);
  Loop().Advance(1.5);
  ExpectSameAsPlain("fast_clear_screen");
}

TEST_F(FastPathScreenshotTest, ABoardAtRestWithItsBubbles) {
  GameData::Instance().Stage(8);
  OpenFor(6.0);  // past the automatic hint's wait
  ExpectSameAsPlain("fast_board_at_rest");
}

TEST_F(FastPathScreenshotTest, TheShopAtRest) {
  GameData::Instance().Stage(8);
  Open();
  ASSERT_NE(OpenPopupBy<ShopPopup>("ShopButton"), nullptr);
  Loop().Advance(2.0);
  ExpectSameAsPlain("fast_shop_at_rest");
}

TEST_F(FastPathScreenshotTest, AStageListInMidDrag) {
  GameData::Instance().Stage(30);
  Open();
  ASSERT_NE(OpenPopupBy<StagePopup>("StageButton"), nullptr);
  Input& input = Loop().GetInput();
  input.PointerDown({360.f, 400.f});
  for (int i = 1; i <= 20; ++i) {
    input.PointerMove({360.f, 400.f + 15.f * static_cast<float>(i)});
    Loop().StepFrames(1);
  }
  ExpectSameAsPlain("fast_stage_list_mid_drag");
  input.PointerUp({360.f, 700.f});
}

TEST_F(FastPathScreenshotTest, TheHouseAdvert) {
  GameData::Instance().Stage(8);
  Open();
  HouseAdView::Open(Loop().OverlayRoot(), 15.f, true, {});
  Loop().Advance(5.8);  // its own cups are pouring
  ExpectSameAsPlain("fast_house_advert");
}

}  // namespace
