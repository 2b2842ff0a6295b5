#include "levels/StageProof.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <unordered_set>

#include "levels/HintScript.h"
#include "levels/StageLayout.h"

namespace {
// One cup in 20 bits: four codes (code + 1, so an empty slot is 0) and the four hidden marks.
uint32_t PackCup(const HintCup& cup) {
  uint32_t packed = 0;
  for (int s = 0; s < CUP_CAPACITY; ++s) {
    packed |= static_cast<uint32_t>(cup.m_waters[static_cast<size_t>(s)] + 1) << (4 * s);
    if (cup.m_isHidden[static_cast<size_t>(s)]) packed |= 1u << (16 + s);
  }
  return packed;
}

using Key = std::array<uint32_t, MAX_CUPS>;

// The board with its cups in a fixed order: boards that only swap cups share one key.
Key CanonicalKey(const std::vector<HintCup>& board) {
  Key key{};
  for (size_t k = 0; k < board.size(); ++k) key[k] = PackCup(board[k]);
  std::sort(key.begin(), key.begin() + static_cast<long>(board.size()));
  return key;
}

HintCup UnpackCup(uint32_t packed) {
  HintCup cup;
  for (int s = 0; s < CUP_CAPACITY; ++s) {
    cup.m_waters[static_cast<size_t>(s)] = static_cast<int>((packed >> (4 * s)) & 0xF) - 1;
    cup.m_isHidden[static_cast<size_t>(s)] = ((packed >> (16 + s)) & 1u) != 0;
  }
  return cup;
}

std::vector<HintCup> Unpack(const Key& key, size_t cups) {
  std::vector<HintCup> board;
  board.reserve(cups);
  for (size_t k = 0; k < cups; ++k) board.push_back(UnpackCup(key[k]));
  return board;
}

struct Node {
  Key key;
  uint32_t parent;
};

// Finds, from the real board (cups in their order on screen), the pour that leads to the board `next`
// (up to cup order). One always exists: `next` was made by a pour from a board equal to this one.
std::optional<HintMove> StepTowards(std::vector<HintCup>& board, const Key& next) {
  const int n = static_cast<int>(board.size());
  for (int from = 0; from < n; ++from) {
    for (int to = 0; to < n; ++to) {
      std::vector<HintCup> trial = board;
      const int moved = HintScript::GamePour(trial, from, to);
      if (moved > 0 && CanonicalKey(trial) == next) {
        board.swap(trial);
        return HintMove{from, to, moved};
      }
    }
  }
  return std::nullopt;
}
}  // namespace

ShortestSolution FindShortestSolution(const std::vector<HintCup>& start, size_t maxBoards) {
  ShortestSolution result;
  const size_t cups = start.size();
  if (cups == 0 || cups > static_cast<size_t>(MAX_CUPS)) {
    result.status = ShortestSolution::Status::Unsolvable;
    return result;
  }
  if (IsBoardSorted(start)) {
    result.status = ShortestSolution::Status::Solved;
    result.boards = 1;
    return result;
  }

  std::vector<Node> nodes;
  const auto hash = [&nodes](uint32_t index) {
    uint64_t h = 1469598103934665603ull;
    for (const uint32_t cup : nodes[index].key) h = (h ^ cup) * 1099511628211ull;
    return static_cast<size_t>(h);
  };
  const auto equal = [&nodes](uint32_t a, uint32_t b) { return nodes[a].key == nodes[b].key; };
  std::unordered_set<uint32_t, decltype(hash), decltype(equal)> seen(1024, hash, equal);

  nodes.push_back({CanonicalKey(start), UINT32_MAX});
  seen.insert(0);
  size_t layerBegin = 0;
  size_t layerEnd = 1;
  int depth = 0;
  std::optional<uint32_t> goal;
  while (layerBegin < layerEnd && !goal) {
    for (size_t index = layerBegin; index < layerEnd && !goal; ++index) {
      const std::vector<HintCup> board = Unpack(nodes[index].key, cups);
      for (size_t from = 0; from < cups && !goal; ++from) {
        for (size_t to = 0; to < cups; ++to) {
          std::vector<HintCup> next = board;
          if (HintScript::GamePour(next, static_cast<int>(from), static_cast<int>(to)) == 0) continue;
          if (nodes.size() >= maxBoards) {
            result.status = ShortestSolution::Status::OverBound;
            result.depthReached = depth;
            result.boards = nodes.size();
            return result;
          }
          nodes.push_back({CanonicalKey(next), static_cast<uint32_t>(index)});
          const uint32_t added = static_cast<uint32_t>(nodes.size() - 1);
          if (!seen.insert(added).second) {
            nodes.pop_back();
            continue;
          }
          if (IsBoardSorted(next)) {
            goal = added;
            break;
          }
        }
      }
    }
    layerBegin = layerEnd;
    layerEnd = nodes.size();
    ++depth;
  }
  result.boards = nodes.size();
  if (!goal) {
    result.status = ShortestSolution::Status::Unsolvable;
    return result;
  }

  std::vector<uint32_t> chain;
  for (uint32_t at = *goal; at != UINT32_MAX; at = nodes[at].parent) chain.push_back(at);
  std::reverse(chain.begin(), chain.end());
  std::vector<HintCup> board = start;
  for (size_t k = 1; k < chain.size(); ++k) {
    const auto move = StepTowards(board, nodes[chain[k]].key);
    if (!move) {  // cannot happen: every kept board was made by a pour of its parent
      result.status = ShortestSolution::Status::OverBound;
      result.moves.clear();
      return result;
    }
    result.moves.push_back(*move);
  }
  result.status = ShortestSolution::Status::Solved;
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
  if (colon == std::string_view::npos || colon == 0 || colon > 5) return std::nullopt;
  int stage = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + colon, stage);
  if (ec != std::errc() || end != line.data() + colon || stage < 1) return std::nullopt;
  auto moves = ReadProof(line.substr(colon + 2));
  if (!moves) return std::nullopt;
  return StageProofLine{stage, std::move(*moves)};
}
