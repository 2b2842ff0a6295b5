#pragma once
// One cup of four water slots (index 0 at the bottom): the queries every rule of play asks, the
// one-unit moves, the reveal of hidden units, the sealing of a sorted cup, and the cup on screen:
// lifting, the tap feedback, the pour choreography with its drain and rise chains, streams, bubbles,
// the pour sound, the plug, the four-times speed-up and the skins.
//
// The codes change at once; the animations only catch the picture up afterwards, so rules read the
// codes. Built by CupTemplate as a component of the cup's row node (it dies with that node); a cup
// made without a template (the solver, tests of the rules) has no screen parts, and there every
// animation finishes at once: a pour reveals the source's new top and seals a sorted target.
//
// Every animation is a tween on one of the cup's nodes, all named so that the speed-up's filter
// ("Cup", "Water", "Par", "Frame") finds them. Callbacks of those tweens may call anything here.

#include <array>
#include <deque>
#include <functional>
#include <string_view>

#include "core/WaterModel.h"
#include "engine/base/Vector.h"
#include "engine/scene/Component.h"
#include "kit/SpritePool.h"

class Animator;
class Button;
class GroupAlpha;
class Image;
class Node;
class SkinEffect;
class SoundSource;
class AudioClip;

// What the board a cup stands on does when the cup is sealed: the game screen or the level maker.
class CupHost {
 public:
  virtual ~CupHost() = default;
  virtual void PlayCupSound(std::string_view name) = 0;  // "Sort"
  virtual void CountSortedCup() = 0;                     // the daily "sort" mission
  virtual void VibrateWeakAfter(float seconds) = 0;      // a weak vibration after that much game time
  virtual void CheckBoardSorted() = 0;                   // the board's win check, clear screen allowed
};

class CupScript : public Component {
 public:
  static constexpr int MIN_IDX = 0;
  static constexpr int MAX_IDX = 3;
  static constexpr int CAPACITY = 4;
  static constexpr float SEAL_VIBRATE_DELAY = 0.5f;  // seconds after the rise ends
  static constexpr float ANI_TIME = 0.25f;           // seconds of one animation step
  static constexpr float SKIP_SPEED = 4.f;           // speed factor while the player hurries a pour
  static constexpr float LIFT = 50.f;                // units a selected or pouring cup rises
  static constexpr float SIDE_OFFSET = 15.f;         // units a pouring cup stays beside its target
  static constexpr float EDGE_DISTANCE = 305.f;      // a target this close to a row's edge is poured into from inside
  static constexpr float EMPTY_SURFACE = 50.f;       // surface height inside the frame of an empty cup

  CupScript();
  CupScript(const CupScript&) = delete;
  CupScript& operator=(const CupScript&) = delete;

  // --- queries: no side effects; hidden units keep their real code, so these see through concealment ---
  bool isFull() const { return m_Waters[MAX_IDX].m_waterCode != WaterModel::Code_Empty; }
  bool isNotFull() const { return !isFull(); }
  bool isEmpty() const { return m_Waters[MIN_IDX].m_waterCode == WaterModel::Code_Empty; }
  bool isNotEmpty() const { return !isEmpty(); }
  bool isSorted() const;  // complete (IsCompleteCup): full of one colour; an empty cup is not sorted
  int waterCount() const;
  int emptySpace() const { return CAPACITY - waterCount(); }
  bool isHidden() const;  // the top unit is concealed; false for an empty cup
  bool isNotHidden() const { return !isHidden(); }
  WaterModel* peekWaterModel();  // the top unit, or nullptr for an empty cup
  const WaterModel* peekWaterModel() const;
  int PeekWater() const;  // the top code, or Code_Error for an empty cup
  // Run of equal codes at the top, stopping at a different code or a hidden unit (hidden top → 0).
  int waterDepth() const;

  // --- content ---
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
  // Brings the cup to rest: flags and logs cleared, shapes squared, bubbles to the surface, streams
  // hidden, target marker hidden, bursts destroyed, plug open, speed-up off.
  void ResetCup();
  // Empties every slot (not hidden, zero height, ripple off) and brings the cup to rest; between stages.
  void ClearCup();
  void SetTarget(bool target);

  // Seals a sorted cup: "Sort" and a weak vibration after a rise (`afterRise`), the sort mission,
  // the plug, the current skins' bursts, the board's win check.
  void SealCup(bool afterRise);
  bool IsPlugClosed() const { return m_plugClosed; }
  bool IsBusy() const { return m_popReady || m_pushReady; }

  // --- on screen (all safe on a cup without screen parts) ---
  // Lift / lower the frame. Ignored while the cup pours (its frame is away).
  void SelectCup();
  void UnselectCup();
  // Tap feedback on the resting parent: a shake (false: the pour cannot happen) or a punch (true).
  void TouchCup(bool canMove);
  // Plays the pour of `count` units from this cup into `targetCup`; the codes have already moved.
  void MoveTo(CupScript* targetCup, int count);
  // The drain (source) and rise (target) chains. `check` true starts a chain (ignored while it
  // runs); false continues it.
  void playPopAni(bool check);
  void playPushAni(bool check);
  // Shows this (receiving) cup's stream from the right (`toRight`: the pouring cup tilts right) or
  // the left for ANI_TIME × count.
  void SetWaterfall(bool toRight, int count);
  void PlayWaterPour(int count);
  // The speed-up: every running cup animation four times faster and the pour sound's pitch up.
  // StopSkip only clears the flag and the pitch: animations already running keep their speed.
  void SkipAnimation();
  void StopSkip();
  void PlugOn();
  void PlugOff();
  // Squares every unit's shape for the frame's present angle.
  void AngleCheck();
  // A laid-out cup appears: opacity to 1 over 0.5 s after `delay`; as it starts, the frame drops in
  // from 50 units up (0.3 s, in-out-back) and the top unit ripples once. Returns the fade.
  Tween FadeIn(float delay);

