#include "core/BoardLayout.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/widgets/LayoutGroup.h"

BoardLayout BoardLayoutFor(int cupCount) {
  BoardLayout layout;
  const int n = std::max(cupCount, 1);
  const int perRow = n <= 5 ? n : (n + 1) / 2;
  const float width = DESIGN_CANVAS_SIZE.x - 2.f * BOARD_SIDE_MARGIN;
  const float needed = static_cast<float>(perRow) * (BOARD_CUP_WIDTH + BOARD_MIN_SPACING);
  layout.scale = std::min(1.f, width / needed);
  const float rowWidth = width / layout.scale;
  layout.spacing = std::clamp((rowWidth - static_cast<float>(perRow) * BOARD_CUP_WIDTH) / static_cast<float>(perRow + 1),
                              BOARD_MIN_SPACING, BOARD_MAX_SPACING);
  if (n <= 5) {
    layout.rowY = {BOARD_CENTRE_Y - 20.f, BOARD_CENTRE_Y - 20.f};
  } else {
    const float half = (BOARD_CUP_HEIGHT * layout.scale + BOARD_ROW_GAP) / 2.f;
    layout.rowY = {BOARD_CENTRE_Y + half, BOARD_CENTRE_Y - half};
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
    rows[r]->SetAnchoredPosition({0.f, (layout.rowY[r] - DESIGN_CANVAS_SIZE.y / 2.f) / layout.scale});
    rows[r]->GetComponent<LayoutGroup>()->m_spacing = layout.spacing;
  }
}
