/*
 * Shows a list of text lines in a closable panel over the parent. Open creates the node, builds
 * the widgets and fills in the text; whichever way the node goes, OnDestroy tells the opener
 * through the callback.
 */
#include "shell/kit/HouseAdDebugView.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

HouseAdDebugView* HouseAdDebugView::Open(Node& parent, std::vector<std::string> lines, std::function<void()> onGone) {
  HouseAdDebugView* view = nullptr;
  Node::Instantiate(
      [&](Node& root) {
        view = root.AddComponent<HouseAdDebugView>();
        view->m_onGone = std::move(onGone);
        // Build has to come before SetLines, which writes to the text that Build creates.
        view->Build();
        view->SetLines(lines);
      },
      &parent, "MediationDebugger");
  return view;
}

void HouseAdDebugView::Build() {
  Node& root = *GetNode();
  root.SetStretch();
  root.AddComponent<Image>(Color(0.03f, 0.03f, 0.08f, 0.82f));

  Node* panel = root.CreateChild("Panel");
  panel->SetBox({0.5f, 0.5f}, {660.f, 900.f});
  auto* panelImage = panel->AddComponent<Image>(Sprite::Load("panels/popup_header.svg"));
  panelImage->m_type = ImageType::Sliced;

  Node* title = panel->CreateChild("Title");
  title->SetBox({0.5f, 1.f}, {520.f, 70.f}, {0.f, -48.f});
  auto* titleText = title->AddComponent<Text>("Mediation Debugger", 38.f);
  titleText->m_font = "DejaVuSans-Bold";
  titleText->m_color = Color::White();

  Node* body = panel->CreateChild("Body");
  body->SetStretch(44.f, 40.f, 44.f, 140.f);
  m_body = body->AddComponent<Text>("", 26.f);
  m_body->m_alignment = TextAlign::UpperLeft;
  m_body->m_color = Color::FromBytes(58, 44, 110);
  m_body->m_shrinkToFit = true;
  m_body->m_minFontSize = 14.f;

  Node* close = panel->CreateChild("Close");
  close->SetBox({1.f, 1.f}, {84.f, 84.f}, {10.f, 10.f});
  close->AddComponent<Image>(Sprite::Load("icons/close.svg"));
  auto* button = close->AddComponent<Button>();
  button->m_pressedScale = 0.92f;
  button->AddListener([this] { Close(); });
  m_closeButton = close;
}

// Replaces the whole text. The break goes in only once there is text, so none stands at the start:
// "a", "", "b" keeps its blank line, while empty lines ahead of the first text vanish.
void HouseAdDebugView::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  m_body->m_text = text;
}

// The callback isn't called here but in OnDestroy, so it also runs when the parent takes the view
// down.
void HouseAdDebugView::Close() { GetNode()->Destroy(); }

void HouseAdDebugView::OnDestroy() {
  // Moved to a local first, so the callback runs at most once and doesn't live in the view while
  // it runs.
  auto onGone = std::move(m_onGone);
  m_onGone = nullptr;
  if (onGone) onGone();
}
