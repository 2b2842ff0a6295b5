#pragma once
// The controller of the game screen: the board (a fixed set of cups in up to two rows), laying out a
// stage, turning taps into pours, the win test and the clear screen, the next stage, the four items
// (undo, add cup, hint, restart), the skins of the board, and the per-frame work (keyboard shortcuts,
// the back key, the idle countdown). The moves gauge (MovesGauge), the hints (HintController) and the
// items' advert offers (ItemOffers) are objects of their own; the methods named after them here only
// forward.
//
// A component on the game screen's root, built with every reference by the screen template
// (core/GameScreen.h); it dies with the screen and stops its routines then. One lives at a time and is
// reachable through Instance. It is the CupHost of its cups. Every operation runs on the loop and may
// be called from a tween's or a button's callback (OnCupClicked, the item buttons, NextStage).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/CupScript.h"
#include "core/HintController.h"
#include "core/ItemOffers.h"
#include "core/MovesGauge.h"
#include "data/GameData.h"
#include "engine/base/Assert.h"
#include "engine/base/Localization.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"

class Button;
class GroupAlpha;
class Image;
class Node;
class SkinEffect;
class Text;

// Whether finishing every running tween also runs the completion callbacks.
enum class TweenCallbacks { Skip, Run };
// What the win test does about a won board: only report it, or also open the clear screen.
enum class WinCheck { TestOnly, OpenClearScreen };
// Whether a generated board conceals the lower units of its cups.
enum class HiddenColours { Off, On };

class GameManager : public Component, public CupHost, private HintHost {
 public:
  // The live controller; nullptr while no game screen exists.
  static inline GameManager* Instance = nullptr;

  // --- the board (from the template; every part must be set unless marked optional) ---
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
  // A testers' build (--debug): only there does the advertising network have its debugger, so only
  // there do ten menu taps open it. Set by the app when it builds the screen.
  bool m_testersBuild = false;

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

  // --- skins ---
  Image* m_imageBG = nullptr;
  Node* m_objBGParticle = nullptr;
  Image* m_imageBlack = nullptr;

  // Made by the screen template, which then sets every part above; Awake checks them.
  GameManager();

  // --- stage play ---
  // Lays out `stage` on the board (cups filled from the end of its water list, rows, fade-in, title,
  // item buttons, hints reset); false, with the board untouched, when the record cannot be laid out.
  bool InitStage(GameData::StageData stage);
  // Empties and hides the whole board and starts the gauge afresh; the move log is cleared.
  void ResetStage();
  // One tap on `clickedCup` (its button, a key, a hint move or the guide): lifts, pours, switches the
  // selection or hurries the board, by the tap rules; inactive and sealed cups are ignored. A tap
  // that only hurries because a cup it names is still being drawn is remembered (one at most) and
  // played as soon as those cups land; a later tap, undo, add cup or a hint move first lands the
  // board at once and plays the remembered tap, so taps keep their order at any pace.
  void OnCupClicked(CupScript* clickedCup);
  // The tap remembered while its cups are drawn; nullptr when none waits.
  const CupScript* WaitingTap() const { return m_waitingTap; }
  // The win test: true when every cup is sorted or empty; with OpenClearScreen a win also counts the
  // stage mission and opens the clear screen.
  bool CheckSorted(WinCheck check);
  // Refreshes the moves counter and the gauge after a change of the move log.
  void SetScoreGauge();
  // Advances to the next stage not yet finished with three stars, offers the review on every
  // configured stage, and loads it.
  void NextStage();
  // Refreshes the notification dots that the template has.
  void CheckAlarm();
  // The notification dots and the item and gold labels, after something changed them.
  void RefreshScreen();
  // Shows the title of the board in play in the current language.
  void CheckText();
  // Finishes every running tween at once, repeating until none is left; `callbacks` says whether
  // their completion callbacks run.
  void EndAllTween(TweenCallbacks callbacks);
  // Runs the once-a-day check (empty until that screen exists).
  void CheckLogin();

