/*
 * Turns one number, the scroll offset, into placed and bound rows. Drags, the wheel, flings and
 * ScrollTo's tween only change m_offset; Layout then moves the content, returns rows out of range
 * to a pool and binds those coming in. It reads row positions from a table of tops, which
 * EnsureHeights rebuilds after the count or the heights were declared changed. The offset may lie
 * outside 0 to MaxScroll during a drag or fling, and LateUpdate brings it back once neither a drag
 * nor a tween holds it.
 */
#include "engine/widgets/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Image.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/RectMask.h"

namespace {
constexpr float WHEEL_STEP = 90.f;   // canvas units per wheel notch
constexpr float STOP_SPEED = 2.f;    // a fling slower than this (units per second) stops

// How far past an end a drag of `excess` shows: less and less, never more than the viewport.
float RubberBand(float excess, float viewport) {
  // This guards the division below. In a viewport of 500, a drag 100 past the end gives k = 1 -
  // 1/1.11, about 0.1, and so shows as about 50.
  if (viewport <= 0.f) return 0.f;
  const float k = 1.f - 1.f / (std::fabs(excess) * 0.55f / viewport + 1.f);
  return std::copysign(k * viewport, excess);
}
}  // namespace

void ScrollList::Awake() {
  Node* node = GetNode();
  if (!node->GetComponent<RectMask>()) node->AddComponent<RectMask>();
  if (!node->GetComponent<Graphic>()) {
    // The empty parts of the list still take the drag.
    auto* catcher = node->AddComponent<Image>(Color::Clear());
    catcher->m_hitWhenTransparent = true;
  }
  m_content = node->CreateChild("Content");
  // Anchored and pivoted at the top edge, the content moves up as its anchored y grows, so Layout
  // can use the offset as that y directly.
  m_content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  m_content->SetPivot({0.5f, 1.f});
  m_content->SetSizeDelta({0.f, 0.f});
  m_content->SetAnchoredPosition({0.f, 0.f});
}

void ScrollList::Start() {
  Layout();
  m_startedList = true;
  if (m_onStarted) {
    // The call runs on a copy, so a callback that replaces or clears m_onStarted does not destroy
    // the function while it runs.
    auto fn = m_onStarted;
    fn();
  }
}

float ScrollList::ViewportHeight() const { return GetNode() ? GetNode()->Size().y : 0.f; }

float ScrollList::RowHeight(int index) const {
  const float h = m_rowHeight ? m_rowHeight(index) : m_defaultRowHeight;
  return std::max(0.f, h);
}

void ScrollList::EnsureHeights() {
  if (m_heightsValid) return;
  // Two rows of 100 with top padding 10, spacing 5 and bottom padding 20 give 10, 115 and the
  // content height 235; no spacing follows the last row.
  m_tops.assign(static_cast<size_t>(m_count) + 1, 0.f);
  float y = m_paddingTop;
  for (int i = 0; i < m_count; ++i) {
    m_tops[static_cast<size_t>(i)] = y;
    y += RowHeight(i) + (i + 1 < m_count ? m_spacing : 0.f);
  }
  m_tops[static_cast<size_t>(m_count)] = y + m_paddingBottom;
  m_heightsValid = true;
}

float ScrollList::ContentHeight() const {
  const_cast<ScrollList*>(this)->EnsureHeights();
  return m_tops.back();
}

float ScrollList::RowTop(int index) const {
  const_cast<ScrollList*>(this)->EnsureHeights();
  if (index <= 0) return m_count > 0 ? m_tops.front() : 0.f;
  if (index >= m_count) return m_tops.back();
  return m_tops[static_cast<size_t>(index)];
}

float ScrollList::MaxScroll() const { return std::max(0.f, ContentHeight() - ViewportHeight()); }

// Neither the fling nor a running tween is stopped here, and the rows move only at the next
// Layout.
void ScrollList::SetScrollPosition(float offset) { m_offset = std::clamp(offset, 0.f, MaxScroll()); }

void ScrollList::SetItemCount(int count) {
  m_count = std::max(0, count);
  m_heightsValid = false;
  // Every row in use shows a new item (or none).
  for (auto& [index, row] : m_bound) {
    row->SetActive(false);
    m_pool.push_back(row);
  }
  // With nothing left bound, Layout treats each row in range as fresh and binds it again, even
  // where the index is unchanged.
  m_bound.clear();
  m_offset = std::clamp(m_offset, 0.f, MaxScroll());
  if (m_content) Layout();
}

void ScrollList::InvalidateHeights() {
  m_heightsValid = false;
  if (m_content) Layout();
}

void ScrollList::Refresh() {
  // Bind runs while m_bound is being iterated, so the callback must not do anything that adds or
  // removes bound rows.
  for (auto& [index, row] : m_bound) Bind(index, row);
}

void ScrollList::Bind(int index, Node* row) {
  if (m_onBindRow) {
    GameLoop::CallbackScope scope(GameLoop::CurrentOrNull());
    m_onBindRow(index, *row);
  }
}

