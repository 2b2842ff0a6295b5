// The off-screen target's fast path on small scenes: nothing drawn beside the canvas, caches that
// settle before they are used, never show a stale picture and stay within their budgets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PngPixels.h"
#include "engine/draw/Image.h"
#include "engine/draw/MeshWidget.h"
#include "engine/draw/ParticleEffect.h"
#include "engine/draw/Renderer.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/RectMask.h"

namespace {

// The last frame of `renderer`, read back (pixels addressed from the lower left of the output).
// The file is this process's own: other test runs may share the temporary folder.
class Shot : public PngPixels {
 public:
  Shot(Renderer& renderer, const std::string& name) {
    const std::string file = "cuplora-" + name + "-" + std::to_string(::getpid()) + ".png";
    const std::string path = (std::filesystem::path(::testing::TempDir()) / file).string();
    if (renderer.SavePng(path)) Load(path);
    std::filesystem::remove(path);
  }
};

bool Black(Rgba8 c) { return c.r == 0 && c.g == 0 && c.b == 0; }
bool Near(Rgba8 c, int r, int g, int b, int tolerance = 12) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

Image* AddImage(Node& parent, const std::string& name, Vector2 size, Vector2 position, Color color) {
  Node* n = parent.CreateChild(name);
  n->SetBox({0.5f, 0.5f}, size, position);
  return n->AddComponent<Image>(color);
}

TEST(FastPath, NothingIsDrawnBesideTheCanvas) {
  // Everything here reaches past the canvas's left and right edges: a plain rectangle, a picture,
  // a turned picture, a mesh, particles and a text.
  GameLoop loop;
  Node& scene = loop.SceneRoot();
  AddImage(scene, "Wide", {1400.f, 100.f}, {0.f, 300.f}, Color::FromBytes(200, 40, 40));
  AddImage(scene, "Panel", {1400.f, 200.f}, {0.f, 0.f}, Color::White())->m_sprite = Sprite::Load("ui/panel.svg");
  Image* turned = AddImage(scene, "Turned", {1400.f, 80.f}, {0.f, -250.f}, Color::FromBytes(40, 200, 40));
  turned->GetNode()->SetRotation(8.f);
  Node* water = scene.CreateChild("Water");
  water->SetBox({0.5f, 0.5f}, {1400.f, 120.f}, {0.f, -450.f});
  auto* mesh = water->AddComponent<MeshWidget>();
  mesh->m_gridSegments = 6;
  mesh->m_color = Color::FromBytes(40, 40, 220);
  Node* sparks = scene.CreateChild("Sparks");
  sparks->SetBox({0.f, 0.5f}, {10.f, 10.f}, {0.f, 450.f});
  auto* par = sparks->AddComponent<ParticleEffect>();
  par->m_sprite = Sprite::Load("ui/glow.svg");
  par->m_bursts = {{0.f, 60}};
  par->m_lifetime = {5.f, 5.f};
  par->m_speed = {100.f, 200.f};
  par->m_spread = 360.f;
  par->m_size = {30.f, 40.f};
  Node* label = scene.CreateChild("Label");
  label->SetBox({0.5f, 0.5f}, {1400.f, 80.f}, {0.f, 560.f});
  auto* text = label->AddComponent<Text>("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 60.f);
  text->m_wrap = false;
  loop.StepFrames(30);

  struct Case {
    int width, height;
    bool fast;
  };
  for (const Case& c : {Case{1280, 720, true}, Case{1280, 720, false}, Case{900, 1280, true}, Case{900, 1280, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fast ? " fast" : " plain"));
    auto renderer = Renderer::CreateOffscreen(c.width, c.height);
    ASSERT_NE(renderer, nullptr);
    renderer->SetFastPath(c.fast);
    for (int frame = 0; frame < 3; ++frame) renderer->Draw(loop);  // caches settled and used
    Shot shot(*renderer, "beside_the_canvas");
    ASSERT_TRUE(shot.Loaded());
    const float scale = std::min(c.width / 720.f, c.height / 1280.f);
    const int bar = static_cast<int>((c.width - 720.f * scale) / 2.f);
    ASSERT_GT(bar, 20);
    int drawnInBars = 0, drawnNearEdges = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < bar - 1; ++x) {
        drawnInBars += !Black(shot.At(static_cast<float>(x), static_cast<float>(y)));
        drawnInBars += !Black(shot.At(static_cast<float>(c.width - 1 - x), static_cast<float>(y)));
      }
      drawnNearEdges += !Black(shot.At(static_cast<float>(bar + 2), static_cast<float>(y)));
    }
    EXPECT_EQ(drawnInBars, 0);
    EXPECT_GT(drawnNearEdges, c.height / 2) << "the canvas itself is drawn up to its edge";
  }
}

