#pragma once
// The level maker's board and every editing action on it, without a window: the stage number, the
// record being edited (the stage text order), the unsaved flag with the press-again warnings, the
// status message, test play, undo and redo, and reading and writing the stage texts of one folder.
// What cannot be taken back asks first and goes ahead on the second press: discarding unsaved
// changes (Random, Load, a stage change, closing the window), overwriting a text and deleting one (a
// board of no cups saved over an existing text). A text the maker refused to load is never deleted.
// What the window shows is always Cups(): the record laid out by the game's one layout rule, so the
// saved text is the board on screen. Test play pours with the game's rule on a copy; every way out
// of it puts the record's board back before anything else happens.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "levels/HintCup.h"
#include "levels/StageProof.h"
#include "levels/StageText.h"

class MakerBoard {
 public:
  static constexpr int MAX_CUPS_MAKER = 12;
  static constexpr int MIN_STAGE = 1;
  static constexpr int MAX_STAGE = 10000;

  // The status messages, exactly as the author reads them.
  static constexpr const char* MSG_DISCARD = "저장되지 않은 변경사항은 삭제됩니다";
  static constexpr const char* MSG_RANDOM = "랜덤생성!";
  static constexpr const char* MSG_LOADED = "로딩완료!";
  static constexpr const char* MSG_OVERWRITE = "기존 세이브에 덮어씌웁니다";
  static constexpr const char* MSG_SAVED = "저장됨!";
  static constexpr const char* MSG_TEST_START = "테스트 시작!";
  static constexpr const char* MSG_TEST_END = "테스트 종료!";
  static constexpr const char* MSG_CUP_ADDED = "컵 추가됨!";
  static constexpr const char* MSG_CUP_REMOVED = "컵 삭제됨!";
  static constexpr const char* MSG_HIDDEN_ON = "히든 모드 On!";
  static constexpr const char* MSG_HIDDEN_OFF = "히든 모드 Off!";
  static constexpr const char* MSG_WATER_ADDED = "물 추가!";
  static constexpr const char* MSG_NO_ROOM = "공간 없음!";
  static constexpr const char* MSG_WATER_REMOVED = "물 한칸 제거!";
  static constexpr const char* MSG_NO_WATER = "물 없음!";
  // Beyond those: the refusals and failures.
  static constexpr const char* MSG_SAVE_FAILED = "저장 실패!";
  static constexpr const char* MSG_BAD_STAGE = "스테이지 번호는 1~10000";
  static constexpr const char* MSG_BAD_TEXT = "읽을 수 없는 스테이지!";
  static constexpr const char* MSG_EMPTY_BOARD = "빈 보드는 저장할 수 없음!";
  static constexpr const char* MSG_UNSOLVABLE = "풀 수 없는 보드! 다시 누르면 저장";
  static constexpr const char* MSG_DELETED = "삭제됨!";
  static constexpr const char* MSG_NOTHING_TO_UNDO = "되돌릴 것 없음!";
  static constexpr const char* MSG_TARGET_LOW = "목표가 최단 풀이보다 적음! 다시 누르면 저장";
  static constexpr const char* MSG_TARGET_SET = "목표 이동 수 변경!";
  static constexpr const char* MSG_PROOF_FAILED = "풀이 기록 실패!";
  static constexpr const char* MSG_DELETE_ASK = "빈 보드! 다시 누르면 파일 삭제";
  static constexpr const char* MSG_NOT_LOADED = "읽지 못한 파일은 삭제하지 않음!";
  static constexpr const char* MSG_UNDONE = "되돌림!";
  static constexpr const char* MSG_REDONE = "다시 실행!";

  explicit MakerBoard(std::filesystem::path stagesDir);

  // --- the actions of the screen ---
  void OnStageChanged(const std::string& text);
  void CreateRandomStage(Random& random);
  void OnStageLoad();
  void OnStageSave();
  void OnStageTest();
  void OnCupAdd();
  void OnCupRmv();
  void OnHidden();
  void OnAddWater(int code);
  void OnRemoveWater();
  void Undo();
  void Redo();
  // The window is asked to close: false (after the discard warning) the first time while the board
  // has unsaved changes, true otherwise.
  bool RequestClose();
  // Sets the record's target moves to the suggested one (an edit like the others, undone by Undo).
  void ApplySuggestedTarget();
  // A tap on cup k during test play, on the board alone: lift, pour, put down, or lift another
  // colour instead, as the game's tap rule does on its cups (a window taps its cups through that rule
  // and hands the pours to TestPour). Returns the units poured.
  int OnCupClicked(int k);
  // A pour from cup `from` into cup `to` of the test board, as a window's cups decided it by the
  // game's tap rule: the game's pour rule moves the units (0 when it refuses), and a board that is
  // won ends test play. Returns the units poured.
  int TestPour(int from, int to);

  // --- what the window shows ---
  int StageNumber() const { return m_stageNumber; }
  const StageText& Record() const { return m_record; }
  // The board on screen: the record laid out (or the test board during test play).
  std::vector<HintCup> Cups() const;
  bool Testing() const { return m_testing; }
  int Lifted() const { return m_lifted; }  // -1 when no cup is lifted
  bool Changed() const { return m_changed; }
  bool CanLoad() const;
  // The stage's text exists but was refused (not the game's, or more cups than the maker shows):
  // the board on screen is not that text, so Save never deletes it.
  bool NotLoaded() const { return m_notLoaded; }
  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }
  const std::string& Message() const { return m_message; }
  // The complete search over the board being edited (cached until the record changes). A board on
  // which some colour does not fill whole cups is decided without a search.
  const ShortestSolution& Solution() const;
  // The board the search runs on: the record laid out (empty without cups).
  std::vector<HintCup> SearchBoard() const;
  // The answer when it is known without a search or has been found, else nothing.
  std::optional<ShortestSolution> KnownSolution() const;
  // An answer found elsewhere (a window's worker) for `board`; kept only while it is still the
  // board being edited.
  void TakeSolution(const std::vector<HintCup>& board, ShortestSolution solution);
  // The target moves the shortest solution suggests: the formula's, raised to the shortest length.
  std::optional<int> SuggestedTarget() const;
  std::filesystem::path StagePath() const;

 private:
  void BeginEdit();  // stops test play, snapshots for undo, marks changed, clears the warnings
  void ClearWarnings();
  void StopTest();
  void Reset();
  void Show(std::string message) { m_message = std::move(message); }
  // Keeps the proofs file beside the texts in step with this stage: its shortest solution, or no
  // line for a stage without one.
  bool WriteProof(const std::optional<std::vector<HintMove>>& moves) const;

  std::filesystem::path m_dir;
  int m_stageNumber = 1;
  StageText m_record;
  std::vector<HintCup> m_testBoard;
  bool m_testing = false;
  int m_lifted = -1;
  bool m_changed = false;
  bool m_warningRandom = false, m_warningChange = false, m_warningLoad = false, m_warningSave = false,
       m_warningUnsolvable = false, m_warningTarget = false, m_warningDelete = false, m_warningClose = false;
  bool m_notLoaded = false;
  std::vector<StageText> m_undo, m_redo;
  std::string m_message;
  mutable std::optional<ShortestSolution> m_solution;
};
