// One frame of the game's largest board: 13 real cups from the cup template in two rows (seven and
// six), three pours in flight (tilting, draining, rising, streams, bubbles, sound) and the rest at
// rest. The update (components, ripples, level-keeping, tweens) and the off-screen draw are measured
// separately. When the pours have ended, the board is laid out again outside the timing. The draw
// reports the plain path beside the fast one (DrawBench.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CupScript.h"
#include "core/CupTemplate.h"
#include "data/TWSingleton.h"
#include "engine/audio/Audio.h"
#include "engine/draw/Image.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Tween.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/widgets/LayoutGroup.h"
#include "DrawBench.h"

namespace {

constexpr float ROW_SCALE = 0.8f;  // seven cups of 120 side by side in 720

struct Board {
  GameLoop loop;
  NullAudioEngine audio;
  std::vector<CupScript*> cups;

  Board() {
    PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
    AudioEngine::SetCurrent(&audio);
    Node& scene = loop.SceneRoot();
    Node* bg = scene.CreateChild("Background");
    bg->SetStretch();
    bg->AddComponent<Image>(Color::FromBytes(58, 92, 140));
    const int rows[2] = {7, 6};
    int k = 0;
    for (int r = 0; r < 2; ++r) {
      Node* row = scene.CreateChild("Row" + std::to_string(r));
      row->SetBox({0.5f, 0.5f}, {720.f / ROW_SCALE, 360.f}, {0.f, r == 0 ? 230.f : -230.f});
      row->SetScale(ROW_SCALE);
      row->AddComponent<LayoutGroup>()->m_spacing = 14.f;
      for (int i = 0; i < rows[r]; ++i, ++k) {
        CupScript* cup = CupTemplate::Build(row, "Cup" + std::to_string(k));
        cup->m_layoutRect = row;
        cups.push_back(cup);
      }
      row->GetComponent<LayoutGroup>()->Rebuild();
    }
    Node* flight = scene.CreateChild("ClickedParent");
    flight->SetStretch();
    for (CupScript* c : cups) c->m_clickedParent = flight;
    LayOut();
  }

  ~Board() {
    Tween::KillAll();
    AudioEngine::SetCurrent(nullptr);
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);
  }

  // Every cup filled, then three pours started and carried into their middle.
  void LayOut() {
    Tween::CompleteAll(false);
    for (CupScript* c : cups) c->ClearCup();
    for (size_t i = 0; i < cups.size(); ++i) {
      if (i % 4 == 3) continue;  // some room to pour into
      for (int u = 0; u < 3; ++u) cups[i]->InitWater(static_cast<int>((i + u) % 10), false);
    }
    for (auto [from, to] : {std::pair{0, 3}, std::pair{8, 7}, std::pair{12, 11}}) {
      CupScript& s = *cups[static_cast<size_t>(from)];
      CupScript& t = *cups[static_cast<size_t>(to)];
      t.PushWater(s.PopWater(), false);
      s.MoveTo(&t, 1);
    }
    loop.Advance(CupScript::ANI_TIME + 0.05);  // tilted, water running
  }

  bool Pouring() const {
    for (const CupScript* c : cups)
      if (c->m_popReady) return true;
    return false;
  }
};

void BM_CupBoardUpdate(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    if (!board.Pouring()) {
      state.PauseTiming();
      board.LayOut();
      state.ResumeTiming();
    }
    board.loop.Step(GameLoop::DEFAULT_FIXED_FRAME_TIME);
  }
}
BENCHMARK(BM_CupBoardUpdate);

void BM_CupBoardDraw(benchmark::State& state) {
  Board board;
  auto renderer = Renderer::CreateOffscreen(720, 1280);
  renderer->Draw(board.loop);  // pictures rasterised once, as in a running game
  auto step = [&] {
    if (!board.Pouring()) board.LayOut();
    board.loop.Step(GameLoop::DEFAULT_FIXED_FRAME_TIME);
  };
  drawbench::AgainstPlain report;
  for (auto _ : state) {
    state.PauseTiming();
    step();
    state.ResumeTiming();
    report.TimeFast([&] { renderer->Draw(board.loop); });
  }
  report.Report(state, *renderer, [&](Renderer& r) { r.Draw(board.loop); }, step);
}
BENCHMARK(BM_CupBoardDraw)->ComputeStatistics("min", drawbench::Fastest);

}  // namespace