void ScrollList::Layout() {
  if (!m_content) return;
  EnsureHeights();
  const float viewport = ViewportHeight();
  m_content->SetSizeDelta({0.f, m_tops.back()});
  m_content->SetAnchoredPosition({0.f, m_offset});

  // The items in view, and a margin of rows on each side.
  int first = 0, last = -1;
  if (m_count > 0) {
    const float top = m_offset, bottom = m_offset + viewport;
    // The search leaves out the last entry, the content height. With tops 0, 100 and 200 and an
    // offset of 150 it stops at index 2, so row 1 is the first in view. A negative offset gives
    // -1, which is raised to 0.
    auto it = std::upper_bound(m_tops.begin(), m_tops.begin() + m_count, top);
    first = std::max(0, static_cast<int>(it - m_tops.begin()) - 1);
    last = first;
    while (last + 1 < m_count && m_tops[static_cast<size_t>(last + 1)] < bottom) ++last;
    first = std::max(0, first - m_extraRows);
    last = std::min(m_count - 1, last + m_extraRows);
  }
  // Rows are released before any are taken, so one that has just left the range can serve an item
  // entering it in the same pass. An empty list has last = -1, which releases them all.
  for (auto it = m_bound.begin(); it != m_bound.end();) {
    if (it->first < first || it->first > last) {
      it->second->SetActive(false);
      m_pool.push_back(it->second);
      it = m_bound.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = first; i <= last; ++i) {
    Node* row = nullptr;
    const bool fresh = !m_bound.count(i);
    if (!fresh) {
      row = m_bound[i];
    } else if (!m_pool.empty()) {
      row = m_pool.back();
      m_pool.pop_back();
    } else {
      // A node is built only when the pool is empty, so m_created equals the largest number of
      // rows bound at once.
      row = Node::Instantiate(m_rowTemplate, m_content, "Row");
      ++m_created;
    }
    row->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    row->SetPivot({0.5f, 1.f});
    // The height is asked for again here while the tops come from the table, so changed heights
    // need InvalidateHeights to keep sizes and places in step.
    row->SetSizeDelta({0.f, RowHeight(i)});
    row->SetAnchoredPosition({0.f, -m_tops[static_cast<size_t>(i)]});
    if (fresh) {
      // The row is registered and active before Bind, so RowAt and IndexOf already find it from
      // inside the callback.
      m_bound[i] = row;
      row->SetActive(true);
      Bind(i, row);
    }
  }
}

void ScrollList::LateUpdate(const FrameTime& time) {
  const float dt = time.unscaledDeltaTime;
  const float maxScroll = MaxScroll();
  if (!m_dragging && !m_scrollTween.IsActive()) {
    const float target = std::clamp(m_offset, 0.f, maxScroll);
    if (m_offset != target) {
      // Past an end: spring back, letting a fling die quickly.
      const float k = 1.f - std::exp(-dt / std::max(0.01f, m_elasticity * 0.35f));
      // The exponential share makes the pull independent of the frame rate: with elasticity 0.1
      // and a frame of 1/60 s it covers about 38% of the remaining distance.
      m_offset += (target - m_offset) * k;
      if (std::fabs(m_offset - target) < 0.1f) m_offset = target;
      m_velocity *= 0.5f;
    }
    if (std::fabs(m_velocity) > STOP_SPEED) {
      // A fling may run past an end here; the next frame's spring catches it.
      m_offset += m_velocity * dt;
      m_velocity *= std::pow(m_decelerationRate, dt);
    } else {
      m_velocity = 0.f;
    }
  }
  Layout();
}

void ScrollList::ScrollTo(int index, float viewportFraction, float seconds) {
  m_scrollTween.Kill();
  m_velocity = 0.f;
  if (m_count == 0) return;
  const int i = std::clamp(index, 0, m_count - 1);
  const float centre = RowTop(i) + RowHeight(i) * 0.5f;
  // With rows of 100 and a viewport of 400, row 5 at fraction 0.5 gives 550 - 200 = 350, if the
  // list can scroll that far.
  const float target = std::clamp(centre - viewportFraction * ViewportHeight(), 0.f, MaxScroll());
  if (seconds <= 0.f) {
    m_offset = target;
    Layout();
    return;
  }
  m_scrollTween = Tween::Float([this] { return m_offset; },
                               [this](float v) {
                                 m_offset = v;
                                 Layout();
                               },
                               target, seconds)
                      .SetTarget(GetNode())
                      .SetRealTime();
}

void ScrollList::OnBeginDrag(Vector2 point) {
  m_scrollTween.Kill();
  m_dragging = true;
  m_velocity = 0.f;
  m_dragStartOffset = m_offset;
  m_dragStartY = point.y;
}

void ScrollList::OnDrag(Vector2 point, Vector2) {
  if (!m_dragging) return;
  // Measured from the start of the drag rather than added up move by move, so the rubber band's
  // damping does not accumulate. Moving the pointer up shows later rows.
  const float raw = m_dragStartOffset + (point.y - m_dragStartY);
  const float maxScroll = MaxScroll();
  const float viewport = ViewportHeight();
  if (raw < 0.f)
    m_offset = RubberBand(raw, viewport);
  else if (raw > maxScroll)
    m_offset = maxScroll + RubberBand(raw - maxScroll, viewport);
  else
    m_offset = raw;
  Layout();
}

void ScrollList::OnEndDrag(Vector2, Vector2 velocity) {
  m_dragging = false;
  m_velocity = velocity.y;
}

bool ScrollList::OnWheel(Vector2, float amount) {
  m_scrollTween.Kill();
  m_velocity = 0.f;
  // A positive amount moves towards the first row: one notch takes 200 to 110. The clamp means the
  // wheel never overshoots.
  SetScrollPosition(m_offset - amount * WHEEL_STEP);
  Layout();
  return true;
}

// This includes the margin rows outside the viewport; the map's key order gives item order.
std::vector<Node*> ScrollList::VisibleRows() const {
  std::vector<Node*> rows;
  for (const auto& [index, row] : m_bound) rows.push_back(row);
  return rows;
}

Node* ScrollList::RowAt(int index) const {
  auto it = m_bound.find(index);
  return it == m_bound.end() ? nullptr : it->second;
}

int ScrollList::IndexOf(const Node* row) const {
  for (const auto& [index, r] : m_bound)
    if (r == row) return index;
  return -1;
}
