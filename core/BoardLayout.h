#pragma once
// The geometry of the board: how many cups a row holds, how far apart they stand, where the rows sit
// and how far the board is scaled down to fit. A pure function of the cup count, so the lay-out, the
// added cup and the tests agree.

#include <array>

// Where the board stands for a cup count: rows of at most five cups side by side, from six on two
// rows (the upper one holds the rounded-up half), scaled down when a row would not fit the width.
struct BoardLayout {
  float scale = 1.f;            // of the whole board (rows and flight layer)
  std::array<float, 2> rowY{};  // canvas height of each row's centre
  float spacing = 0.f;          // board units between neighbouring cups of a row
};

constexpr float BOARD_CUP_WIDTH = 120.f;     // a cup's place in its row, board units
constexpr float BOARD_CUP_HEIGHT = 320.f;
constexpr float BOARD_MIN_SPACING = 16.f;
constexpr float BOARD_MAX_SPACING = 64.f;
constexpr float BOARD_SIDE_MARGIN = 15.f;    // canvas units kept free at each side
constexpr float BOARD_ROW_GAP = 80.f;        // canvas units between the rows (room for a lifted cup)
constexpr float BOARD_CENTRE_Y = 640.f;      // canvas height of the board's middle

BoardLayout BoardLayoutFor(int cupCount);

class Node;

// The board's two rows (upper "Row0", lower "Row1") as new children of `board`, spanning its width,
// each centring its cups with a LayoutGroup; both hidden until a board is laid out.
std::array<Node*, 2> AddBoardRows(Node& board);
// Stands `board` (a node of the canvas's size at its centre, holding the rows and the flight layer)
// and its rows where `layout` says: scaled, the rows at their heights, the cups of a row spaced.
void ApplyBoardLayout(const BoardLayout& layout, Node& board, const std::array<Node*, 2>& rows);

// The row of cup k on a board of n cups: up to five cups form one row; from six on, the first half
// (rounded up) is the upper row 0 and the rest the lower row 1.
constexpr bool HasLowerRow(int n) { return n >= 6; }
constexpr int RowOf(int k, int n) { return (HasLowerRow(n) && k >= (n + 1) / 2) ? 1 : 0; }
