#pragma once
// The promotion inside the house advert: five glass cups whose mixed colours sort themselves, one
// pour at a time, until every cup is sealed with a cork, then the board starts over. It plays on
// real time, so a paused game does not freeze the advert. Each pour is one routine that awaits its
// tweens step by step (rise, tip, flow, back). Owned by the advert's node; built by HouseAdView.

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "levels/BoardRules.h"

class Image;
class Node;
class SkinEffect;

class HouseAdBoard : public Component {
 public:
  static constexpr int CUPS = 5;
  static constexpr int SLOTS = CUP_CAPACITY;
  static constexpr int EMPTY = CODE_EMPTY;

  // `moveSeconds`: the time one pour takes, pause included. `muted`: no pour sounds.
  void Setup(float moveSeconds, bool muted);

  // The colour codes of cup `cup`, bottom first (EMPTY for no water); the board's model.
  const std::array<int, SLOTS>& Cup(int cup) const { return m_codes[cup]; }
  bool IsSorted() const;  // every cup settled: complete or empty (IsSettledCup)
  int MovesMade() const { return m_movesMade; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  struct CupView {
    Node* node = nullptr;
    std::array<Image*, SLOTS> water{};
    Image* bottom = nullptr;
    Node* plug = nullptr;
    SkinEffect* sparkle = nullptr;
    float restY = 0.f;
  };
  void Reset();
  void Paint(int cup);
  // Moves what the game's pour rule lets flow from `from` into `to`; returns how many units moved.
  int Pour(int from, int to);
  bool IsSealed(int cup) const;
  Routine Play();
  Routine AnimatePour(int from, int to);

  float m_moveSeconds = 1.3f;
  bool m_muted = true;
  std::array<std::array<int, SLOTS>, CUPS> m_codes{};
  std::array<CupView, CUPS> m_cups{};
  int m_movesMade = 0;
  Image* m_stream = nullptr;
  std::unique_ptr<AudioSource> m_sound;
};
