// One frame of a full board: 13 cups of about 15 nodes each (frame, glass pictures, four wavy water
// meshes on a 10 × 10 grid, plug, streams, bubbles), two rows, and 100 running tweens. The update
// (components, routines, tweens) and the off-screen draw are measured separately; the draw reports
// the plain path beside the fast one (DrawBench.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/draw/Image.h"
#include "engine/draw/MeshWidget.h"
#include "engine/draw/ParticleEffect.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Tween.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LayoutGroup.h"
#include "DrawBench.h"

namespace {

// The cup builder and the tween loop both split the cups at index 7, which puts seven in Row0 and
// six in Row1. Change the two places together, or the tween lookup searches the wrong row.
constexpr int CUPS = 13;
// Spread over 13 cups, 100 tweens give cups 0 to 8 eight each and cups 9 to 12 seven.
constexpr int TWEENS = 100;

// Stands in for the game's wavy water body: reshapes its grid every frame while it ripples.
class RipplingMesh : public MeshWidget {
 protected:
  void Update(const FrameTime& time) override {
    // The phase is multiplied by pi inside the sine, so an advance of 2 per second is one full
    // ripple each second.
    m_phase += time.deltaTime * 2.f;
    Rebuild();
  }
  void PopulateMesh(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) override {
    // The grid has to be filled first, since the loop below shifts the vertices it produced.
    BuildGrid(rect, m_gridSegments, vertices, indices);
    // Only vertices in the half above uv.y 0.5 move, by 0 to 8 units and never downwards. At phase
    // 0, uv.x 0.25 gives sin(pi/2) = 1 and a lift of 8, while uv.x 0.75 gives -1 and no lift.
    for (auto& v : vertices)
      if (v.uv.y > 0.5f) v.position.y += 4.f * (1.f + std::sin(3.14159265f * (m_phase + v.uv.x * 2.f)));
  }

 private:
  float m_phase = 0.f;
};

// Returns the component so that a caller can go on to set fields such as m_type; without a sprite
// name, m_sprite keeps its default.
Image* AddImage(Node& parent, const char* name, Vector2 size, Vector2 pos, Color c, const char* sprite = nullptr) {
  Node* n = parent.CreateChild(name);
  n->SetBox({0.5f, 0.f}, size, pos, {0.5f, 0.f});
  auto* img = n->AddComponent<Image>(c);
  if (sprite) img->m_sprite = Sprite::Load(sprite);
  return img;
}

// Board looks up CupMom/CupFrame by name to attach its tweens, so renaming or moving either node
// means changing that path too.
void BuildCup(Node& cup, int index) {
  cup.SetSizeDelta({90.f, 260.f});
  cup.AddComponent<GroupAlpha>();
  cup.AddComponent<Image>(Color::Clear())->m_hitWhenTransparent = true;
  cup.AddComponent<Button>();
  Node* mom = cup.CreateChild("CupMom");
  mom->SetStretch();
  Node* frame = mom->CreateChild("CupFrame");
  frame->SetBox({0.5f, 0.f}, {90.f, 240.f}, {0.f, 10.f}, {0.5f, 0.f});
  AddImage(*frame, "CupInside", {80.f, 220.f}, {0.f, 5.f}, Color(1.f, 1.f, 1.f, 0.15f));
  for (int w = 0; w < 4; ++w) {
    Node* water = frame->CreateChild("Water" + std::to_string(w));
    // The step of 50 equals the height, so the four bodies stack without gaps, at offsets 12, 62,
    // 112 and 162.
    water->SetBox({0.5f, 0.f}, {76.f, 50.f}, {0.f, 12.f + 50.f * w}, {0.5f, 0.f});
    auto* mesh = water->AddComponent<RipplingMesh>();
    mesh->m_gridSegments = 10;
    // Red stays within 40 to 240, so the cast to a byte loses nothing. Cup 3, water 2 wraps round
    // to 40.
    mesh->m_color = Color::FromBytes(static_cast<uint8_t>(40 + 50 * ((index + w) % 5)), 120, 200);
  }
  AddImage(*frame, "CupImage", {90.f, 240.f}, {0.f, 0.f}, Color(1.f, 1.f, 1.f, 0.5f), "ui/panel.svg")->m_type =
      ImageType::Sliced;
  AddImage(*frame, "CupFront", {90.f, 240.f}, {0.f, 0.f}, Color(1.f, 1.f, 1.f, 0.2f));
  AddImage(*frame, "CupFrameFront", {20.f, 200.f}, {-28.f, 20.f}, Color(1.f, 1.f, 1.f, 0.35f));
  AddImage(*frame, "CupPlugImg", {70.f, 30.f}, {0.f, 236.f}, Color::FromBytes(200, 120, 60));
  AddImage(*mom, "CupWaterfallL", {12.f, 200.f}, {-20.f, 60.f}, Color::FromBytes(80, 160, 240));
  AddImage(*mom, "CupWaterfallR", {12.f, 200.f}, {20.f, 60.f}, Color::FromBytes(80, 160, 240));
  Node* bubbles = frame->CreateChild("CupBubblePar");
  bubbles->SetBox({0.5f, 0.f}, {10.f, 10.f}, {0.f, 150.f});
  auto* par = bubbles->AddComponent<ParticleEffect>();
  par->m_sprite = Sprite::Load("ui/glow.svg");
  par->m_looping = true;
  par->m_rate = 20.f;
  par->m_lifetime = {0.5f, 0.8f};
  par->m_speed = {20.f, 60.f};
  par->m_spread = 60.f;
  par->m_size = {6.f, 12.f};
  AddImage(cup, "Target", {40.f, 40.f}, {0.f, 270.f}, Color::FromBytes(255, 230, 90));
}

struct Board {
  GameLoop loop;
  std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen();

