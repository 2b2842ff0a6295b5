#include "engine/widgets/SizeFitter.h"

#include <algorithm>

#include "engine/draw/Text.h"
#include "engine/scene/Node.h"
#include "engine/widgets/LayoutGroup.h"

float SizeFitter::ChildNeed(const Node& child) {
  const Text* text = child.GetComponent<Text>();
  const float own = text ? text->PreferredSize(text->m_wrap ? child.Size().x : 0.f).y : child.Size().y;
  const float spread = child.AnchorMax().y - child.AnchorMin().y;
  if (spread <= 0.f) return own;
  // Stretched: the parent must be tall enough for the child plus its insets (sizeDelta.y < 0).
  return (own - child.SizeDelta().y) / spread;
}

float SizeFitter::PreferredHeight() const {
  const Node* node = GetNode();
  if (!node) return m_minHeight;
  const LayoutGroup* layout = node->GetComponent<LayoutGroup>();
  const bool stacked = layout && layout->m_axis == LayoutGroup::Axis::Vertical;
  float total = 0.f;
  int counted = 0;
  for (int i = 0; i < node->ChildCount(); ++i) {
    const Node* c = node->Child(i);
    if (!c->ActiveSelf() || c->IsDestroyed()) continue;
    // A stacked child takes the room of its own rectangle, as the layout places it.
    const float need = stacked ? c->Size().y : ChildNeed(*c);
    total = stacked ? total + need : std::max(total, need);
    ++counted;
  }
  if (stacked) total += layout->m_paddingTop + layout->m_paddingBottom + layout->m_spacing * std::max(0, counted - 1);
  return std::max(m_minHeight, total);
}
