/*
 * Applies the maker's actions to a single StageText record, from which the edited board, the
 * search board and the saved text are all derived. An ordinary edit calls BeginEdit before it
 * touches the record; Undo and Redo move records between the two stacks themselves. An action that
 * would lose something shows a message, sets its own flag and returns, and a repeat goes through
 * while that flag still stands. Saving writes the stage text first and its proof line second, and
 * the board counts as saved only when both are written.
 */
#include "maker/MakerBoard.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "levels/BoardSearch.h"
#include "levels/HintScript.h"
#include "levels/RandomStage.h"
#include "levels/StageBatch.h"
#include "levels/StageLayout.h"

namespace {
std::optional<int> StageNumberOf(const std::string& text) {
  // Five characters are enough for MAX_STAGE and keep the value far inside int. Leading zeros are
  // accepted: "0012" is stage 12.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < MakerBoard::MIN_STAGE || value > MakerBoard::MAX_STAGE) return std::nullopt;
  return value;
}
}  // namespace

// The first stage opens by the same path as a typed number, so its text is loaded if there is one.
// That path uses m_dir, which the initializer list has set by then.
MakerBoard::MakerBoard(std::filesystem::path stagesDir) : m_dir(std::move(stagesDir)) { OnStageChanged("1"); }

std::filesystem::path MakerBoard::StagePath() const { return m_dir / StageTextFileName(m_stageNumber); }

bool MakerBoard::CanLoad() const {
  // With the error_code overload a path that cannot be examined counts as no file instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(StagePath(), ec);
}

std::vector<HintCup> MakerBoard::Cups() const {
  return m_testing ? m_testBoard : SearchBoard();
}

std::vector<HintCup> MakerBoard::SearchBoard() const {
  if (m_record.cupCount == 0) return {};
  const auto laid = LayOutWaters(m_record.waterList, m_record.cupCount, m_record.isHidden);
  return laid ? HintCupsFrom(*laid) : std::vector<HintCup>{};
}

std::optional<ShortestSolution> MakerBoard::KnownSolution() const {
  // The colour count decides some boards without a search, and that verdict is stored in the
  // mutable cache like a found one. Otherwise the result is empty until TakeSolution or Solution()
  // has filled the cache.
  if (!m_solution && !ColourCountsFillCups(SearchBoard())) {
    m_solution.emplace();
    m_solution->status = ShortestSolution::Status::Unsolvable;
  }
  return m_solution;
}

void MakerBoard::TakeSolution(const std::vector<HintCup>& board, ShortestSolution solution) {
  // The board may have been edited while the answer was being worked out, so it is compared with
  // the board as it is now. A changed target alone does not matter, since the cups are the same.
  if (board == SearchBoard()) m_solution = std::move(solution);
}

const ShortestSolution& MakerBoard::Solution() const {
  // Without a cached answer the whole search runs on the calling thread. The returned reference
  // points into m_solution and is invalid after the next reset of the cache.
  if (!KnownSolution()) m_solution = FindShortestSolution(SearchBoard());
  return *m_solution;
}

std::optional<int> MakerBoard::SuggestedTarget() const {
  const ShortestSolution& s = Solution();
  if (s.status != ShortestSolution::Status::Solved) return std::nullopt;
  const int shortest = static_cast<int>(s.moves.size());
  // If the formula gives 20 and the shortest solution has 23 pours, the result is 23; with 15
  // pours it stays 20.
  return std::max(TargetMoveFor(m_record.cupCount), shortest);
}

void MakerBoard::ClearWarnings() {
  m_warningRandom = m_warningChange = m_warningLoad = m_warningSave = m_warningUnsolvable = m_warningTarget =
      m_warningDelete = m_warningClose = false;
}

void MakerBoard::StopTest() {
  m_testing = false;
  m_lifted = -1;
  m_testBoard.clear();
}

void MakerBoard::BeginEdit() {
  // This has to run before the caller changes the record, because the snapshot for Undo is the
  // record as it stands. A new edit ends the line of undone states, so the redo stack goes too.
  StopTest();
  m_undo.push_back(m_record);
  m_redo.clear();
  m_changed = true;
  ClearWarnings();
  m_solution.reset();
}