TEST(FastPath, WhatAnOpaquePictureOverTheWholeCanvasHidesIsNotDrawn) {
  // Red below, then a cover over the whole canvas, then a small blue square on top.
  enum class Cover { Opaque, Translucent, InAFadingGroup, Clipped, StackedOnTop };
  struct Case {
    Cover cover;
    bool hides;
    const char* name;
  };
  const Case cases[] = {{Cover::Opaque, true, "opaque"},
                        {Cover::Translucent, false, "translucent"},
                        {Cover::InAFadingGroup, false, "in a fading group"},
                        {Cover::Clipped, false, "clipped"},
                        {Cover::StackedOnTop, true, "the top of a stack"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameLoop loop;
    Node& scene = loop.SceneRoot();
    for (int i = 0; i < 5; ++i) AddImage(scene, "Red" + std::to_string(i), {700.f, 1260.f}, {}, Color::FromBytes(220, 30, 30));
    Node* holder = scene.CreateChild("Holder");
    holder->SetStretch();
    if (c.cover == Cover::InAFadingGroup) holder->AddComponent<GroupAlpha>()->m_alpha = 0.5f;
    if (c.cover == Cover::Clipped) {
      holder->SetStretch(100.f, 100.f, 100.f, 100.f);
      holder->AddComponent<RectMask>();
    }
    // The cover is a picture drawn at its own size over exactly the canvas (as a background is).
    const float inset = c.cover == Cover::Clipped ? -100.f : 0.f;
    const int layers = c.cover == Cover::StackedOnTop ? 2 : 1;
    for (int k = 0; k < layers; ++k) {
      Node* layer = holder->CreateChild("Cover" + std::to_string(k));
      layer->SetStretch(inset, inset, inset, inset);
      auto* image = layer->AddComponent<Image>(Sprite::Load("backgrounds/bg0.svg"));
      image->m_color.a = c.cover == Cover::Translucent || (c.cover == Cover::StackedOnTop && k == 0) ? 0.5f : 1.f;
    }
    AddImage(scene, "Blue", {100.f, 100.f}, {0.f, 0.f}, Color::FromBytes(30, 30, 220));

    auto fast = Renderer::CreateOffscreen();
    auto plain = Renderer::CreateOffscreen();
    plain->SetFastPath(false);
    for (int frame = 0; frame < 3; ++frame) fast->Draw(loop);
    plain->Draw(loop);
    Shot a(*fast, "cover_fast"), b(*plain, "cover_plain");
    ASSERT_TRUE(a.Loaded() && b.Loaded());
    for (Vector2 p : {Vector2{360.f, 640.f}, Vector2{50.f, 50.f}, Vector2{360.f, 1000.f}, Vector2{700.f, 1270.f}}) {
      const Rgba8 want = b.At(p.x, p.y), got = a.At(p.x, p.y);
      EXPECT_TRUE(Near(got, want.r, want.g, want.b, 3)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(Near(a.At(360.f, 640.f), 30, 30, 220)) << "what comes after the cover shows";
    // The red rectangles (and the layers under the top of the stack) are drawn only when nothing
    // hides them.
    EXPECT_EQ(fast->DrawCalls(), plain->DrawCalls() - (c.hides ? 5 + layers - 1 : 0));
  }
}

// A grid whose upper rows ripple, like the game's water.
class Ripple : public MeshWidget {
 protected:
  void PopulateMesh(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) override {
    BuildGrid(rect, m_gridSegments, vertices, indices);
    for (auto& v : vertices)
      if (v.uv.y > 0.5f) v.position.y += 9.f * std::sin(7.f * v.uv.x) * (v.uv.y - 0.5f);
  }
};

TEST(FastPath, MeshesCoverThePixelsSdlsTrianglesCover) {
  // Cells of the grid are filled as rectangles, as quadrilaterals or as triangles; each way must
  // take exactly the pixels SDL's triangles take, whatever the turn. (Not at a quarter turn: SDL
  // then takes the cells that come out upright for rectangles and rounds their edges its own way,
  // a row of pixels apart at most.)
  for (float degrees : {0.f, 7.f, 33.f, 181.f, -58.f, 123.f}) {
    SCOPED_TRACE(degrees);
    GameLoop loop;
    for (int k = 0; k < 3; ++k) {
      Node* water = loop.SceneRoot().CreateChild("Water" + std::to_string(k));
      water->SetBox({0.5f, 0.5f}, {151.3f + 40.f * k, 97.7f + 30.f * k}, {-200.f + 200.f * k, -300.f + 250.f * k});
      water->SetRotation(degrees + 11.f * k);
      auto* mesh = water->AddComponent<Ripple>();
      mesh->m_gridSegments = 4 + 3 * k;
      mesh->m_color = Color::FromBytes(40, 90, 230, 200);
    }
    auto fast = Renderer::CreateOffscreen();
    auto plain = Renderer::CreateOffscreen();
    plain->SetFastPath(false);
    fast->Draw(loop);
    plain->Draw(loop);
    Shot a(*fast, "mesh_fast"), b(*plain, "mesh_plain");
    ASSERT_TRUE(a.Loaded() && b.Loaded());
    int covered = 0, differing = 0;
    for (int y = 0; y < 1280; ++y)
      for (int x = 0; x < 720; ++x) {
        const Rgba8 p = a.At(static_cast<float>(x), static_cast<float>(y));
        const Rgba8 q = b.At(static_cast<float>(x), static_cast<float>(y));
        covered += q.b > 150;
        differing += !Near(p, q.r, q.g, q.b, 2);
      }
    EXPECT_GT(covered, 20000);
    EXPECT_EQ(differing, 0);
  }
}

TEST(FastPath, AMeshAtRestIsFilledFromThePixelsItCoveredAndAMoveShowsAtOnce) {
  GameLoop loop;
  Node* water = loop.SceneRoot().CreateChild("Water");
  water->SetBox({0.5f, 0.5f}, {200.f, 120.f});
  water->SetRotation(20.f);
  auto* mesh = water->AddComponent<Ripple>();
  mesh->m_gridSegments = 8;
  mesh->m_color = Color::FromBytes(40, 90, 230);
  auto fast = Renderer::CreateOffscreen();
  // The kept pixels serve frames drawn whole (drawn in part, a mesh at rest is not drawn again).
  fast->SetPartialRedraw(false);
  for (int frame = 0; frame < 3; ++frame) fast->Draw(loop);
  const auto settled = fast->Caches();
  EXPECT_EQ(settled.meshes, 1);
  EXPECT_GT(settled.meshHits, 0);

  // Moved (a tween's step): drawn where it is now, not where it was.
  water->SetAnchoredPosition({0.f, 300.f});
  auto plain = Renderer::CreateOffscreen();
  plain->SetFastPath(false);
  fast->Draw(loop);
  plain->Draw(loop);
  Shot a(*fast, "mesh_moved_fast"), b(*plain, "mesh_moved_plain");
  ASSERT_TRUE(a.Loaded() && b.Loaded());
  for (Vector2 p : {Vector2{360.f, 640.f}, Vector2{360.f, 940.f}}) {
    const Rgba8 want = b.At(p.x, p.y), got = a.At(p.x, p.y);
    EXPECT_TRUE(Near(got, want.r, want.g, want.b, 2)) << p.y;
  }
  EXPECT_TRUE(Near(a.At(360.f, 940.f), 40, 90, 230, 2)) << "the mesh in its new place";
  EXPECT_EQ(fast->Caches().meshHits, settled.meshHits);

  // Moving on every frame: nothing more is kept.
  for (int frame = 0; frame < 10; ++frame) {
    water->SetAnchoredPosition({0.f, 293.f - 7.f * static_cast<float>(frame)});
    fast->Draw(loop);
  }
  EXPECT_EQ(fast->Caches().meshes, 1);
  EXPECT_EQ(fast->Caches().meshBytes, settled.meshBytes);
}

// Two pictures stacked over one rectangle (the glass of a cup), and the colour of the top one.
struct Stack {
  GameLoop loop;
  Image* back = nullptr;
  Image* front = nullptr;
  Stack() {
    Node& scene = loop.SceneRoot();
    Node* cup = scene.CreateChild("Cup");
    cup->SetBox({0.5f, 0.5f}, {300.f, 300.f});
    for (Image** layer : {&back, &front}) {
      Node* n = cup->CreateChild(layer == &back ? "Back" : "Front");
      n->SetStretch();
      *layer = n->AddComponent<Image>(Sprite::Load("ui/panel.svg"));
    }
    back->m_color = Color::FromBytes(255, 255, 255, 120);
    front->m_color = Color::FromBytes(255, 60, 60, 200);
  }
};

TEST(FastPath, AStackIsDrawnFromItsCompositeOnceSettledAndAChangeShowsAtOnce) {
  Stack s;
  auto fast = Renderer::CreateOffscreen();
  auto plain = Renderer::CreateOffscreen();
  plain->SetFastPath(false);
  for (int frame = 0; frame < 3; ++frame) fast->Draw(s.loop);
  const auto settled = fast->Caches();
  EXPECT_EQ(settled.composites, 1);
  EXPECT_GT(settled.compositeHits, 0);

  // A change of colour, a tween's or a fade's, is drawn on the very frame it happens.
  s.front->m_color = Color::FromBytes(60, 60, 255, 200);
  fast->Draw(s.loop);
  plain->Draw(s.loop);
  Shot a(*fast, "stack_fast"), b(*plain, "stack_plain");
  ASSERT_TRUE(a.Loaded() && b.Loaded());
  const Rgba8 want = b.At(360.f, 640.f);
  EXPECT_GT(want.b, want.r) << "the plain path shows the new colour";
  const Rgba8 got = a.At(360.f, 640.f);
  EXPECT_TRUE(Near(got, want.r, want.g, want.b, 3)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
  EXPECT_EQ(fast->Caches().compositeHits, settled.compositeHits) << "the old composite is not used";

  // While the colour changes on every frame, no composite is made for it.
  const int before = fast->Caches().composites;
  for (int frame = 0; frame < 10; ++frame) {
    s.front->m_color.a = 0.5f + 0.04f * static_cast<float>(frame);
    fast->Draw(s.loop);
  }
  EXPECT_EQ(fast->Caches().composites, before);
}

TEST(FastPath, APictureAtAnotherSizeIsStretchedOnceItsSizeSettles) {
  GameLoop loop;
  Node* n = loop.SceneRoot().CreateChild("Picture");
  n->SetBox({0.5f, 0.5f}, {200.f, 200.f});
  n->AddComponent<Image>(Sprite::Load("ui/panel.svg"));
  auto fast = Renderer::CreateOffscreen();

  // Growing on every frame (a punch, a pop): drawn stretched by SDL, nothing kept.
  for (int frame = 0; frame < 20; ++frame) {
    n->SetScale(1.05f + 0.01f * static_cast<float>(frame));
    fast->Draw(loop);
  }
  EXPECT_EQ(fast->Caches().stretchedBytes, 0u);
  EXPECT_EQ(fast->Caches().stretchHits, 0);

  // At rest at a scale of its own: stretched once, then copied.
  n->SetScale(1.3f);
  for (int frame = 0; frame < 5; ++frame) fast->Draw(loop);
  const auto c = fast->Caches();
  EXPECT_EQ(c.stretched, 1);
  EXPECT_GE(c.stretchHits, 3);
  EXPECT_GT(c.stretchedBytes, 0u);
}

TEST(FastPath, CachesStayWithinTheirBudgets) {
  // A text of its own on every frame, a picture at a size of its own and a mesh in a place of its
  // own every third frame: without their budgets the caches would hold every one of them. (A budget may be passed by what one
  // frame draws; these are larger than that.)
  GameLoop loop;
  Node& scene = loop.SceneRoot();
  Node* label = scene.CreateChild("Label");
  label->SetBox({0.5f, 0.5f}, {600.f, 100.f}, {0.f, 400.f});
  auto* text = label->AddComponent<Text>("", 48.f);
  Node* picture = scene.CreateChild("Picture");
  picture->SetBox({0.5f, 0.5f}, {300.f, 300.f});
  picture->AddComponent<Image>(Sprite::Load("ui/panel.svg"));
  Node* water = scene.CreateChild("Water");
  water->SetBox({0.5f, 0.5f}, {300.f, 200.f}, {0.f, -400.f});
  water->SetRotation(10.f);
  auto* mesh = water->AddComponent<MeshWidget>();
  mesh->m_gridSegments = 12;
  mesh->m_color = Color::FromBytes(40, 90, 230);
  auto renderer = Renderer::CreateOffscreen();
  renderer->SetPartialRedraw(false);  // every cache fed by whole frames, as a busy screen feeds them
  constexpr size_t SPRITES = 12u << 20, TEXTS = 1u << 20, STRETCHED = 4u << 20, COMPOSITES = 1u << 20,
                   MESHES = 64u << 10;
  renderer->SetCacheBudgets(SPRITES, TEXTS, STRETCHED, COMPOSITES, MESHES);

  size_t largestText = 0, largestSprites = 0, largestStretched = 0, largestMeshes = 0;
  for (int frame = 0; frame < 120; ++frame) {
    text->SetText("Frame " + std::to_string(frame));
    picture->SetScale(0.5f + 0.05f * static_cast<float>(frame / 3));
    water->SetAnchoredPosition({static_cast<float>(frame / 3), -400.f});
    renderer->Draw(loop);
    const auto c = renderer->Caches();
    largestText = std::max(largestText, c.textBytes);
    largestSprites = std::max(largestSprites, c.spriteBytes);
    largestStretched = std::max(largestStretched, c.stretchedBytes);
    largestMeshes = std::max(largestMeshes, c.meshBytes);
  }
  EXPECT_LE(largestText, TEXTS);
  EXPECT_LE(largestSprites, SPRITES);
  EXPECT_LE(largestStretched, STRETCHED);
  EXPECT_LE(largestMeshes, MESHES);
  EXPECT_GT(largestText, TEXTS / 2) << "the texts did fill the cache";
  EXPECT_GT(largestSprites, SPRITES / 2) << "the pictures did fill the cache";
  EXPECT_GT(largestStretched, STRETCHED / 4) << "stretched pictures were kept";
  EXPECT_GT(largestMeshes, MESHES / 2) << "meshes were kept";
}

}  // namespace

// Small pictures drawn as one mesh of separate quads, as particle effects draw them, each turned a
// little (so SDL draws their triangles, not a stretched copy), at centres the test moves.
class Flakes : public Graphic {
 public:
  std::vector<Vector2> centres;  // canvas units (the node covers the canvas from its middle)
  Sprite sprite = Sprite::Load("ui/panel.svg");
  void Draw(DrawContext& context) override {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    for (const Vector2 at : centres) {
      const Vector2 c = at - Vector2{360.f, 640.f};
      const int base = static_cast<int>(vertices.size());
      const Vector2 corners[4] = {{-14.f, -12.f}, {12.f, -14.f}, {14.f, 12.f}, {-12.f, 14.f}};
      const Vector2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
      for (int k = 0; k < 4; ++k) vertices.push_back({c + corners[k], uvs[k], Color(1.f, 1.f, 1.f, 0.8f)});
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    context.renderer.DrawTriangles(sprite, 1.f, context.world, vertices.data(), vertices.size(), indices.data(),
                                   indices.size(), DrawColor(context));
  }
};

int64_t DamagedArea(const Renderer& renderer) {
  int64_t area = 0;
  for (const auto& box : renderer.LastDamage()) area += box.Area();
  return area;
}

bool Damaged(const Renderer& renderer, Vector2 canvasPoint) {
  const int x = static_cast<int>(canvasPoint.x), y = 1280 - static_cast<int>(canvasPoint.y);
  for (const auto& box : renderer.LastDamage())
    if (box.x0 <= x && x < box.x1 && box.y0 <= y && y < box.y1) return true;
  return false;
}

TEST(FastPath, OnlyWhatChangedIsDrawnAgainAndEveryFrameEqualsTheFrameDrawnWhole) {
  // A busy backdrop, three flakes, a picture turned over them and an opaque panel; one flake moves
  // at a time. Drawn in part, every frame must equal the frame drawn whole, byte for byte.
  GameLoop loop;
  Node& scene = loop.SceneRoot();
  AddImage(scene, "Backdrop", {720.f, 1280.f}, {}, Color::FromBytes(30, 60, 90));
  Node* flakesNode = scene.CreateChild("Flakes");
  flakesNode->SetStretch();
  auto* flakes = flakesNode->AddComponent<Flakes>();
  flakes->centres = {{100.f, 300.f}, {360.f, 300.f}, {600.f, 300.f}};  // the panel covers x 160 … 560, y 790 … 1090
  Image* turned = AddImage(scene, "Turned", {160.f, 90.f}, {-260.f, -340.f}, Color(1.f, 1.f, 1.f, 0.7f));
  turned->m_sprite = Sprite::Load("ui/panel.svg");
  turned->GetNode()->SetRotation(23.f);
  AddImage(scene, "Panel", {400.f, 300.f}, {0.f, 300.f}, Color::FromBytes(250, 240, 220));  // opaque

  auto partial = Renderer::CreateOffscreen();
  auto whole = Renderer::CreateOffscreen();
  whole->SetPartialRedraw(false);
  auto draw = [&] {
    partial->Draw(loop);
    whole->Draw(loop);
    return partial->SamePixels(*whole);
  };
  ASSERT_TRUE(draw());
  ASSERT_TRUE(draw());

  struct Case {
    const char* what;
    size_t flake;
    Vector2 to;
    bool drawn;          // any pixel changes
    int64_t maxArea;     // of the damage, output pixels
  };
  const Case cases[] = {
      // Only the moved flake's old and new places, not its neighbours in the same mesh.
      {"a flake moves in the open", 1, {360.f, 340.f}, true, 2 * 40 * 90},
      // Under the opaque panel nothing shows, so nothing is drawn.
      {"a flake moves under the panel", 0, {300.f, 900.f}, true, 40 * 40},
      {"and again under it", 0, {320.f, 960.f}, false, 0},
      // Across the turned picture: the pieces of the picture inside the damage are drawn cut by it.
      {"a flake passes over the turned picture", 2, {120.f, 300.f}, true, 2 * 40 * 40},
      {"and on", 2, {110.f, 296.f}, true, 2 * 40 * 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector2 from = flakes->centres[c.flake];
    flakes->centres[c.flake] = c.to;
    const auto drawnBefore = partial->Frames().drawn;
    EXPECT_TRUE(draw()) << "the frame drawn in part is the frame drawn whole";
    EXPECT_EQ(partial->Frames().drawn > drawnBefore, c.drawn);
    EXPECT_LE(DamagedArea(*partial), c.maxArea);
    for (size_t other = 0; other < flakes->centres.size(); ++other) {
      if (other != c.flake) {
        EXPECT_FALSE(Damaged(*partial, flakes->centres[other])) << "flake " << other;
      }
    }
    const bool underPanel = c.to.y > 780.f;
    EXPECT_EQ(Damaged(*partial, c.to), !underPanel) << "its new place";
    EXPECT_EQ(Damaged(*partial, from), c.drawn && from.y < 780.f) << "its old place";
  }
  // A flake crossing the turned picture in small steps: the picture is drawn cut by every damaged
  // rectangle on the way, and each of its pixels must come out as when drawn whole.
  for (int step = 0; step < 40; ++step) {
    flakes->centres[2] = {40.f + 3.7f * static_cast<float>(step), 250.f + 2.3f * static_cast<float>(step)};
    EXPECT_TRUE(draw()) << "step " << step;
  }
  // Nothing moved: nothing drawn.
  const auto counts = partial->Frames();
  EXPECT_TRUE(draw());
  EXPECT_EQ(partial->Frames().drawn, counts.drawn);
}
