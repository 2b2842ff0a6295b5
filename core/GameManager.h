#pragma once
// The controller of the game screen: the board (a fixed set of cups in up to two rows), laying out a
// stage, turning taps into pours, the moves counter and its star gauge, the win test and the clear
// screen, the next stage, the four items (undo, add cup, hint, restart) with the automatic hint, the
// skins of the board, and the per-frame work (keyboard shortcuts, the back key, the idle countdown).
//
// A component on the game screen's root, built with every reference by the screen template
// (core/GameScreen.h); it dies with the screen and stops its routines then. One lives at a time and is
// reachable through Instance. It is the CupHost of its cups. Every operation runs on the loop and may
// be called from a tween's or a button's callback (OnCupClicked, the item buttons, NextStage).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CupScript.h"
#include "data/GameData.h"
#include "engine/Component.h"
#include "engine/Localization.h"
#include "engine/Routine.h"

class Button;
class GroupAlpha;
class HintScript;
class Image;
class Node;
class SkinEffect;
class Text;

class GameManager : public Component, public CupHost {
 public:
  // The live controller; nullptr while no game screen exists.
  static inline GameManager* Instance = nullptr;

  // --- the board (from the template) ---
  CupScript* m_cupLastClicked = nullptr;  // the lifted cup
  bool m_isChallenge = false;
  std::vector<CupScript*> m_Cups;          // every cup object, in board order; a stage of n uses the first n
  std::array<Node*, 2> m_Layout{};         // row 0 (upper) and row 1 (lower)
  Node* m_board = nullptr;                 // holds the rows and the flight layer; scaled to fit wide boards
  Node* m_cupStore = nullptr;              // where cups wait, inactive, while they are not on the board
  Node* m_clickedParent = nullptr;         // the flight layer of every cup
  Node* m_popupParent = nullptr;           // every popup of the game screen opens under it

  // --- the heads-up display ---
  Text* m_textStage = nullptr;
  Text* m_txtMoves = nullptr;
  Node* m_scoreStar = nullptr;
  Image* m_imgStarGauge = nullptr;
  Node* m_imgStar2On = nullptr;
  Node* m_imgStar3On = nullptr;
  SkinEffect* m_imgStar2Par = nullptr;
  SkinEffect* m_imgStar3Par = nullptr;
  Node* m_scoreTrophy = nullptr;
  Image* m_imgTrophyGauge = nullptr;
  Node* m_imgTrophy2On = nullptr;
  Node* m_imgTrophy3On = nullptr;
  SkinEffect* m_imgTrophy2Par = nullptr;
  SkinEffect* m_imgTrophy3Par = nullptr;
  Text* m_txtGold = nullptr;               // the gold counter's amount
  Node* m_goldCounter = nullptr;           // the counter itself; the gold strip stands in for it while it shows
  // Notification dots and screen buttons of later work: each optional.
  Node* m_passAlarm = nullptr;
  Node* m_coinAlarm = nullptr;
  Node* m_missionAlarm = nullptr;
  Node* m_stageAlarm = nullptr;
  Node* m_mailAlarm = nullptr;
  Node* m_btnStage = nullptr;
  Node* m_btnBack = nullptr;
  Node* m_objHelp = nullptr;
  int mediationDebug = 0;  // menu taps without a cup tap in between

  // --- items ---
  Button* m_undoBtn = nullptr;
  Button* m_cupAddBtn = nullptr;
  Button* m_hintBtn = nullptr;
  Button* m_restartBtn = nullptr;
  Text* m_undoText = nullptr;
  Text* m_cupAddText = nullptr;
  Text* m_hintText = nullptr;
  Node* m_undoAds = nullptr;
  Node* m_cupAddAds = nullptr;
  Node* m_hintAds = nullptr;
  Node* m_hintHand = nullptr;
  Node* m_replayHand = nullptr;
  GroupAlpha* m_hintBG = nullptr;          // the overlay of a requested search
  Text* m_hintLoop = nullptr;              // its progress text
  // Shared with the routine that searches, so dropping the field never frees a running search.
  std::shared_ptr<HintScript> hint;        // the solution held for the hint button
  std::shared_ptr<HintScript> autoHint;    // the idle search
  float autoHintTime = 0.f;                // seconds of idleness left; −1 while a requested search runs