  // --- loading ---
  // Lays out the current numbered stage: its saved record, else its packaged text (then saved),
  // else a generated board (saved, so the stage keeps it).
  void LoadStage();
  // Generates, saves and lays out a board of the current stage's size class.
  void LoadRandomStage();
  // The board on screen is the packaged text of the current stage as laid out, nothing lifted or poured.
  bool OnPackagedBoard() const;
  // The guide of the board just laid out, or the clear screen of the board just won, is about to
  // open over the board (an offer waits for it; kit/Overlays.h).
  bool OverlayDue() const;
  // Generates, saves and lays out a board of `cupCount` cups.
  void CreateRandomStage(int cupCount, HiddenColours hidden);

  // --- challenge mode ---
  // Cups of every challenge board.
  static constexpr int CHALLENGE_CUPS = 12;
  // Starts of a date counted at most (the start and restarts of GameData::ChallengeCount).
  static constexpr int CHALLENGE_COUNT_LIMIT = 2;
  // Enters challenge mode and lays out the challenge of GameData::Challenge(): its saved record,
  // else (none, or one that is not a challenge board) a generated 12-cup board, saved under the date.
  // Counts the start.
  void LoadChallenge();
  // A record a challenge may be played from: it lays out as CHALLENGE_CUPS cups (one more with its
  // added cup) and is not already won. Anything else is damage: a sorted board would pay a trophy
  // and its gold the moment it was laid out.
  static bool IsChallengeBoard(const GameData::StageData& record);
  // Lays out a challenge record (as InitStage, in challenge mode: trophy gauge, the date as title);
  // false, the board untouched, when it is not a challenge board.
  bool InitChallenge(GameData::StageData challenge);
  // Empties the board as ResetStage does, for a challenge.
  void ResetChallenge();
  // Generates a board of `cupCount` cups without hidden colours, saves it as the challenge of the
  // current date and lays it out.
  void CreateRandomChallenge(int cupCount);
  // Opens the stage select (the top bar's button).
  void OnClickStage();

  // --- items ---
  // Takes the last pour back for one undo item, completing the pours in flight first; without items
  // offers the advert; on a won board (its winning pour may still be in the air) or with nothing
  // poured it does nothing and spends nothing.
  void OnUndoClick();
  // Adds one empty cup to the board for one add-cup item, once per board (the saved record keeps
  // it); without items offers the advert.
  void OnCupAddClick();
  // Lays out the saved record of the numbered stage again, for free, once something was poured.
  void OnRestartClick();
  // The hint button (HintController::OnHintClick).
  void OnHintClick();
  // The hint overlay's cancel (HintController::OnHintCancel).
  void OnHintCancel();
  // Plays the held solution's next move (HintController::MoveByHint).
  void MoveByHint();
  // The idle countdown ran out (HintController::StartAutoHint).
  void StartAutoHint();
  // Hides the hands, restarts the idle countdown and cancels the idle search, keeping or dropping
  // the held solution (HintController::ResetAutoHint).
  void ResetAutoHint(HeldHint held);
  // Cancels the idle search only (HintController::AutoHintCancel).
  void AutoHintCancel();
  // Refreshes the three item labels with their advert badges, and the gold counter.
  void CheckItemUI();

  // --- skins ---
  // Applies cup skin `num` (the first skin when there is no such skin) to every cup, stores it, and
  // refits the plug to the new skin's plug size.
  void ChangeCup(int num);
  // Applies plug skin `num` (checked the same way) to every cup and stores it.
  void ChangePlug(int num);
  // Shows background `num` (checked the same way) with its ambient effect and stores it.
  void ChangeBackground(int num);
  // Darkens the background to `level` 0 … 3 (other levels as 1).
  void ChangeBlack(int level);

