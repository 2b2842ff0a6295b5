#pragma once
// The geometry of the board: how many cups a row holds, how far apart they stand, where the rows sit
// and how far the board is scaled down to fit. A pure function of the cup count, so the lay-out, the
// added cup and the tests agree.

#include <array>

// Where the board stands for a cup count: rows of at most five cups side by side, from six on two
// rows (the upper one holds the rounded-up half), scaled down when the rows would not fit the room.
struct BoardLayout {
  float scale = 1.f;            // of the whole board (rows and flight layer)
  std::array<float, 2> rowY{};  // canvas height of each row's centre
  float spacing = 0.f;          // board units between neighbouring cups of a row
};

constexpr float BOARD_CUP_WIDTH = 120.f;     // a cup's place in its row, board units
constexpr float BOARD_CUP_HEIGHT = 320.f;
constexpr float BOARD_TAP_ABOVE = 70.f;      // a cup's tap area reaches this far above its place (CupTemplate)
constexpr float BOARD_MIN_SPACING = 16.f;
constexpr float BOARD_MAX_SPACING = 64.f;
constexpr float BOARD_SIDE_MARGIN = 15.f;    // canvas units kept free at each side
constexpr float BOARD_ROW_GAP = 80.f;        // canvas units between the rows (room for a lifted cup)
constexpr float BOARD_CENTRE_Y = 640.f;      // canvas height the board's middle stands at when the room allows

// The room a screen leaves the board, in canvas units (y up), that no cup's place or tap area
// leaves: above `floor` and below `ceiling`, and, above `shoulder`, only between `innerLeft` and
// `innerRight`, where buttons hang down both sides. A row whose tap areas stay below the shoulder
// may use the full width between the side margins.
struct BoardRoom {
  float floor = 0.f;
  float shoulder = 0.f;
  float ceiling = 0.f;
  float innerLeft = 0.f;
  float innerRight = 0.f;
};

// The game screen's room: over the item buttons and their count badges (to 207), under the top bar
// (from 1050), and under the day buttons that hang down each side of it (to 824, 110 in from each
// edge); a few units clear of each.
constexpr BoardRoom GAME_BOARD_ROOM{.floor = 222.f, .shoulder = 820.f, .ceiling = 1042.f, .innerLeft = 118.f,
                                    .innerRight = 602.f};

// The largest board the room holds for `cupCount` cups, at most at full size, standing as near the
// preferred middle as the room lets it.
BoardLayout BoardLayoutFor(int cupCount, const BoardRoom& room = GAME_BOARD_ROOM);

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