void MakerBoard::Reset() {
  StopTest();
  m_record = StageText{};
  m_solution.reset();
}

void MakerBoard::OnStageChanged(const std::string& text) {
  if (text.empty()) return;
  // Read first: a text that is not a stage number changes nothing at all.
  const auto stage = StageNumberOf(text);
  if (!stage) {
    Show(MSG_BAD_STAGE);
    return;
  }
  if (m_changed && !m_warningChange) {
    Show(MSG_DISCARD);
    m_warningChange = true;
    return;
  }
  Reset();
  m_stageNumber = *stage;
  // The flag has to fall before OnStageLoad below, which would otherwise ask its own discard
  // question. If the stage has no text, the emptied record stays as a blank board.
  m_changed = false;
  m_notLoaded = false;
  ClearWarnings();
  m_undo.clear();
  m_redo.clear();
  m_message.clear();
  if (CanLoad()) OnStageLoad();
}

void MakerBoard::OnStageLoad() {
  if (m_changed && !m_warningLoad) {
    Show(MSG_DISCARD);
    m_warningLoad = true;
    return;
  }
  if (!CanLoad()) return;
  std::ifstream in(StagePath(), std::ios::binary);
  std::stringstream content;
  // A file that cannot be opened leaves the content empty, which is not a JSON object and so ends
  // in the refusal below.
  content << in.rdbuf();
  const auto text = ReadStageText(content.str());
  // The game's reader, and no more cups than the maker shows; a bad text leaves the board as it was.
  if (!text || text->cupCount > MAX_CUPS_MAKER || !LayOutWaters(text->waterList, text->cupCount, text->isHidden)) {
    Show(MSG_BAD_TEXT);
    m_notLoaded = true;
    return;
  }
  StopTest();
  m_notLoaded = false;
  m_record = *text;
  m_solution.reset();
  m_changed = false;
  ClearWarnings();
  // The history belongs to the replaced record, so Undo cannot lead back past a load.
  m_undo.clear();
  m_redo.clear();
  Show(MSG_LOADED);
}

void MakerBoard::CreateRandomStage(Random& random) {
  if (m_changed && !m_warningRandom) {
    Show(MSG_DISCARD);
    m_warningRandom = true;
    return;
  }
  // The discarded board goes onto the undo stack and can still be brought back. BeginEdit also
  // clears the warning flag and marks the result unsaved, so the next random stage asks again.
  BeginEdit();
  m_record = BuildAcceptedStage(m_stageNumber, random);
  Show(MSG_RANDOM);
}

bool MakerBoard::WriteProof(const std::optional<std::vector<HintMove>>& moves) const {
  // The whole file is rebuilt: this stage's old line is dropped and the new one goes before the
  // first line of a higher stage. Saving stage 5 among lines for 3, 7 and 9 puts it between 3 and
  // 7. Lines that cannot be parsed are kept, and a file that exists but cannot be opened is a
  // failure, so that it is not replaced by a single line.
  const std::filesystem::path path = m_dir / PROOFS_FILE_NAME;
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (!exists && !moves) return true;
  // Every other line stays as it is; this stage's line goes in stage order.
  std::vector<std::string> lines;
  if (exists) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
      const auto proof = ReadProofLine(line);
      if (!proof || proof->stage != m_stageNumber) lines.push_back(line);
    }
  }
  if (moves) {
    const auto after = std::find_if(lines.begin(), lines.end(), [this](const std::string& line) {
      const auto proof = ReadProofLine(line);
      return proof && proof->stage > m_stageNumber;
    });
    lines.insert(after, WriteProofLine({m_stageNumber, *moves}));
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return WriteStageFile(path, text);
}

