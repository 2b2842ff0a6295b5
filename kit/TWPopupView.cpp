/*
 * Builds the shared dialog look from UiKit pieces and returns pointers to the parts, which the
 * node tree owns. Offsets are worked out from the panel size and the band constants, so a change
 * to one of those moves several parts together.
 */
#include "kit/TWPopupView.h"

#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "kit/UiKit.h"

namespace {
constexpr Color TITLE_SHADOW = Color(0.08f, 0.2f, 0.45f, 0.5f);
constexpr Color BUTTON_SHADOW = Color(0.f, 0.f, 0.f, 0.3f);
}  // namespace

TWPopupView TWPopupView::BuildDialog(Node& root, Vector2 panelSize, const std::string& titleTerm,
                                     const std::string& bodyTerm) {
  using UiKit::Place;
  TWPopupView view;
  root.SetStretch();
  view.group = root.AddComponent<GroupAlpha>();
  // Added before the panel, so it lies beneath it, and under the root, so it fades with the group.
  view.dim = UiKit::AddDim(root)->GetNode();

  view.panel = UiKit::AddPanel(root, "Panel", Place::Box({0.5f, 0.5f}, panelSize, {0.f, 20.f}),
                               "panels/popup_header.svg", {.borderScale = BAND_SCALE, .takesTaps = true})
                   ->GetNode();
  // The 230 leaves 115 free on each side, which clears the close button: that one reaches 91 in
  // from the right edge (58 + 33).
  view.title =
      UiKit::AddTerm(*view.panel, "Title", Place::Box({0.5f, 1.f}, {panelSize.x - 230.f, 76.f}, {0.f, -BAND_CENTRE}),
                     titleTerm, {.size = 42.f, .shadow = UiKit::SHADOW_DROP, .shadowColor = TITLE_SHADOW});
  // The insets keep the body between buttons and band: 160 below and 134 above, so a 700 × 600
  // panel leaves it 620 × 306.
  view.body = UiKit::AddTerm(
      *view.panel, "Body", Place::Stretch(40.f, BUTTON_SIZE.y + 60.f, 40.f, BAND_CENTRE * 2.f + 24.f), bodyTerm,
      {.size = 36.f, .color = UiKit::INK, .weight = FontWeight::Regular, .wrap = true, .minSize = 22.f});
  view.close = UiKit::AddIconButton(*view.panel, "Close", Place::Box({1.f, 1.f}, {66.f, 66.f}, {-58.f, -BAND_CENTRE}),
                                    "icons/close.svg");
  return view;
}

Button* TWPopupView::AddButton(Node& panel, const std::string& name, const std::string& sprite, Vector2 position,
                               const std::string& labelTerm, Vector2 size) {
  using UiKit::Place;
  // Border and letters follow the height: at 100 the scale is about 0.89 and the text size 38. The
  // larger lower inset (12 against 6) lifts the label 3 above the middle.
  const UiKit::PillStyle style{
      .borderScale = size.y / 112.f,  // the pills are drawn 112 high: keep their ends round
      .label = Place::Stretch(24.f, 12.f, 24.f, 6.f),
      .text = {.size = size.y * 0.38f, .shadow = UiKit::SHADOW_DROP, .shadowColor = BUTTON_SHADOW},
  };
  return UiKit::AddPillButton(panel, name, Place::Box({0.5f, 0.f}, size, position), sprite, labelTerm, style).button;
}

void TWPopupView::PopIn(Node& panel) {
  // An entrance still running would go on driving the scale against the new one. OutBack
  // overshoots 1 slightly before it settles.
  panel.KillTweens();
  panel.SetScale(0.9f);
  panel.TweenScale(1.f, 0.25f).SetEase(Ease::OutBack);
}
