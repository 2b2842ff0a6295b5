#pragma once
// A world for the shell's screen pieces: the player data of DataFixture, a game loop with a popup
// layer over the board, a silent audio engine whose clock follows the loop, a recording vibrator,
// and the packaged term tables in English. AdvanceUntil waits for a condition on the loop (see
// AdvanceUntil.h). Pixels of a headless frame read back through Picture.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "AdvanceUntil.h"
#include "PngPixels.h"
#include "data/DataFixture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Localization.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Tween.h"
#include "engine/services/Haptics.h"
#include "kit/TWPopup.h"

class ShellFixture : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    m_localization.LoadFolder();
    m_localization.SetCurrentLanguage("en");
    Localization::SetCurrent(&m_localization);
    m_loop = std::make_unique<GameLoop>();
    m_loop->AddFrameListener([this](const FrameTime& t) { m_audio.Advance(t.unscaledDeltaTime); });
    m_popupParent = m_loop->SceneRoot().CreateChild("PopupParent");
    m_popupParent->SetStretch();
  }

  void TearDown() override {
    m_loop.reset();
    DataFixture::TearDown();
    Localization::SetCurrent(nullptr);
  }

  GameLoop& Loop() { return *m_loop; }
  void Tap(const Node& node) { m_loop->GetInput().Tap(node); }
  // Steps the loop until `done` holds, at most `maxSeconds`; the failure names `what`.
  ::testing::AssertionResult AdvanceUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what) {
    return ::AdvanceUntil(*m_loop, done, maxSeconds, what);
  }
  // Until `popup` has come in completely: faded in, and nothing of it moves any more.
  ::testing::AssertionResult UntilShown(const TWPopup* popup, double maxSeconds = 1.0) {
    const Node* view = popup ? popup->GetNode() : nullptr;
    return AdvanceUntil(
        [view] {
          if (!view) return true;
          const GroupAlpha* group = view->GetComponent<GroupAlpha>();
          if (group && group->m_alpha < 1.f) return false;
          for (const Tween& tween : Tween::Playing())
            if (const Node* target = tween.Target(); target && (target == view || view->IsAncestorOf(target))) return false;
          return true;
        },
        maxSeconds, "the popup to come in");
  }
  // Until no popup is open any more (every fade-out has ended).
  ::testing::AssertionResult UntilNoPopup(double maxSeconds = 1.0) {
    return AdvanceUntil([] { return TWPopup::GetPopupCount() == 0; }, maxSeconds, "every popup to close");
  }

  NullAudioEngine m_audio;
  RecordingHaptics m_haptics;
  ScopedService<AudioEngine> m_useAudio{m_audio};
  ScopedService<Haptics> m_useHaptics{m_haptics};
  Localization m_localization;
  std::unique_ptr<GameLoop> m_loop;
  Node* m_popupParent = nullptr;
};

// A headless frame of the loop, saved as PNG and read back with pixels addressed in canvas
// coordinates (y up). Set CUPLORA_SHOT_DIR to keep the pictures for a look.
class Picture : public PngPixels {
 public:
  Picture(GameLoop& loop, const std::string& name) {
    auto renderer = Renderer::CreateOffscreen();
    if (!renderer) return;
    renderer->Draw(loop);
    const char* keep = std::getenv("CUPLORA_SHOT_DIR");
    const std::filesystem::path folder = keep && *keep ? std::filesystem::path(keep) : std::filesystem::path(::testing::TempDir());
    // A temporary picture carries the process id: other runs of the suite may share the folder.
    const std::string file = keep && *keep ? name + ".png" : name + "-" + std::to_string(::getpid()) + ".png";
    const std::string path = (folder / file).string();
    if (!renderer->SavePng(path)) return;
    Load(path);
    if (!keep || !*keep) std::filesystem::remove(path);
  }

  static int Brightness(Rgba8 c) { return (c.r + c.g + c.b) / 3; }
  // How many pixels in the box differ clearly from `base` (glyphs on a plain panel).
  int Ink(float x, float y, float w, float h, Rgba8 base) const {
    int n = 0;
    for (int py = static_cast<int>(y); py < static_cast<int>(y + h); ++py)
      for (int px = static_cast<int>(x); px < static_cast<int>(x + w); ++px) {
        const Rgba8 c = At(static_cast<float>(px), static_cast<float>(py));
        if (std::abs(c.r - base.r) + std::abs(c.g - base.g) + std::abs(c.b - base.b) > 90) ++n;
      }
    return n;
  }
};
