/*
 * Turns stage texts into cups for the search, reports the board search's result in this module's
 * own terms, and converts pour lists to and from the one-line form kept per stage. Reading is all
 * or nothing: one malformed pour or stage number rejects the whole text. ReadProof checks only the
 * form and the cup range; whether the pours are possible on a given board shows only when they are
 * replayed.
 */
#include "levels/StageProof.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <unordered_set>

#include "levels/BoardSearch.h"
#include "levels/HintScript.h"
#include "levels/StageLayout.h"

ShortestSolution FindShortestSolution(const std::vector<HintCup>& start, size_t maxBoards) {
  // The search takes its bound in bytes, so the board count is converted back here.
  const BoardSearchResult found = FindFewestPours(start, maxBoards * SEARCH_BYTES_PER_BOARD);
  ShortestSolution result;
  result.moves = found.moves;
  result.depthReached = found.depthReached;
  result.boards = found.boards;
  switch (found.status) {
    case BoardSearchResult::Status::Solved: result.status = ShortestSolution::Status::Solved; break;
    case BoardSearchResult::Status::Unsolvable: result.status = ShortestSolution::Status::Unsolvable; break;
    case BoardSearchResult::Status::OverBound: result.status = ShortestSolution::Status::OverBound; break;
  }
  return result;
}

std::optional<std::vector<HintCup>> StageCups(const StageText& stage) {
  const auto laid = LayOutWaters(stage.waterList, stage.cupCount, stage.isHidden);
  if (!laid) return std::nullopt;
  return HintCupsFrom(*laid);
}

std::string WriteProof(const std::vector<HintMove>& moves) {
  std::string text;
  for (const HintMove& move : moves) {
    if (!text.empty()) text += ' ';
    text += std::to_string(move.moveFrom) + '>' + std::to_string(move.moveTo);
  }
  return text;
}

namespace {
// A cup of a stage text: proofs are of the packaged boards, never of one with its added cup.
std::optional<int> CupIndex(std::string_view text) {
  // from_chars must use up the text, so "07" reads as 7 while "1x" and "+1" give nothing.
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value >= MAX_STAGE_CUPS) return std::nullopt;
  return value;
}
}  // namespace

std::optional<std::vector<HintMove>> ReadProof(std::string_view text) {
  std::vector<HintMove> moves;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    // Without another space, substr takes the rest of the text. The break below must then end the
    // loop, because npos + 1 wraps to 0 and would remove nothing.
    const std::string_view word = text.substr(0, space);
    const size_t arrow = word.find('>');
    if (arrow == std::string_view::npos) return std::nullopt;
    const auto from = CupIndex(word.substr(0, arrow));
    const auto to = CupIndex(word.substr(arrow + 1));
    if (!from || !to) return std::nullopt;
    moves.push_back(HintMove{*from, *to, 0});
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
    if (text.empty()) return std::nullopt;  // a trailing space
  }
  return moves;
}

std::string WriteProofLine(const StageProofLine& line) {
  return std::to_string(line.stage) + ": " + WriteProof(line.moves);
}

std::optional<StageProofLine> ReadProofLine(std::string_view line) {
  const size_t colon = line.find(": ");
  // The colon's position is the number of characters before it, so one to five are accepted. "7:
  // 0>3 2>0" gives stage 7 with two pours, and "7: " gives stage 7 with none.
  if (colon == std::string_view::npos || colon == 0 || colon > 5) return std::nullopt;
  int stage = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + colon, stage);
  if (ec != std::errc() || end != line.data() + colon || stage < 1) return std::nullopt;
  auto moves = ReadProof(line.substr(colon + 2));
  if (!moves) return std::nullopt;
  return StageProofLine{stage, std::move(*moves)};
}
