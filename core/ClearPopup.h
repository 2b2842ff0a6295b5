#pragma once
// The clear screen, opened over a won board: scores the board from its moves, stores the best score,
// pays gold for the stars newly earned, logs the clear, shows the stars (or a challenge's trophy)
// with a congratulation and the gold paid (a clear that pays nothing has a shorter panel without the
// gold row), and offers Next and Replay (Confirm in a challenge). Everything stored
// happens when it first shows, before any button, so leaving the app here keeps the payment.
//
// A popup (TWPopup) made from its template, PrefabPool's popupClear; created once per win and
// destroyed by the button that closes it. Its buttons may be tapped once; further taps do nothing.
//
// Node names, under ClearPopup: Panel/Ribbon/Title, Panel/Stars/Star1Slot/Star1 (… Star3),
// Panel/Trophies/Bronze|Silver|GoldTrophy, Panel/Congratulation, Panel/GoldRow/Amount,
// Panel/StageButtons/ReplayButton and NextButton, Panel/ChallengeButtons/ConfirmButton (each button
// with its Label), Dim (the shade behind the panel), CrossPromotion (the maker's promotion video under
// the panel, placement "StageClear").

#include "kit/TWPopup.h"

class Node;
class Text;

class ClearPopup : public TWPopup {
 public:
  OverlayKind Kind() const override { return OverlayKind::ClearScreen; }
  int m_score = 3;
  int m_getScore = 0;
  int m_getGold = 0;
  bool isNextClicked = false;

  // From the template.
  Node* m_layoutStage = nullptr;
  Node* m_layoutChallenge = nullptr;
  Node* m_objStars = nullptr;
  Node* m_objStar1 = nullptr;
  Node* m_objStar2 = nullptr;
  Node* m_objStar3 = nullptr;
  Node* m_objBronze = nullptr;
  Node* m_objSilver = nullptr;
  Node* m_objGold = nullptr;
  Text* m_txtClear = nullptr;
  Text* m_txtGold = nullptr;
  Node* m_trGold = nullptr;
  Node* m_objTitle = nullptr;       // "Stage Clear!" or the challenge's title
  Text* m_txtTitle = nullptr;
  Node* m_objGoldRow = nullptr;     // shown only when gold is paid
  Node* m_objConfetti = nullptr;    // the bursts thrown when the screen opens

  void OnClickNext();
  void OnClickReplay();
  void OnClickConfirm();

  // The popup's template (PrefabPool's popupClear): a celebratory panel.
  static void Template(Node& root);

 protected:
  void OnStart() override;
  // Next after a numbered stage; after a challenge, Confirm (Next would raise the stage past one
  // never cleared).
  void OnBackButtonPressed() override;

 private:
  void ScoreAndPay();
  void Present();
  // Shows the gold row, or lays the panel out without it (a clear that pays nothing).
  void LayOutGoldRow(bool shown);
  // Opens the standalone gold strip, rewound by the payment, and flies the coins into it.
  void FlyGold();
};
