/*
 * Builds the node trees of popup dialogs in code: a dimmed backdrop, a card with title, body and
 * close button, then pill buttons added one at a time to the card. Every text goes through one
 * label helper that pairs a Text with a TWPopupTerm, so wording and font follow the language. No
 * click handlers are attached here, and the pop-in animation is a separate call on the panel.
 */
#include "shell/kit/TWPopupView.h"

#include "engine/Button.h"
#include "engine/GroupAlpha.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "shell/kit/ButtonClickSound.h"
#include "shell/kit/TWPopupTerm.h"

Text* TWPopupView::AddLabel(Node& parent, const std::string& name, const std::string& term, float size, Color color,
                            bool bold) {
  Node* node = parent.CreateChild(name);
  node->SetStretch();
  // Starts empty; the term component fills it. The Text goes on first because TWPopupTerm::Refresh
  // looks for it on the same node and does nothing when it finds none, or when the term is empty.
  auto* text = node->AddComponent<Text>(std::string(), size);
  text->m_color = color;
  node->AddComponent<TWPopupTerm>(term, bold);
  return text;
}

TWPopupView TWPopupView::BuildDialog(Node& root, Vector2 panelSize, const std::string& titleTerm,
                                     const std::string& bodyTerm) {
  TWPopupView view;
  root.SetStretch();
  view.group = root.AddComponent<GroupAlpha>();

  view.dim = root.CreateChild("Dim");
  view.dim->SetStretch();
  view.dim->AddComponent<Image>(DIM);

  view.panel = root.CreateChild("Panel");
  view.panel->SetBox({0.5f, 0.5f}, panelSize, {0.f, 20.f});
  auto* card = view.panel->AddComponent<Image>(Sprite::Load("panels/popup_header.svg"));
  card->m_type = ImageType::Sliced;
  card->m_borderScale = BAND_SCALE;

  view.title = AddLabel(*view.panel, "Title", titleTerm, 42.f, Color::White(), true);
  // The width leaves 115 free on each side, so a 900 wide panel gives a 670 wide title, which
  // shrinks rather than wraps.
  view.title->GetNode()->SetBox({0.5f, 1.f}, {panelSize.x - 230.f, 76.f}, {0.f, -BAND_CENTRE});
  view.title->m_shrinkToFit = true;
  view.title->m_wrap = false;
  view.title->m_shadowOffset = {0.f, -3.f};
  view.title->m_shadowColor = Color(0.08f, 0.2f, 0.45f, 0.5f);

  view.body = AddLabel(*view.panel, "Body", bodyTerm, 36.f, INK, false);
  // The insets depend on BUTTON_SIZE and BAND_CENTRE, so a change to either also resizes the
  // body's area.
  view.body->GetNode()->SetStretch(40.f, BUTTON_SIZE.y + 60.f, 40.f, BAND_CENTRE * 2.f + 24.f);
  view.body->m_shrinkToFit = true;
  view.body->m_minFontSize = 22.f;

  Node* close = view.panel->CreateChild("Close");
  close->SetBox({1.f, 1.f}, {66.f, 66.f}, {-58.f, -BAND_CENTRE});
  auto* icon = close->AddComponent<Image>(Sprite::Load("icons/close.svg"));
  icon->m_preserveAspect = true;
  view.close = close->AddComponent<Button>();
  view.close->m_pressedScale = 0.92f;
  close->AddComponent<ButtonClickSound>();
  return view;
}

Button* TWPopupView::AddButton(Node& panel, const std::string& name, const std::string& sprite, Vector2 position,
                               const std::string& labelTerm, Vector2 size) {
  Node* node = panel.CreateChild(name);
  node->SetBox({0.5f, 0.f}, size, position);
  auto* image = node->AddComponent<Image>(Sprite::Load(sprite));
  image->m_type = ImageType::Sliced;
  // For example, a button 84 high gets a border scale of 0.75.
  image->m_borderScale = size.y / 112.f;  // the pills are drawn 112 high: keep their ends round
  auto* button = node->AddComponent<Button>();
  button->m_pressedScale = 0.95f;
  node->AddComponent<ButtonClickSound>();
  Text* label = AddLabel(*node, "Label", labelTerm, size.y * 0.38f, Color::White(), true);
  label->GetNode()->SetStretch(24.f, 12.f, 24.f, 6.f);
  label->m_shrinkToFit = true;
  label->m_wrap = false;
  label->m_shadowOffset = {0.f, -3.f};
  label->m_shadowColor = Color(0.f, 0.f, 0.f, 0.3f);
  return button;
}

void TWPopupView::PopIn(Node& panel) {
  // A pop-in still running would otherwise keep driving the scale that is reset here.
  panel.KillTweens();
  panel.SetScale(0.9f);
  // OutBack overshoots full size slightly before settling at 1.
  panel.TweenScale(1.f, 0.25f).SetEase(Ease::OutBack);
}