  // --- skins ---
  // Pictures of glass, inside, front, streams and bottom piece; the pivot shift and the burst of
  // this skin from now on; a sealed cup's burst is swapped at once. Call ChangePlugSkin afterwards:
  // the plug picture depends on the cup skin's plug size.
  void ChangeCupSkin(const SpritePool::CupSkinSet& skin);
  // The plug picture for the present cup skin's plug size; a sealed cup's plug burst is swapped at once.
  void ChangePlugSkin(const SpritePool::PlugSkinSet& skin);
  const SpritePool::CupSkinSet& CupSkin() const { return m_cupSkin; }
  const SpritePool::PlugSkinSet& PlugSkin() const { return m_plugSkin; }

  // What a tap on the cup's button does (the game screen's OnCupClicked); may be replaced any time.
  void SetClickListener(std::function<void(CupScript*)> listener) { m_onClick = std::move(listener); }
  // A tap on the cup as the player gives it (keyboard shortcuts and tests use it too).
  void Click();

  // The water surface's height inside the frame as the picture shows it now (units above the frame's
  // bottom edge): EMPTY_SURFACE plus one unit per slot whose picture has risen.
  float SurfaceHeight() const;
  bool HasScreen() const { return m_cupFrame != nullptr; }

  // --- model state ---
  std::array<WaterModel, CAPACITY> m_Waters;
  std::deque<WaterModel*> m_pushLog;  // slots that received a unit and wait for their rise
  std::deque<WaterModel*> m_popLog;   // slots that lost a unit and wait for their drain
  bool m_popReady = false;            // source of a pour in progress
  bool m_pushReady = false;           // target of a pour in progress
  bool m_popAniPlaying = false;
  bool m_pushAniPlaying = false;
  bool isSkipAni = false;  // this cup's animations run four times faster
  bool isTarget = false;

  CupHost* m_host = nullptr;  // not owned; the board sets it
  int m_boardIndex = -1;      // its place among the board's cups, as the move log names it (set by the board)

  // --- screen parts (from the cup template; not owned, nodes of the cup's subtree) ---
  Vector2 orgPos{0.f, 112.5f};     // the frame's resting anchored position, read from the frame when built
  Node* m_layoutRect = nullptr;     // the board row the cup sits in (set by the board)
  Node* m_clickedParent = nullptr;  // the layer a flying cup draws in (set by the board)
  GroupAlpha* m_canvsGroup = nullptr;  // the whole cup's opacity
  Node* m_cupRect = nullptr;           // the cup's place in its row (carries this component)
  Node* m_cupMom = nullptr;            // the frame's resting parent; shaken and punched on touch
  Node* m_cupFrame = nullptr;          // lifts, flies and tilts, holding glass and water
  Image* m_cupImage = nullptr;
  Image* m_cupInside = nullptr;
  Image* m_cupFront = nullptr;
  Image* m_cupFrameFront = nullptr;
  Image* m_cupPlugImg = nullptr;
  Image* m_cupWaterfallL = nullptr;
  Image* m_cupWaterfallR = nullptr;
  SkinEffect* m_cupBubblePar = nullptr;
  Node* m_cupBubbleRect = nullptr;
  Animator* m_cupAnimator = nullptr;  // "Plug Close", "Plug Open"
  SoundSource* m_audio = nullptr;
  std::array<const AudioClip*, 3> m_clips{};  // pour sounds for 1, 2 and 3 or more units
  Node* m_objTarget = nullptr;
  Button* m_button = nullptr;
  Node* m_cupParticle = nullptr;   // the sealed cup's bursts; null unless sealed
  Node* m_plugParticle = nullptr;

 protected:
  void LateUpdate(const FrameTime& time) override;

 private:
  friend struct CupTemplate;
  int TopIndex() const;  // highest non-empty slot, -1 when empty
  int LowestEmpty() const;
  float Speed() const { return isSkipAni ? SKIP_SPEED : 1.f; }
  Tween Paced(Tween tween) const;  // the tween at this cup's speed
  void SpawnSealBursts();
  void DestroySealBursts();
  void PlaceBubbles(float height);
  void HideWaterfalls();
  void SetPlugShown(bool closed, bool animate);
  Color SealColor() const;
  // Pour steps after the fly (see MoveTo).
  void PourStep(CupScript* target, int count, bool toRight, float endAngle, Vector2 restWorld);
  void ReturnStep(CupScript* target, Vector2 restWorld);
  void HomeStep(CupScript* target, Vector2 restWorld);
  void EndStep(CupScript* target);
  // Without screen parts a pour's animation is over at once.
  void FinishAtOnce(CupScript* target);

  bool m_plugClosed = false;
  SpritePool::CupSkinSet m_cupSkin;
  SpritePool::PlugSkinSet m_plugSkin;
  std::function<void(CupScript*)> m_onClick;
  Tween m_pitchTween;  // the pour sound's rise to the hurried pitch
};
