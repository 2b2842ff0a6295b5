#include "core/BoardLayout.h"

#include <algorithm>
#include <cmath>

#include "core/CupTemplate.h"
#include "engine/scene/Node.h"
#include "engine/widgets/LayoutGroup.h"

namespace {

static_assert(BOARD_TAP_ABOVE == CupTemplate::BUTTON_EXTRA_TOP, "the room is kept by the cups' whole tap areas");

constexpr float ONE_ROW_CENTRE_Y = BOARD_CENTRE_Y - 20.f;  // a single row stands a little lower

// One way of standing in the room: the rows within `width` canvas units, the top of the upper
// row's tap areas no higher than `top`.
struct Stand {
  float width;
  float top;
};

// A row of `perRow` cups side by side at the closest spacing, board units.
float RowUnits(int perRow) {
  return static_cast<float>(perRow) * BOARD_CUP_WIDTH + static_cast<float>(perRow - 1) * BOARD_MIN_SPACING;
}

// The board's height from the lower row's foot to the top of the upper row's tap areas, at `scale`.
float BoardHeight(int rows, float scale) {
  return (static_cast<float>(rows) * BOARD_CUP_HEIGHT + BOARD_TAP_ABOVE) * scale +
         static_cast<float>(rows - 1) * BOARD_ROW_GAP;
}

// The largest scale, at most 1, at which the rows fit the stand above `floor`.
float ScaleFor(const Stand& stand, int rows, int perRow, float floor) {
  const float byWidth = stand.width / RowUnits(perRow);
  const float byHeight = (stand.top - floor - static_cast<float>(rows - 1) * BOARD_ROW_GAP) /
                         (static_cast<float>(rows) * BOARD_CUP_HEIGHT + BOARD_TAP_ABOVE);
  return std::min({1.f, byWidth, byHeight});
}

}  // namespace

BoardLayout BoardLayoutFor(int cupCount, const BoardRoom& room) {
  const int n = std::max(cupCount, 1);
  const int rows = HasLowerRow(n) ? 2 : 1;
  const int perRow = rows == 1 ? n : (n + 1) / 2;
  // Below the shoulder the rows may use the full width; a board too tall for that rises beside the
  // side buttons, narrower. Whichever holds the larger cups wins; at equal size, the one that lets
  // the board stand nearer its preferred middle.
  const Stand wide{DESIGN_CANVAS_SIZE.x - 2.f * BOARD_SIDE_MARGIN, room.shoulder};
  const Stand narrow{room.innerRight - room.innerLeft, room.ceiling};
  const float preferred = rows == 1 ? ONE_ROW_CENTRE_Y : BOARD_CENTRE_Y;

  struct Candidate {
    float scale;
    float centre;  // of the rows' places: between the lower row's foot and the upper row's top
    float width;
  };
  const auto place = [&](const Stand& stand) {
    Candidate c{ScaleFor(stand, rows, perRow, room.floor), 0.f, stand.width};
    const float places = BoardHeight(rows, c.scale) - BOARD_TAP_ABOVE * c.scale;
    const float lowest = room.floor + places / 2.f;
    const float highest = stand.top - BOARD_TAP_ABOVE * c.scale - places / 2.f;
    c.centre = std::clamp(preferred, lowest, std::max(lowest, highest));
    return c;
  };
  const Candidate a = place(wide);
  const Candidate b = place(narrow);
  constexpr float SAME = 1e-4f;
  const bool narrowWins = b.scale > a.scale + SAME ||
                          (b.scale > a.scale - SAME && std::fabs(b.centre - preferred) < std::fabs(a.centre - preferred));
  const Candidate& chosen = narrowWins ? b : a;

  BoardLayout layout;
  layout.scale = chosen.scale;
  const float rowWidth = chosen.width / layout.scale;
  layout.spacing = std::clamp((rowWidth - static_cast<float>(perRow) * BOARD_CUP_WIDTH) / static_cast<float>(perRow + 1),
                              BOARD_MIN_SPACING, BOARD_MAX_SPACING);
  if (rows == 1) {
    layout.rowY = {chosen.centre, chosen.centre};
  } else {
    const float half = (BOARD_CUP_HEIGHT * layout.scale + BOARD_ROW_GAP) / 2.f;
    layout.rowY = {chosen.centre + half, chosen.centre - half};
  }
  return layout;
}

std::array<Node*, 2> AddBoardRows(Node& board) {
  std::array<Node*, 2> rows{};
  for (size_t r = 0; r < rows.size(); ++r) {
    Node* row = board.CreateChild(r == 0 ? "Row0" : "Row1");
    row->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
    row->SetSizeDelta({0.f, BOARD_CUP_HEIGHT});
    auto* group = row->AddComponent<LayoutGroup>();
    group->m_align = LayoutGroup::Align::Center;
    group->m_spacing = BOARD_MIN_SPACING;
    row->SetActive(false);
    rows[r] = row;
  }
  return rows;
}

void ApplyBoardLayout(const BoardLayout& layout, Node& board, const std::array<Node*, 2>& rows) {
  board.SetScale(layout.scale);
  board.SetSizeDelta(DESIGN_CANVAS_SIZE / layout.scale);
  for (size_t r = 0; r < rows.size(); ++r) {
    // The board's scale also multiplies its children's offsets, so canvas heights are divided by
    // it to land where layout.rowY says.
    rows[r]->SetAnchoredPosition({0.f, (layout.rowY[r] - DESIGN_CANVAS_SIZE.y / 2.f) / layout.scale});
    rows[r]->GetComponent<LayoutGroup>()->m_spacing = layout.spacing;
  }
}
