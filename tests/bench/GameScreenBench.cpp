// The game screen's cold start (the template built, the stage laid out, the first frame stepped and
// drawn off screen) and one frame of the whole screen with a 13-cup board and three pours in flight,
// update and draw apart: the same frame drawn again and again, and frames of the running game (each
// stepped outside the timing). The draws report the plain path beside the fast one (DrawBench.h).
// The save is a real SQLite store in a temporary folder; sound is silent.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/CupScript.h"
#include "core/GameManager.h"
#include "core/GameScreen.h"
#include "data/GameData.h"
#include "data/TWSingleton.h"
#include "engine/audio/Audio.h"
#include "engine/base/DataDir.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/Haptics.h"
#include "engine/store/PreferenceStoreSqlite.h"
#include "DrawBench.h"

namespace {

class BenchWorld {
 public:
  BenchWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cuplora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_dir = pattern;
    DataDir::Set(m_dir);
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(PreferenceStoreSqlite::Open(m_dir / PreferenceStoreSqlite::FILE_NAME));
    AudioEngine::SetCurrent(&m_audio);
    Haptics::SetCurrent(&m_haptics);
  }
  ~BenchWorld() {
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);
    Haptics::SetCurrent(nullptr);
    AudioEngine::SetCurrent(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

 private:
  std::filesystem::path m_dir;
  NullAudioEngine m_audio;
  RecordingHaptics m_haptics;
};

void BM_GameScreenColdStart(benchmark::State& state) {
  BenchWorld world;
  auto renderer = Renderer::CreateOffscreen();
  GameData::Instance().Stage(160);  // a generated 12-cup board, stored on the first run
  for (auto _ : state) {
    GameLoop loop;
    GameManager* gm = BuildGameScreen(loop.SceneRoot());
    loop.StepFrames(1);
    renderer->Draw(loop);
    benchmark::DoNotOptimize(gm);
  }
}
BENCHMARK(BM_GameScreenColdStart)->Unit(benchmark::kMillisecond);

// A 13-cup board (12 generated and the extra cup) with three pours started and halfway through.
struct BusyBoard {
  GameLoop loop;
  GameManager* gm = nullptr;

  BusyBoard() {
    GameData::Instance().Stage(161);
    gm = BuildGameScreen(loop.SceneRoot());
    loop.StepFrames(1);
    loop.Advance(1.0);
    gm->OnCupAddClick();
    loop.Advance(1.0);
    StartPours();
  }
  // Pours from the first cups into the empty ones at the end of the board, where there is room.
  void StartPours() {
    int started = 0;
    for (int from = 0; from < gm->ActiveCupCount() && started < 3; ++from) {
      CupScript* source = gm->m_Cups[static_cast<size_t>(from)];
      if (source->isEmpty() || source->IsBusy()) continue;
      for (int to = gm->ActiveCupCount() - 1; to > from; --to) {
        CupScript* target = gm->m_Cups[static_cast<size_t>(to)];
        if (!target->isEmpty() || target->IsBusy()) continue;
        gm->OnCupClicked(source);
        gm->OnCupClicked(target);
        ++started;
        break;
      }
    }
    loop.Advance(0.4);
  }
  // One frame of the running game; when the pours have ended (or after half a minute), the board
  // is restarted and three pours begin again.
  void StepFrame() {
    loop.Step(1.0 / 60.0);
    if (loop.GameTime() > 30.0 || !gm->m_Cups[0]->IsBusy()) {
      gm->OnRestartClick();
      loop.Advance(0.6);
      StartPours();
    }
  }
};

void BM_GameScreenFrameUpdate(benchmark::State& state) {
  BenchWorld world;
  BusyBoard board;
  for (auto _ : state) {
    board.loop.Step(1.0 / 60.0);
    state.PauseTiming();
    if (board.loop.GameTime() > 30.0 || !board.gm->m_Cups[0]->IsBusy()) {
      board.gm->OnRestartClick();
      board.loop.Advance(0.6);
      board.StartPours();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GameScreenFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_GameScreenFrameDraw(benchmark::State& state) {
  BenchWorld world;
  BusyBoard board;
  auto renderer = Renderer::CreateOffscreen();
  renderer->SetPartialRedraw(false);  // the same frame again: drawn whole every time, as a moving one is
  renderer->Draw(board.loop);  // pictures rasterised once, as after the first frame of a run
  drawbench::AgainstPlain report;
  for (auto _ : state) report.TimeFast([&] { renderer->Draw(board.loop); });
  report.Report(state, *renderer, [&](Renderer& r) { r.Draw(board.loop); });
}
BENCHMARK(BM_GameScreenFrameDraw)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", drawbench::Fastest);

// A frame in which nothing moved: the walk that notes the calls finds nothing to draw.
void BM_GameScreenFrameAtRest(benchmark::State& state) {
  BenchWorld world;
  BusyBoard board;
  auto renderer = Renderer::CreateOffscreen();
  renderer->Draw(board.loop);
  renderer->Draw(board.loop);
  const Renderer::FrameCounts before = renderer->Frames();
  for (auto _ : state) renderer->Draw(board.loop);
  const Renderer::FrameCounts after = renderer->Frames();
  state.counters["drawn"] = static_cast<double>(after.drawn - before.drawn);
}
BENCHMARK(BM_GameScreenFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_GameScreenRunningFrameDraw(benchmark::State& state) {
  BenchWorld world;
  BusyBoard board;
  auto renderer = Renderer::CreateOffscreen();
  renderer->Draw(board.loop);
  drawbench::AgainstPlain report;
  for (auto _ : state) {
    state.PauseTiming();
    board.StepFrame();
    state.ResumeTiming();
    report.TimeFast([&] { renderer->Draw(board.loop); });
  }
  report.Report(state, *renderer, [&](Renderer& r) { r.Draw(board.loop); }, [&] { board.StepFrame(); });
}
BENCHMARK(BM_GameScreenRunningFrameDraw)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", drawbench::Fastest);

}  // namespace
