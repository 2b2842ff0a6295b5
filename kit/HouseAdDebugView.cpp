/*
 * Shows lines of text on a panel over a dimmed full-size backdrop until it is closed. Open creates
 * the node and, inside the build callback, stores onGone and runs Build before SetLines, which
 * writes into the text Build made. Closing only destroys the node; the owner is told from
 * OnDestroy, so it also hears when the view goes with its parent.
 */
#include "kit/HouseAdDebugView.h"

#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "kit/UiKit.h"
#include "kit/Overlays.h"

HouseAdDebugView* HouseAdDebugView::Open(Node& parent, std::vector<std::string> lines, std::function<void()> onGone) {
  HouseAdDebugView* view = nullptr;
  Node::Instantiate(
      [&](Node& root) {
        view = root.AddComponent<HouseAdDebugView>();
        view->m_onGone = std::move(onGone);
        view->Build();
        view->SetLines(lines);
      },
      &parent, "MediationDebugger");
  // The pointer is set inside the build callback; had that not run, nothing is raised and the
  // caller gets null.
  if (view) Overlays::Raise(*view->GetNode(), OverlayKind::Debugger);
  return view;
}

void HouseAdDebugView::Build() {
  Node& root = *GetNode();
  root.SetStretch();
  root.AddComponent<Image>(Color(0.03f, 0.03f, 0.08f, 0.82f));

  // The network's own screen, in English only: its texts are Latin.
  using UiKit::Place;
  Node* panel = UiKit::AddPanel(root, "Panel", Place::Box({0.5f, 0.5f}, {660.f, 900.f}), "panels/popup_header.svg",
                                {.takesTaps = true})
                    ->GetNode();
  UiKit::AddText(*panel, "Title", Place::Box({0.5f, 1.f}, {460.f, 70.f}, {0.f, -48.f}), "Mediation Debugger",
                 {.size = 38.f, .latin = true, .wrap = true, .shrinkToFit = false});
  m_body = UiKit::AddText(*panel, "Body", Place::Stretch(44.f, 40.f, 44.f, 140.f), "",
                          {.size = 26.f,
                           .color = UiKit::INK,
                           .weight = FontWeight::Regular,
                           .latin = true,
                           .alignment = TextAlign::UpperLeft,
                           .wrap = true,
                           .minSize = 14.f});
  m_closeButton =
      UiKit::AddIconButton(*panel, "Close", Place::Box({1.f, 1.f}, {66.f, 66.f}, {-52.f, -48.f}), "icons/close.svg",
                           {.preserveAspect = false, .clickSound = false}, [this] { Close(); })
          ->GetNode();
}

// Replaces the whole text. The newline goes in front of a line once there is text, so "a", "", "b"
// keeps its blank row, while empty lines at the start leave none.
void HouseAdDebugView::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  m_body->m_text = text;
}

void HouseAdDebugView::Close() { GetNode()->Destroy(); }

void HouseAdDebugView::OnDestroy() {
  // Moved to a local and cleared first, so the callback runs at most once and does not depend on
  // the member while it runs.
  auto onGone = std::move(m_onGone);
  m_onGone = nullptr;
  if (onGone) onGone();
}
