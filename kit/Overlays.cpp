/*
 * Decides which overlays may show together and how views stack on the overlay root, reading each
 * rule from OVERLAY_RULES. The checks walk the registered popups anew on every call and store
 * nothing, and OfferWhenFree repeats one of them in a routine until it lets the offer open. Raise
 * orders views instead, using the OverlayMark it leaves on each.
 */
#include "kit/Overlays.h"

#include <utility>

#include "engine/base/Assert.h"
#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

const OverlayRule& Overlays::Rule(OverlayKind kind) {
  for (const OverlayRule& rule : OVERLAY_RULES)
    if (rule.kind == kind) return rule;
  CUPLORA_ASSERT(false, "every overlay kind has its rule");
  return OVERLAY_RULES.front();
}

bool Overlays::Showing(OverlayKind kind) {
  for (const TWPopup* popup : TWPopup::ListPopup())
    if (popup->Kind() == kind && popup->GetNode()->ActiveSelf() && !popup->IsClosed()) return true;
  return false;
}

bool Overlays::GuideMayStand() {
  for (const OverlayRule& rule : OVERLAY_RULES)
    if (rule.endsGuide && Showing(rule.kind)) return false;
  return true;
}

bool Overlays::OfferMayOpen(bool due) {
  if (due) return false;
  for (const OverlayRule& rule : OVERLAY_RULES)
    if (rule.holdsOffers && Showing(rule.kind)) return false;
  return true;
}

namespace {
Routine WaitThenOffer(std::function<bool()> due, std::function<void()> open) {
  co_await NextFrame{};
  // An empty `due` counts as not due; otherwise it is asked again at each check, not once at the
  // start.
  co_await WaitUntil([due] { return Overlays::OfferMayOpen(due && due()); });
  open();
}
}  // namespace

RoutineHandle Overlays::OfferWhenFree(Component& owner, std::function<bool()> due, std::function<void()> open) {
  return owner.StartRoutine(WaitThenOffer(std::move(due), std::move(open)));
}

void Overlays::Raise(Node& view, OverlayKind kind) {
  auto* mark = view.GetComponent<OverlayMark>();
  if (!mark) mark = view.AddComponent<OverlayMark>();
  mark->m_kind = kind;
  Node* parent = view.Parent();
  if (!parent) return;
  const int order = Rule(kind).order;
  // Behind the first sibling of a higher order; unmarked siblings stand lowest.
  view.SetAsLastSibling();
  for (int i = 0; i < parent->ChildCount(); ++i) {
    const Node* sibling = parent->Child(i);
    if (sibling == &view) continue;
    const auto* other = sibling->GetComponent<OverlayMark>();
    if (other && Rule(other->m_kind).order > order) {
      // Example: a HouseAdvert (order 1) raised among an unmarked view at 0 and a Busy (order 3)
      // at 1 takes index 1, behind Busy. Having been moved last first, it leaves no gap in the
      // indices before it.
      view.SetSiblingIndex(i);
      return;
    }
  }
}
