/*
 * Places the active children in child order along one axis, from the sizes they have at the time
 * of the call. Child sizes are kept; only anchors and positions are rewritten, so run it again
 * after a size or the set of children changes.
 */
#include "engine/widgets/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Node.h"

void LayoutGroup::Rebuild() {
  Node* node = GetNode();
  if (!node) return;
  std::vector<Node*> children;
  for (int i = 0; i < node->ChildCount(); ++i)
    if (Node* c = node->Child(i); c->ActiveSelf() && !c->IsDestroyed()) children.push_back(c);
  const Vector2 size = node->Size();
  const bool horizontal = m_axis == Axis::Horizontal;
  float total = 0.f;
  for (Node* c : children) total += horizontal ? c->Size().x : c->Size().y;
  // The max keeps the unsigned count from wrapping below zero when there are no children.
  total += m_spacing * static_cast<float>(std::max<size_t>(children.size(), 1) - 1);
  const float inner = horizontal ? size.x - m_paddingLeft - m_paddingRight : size.y - m_paddingTop - m_paddingBottom;
  // Two children of 100 with spacing 20 in an inner 300, centred: total 220, cursor 40.
  float cursor = m_align == Align::Start ? 0.f : m_align == Align::Center ? (inner - total) * 0.5f : inner - total;
  const float cross = m_crossAlign == Align::Start ? 0.f : m_crossAlign == Align::Center ? 0.5f : 1.f;
  for (Node* c : children) {
    const Vector2 s = c->Size();
    const Vector2 p = c->Pivot();
    // Both anchors meet in one point, so the size delta set next is the full size.
    c->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    c->SetSizeDelta(s);
    if (horizontal) {
      const float crossFree = size.y - m_paddingTop - m_paddingBottom - s.y;
      // Y is negative going down from the top edge.
      c->SetAnchoredPosition({m_paddingLeft + cursor + p.x * s.x, -(m_paddingTop + crossFree * cross + (1.f - p.y) * s.y)});
      cursor += s.x + m_spacing;
    } else {
      const float crossFree = size.x - m_paddingLeft - m_paddingRight - s.x;
      c->SetAnchoredPosition({m_paddingLeft + crossFree * cross + p.x * s.x, -(m_paddingTop + cursor + (1.f - p.y) * s.y)});
      cursor += s.y + m_spacing;
    }
  }
}
