#pragma once
// A small board of real cups for the cup tests: a headless loop, an in-memory preference store, a
// silent audio engine that records what plays, two rows laid out like the game's, a flight layer
// above them and a CupHost that records what sealing asks of the board. Pour() moves the codes by
// the game's pour rule and starts the animation the way the game screen does; AdvanceUntil waits
// for a condition (AtRest: every pour over) instead of a fixed time.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "AdvanceUntil.h"

#include "core/CupScript.h"
#include "core/CupTemplate.h"
#include "core/HintBoard.h"
#include "data/TWSingleton.h"
#include "engine/audio/Audio.h"
#include "engine/draw/Image.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/widgets/LayoutGroup.h"

struct RecordingHost : CupHost {
  std::vector<std::string> sounds;
  int sortedCount = 0;
  std::vector<float> vibrations;
  std::vector<double> vibrationTimes;  // game time of each request
  int winChecks = 0;
  void PlayCupSound(std::string_view name) override { sounds.emplace_back(name); }
  void CountSortedCup() override { ++sortedCount; }
  void VibrateWeakAfter(float seconds) override {
    vibrations.push_back(seconds);
    GameLoop* loop = GameLoop::CurrentOrNull();
    vibrationTimes.push_back(loop ? loop->NowGame() : 0.0);
  }
  void CheckBoardSorted() override { ++winChecks; }
};

class CupBoard {
 public:
  static constexpr float ROW_WIDTH = 720.f;
  static constexpr float ROW_HEIGHT = 360.f;
  static constexpr float SPACING = 16.f;

  // `rows` cups per row (the first row is the upper one); cup k is filled bottom first from
  // `codes[k]` (missing entries: empty). `scale` shrinks the rows so that seven cups fit.
  CupBoard(std::vector<int> rows, std::vector<std::vector<int>> codes, bool hidden = false, float scale = 1.f,
           int cupSkin = 0, int plugSkin = 0) {
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
    AudioEngine::SetCurrent(&audio);
    Node& scene = loop.SceneRoot();
    Node* bg = scene.CreateChild("Background");
    bg->SetStretch();
    bg->AddComponent<Image>(Color::FromBytes(58, 92, 140));
    board = scene.CreateChild("Board");
    board->SetStretch();
    const float rowY[2] = {rows.size() > 1 ? 230.f : 0.f, -230.f};
    int k = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      Node* row = board->CreateChild("Row" + std::to_string(r));
      row->SetBox({0.5f, 0.5f}, {ROW_WIDTH / scale, ROW_HEIGHT}, {0.f, rowY[r]});
      row->SetScale(scale);
      auto* layout = row->AddComponent<LayoutGroup>();
      layout->m_spacing = SPACING;
      rowNodes.push_back(row);
      for (int i = 0; i < rows[r]; ++i, ++k) {
        CupScript* cup = CupTemplate::Build(row, "Cup" + std::to_string(k), cupSkin, plugSkin);
        cup->m_layoutRect = row;
        cup->m_host = &host;
        cups.push_back(cup);
      }
      layout->Rebuild();
    }
    flight = board->CreateChild("ClickedParent");
    flight->SetStretch();
    for (CupScript* cup : cups) cup->m_clickedParent = flight;
    for (size_t c = 0; c < cups.size() && c < codes.size(); ++c)
      for (int code : codes[c]) cups[c]->InitWater(code, hidden);
    host.sounds.clear();
    host.sortedCount = 0;
    host.winChecks = 0;
    loop.StepFrames(2);  // starts run, layout settles
  }

  ~CupBoard() {
    Tween::KillAll();
    AudioEngine::SetCurrent(nullptr);
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);
  }

  CupScript& operator[](size_t i) { return *cups[i]; }

  // The game's pour rule: the run of equal visible top units moves as far as there is room.
  // Returns the count moved; the animation starts when it is above 0.
  int Pour(size_t from, size_t to) {
    CupScript& s = *cups[from];
    CupScript& t = *cups[to];
    const int moved = &s == &t ? 0 : PourCount(CodesOf(s), CodesOf(t));
    for (int k = 0; k < moved; ++k) t.PushWater(s.PopWater(), false);
    if (moved > 0) {
      s.MoveTo(&t, moved);
      t.TouchCup(true);
    }
    return moved;
  }

  // A tap during an animation: every cup hurries.
  void SkipAll() {
    for (CupScript* c : cups) c->SkipAnimation();
  }

  void Advance(double seconds) { loop.Advance(seconds); }
  ::testing::AssertionResult AdvanceUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what) {
    return ::AdvanceUntil(loop, done, maxSeconds, what);
  }
  // No pour under way: every cup home, none pouring, lifting or receiving.
  bool AtRest() const {
    for (const CupScript* c : cups)
      if (c->m_popReady || c->m_pushReady || c->m_popAniPlaying || c->m_pushAniPlaying || c->m_cupFrame->Parent() != c->m_cupMom)
        return false;
    return true;
  }

  // Draws the loop headless and saves a PNG, kept in the folder CUPLORA_SHOT_DIR names (else a
  // temporary one, overwritten by the next run); returns its path.
  std::string Screenshot(const std::string& name) {
    if (!renderer) renderer = Renderer::CreateOffscreen(720, 1280);
    renderer->Draw(loop);
    const char* keep = std::getenv("CUPLORA_SHOT_DIR");
    const std::filesystem::path dir = keep && *keep ? std::filesystem::path(keep) : std::filesystem::path(::testing::TempDir());
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (name + ".png")).string();
    renderer->SavePng(path);
    return path;
  }

  GameLoop loop;
  NullAudioEngine audio;
  RecordingHost host;
  Node* board = nullptr;
  Node* flight = nullptr;
  std::vector<Node*> rowNodes;
  std::vector<CupScript*> cups;
  std::unique_ptr<Renderer> renderer;
};
