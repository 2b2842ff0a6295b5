#pragma once
// The level maker's window: the board being edited on the game's own cups and rows, the stage
// number with its field, the palette of the ten water colours, the editing buttons (Load, Save,
// Random, Test, Add cup, Remove cup, Hidden, Remove water), undo and redo (also Ctrl+Z / Ctrl+Y),
// the status message, and the line that says whether the board can be won, in how many moves at
// least, and which target it suggests. Every action goes to the MakerBoard, and the cups then show
// MakerBoard::Cups() laid out by the game's one rule, so the saved text is the board on screen.
//
// The status messages are Korean, as authors have always read them; a button the game has a word
// for (Go, Add cup) takes it in the current language, the others stay Korean.
//
// Test play taps the cups by the game's tap rule (core/CupTapRule) with the game's pour animation;
// the keys Q W E R T Y tap the cups of the upper row and A S D F G H those of the lower row. The board
// mirrors each pour on its copy; a won board, Test again, Escape and every editing action end test
// play, and the edited board comes back on screen.
//
// A component on the window's root, built with every part by Build; it dies with the scene. It is
// the CupHost of its cups; it never reads or writes the player's save (the caller gives the process
// a store of its own).
//
// Node names, under the scene root (engine/platform/NodeQuery.h paths):
//   Maker/TopBar/UndoButton, Maker/TopBar/RedoButton, Maker/TopBar/Title, Maker/TopBar/File,
//   Maker/TopBar/Unsaved,
//   Maker/TopBar/StageField, Maker/TopBar/GoButton
//   Maker/Status/Message, Maker/Solution, Maker/ApplyTargetButton
//   Maker/Board/Row0/Cup<k>/CupButton (Row1 the lower row), Maker/TestBanner, Maker/EmptyHint
//   Maker/Palette/Water<code>
//   Maker/Buttons/LoadButton, SaveButton, RandomButton, TestButton, AddCupButton, RemoveCupButton,
//   HiddenButton, RemoveWaterButton (each with Label)

#include <array>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "core/CupScript.h"
#include "engine/base/Signal.h"
#include "engine/scene/Component.h"
#include "maker/MakerBoard.h"

class Button;
class Node;
class Text;
class TextField;

class MakerWindow : public Component, public CupHost {
 public:
  static constexpr int PALETTE_SIZE = COLOR_COUNT;

  // Builds the window under `parent` for the stage texts of `stagesDir` and returns it.
  static MakerWindow* Build(Node& parent, std::filesystem::path stagesDir);

  explicit MakerWindow(std::filesystem::path stagesDir);

  // --- the actions (the buttons, the field, the keys) ---
  void OnStageEntered(const std::string& text);
  void OnLoad();
  void OnSave();
  void OnRandom();
  void OnTest();
  void OnCupAdd();
  void OnCupRemove();
  void OnHidden();
  void OnAddWater(int code);
  void OnRemoveWater();
  void OnApplyTarget();
  void OnUndo();
  void OnRedo();
  // A tap on a cup (its button, or a key during test play).
  void OnCupTapped(CupScript* cup);
  // The window's close button: with unsaved changes the first press only warns (the loop's close
  // guard while the window lives).
  bool OnCloseRequested();

  // --- what the window holds ---
  const MakerBoard& Board() const { return m_board; }
  // The cups on the board now, cup 0 first.
  std::vector<CupScript*> ShownCups() const;
  // The cups of a row in the order they stand in it.
  const std::vector<CupScript*>& RowCups(int row) const { return m_rowCups[static_cast<size_t>(row)]; }
  // The screen still shows a test board (a won one stays until its pour has been drawn).
  bool ShowingTestBoard() const { return m_showingTest; }
  // Nothing on the board moves any more.
  bool AtRest() const;
  // The search for the shortest solution runs beside the loop (a board with many empty cups takes
  // seconds); the solution line says so meanwhile. Waits for it and shows its answer.
  void FinishSearch();
  bool Searching() const { return m_search.valid(); }

  // The parts (set by Build).
  std::vector<CupScript*> m_cups;
  std::array<Node*, 2> m_rows{};
  Node* m_boardNode = nullptr;
  Node* m_cupStore = nullptr;
  Node* m_flight = nullptr;
  Text* m_title = nullptr;
  Text* m_file = nullptr;
  Text* m_unsaved = nullptr;  // shown while the board has changes that are not saved
  Text* m_message = nullptr;
  Text* m_solution = nullptr;
  Node* m_testBanner = nullptr;
  Text* m_emptyHint = nullptr;  // over a board without cups
  TextField* m_field = nullptr;
  Button* m_undo = nullptr;
  Button* m_redo = nullptr;
  Button* m_load = nullptr;
  Button* m_save = nullptr;
  Button* m_random = nullptr;
  Button* m_test = nullptr;
  Text* m_testLabel = nullptr;
  Button* m_cupAdd = nullptr;
  Button* m_cupRemove = nullptr;
  Button* m_hidden = nullptr;
  Text* m_hiddenLabel = nullptr;  // says whether the board hides its lower units
  Button* m_removeWater = nullptr;
  Button* m_applyTarget = nullptr;  // sets the suggested target
  std::array<Button*, PALETTE_SIZE> m_palette{};

  // CupHost: the maker has no missions or vibrations; a sealed cup may end test play.
  void PlayCupSound(std::string_view name) override;
  void CountSortedCup() override {}
  void VibrateWeakAfter(float) override {}
  void CheckBoardSorted() override;

 protected:
  void Start() override;
  void Update(const FrameTime& time) override;
  void OnDestroy() override;

 private:
  // After every action: the cups show the board again (unless test play goes on), then the texts
  // and the buttons follow.
  void Refresh();
  void LayOut();
  void ShowTexts();
  void HandleKeys();
  int IndexOf(const CupScript* cup) const;
  void TakeSearch();

  MakerBoard m_board;
  std::array<std::vector<CupScript*>, 2> m_rowCups;
  CupScript* m_lifted = nullptr;
  int m_shownCount = 0;
  bool m_showingTest = false;
  Connection m_submitted;  // Return in the stage field
  std::future<ShortestSolution> m_search;
  std::vector<HintCup> m_searchBoard;  // the board m_search runs on
};
