#pragma once
// The hints of the game screen: a requested search behind its overlay (one hint item per move it
// plays), the idle countdown whose search only points a hand at the hint or restart button, and the
// solution held between requests so the next one plays its following move without a new search.
//
// Owned by the game screen's controller, which is its HintHost and the component its searches run
// on: they stop with that component. The parts are the screen template's nodes (not owned) and must
// all be there. Every method runs on the loop and may be called from a button's or a tween's callback.

#include <memory>
#include <vector>

#include "core/ItemOffers.h"
#include "data/Define.h"
#include "engine/scene/Routine.h"
#include "levels/HintCup.h"

class Button;
class Component;
class GroupAlpha;
class HintScript;
class Node;
class Text;

// What the hint controller asks of the board it serves.
class HintHost {
 public:
  virtual ~HintHost() = default;
  // The solver's copy of the cups on the board now.
  virtual std::vector<HintCup> HintCups() const = 0;
  // Plays `move` as the player would: every animation finished, the selection cleared, then a tap
  // on its source and one on its target. The pour that follows drops the held solution.
  virtual void PlayHintMove(const HintMove& move) = 0;
  // Shows the rewarded advert that refills `item` and refreshes the item labels once it is granted.
  virtual void OfferItem(Item item) = 0;
  // Spends one `item` and refreshes the item labels.
  virtual void SpendItem(Item item) = 0;
};

// Whether resetting the hints keeps the solution already held.
enum class HeldHint { Drop, Keep };

// The parts of the template the hints show on.
struct HintParts {
  Button* hintButton = nullptr;
  Node* hintHand = nullptr;     // points at the hint button: a move is ready
  Node* replayHand = nullptr;   // points at the restart button: the board cannot be solved from here
  GroupAlpha* overlay = nullptr;  // covers the board while a requested search runs
  Text* progress = nullptr;       // the overlay's step counter
};

class HintController {
 public:
  HintController(HintHost& host, Component& owner);
  ~HintController();
  HintController(const HintController&) = delete;
  HintController& operator=(const HintController&) = delete;

  // Takes the parts from the template.
  void Bind(const HintParts& parts);

  // The hint button: plays the held solution's next move, or starts a search behind the overlay that
  // plays its first move when it ends; without hint items, offers the advert instead.
  void OnHintClick();
  // The overlay's cancel: stops a running search (it plays nothing) and restarts the idle countdown.
  void OnHintCancel();
  // Plays the held solution's next move and spends one hint item; with no move left, points the
  // replay hand at restart and spends nothing.
  void MoveByHint();
  // The idle countdown ran out: points a hand at once if a solution is held, else starts the idle
  // search (nothing is moved and nothing is spent).
  void StartAutoHint();
  // Hides both hands, restarts the idle countdown and cancels the idle search; `held` says whether
  // the solution already held survives.
  void ResetAutoHint(HeldHint held);
  // Cancels the idle search only.
  void AutoHintCancel();
  // One frame of the idle countdown, `seconds` long, while the board is idle (the caller checks no
  // popup is open and no cup is lifted): runs only with the hint setting on and no hand showing.
  void CountDown(float seconds);
  // Cancels both searches; for the owner's destruction.
  void CancelAll();

  // A requested search is running.
  bool IsSearching() const;
  // A hand points at a button.
  bool HandShown() const;
  // The solution held for the hint button (null when there is none).
  const std::shared_ptr<HintScript>& Held() const { return m_hint; }
  // The idle search running (null when there is none).
  const std::shared_ptr<HintScript>& IdleSearch() const { return m_autoHint; }
  // Seconds of idleness before the idle search; −1 while a requested search runs.
  float IdleSecondsLeft() const { return m_autoHintTime; }
  // Search steps per frame, HintScript::SLICE_STEPS unless changed; a test slows a search down so that
  // it can watch and cancel one midway whatever the board.
  void SetSliceSteps(int64_t steps) { m_sliceSteps = steps; }

 private:
  Routine GetHintMove(std::shared_ptr<HintScript> search);
  Routine GetAutoHint(std::shared_ptr<HintScript> search);
  void ShowHandFor(HintScript& solution);
  void HideHands();

  HintHost& m_host;
  Component& m_owner;
  HintParts m_parts;
  // Shared with the routine that searches, so dropping the field never frees a running search.
  std::shared_ptr<HintScript> m_hint;      // the solution held for the hint button
  std::shared_ptr<HintScript> m_autoHint;  // the idle search
  float m_autoHintTime = Define::AUTO_HINT_TIME;
  int64_t m_sliceSteps = 0;  // 0: HintScript::SLICE_STEPS
};
