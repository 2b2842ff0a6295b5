#include "engine/draw/Renderer.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <set>

#include "PngPixels.h"
#include "engine/base/Log.h"
#include "engine/draw/Image.h"
#include "engine/draw/MeshWidget.h"
#include "engine/draw/ParticleEffect.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/RectMask.h"

namespace {

// The saved picture read back, with pixels addressed in canvas coordinates (y up).
class Picture : public PngPixels {
 public:
  explicit Picture(const std::string& path) : PngPixels(path) {}
  // How many pixels in the box differ clearly from `base`.
  int Ink(const Rect& box, Rgba8 base) const {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y)
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
        const Rgba8 c = At(static_cast<float>(x), static_cast<float>(y));
        if (std::abs(c.r - base.r) + std::abs(c.g - base.g) + std::abs(c.b - base.b) > 60) ++n;
      }
    return n;
  }
  size_t DistinctColours() const {
    std::set<uint32_t> seen;
    const std::vector<uint32_t>& p = Image().Pixels();
    for (size_t i = 0; i < p.size(); i += 7) seen.insert(p[i]);
    return seen.size();
  }
};

bool Near(Rgba8 c, int r, int g, int b) { return std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b) < 30; }

TEST(Render, HeadlessFrameSavedAsPng) {
  GameLoop loop;
  Node& scene = loop.SceneRoot();
  Node* bg = scene.CreateChild("Background");
  bg->SetStretch();
  bg->AddComponent<Image>(Color::FromBytes(40, 40, 90));

  Node* panel = scene.CreateChild("Panel");
  panel->SetBox({0.5f, 0.5f}, {600.f, 700.f}, {0.f, 100.f});
  auto* card = panel->AddComponent<Image>(Sprite::Load("ui/panel.svg", {48, 48, 48, 48}));
  card->m_type = ImageType::Sliced;

  Node* korean = panel->CreateChild("Korean");
  korean->SetBox({0.5f, 1.f}, {520.f, 80.f}, {0.f, -100.f});
  auto* ko = korean->AddComponent<Text>("컵을 모두 정리했어요", 40.f);
  ko->m_color = Color::FromBytes(60, 40, 120);

  Node* water = scene.CreateChild("Water");  // a 10 × 10 mesh, tilted: the geometry path
  water->SetBox({0.5f, 0.f}, {200.f, 150.f}, {-150.f, 150.f}, {0.5f, 0.f});
  water->SetRotation(20.f);
  auto* mesh = water->AddComponent<MeshWidget>();
  mesh->m_gridSegments = 10;
  mesh->m_color = Color::FromBytes(230, 60, 80);

  Node* gauge = scene.CreateChild("Gauge");  // a radial fill, three quarters
  gauge->SetBox({0.5f, 0.f}, {160.f, 160.f}, {180.f, 150.f}, {0.5f, 0.f});
  auto* fill = gauge->AddComponent<Image>(Color::FromBytes(250, 200, 40));
  fill->m_type = ImageType::Filled;
  fill->m_fillMethod = FillMethod::Radial360;
  fill->m_fillOrigin = 2;
  fill->m_fillAmount = 0.75f;

  Node* viewport = scene.CreateChild("Viewport");  // what lies outside it is clipped away
  viewport->SetBox({0.5f, 0.f}, {100.f, 100.f}, {0.f, 1000.f}, {0.5f, 0.f});
  viewport->AddComponent<RectMask>();
  Node* spill = viewport->CreateChild("Spill");
  spill->SetBox({0.5f, 0.5f}, {300.f, 40.f});
  spill->AddComponent<Image>(Color::FromBytes(0, 255, 0));

  Node* sparks = scene.CreateChild("SparkPar");
  sparks->SetBox({0.5f, 0.5f}, {10.f, 10.f}, {0.f, -400.f});
  auto* par = sparks->AddComponent<ParticleEffect>();
  par->m_bursts = {{0.f, 40}};
  par->m_lifetime = {5.f, 5.f};
  loop.StepFrames(10);

  auto renderer = Renderer::CreateOffscreen();
  ASSERT_TRUE(renderer);
  renderer->Draw(loop);
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "cuplora-render-test.png").string();
  ASSERT_TRUE(renderer->SavePng(path));

  Picture pic(path);
  ASSERT_TRUE(pic.Loaded());
  EXPECT_EQ(pic.Width(), 720);
  EXPECT_EQ(pic.Height(), 1280);
  EXPECT_GT(pic.DistinctColours(), 50u);  // gradients, text edges, particles: not a blank frame
  const Rgba8 panelColour = pic.At(360.f, 640.f);
  EXPECT_GT(panelColour.r, 220);  // the panel's light body
  EXPECT_GT(pic.Ink({120.f, 1030.f, 480.f, 60.f}, panelColour), 500);  // the Korean line has glyphs
  EXPECT_TRUE(Near(pic.At(210.f, 220.f), 230, 60, 80));                 // the mesh
  EXPECT_TRUE(Near(pic.At(540.f, 180.f), 250, 200, 40));                // the gauge's filled quarter...
  EXPECT_FALSE(Near(pic.At(480.f, 280.f), 250, 200, 40));               // ...and its empty one (upper left)
  EXPECT_TRUE(Near(pic.At(360.f, 1050.f), 0, 255, 0));                  // inside the viewport
  EXPECT_FALSE(Near(pic.At(460.f, 1050.f), 0, 255, 0));                 // clipped
  std::filesystem::remove(path);
}

// A picture the disk had no room for is not saved: /dev/full refuses every byte, as a full disk does.
TEST(Render, AScreenshotCutShortByAFullDiskIsAFailure) {
  GameLoop loop;
  Node* panel = loop.SceneRoot().CreateChild("Panel");
  panel->SetStretch();
  panel->AddComponent<Image>(Color::FromBytes(40, 90, 200));
  auto renderer = Renderer::CreateOffscreen(64, 64);
  ASSERT_TRUE(renderer);
  renderer->Draw(loop);
  LogCapture log;
  EXPECT_FALSE(renderer->SavePng("/dev/full"));
  EXPECT_TRUE(log.Contains("cannot save '/dev/full'"));
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // a device is never removed
  EXPECT_FALSE(renderer->SavePng("/no/such/folder/shot.png"));
}

}  // namespace