void MakerBoard::OnStageSave() {
  // Each press runs all the checks again from the top, and the questions already answered pass by
  // their flags. A changed, unsolvable board over an existing text is therefore saved on the third
  // press: the first asks about overwriting, the second about solvability.
  StopTest();
  const bool exists = CanLoad();
  const bool deleting = m_record.cupCount == 0 && exists;
  if (deleting && m_notLoaded) {
    // The empty board is what is left of a refused load, not the author's wish to delete.
    Show(MSG_NOT_LOADED);
    return;
  }
  if (deleting && !m_warningDelete) {
    Show(MSG_DELETE_ASK);
    m_warningDelete = true;
    return;
  }
  if (m_changed && !m_warningSave && exists && !deleting) {
    Show(MSG_OVERWRITE);
    m_warningSave = true;
    return;
  }
  if (deleting) {
    std::error_code ec;
    // remove returns false without an error when the file is already gone, and that counts as a
    // failure too.
    if (!std::filesystem::remove(StagePath(), ec) || ec) {
      Show(MSG_SAVE_FAILED);
      return;
    }
    if (!WriteProof(std::nullopt)) {
      Show(MSG_PROOF_FAILED);  // the stage stays unsaved until its proof is in step too
      return;
    }
    m_changed = false;
    ClearWarnings();
    Show(MSG_DELETED);
    return;
  }
  // A board with nothing to sort is won before the first move: the game could not play it.
  if (m_record.cupCount == 0 || IsBoardSorted(Cups())) {
    Show(MSG_EMPTY_BOARD);
    return;
  }
  if (Solution().status == ShortestSolution::Status::Unsolvable && !m_warningUnsolvable) {
    Show(MSG_UNSOLVABLE);
    m_warningUnsolvable = true;
    return;
  }
  // A board whose target is below its shortest solution could never earn its stars.
  const ShortestSolution& solution = Solution();
  if (solution.status == ShortestSolution::Status::Solved &&
      m_record.targetMove < static_cast<int>(solution.moves.size()) && !m_warningTarget) {
    Show(MSG_TARGET_LOW);
    m_warningTarget = true;
    return;
  }
  if (!WriteStageFile(StagePath(), WriteStageText(m_record))) {
    Show(MSG_SAVE_FAILED);  // the board stays unsaved
    return;
  }
  // An unsolvable or undecided board passes nothing, which takes out any line the stage had from
  // an earlier board.
  if (!WriteProof(solution.status == ShortestSolution::Status::Solved ? std::optional(solution.moves)
                                                                        : std::nullopt)) {
    Show(MSG_PROOF_FAILED);
    return;
  }
  m_changed = false;
  m_notLoaded = false;
  ClearWarnings();
  Show(MSG_SAVED);
}

bool MakerBoard::RequestClose() {
  if (m_changed && !m_warningClose) {
    Show(MSG_DISCARD);
    m_warningClose = true;
    return false;
  }
  return true;
}

void MakerBoard::OnStageTest() {
  if (m_testing) {
    StopTest();
    Show(MSG_TEST_END);
    return;
  }
  // The copy must be taken before m_testing is set, because from then on Cups() returns
  // m_testBoard itself.
  m_testBoard = Cups();
  m_testing = true;
  m_lifted = -1;
  Show(MSG_TEST_START);
}

int MakerBoard::OnCupClicked(int k) {
  if (!m_testing || k < 0 || k >= static_cast<int>(m_testBoard.size())) return 0;
  if (m_lifted < 0) {
    const HintCup& cup = m_testBoard[static_cast<size_t>(k)];
    if (!cup.isEmpty() && !cup.isComplete()) m_lifted = k;
    return 0;
  }
  const int from = m_lifted;
  // Putting the cup down first means that no cup stays lifted after a pour, a refusal or a win,
  // unless the check below lifts cup k.
  m_lifted = -1;
  const int moved = TestPour(from, k);
  // As on the game's board: a refused pour onto another colour lifts that cup instead.
  if (moved == 0 && m_testing && k != from) {
    const HintCup& tapped = m_testBoard[static_cast<size_t>(k)];
    const HintCup& lifted = m_testBoard[static_cast<size_t>(from)];
    if (tapped.isNotEmpty() && tapped.peekWater() != lifted.peekWater() && !tapped.isComplete())
      m_lifted = k;
  }
  return moved;
}

