#pragma once
// One cup of four water slots (index 0 at the bottom): the queries every rule of play asks, the
// one-unit moves, the reveal of hidden units and the sealing of a sorted cup. The codes change at
// once; the screen side (CupView) only catches the picture up afterwards, so rules read the codes.

#include <array>
#include <deque>
#include <string_view>

#include "core/WaterModel.h"

// The screen side of a cup (frame, glass, plug, streams, bubbles, bursts). Absent in model-only use
// such as the solver and the generator.
class CupView {
 public:
  virtual ~CupView() = default;
  // Square every unit's shape after animations were cut short.
  virtual void AngleCheck() = 0;
  // Bubbles to the water surface, both falling streams hidden.
  virtual void ResetEffects() = 0;
  virtual void ShowTargetMarker(bool shown) = 0;
  virtual void PlugOn() = 0;
  virtual void PlugOff() = 0;
  // The current skins' sealed-cup bursts, spawned as children of the cup / destroyed if present.
  virtual void SpawnSealBursts() = 0;
  virtual void DestroySealBursts() = 0;
};

// What the board a cup stands on does when the cup is sealed: the game screen or the level maker.
class CupHost {
 public:
  virtual ~CupHost() = default;
  virtual void PlayCupSound(std::string_view name) = 0;
  virtual void CountSortedCup() = 0;                    // the daily "sort" mission
  virtual void VibrateWeakAfter(float seconds) = 0;     // a weak vibration after that much game time
  virtual void CheckBoardSorted() = 0;                  // the board's win check, clear screen allowed
};

class CupScript {
 public:
  static constexpr int MIN_IDX = 0;
  static constexpr int MAX_IDX = 3;
  static constexpr int CAPACITY = 4;
  static constexpr float SEAL_VIBRATE_DELAY = 0.5f;  // seconds after the rise ends

  CupScript();
  CupScript(const CupScript&) = delete;
  CupScript& operator=(const CupScript&) = delete;

  // Queries: no side effects. Hidden units keep their real code, so these see through concealment.
  bool isFull() const { return m_Waters[MAX_IDX].m_waterCode != WaterModel::Code_Empty; }
  bool isNotFull() const { return !isFull(); }
  bool isEmpty() const { return m_Waters[MIN_IDX].m_waterCode == WaterModel::Code_Empty; }
  bool isNotEmpty() const { return !isEmpty(); }
  bool isSorted() const;
  int waterCount() const;
  int emptySpace() const { return CAPACITY - waterCount(); }
  bool isHidden() const;  // the top unit is concealed; false for an empty cup
  bool isNotHidden() const { return !isHidden(); }
  WaterModel* peekWaterModel();  // the top unit, or nullptr for an empty cup
  const WaterModel* peekWaterModel() const;
  int PeekWater() const;  // the top code, or Code_Error for an empty cup
  // Run of equal codes at the top, stopping at a different code or a hidden unit (hidden top → 0).
  int waterDepth() const;

  // Takes the top unit (logged for the drain animation) and returns its code; Code_Error when empty.
  int PopWater();
  // Puts a unit into the lowest empty slot (logged for the rise animation). A unit landing in the
  // top slot is never hidden. Nothing happens on a full cup.
  void PushWater(int code, bool hidden);
  // Board set-up: like PushWater, but the picture is full at once and nothing is logged; the cup is
  // brought to rest and sealed silently if it is now sorted.
  void InitWater(int code, bool hidden);
  // Reveals the top unit and the run of equal codes directly below it.
  void CheckHidden();
  // Brings the cup to rest: flags and logs cleared, shapes squared, effects reset, marker hidden,
  // bursts destroyed, plug open.
  void ResetCup();
  // Empties every slot (not hidden, zero height) and brings the cup to rest; used between stages.
  void ClearCup();
  void SetTarget(bool target);

  // Seals a sorted cup. `afterRise` is true at the end of a rise animation (sound and vibration),
  // false during set-up.
  void SealCup(bool afterRise);

  bool IsPlugClosed() const { return m_plugClosed; }
  bool IsBusy() const { return m_popReady || m_pushReady; }

  std::array<WaterModel, CAPACITY> m_Waters;
  std::deque<WaterModel*> m_pushLog;  // slots that received a unit and wait for their rise
  std::deque<WaterModel*> m_popLog;   // slots that lost a unit and wait for their drain
  bool m_popReady = false;            // source of a pour in progress
  bool m_pushReady = false;           // target of a pour in progress
  bool m_popAniPlaying = false;
  bool m_pushAniPlaying = false;
  bool isSkipAni = false;  // this cup's animations run four times faster
  bool isTarget = false;

  CupView* m_view = nullptr;  // not owned
  CupHost* m_host = nullptr;  // not owned

 private:
  int TopIndex() const;  // highest non-empty slot, -1 when empty
  int LowestEmpty() const;
  bool m_plugClosed = false;
};
