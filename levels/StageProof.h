#pragma once
// Proof that a board can be won, and how fast. The optimal search walks every board reachable under the
// game's pour rule (HintScript::GamePour) in breadth-first order, so the first sorted board it meets
// lies at the fewest pours; when it runs out of boards without meeting one, the board cannot be won.
// Boards that differ only in the order of their cups are one board. A memory bound caps the boards
// kept; past it the answer is "more than the depth reached".
//
// A proof is a list of pours written as text ("0>3 2>0 ..."); replaying it under the game's rule and
// ending sorted proves the board solvable in that many moves, which is quick to check again.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/BoardSearch.h"
#include "levels/HintCup.h"
#include "levels/StageText.h"

struct ShortestSolution {
  enum class Status { Solved, Unsolvable, OverBound };
  Status status = Status::OverBound;
  std::vector<HintMove> moves;  // Solved: a shortest list of pours from the start board
  int depthReached = 0;         // OverBound: every solution needs more than this many pours
  size_t boards = 0;            // distinct boards (up to cup order) the search kept
};

// As many boards as the default memory bound of the complete searches holds (256 MiB).
inline constexpr size_t DEFAULT_PROOF_BOARDS = DEFAULT_SEARCH_BYTES / SEARCH_BYTES_PER_BOARD;

ShortestSolution FindShortestSolution(const std::vector<HintCup>& start, size_t maxBoards = DEFAULT_PROOF_BOARDS);

// The cups of a stage text as the game lays them out; nothing when the text cannot be laid out.
std::optional<std::vector<HintCup>> StageCups(const StageText& stage);

// "f>t" pairs separated by single spaces; the depth of each move is not written.
std::string WriteProof(const std::vector<HintMove>& moves);
// Nothing for any other text (a move outside 0 … MAX_STAGE_CUPS − 1 included).
std::optional<std::vector<HintMove>> ReadProof(std::string_view text);

// The proofs file beside the stage texts: one line per stage, "N: f>t f>t ...". Lines that do not
// read are skipped by the reader (it reports how many).
inline constexpr const char* PROOFS_FILE_NAME = "proofs.txt";
struct StageProofLine {
  int stage = 0;
  std::vector<HintMove> moves;
};
std::string WriteProofLine(const StageProofLine& line);
std::optional<StageProofLine> ReadProofLine(std::string_view line);