int MakerBoard::TestPour(int from, int to) {
  if (!m_testing) return 0;
  const int moved = HintScript::GamePour(m_testBoard, from, to);
  // Only a pour that moved water can end the test. StopTest empties m_testBoard, so neither the
  // board nor an index into it may be used after a win.
  if (moved > 0 && IsBoardSorted(m_testBoard)) {
    StopTest();
    Show(MSG_TEST_END);
  }
  return moved;
}

void MakerBoard::OnCupAdd() {
  if (m_record.cupCount >= MAX_CUPS_MAKER) return;
  BeginEdit();
  ++m_record.cupCount;
  // Adding or removing a cup replaces the target, even one set by ApplySuggestedTarget, with the
  // formula's value for the new count.
  m_record.targetMove = TargetMoveFor(m_record.cupCount);
  Show(MSG_CUP_ADDED);
}

void MakerBoard::OnCupRmv() {
  if (m_record.cupCount <= 0) return;
  BeginEdit();
  --m_record.cupCount;
  m_record.targetMove = TargetMoveFor(m_record.cupCount);
  // The list is read from its end, cup 0 first: the removed highest cup owns the first entries.
  std::vector<int>& list = m_record.waterList;
  // Four units belong to a cup. Going from 3 cups to 2 keeps the last 8 entries: a list of 10
  // loses its first 2, a list of 7 loses none.
  const size_t keep = static_cast<size_t>(4 * m_record.cupCount);
  if (list.size() > keep) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - keep));
  Show(MSG_CUP_REMOVED);
}

void MakerBoard::OnHidden() {
  BeginEdit();
  m_record.isHidden = !m_record.isHidden;
  Show(m_record.isHidden ? MSG_HIDDEN_ON : MSG_HIDDEN_OFF);
}

void MakerBoard::OnAddWater(int code) {
  if (!IsColorCode(code)) return;
  // With 2 cups the ninth unit is refused. The refusal ends test play but leaves the history and
  // the unsaved flag alone.
  if (m_record.waterList.size() >= static_cast<size_t>(4 * m_record.cupCount)) {
    StopTest();
    Show(MSG_NO_ROOM);
    return;
  }
  BeginEdit();
  // The list is read from its end, so a new front entry is laid after all the others.
  // OnRemoveWater takes off that same entry, which makes the two actions opposites.
  m_record.waterList.insert(m_record.waterList.begin(), code);
  Show(MSG_WATER_ADDED);
}

void MakerBoard::OnRemoveWater() {
  if (m_record.waterList.empty()) {
    StopTest();
    Show(MSG_NO_WATER);
    return;
  }
  BeginEdit();
  m_record.waterList.erase(m_record.waterList.begin());
  Show(MSG_WATER_REMOVED);
}

void MakerBoard::Undo() {
  StopTest();
  if (m_undo.empty()) {
    Show(MSG_NOTHING_TO_UNDO);
    return;
  }
  // BeginEdit would clear the redo stack, so its other steps are done by hand here. The board
  // counts as unsaved even when this leads back to the saved record, since the two are not
  // compared.
  m_redo.push_back(m_record);
  m_record = m_undo.back();
  m_undo.pop_back();
  m_changed = true;
  ClearWarnings();
  m_solution.reset();
  Show(MSG_UNDONE);  // the undone action's message no longer holds
}

void MakerBoard::ApplySuggestedTarget() {
  const std::optional<int> target = SuggestedTarget();
  if (!target || *target == m_record.targetMove) return;
  const std::optional<ShortestSolution> solution = m_solution;  // the board itself stays the same
  BeginEdit();
  m_record.targetMove = *target;
  // BeginEdit has dropped the cache; putting the copy back spares a second search of the same
  // cups.
  m_solution = solution;
  Show(MSG_TARGET_SET);
}

void MakerBoard::Redo() {
  StopTest();
  if (m_redo.empty()) return;
  // The mirror of Undo: the present record goes back onto the undo stack, so the two can be
  // alternated without losing a state.
  m_undo.push_back(m_record);
  m_record = m_redo.back();
  m_redo.pop_back();
  m_changed = true;
  ClearWarnings();
  m_solution.reset();
  Show(MSG_REDONE);
}
