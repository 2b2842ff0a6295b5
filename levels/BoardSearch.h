#pragma once
// Complete searches over every board a start board can reach under the game's pour rule
// (HintScript::GamePour): whether it can be won at all, and in how few pours. Boards that differ only
// in the order of their cups are one board, and a cup is known by its codes and the length of its
// pourable top run, which is all of its hidden marks that the rule can still read (a unit below the
// run shows its colour the moment it comes to the top). Both searches stop at a memory bound; past it
// they answer "not known".

#include <cstddef>
#include <vector>

#include "levels/HintCup.h"

// The default memory bound of both searches (and of cuplora-solve), and what one kept board costs
// against it: the board (40 bytes), the board it came from, its share of the index table (kept at most
// half full, so up to four slots right after it doubles) and a frame of the depth-first path.
inline constexpr size_t DEFAULT_SEARCH_BYTES = size_t{256} << 20;
inline constexpr size_t SEARCH_BYTES_PER_BOARD = 64;

struct BoardSearchResult {
  enum class Status { Solved, Unsolvable, OverBound };
  Status status = Status::OverBound;
  std::vector<HintMove> moves;  // Solved: pours from the start board, each depth what the pour moves
  int depthReached = 0;         // shortest search, OverBound: every solution needs more pours than this
  size_t boards = 0;            // distinct boards (up to cup order) the search kept
};

// Depth-first over every reachable board until one is won: any solution, or the proof that there is
// none. Keeps at most about `maxBytes` of boards.
BoardSearchResult FindAnySolution(const std::vector<HintCup>& start, size_t maxBytes = DEFAULT_SEARCH_BYTES);
// Breadth-first: a solution with the fewest pours, or the proof that there is none.
BoardSearchResult FindFewestPours(const std::vector<HintCup>& start, size_t maxBytes = DEFAULT_SEARCH_BYTES);

// Every colour's units fill whole cups (a multiple of the cup's capacity): without that no board
// reachable from this one is ever won, whatever is poured.
bool ColourCountsFillCups(const std::vector<HintCup>& board);