  Board() {
    renderer->SetPartialRedraw(false);  // BM_FrameDraw draws one frame again and again: whole each time
    Node& scene = loop.SceneRoot();
    Node* bg = scene.CreateChild("Background");
    bg->SetStretch();
    bg->AddComponent<Image>(Sprite::Load("ui/background.svg"));
    Node* rows[2];
    for (int r = 0; r < 2; ++r) {
      rows[r] = scene.CreateChild("Row" + std::to_string(r));
      rows[r]->SetBox({0.5f, 0.5f}, {700.f, 300.f}, {0.f, r == 0 ? 200.f : -200.f});
      rows[r]->AddComponent<LayoutGroup>()->m_spacing = 6.f;
    }
    for (int i = 0; i < CUPS; ++i)
      Node::Instantiate([i](Node& cup) { BuildCup(cup, i); }, rows[i < 7 ? 0 : 1], "Cup" + std::to_string(i));
    // 100 tweens running for ever: lifts, tilts, fades, pivots, spread over the cups.
    int made = 0;
    // As 13 and 4 share no factor, successive visits to a cup bring different kinds: cup 0 gets i
    // = 0, 13, 26 and 39, which are cases 0, 1, 2 and 3.
    for (int i = 0; made < TWEENS; ++i) {
      Node* frame = scene.Find("Row" + std::to_string(i % CUPS < 7 ? 0 : 1) + "/Cup" + std::to_string(i % CUPS) +
                               "/CupMom/CupFrame");
      // Seven durations from 0.5 to 0.8 seconds keep the tweens from all turning round together.
      const float seconds = 0.5f + 0.05f * static_cast<float>(i % 7);
      switch (i % 4) {
        case 0: frame->TweenAnchoredPositionY(60.f, seconds).SetLoops(-1, LoopType::Yoyo); break;
        case 1: frame->TweenRotation(-50.f, seconds).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo); break;
        case 2: frame->TweenScale(1.1f, seconds).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
        default: frame->TweenPivotX(0.8f, seconds).SetLoops(-1, LoopType::Yoyo); break;
      }
      ++made;
    }
    loop.StepFrames(30);  // particles and caches warm
    // Drawing once here keeps the work of a first draw out of the timed loops.
    renderer->Render(loop);
  }
};

// Built on the first call and then shared, so setup stays outside the timing, and BM_FrameDraw
// draws the board in whatever state earlier update runs left it.
Board& TheBoard() {
  static Board board;
  return board;
}

void BM_FrameUpdate(benchmark::State& state) {
  Board& b = TheBoard();
  for (auto _ : state) b.loop.Step(1.0 / 60.0);
  state.counters["tweens"] = Tween::Count();
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

// The loop is never stepped here, so each timed pass draws the same scene state.
void BM_FrameDraw(benchmark::State& state) {
  Board& b = TheBoard();
  drawbench::AgainstPlain report;
  for (auto _ : state) {
    report.TimeFast([&] { b.renderer->Render(b.loop); });
    benchmark::ClobberMemory();
  }
  report.Report(state, *b.renderer, [&](Renderer& r) { r.Render(b.loop); });
}
BENCHMARK(BM_FrameDraw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", drawbench::Fastest);

}  // namespace
