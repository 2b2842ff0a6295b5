#pragma once
// A world for the grant strips: the data fixture (temporary store, fixed clock, seeded random), a
// game loop on the virtual clock, a silent audio engine whose play record tells which effects were
// heard, and a count of the game screen's label refreshes (the strips' CheckItemUI hook).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "AdvanceUntil.h"
#include "RecordingScreens.h"
#include "data/DataFixture.h"
#include "data/GameData.h"
#include "engine/audio/Audio.h"
#include "engine/scene/GameLoop.h"
#include "meta/GetGoldPopup.h"

class GrantFixture : public DataFixture {
 protected:
  static constexpr double FRAME = GameLoop::DEFAULT_FIXED_FRAME_TIME;

  void SetUp() override {
    DataFixture::SetUp();
    m_loop = std::make_unique<GameLoop>();
  }
  void TearDown() override {
    DataFixture::TearDown();
    m_loop.reset();
  }

  void Advance(double seconds) { m_loop->Advance(seconds); }
  ::testing::AssertionResult AdvanceUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what) {
    return ::AdvanceUntil(*m_loop, done, maxSeconds, what);
  }
  int Plays(const char* clip) const { return m_audio.CountPlays(clip); }
  int StoredGold() { return GameData::Instance().userData().m_Gold; }
  // Credits gold the way a paying screen does before it shows the grant.
  void Credit(int gold) { GameData::Instance().GetGold(gold, "Test", GameData::LogType::ModOnly); }

  NullAudioEngine m_audio;
  ScopedService<AudioEngine> m_useAudio{m_audio};
  std::unique_ptr<GameLoop> m_loop;
  RecordingScreens m_screens;
  const int& m_refreshes = m_screens.labelRefreshes;  // the game screen's item and gold labels
};