  // --- buttons of the screens ---
  // Opens the leave-challenge confirmation.
  void OnClickBack();
  // The menu; in a testers' build the tenth tap in a row without a cup tap between also opens the
  // advert debugger (elsewhere the count only starts again).
  void OnClickMenu();

  // --- queries ---
  // The saved record of the board in play (the stage's, or the challenge date's in a challenge).
  const GameData::StageData& CurrentRecord() const;
  // Cups on the board now (the first ones of m_Cups).
  int ActiveCupCount() const { return m_activeCount; }
  // The cups of a row in the order they were placed there.
  const std::vector<CupScript*>& RowCups(int row) const { return m_rowCups[static_cast<size_t>(row)]; }
  // A requested hint search is running.
  bool IsHintSearching() const;
  // The hints of the screen: the held solution, the idle search, the countdown.
  const HintController& Hints() const { return m_hints; }
  HintController& Hints() { return m_hints; }
  // The title of the challenge in play: its date's full name.
  std::string ChallengeTitle() const;
  // The overlay's alpha for darkening `level`.
  static float BlackAlpha(int level);
  // The template parts this controller needs that are missing (none once the template has built it).
  std::vector<std::string> MissingTemplateParts() const;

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
  // HintHost.
  std::vector<HintCup> HintCups() const override;
  void PlayHintMove(const HintMove& move) override;
  void OfferItem(Item item) override;
  void SpendItem(Item item) override;

  std::vector<TemplatePart> TemplateParts() const;
  GaugeKind Gauge() const { return m_isChallenge ? GaugeKind::Trophies : GaugeKind::Stars; }
  bool IsActive(const CupScript* cup) const;
  void PlaceInRow(CupScript* cup, int row);
  void ArrangeBoard(int cupCount);
  void ShowRows(int cupCount);
  void RebuildRows();
  void StopRipplesAndSquare();
  void AddMission(int mission, int count = 1);
  void CountChallengeStart();
  // The move log of the board in play, stored beside its record (on every pour and undo).
  void StoreMoves();
  // Plays `moves` (stored before the board was laid out) on the freshly laid-out board, without
  // missions, sounds or the win test until the end; a log that does not replay lays the board out
  // afresh and is dropped.
  void ResumeMoves(const std::vector<GameData::StoredPour>& moves);
  void ShowTitle();
  std::string TitleText() const;
  // The tap rule on one tap, with what a pour means for the board (log, missions, gauge).
  void HandleTap(CupScript* clickedCup);
  // Plays the remembered tap now, finishing every animation first.
  void LandWaitingTap();
  // Plays the remembered tap once its cups have landed.
  void PlayWaitingTapWhenLanded();
  void HandleKeys();
  void HandleBackKey();
  void CountDownAutoHint(float seconds);
  std::vector<const CupScript*> BoardCups() const;
  Routine VibrateLater(float seconds);
  // Every cup of the board at rest: no pour drawn, every frame home, no cork still falling.
  bool BoardSettled() const;
  Routine OpenClearWhenSettled(int board);

  int m_activeCount = 0;
  // True while InitStage fills the cups: a cup sealed then must not win a board whose later cups are
  // not filled yet.
  bool m_layingOut = false;
  bool m_sealedWhileLayingOut = false;
  bool m_winCounted = false;  // the board laid out last has counted its win for the stage mission
  // True while a stored move log is played back on a resumed board.
  bool m_replaying = false;
  std::array<std::vector<CupScript*>, 2> m_rowCups;
  CupScript* m_waitingTap = nullptr;  // a cup of the board; cleared whenever the board is emptied
  int m_boardNumber = 0;              // counts the boards laid out, so a late routine knows its board
  bool m_clearWaiting = false;        // a won board waits to come to rest before its clear screen
  MovesGauge m_gauge;
  HintController m_hints;
  LanguageSubscription m_language;  // the title follows a change of language
  RoutineHandle m_guideDelay;       // from a teaching board's lay-out to its guide's opening
};