  // --- skins ---
  Image* m_imageBG = nullptr;
  Node* m_objBGParticle = nullptr;
  Image* m_imageBlack = nullptr;

  // --- stage play ---
  // Lays out a numbered stage; false (the board untouched) when the record cannot be laid out.
  bool InitStage(GameData::StageData stage, bool isRestart);
  void ResetStage();
  void OnCupClicked(CupScript* clickedCup);
  bool CheckSorted(bool popupOpen);
  void SetScoreGauge();
  void NextStage();
  void CheckAlarm();
  void CheckText();
  // Finishes every running tween at once, repeating until none is left.
  void EndAllTween(bool callback);
  void CheckLogin();

  // --- loading ---
  void LoadStage();
  void LoadRandomStage();
  void CreateRandomStage(int cupCount, bool hidden);

  // --- items ---
  void OnUndoClick();
  void OnCupAddClick();
  void OnRestartClick();
  void OnHintClick();
  void OnHintCancel();
  void MoveByHint();
  void StartAutoHint();
  void ResetAutoHint(bool excludeHint);
  void AutoHintCancel();
  void CheckItemUI();

  // --- skins ---
  void ChangeCup(int num);
  void ChangePlug(int num);
  void ChangeBackground(int num);
  void ChangeBlack(int level);

  // --- buttons of the screens ---
  void OnClickBack();  // the leave-challenge confirmation

  // --- queries ---
  // The saved record of the board in play (the stage's, or the challenge date's in a challenge).
  const GameData::StageData& CurrentRecord() const;
  // Cups on the board now (the first ones of m_Cups).
  int ActiveCupCount() const { return m_activeCount; }
  // The cups of a row in the order they were placed there.
  const std::vector<CupScript*>& RowCups(int row) const { return m_rowCups[static_cast<size_t>(row)]; }
  bool IsHintSearching() const;
  // The title of the challenge in play: its date's full name.
  std::string ChallengeTitle() const;
  static float BlackAlpha(int level);

  // CupHost.
  void PlayCupSound(std::string_view name) override;
  void CountSortedCup() override;
  void VibrateWeakAfter(float seconds) override;
  void CheckBoardSorted() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update(const FrameTime& time) override;
  void OnDestroy() override;

 private:
  bool IsActive(const CupScript* cup) const;
  void SpeedUpBoard();
  void PlaceInRow(CupScript* cup, int row);
  void ArrangeBoard(int cupCount);
  void StopRipplesAndSquare();
  void AddMission(int mission, int count = 1);
  void ShowTitle();
  std::string TitleText() const;
  void ShowHand(Node* hand, bool shown);
  bool HandShown() const;
  void HandleKeys();
  void HandleBackKey();
  void CountDownAutoHint(float seconds);
  void OfferAdvert(const char* placement, std::function<void()> reward);
  std::vector<const CupScript*> BoardCups() const;
  Routine GetHintMove(std::shared_ptr<HintScript> search);
  Routine GetAutoHint(std::shared_ptr<HintScript> search);
  Routine VibrateLater(float seconds);

  int m_activeCount = 0;
  // True while InitStage fills the cups: a cup sealed then must not win a board whose later cups are
  // not filled yet.
  bool m_layingOut = false;
  bool m_sealedWhileLayingOut = false;
  bool m_winCounted = false;  // the board laid out last has counted its win for the stage mission
  std::array<std::vector<CupScript*>, 2> m_rowCups;
  LanguageSubscription m_language;  // the title follows a change of language
};
