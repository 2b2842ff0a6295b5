#pragma once
// The guide over the two teaching stages. It covers the board and the items (the top bar with the day
// buttons stays free) and lets taps through only on tap areas (masks) laid exactly over the first
// three cups, each forwarding its tap to that cup's own button (and standing for it,
// Button::m_standsFor), so the player plays the real board. A screen opened from the free buttons
// closes the guide first: it never shares the screen with a dialog or an offer. Stage 1 shows one pour with a pointing hand (lift cup 1, pour into
// cup 2); stage 2 lets the player lift any of the three cups and then marks the other two with a yes or
// a no sign, blocking the ones that cannot receive. The row keys of the board reach the masks the same
// way a tap does. The back key does nothing; the guide closes itself on the frame the board is won.
//
// The game screen opens it only over the packaged teaching board of stage 1 or 2 as laid out and
// untouched, and closes it the moment it lays out any board (the guide belongs to the board it
// teaches; kit/Overlays.h); InitTutorial rebuilds every part of its state on each opening and closes
// at once on any other stage.
//
// Node names, under TutorialPopup: Cover/Dim (all but the top bar); Tutorial1 (Step1, Step2, Hand1, Hand2); Tutorial2 (Hand1,
// Sign1, Sign2, Sign3); Mask1, Mask2, Mask3.

#include <array>

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class Button;
class CupScript;
class Image;

class TutorialPopup : public TWPopup {
 public:
  OverlayKind Kind() const override { return OverlayKind::Guide; }
  static void Template(Node& root);

  // Sets the guide up for the current stage over cups 0, 1 and 2 of the board (their buttons).
  void InitTutorial(std::array<Button*, 3> cupButtons);
  // A board key aimed at `cup`: what a tap on its mask would do (nothing for a cup without an active one).
  void KeyTap(const CupScript* cup);

  // --- what the tests and the screenshots read ---
  int Stage() const { return m_stage; }
  bool StepTwo() const { return m_stepTwo; }
  Node* Mask(int k) const { return m_masks[static_cast<size_t>(k)]; }
  // The sign over cup k of stage 2: 0 none, 1 yes, 2 no.
  int Sign(int k) const;
  Node* Hand1() const { return m_hand1; }
  Node* Hand2() const { return m_hand2; }

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override {}
  void Update(const FrameTime&) override;

 private:
  void PlaceMask(int k);
  // Whether mask k now hands its taps to its cup (and so stands for the cup's button).
  void PassOn(int k, bool passes);
  void OnMask(int k);
  void StepA();
  void StepB(int k);
  bool MaskActive(int k) const;

  std::array<Button*, 3> m_cupButtons{};
  std::array<CupScript*, 3> m_cups{};
  std::array<Node*, 3> m_masks{};
  std::array<Button*, 3> m_maskButtons{};
  std::array<Image*, 3> m_signs{};
  std::array<int, 3> m_signShown{};
  Node* m_tutorial1 = nullptr;
  Node* m_tutorial2 = nullptr;
  Node* m_step1 = nullptr;
  Node* m_step2 = nullptr;
  Node* m_step2Of2 = nullptr;  // the instruction of stage 2
  Node* m_hand1 = nullptr;
  Node* m_hand2 = nullptr;
  Node* m_tuto2Hand = nullptr;
  int m_stage = 0;
  bool m_stepTwo = false;
  bool m_ready = false;
};
