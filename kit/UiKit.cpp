/*
 * Builds the common interface pieces in code: each Add function makes a child node, places it with
 * a Place and puts the components on it, while the Attach functions work on a node that exists
 * already. Texts get their font once from their style; a LanguageFont or TWPopupTerm beside them
 * then keeps it right when the language changes. The larger pieces (pills, icon buttons, tab rows,
 * scroll lists) are put together from the smaller ones, and the returned pointers belong to the
 * node tree.
 */
#include "kit/UiKit.h"

#include <optional>

#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "kit/ButtonClickSound.h"
#include "kit/TWPopupTerm.h"

namespace UiKit {

// ---- fonts ----

namespace {
// The suffix goes on after the font is chosen, so the tables and LATIN_FONT name the regular face
// and the bold one must exist under the same name plus BOLD_SUFFIX.
std::string WithWeight(std::string font, FontWeight weight) {
  if (weight == FontWeight::Bold) font += BOLD_SUFFIX;
  return font;
}

// A table's FONT term, when it names one.
std::optional<std::string> NamedFont(const Localization& localization, std::string_view language) {
  std::optional<std::string> font = localization.Find(FONT_TERM, language);
  // An empty entry counts as none, so that FontFor goes on to its next choice instead of returning
  // a font without a name.
  if (font && font->empty()) font.reset();
  return font;
}
}  // namespace

// Tries three sources in order: the language's own FONT term, the reference language's, then
// LATIN_FONT. The result therefore has a name even when neither table gives one.
std::string FontFor(const Localization& localization, std::string_view language, FontWeight weight) {
  std::optional<std::string> font = NamedFont(localization, language);
  if (!font) font = NamedFont(localization, Localization::REFERENCE_CODE);
  return WithWeight(font ? std::move(*font) : std::string(LATIN_FONT), weight);
}

std::string Font(FontWeight weight) {
  const Localization& localization = Localization::Current();
  return FontFor(localization, localization.CurrentLanguage(), weight);
}

std::string LatinFont(FontWeight weight) { return WithWeight(std::string(LATIN_FONT), weight); }

void LanguageFont::Refresh() {
  // Does nothing on a node without a Text. Only the font is set here; TWPopupTerm overrides this
  // to write the words first.
  if (Text* text = GetNode() ? GetNode()->GetComponent<Text>() : nullptr) text->m_font = Font(m_weight);
}

void LanguageFont::Awake() {
  // Refresh is virtual, so for a TWPopupTerm this first call also fills in the term. The
  // subscription then repeats it at each language change.
  Refresh();
  m_subscription = Localization::Current().OnLanguageChanged([this] { Refresh(); });
}

// The listener holds a bare this, so the subscription must end before the component is freed.
void LanguageFont::OnDestroy() { m_subscription.Reset(); }

// ---- placing ----

Place Place::Stretch(float left, float bottom, float right, float top) {
  // A new Place stretches by default, so only the insets are set here, while Box has to switch the
  // flag off.
  Place p;
  p.m_insets = {left, bottom, right, top};
  return p;
}

Place Place::Box(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivot) {
  Place p;
  p.m_stretch = false;
  p.m_box = {anchor, size, position, pivot};
  return p;
}

void Place::ApplyTo(Node& node) const {
  if (m_stretch)
    node.SetStretch(m_insets.left, m_insets.bottom, m_insets.right, m_insets.top);
  else
    node.SetBox(m_box.anchor, m_box.size, m_box.position, m_box.pivot);
}

Node* AddNode(Node& parent, const std::string& name, const Place& place) {
  Node* node = parent.CreateChild(name);
  place.ApplyTo(*node);
  return node;
}

// ---- texts ----

void ApplyStyle(Text& text, const TextStyle& style) {
  text.m_fontSize = style.size;
  text.m_color = style.color;
  // This picks the font for the language of this moment only. A text styled here without a
  // LanguageFont on its node keeps that font after a language change.
  text.m_font = style.latin ? LatinFont(style.weight) : Font(style.weight);
  text.m_alignment = style.alignment;
  text.m_wrap = style.wrap;
  text.m_shrinkToFit = style.shrinkToFit;
  text.m_minFontSize = style.minSize;
  text.m_outline = style.outline;
  text.m_outlineColor = style.outlineColor;
  text.m_shadowOffset = style.shadow;
  text.m_shadowColor = style.shadowColor;
}

namespace {
// Adds nothing that follows the language; the callers choose that, since a plain text needs a
// LanguageFont and a term a TWPopupTerm.
Text* StyledText(Node& node, std::string value, const TextStyle& style) {
  auto* text = node.AddComponent<Text>(std::move(value), style.size);
  ApplyStyle(*text, style);
  return text;
}
}  // namespace

Text* AttachText(Node& node, std::string value, const TextStyle& style) {
  Text* text = StyledText(node, std::move(value), style);
  // A latin text keeps its font in every language, so it gets no follower, which would replace the
  // font as soon as it woke.
  if (!style.latin) node.AddComponent<LanguageFont>(style.weight);
  return text;
}

Text* AddText(Node& parent, const std::string& name, const Place& place, std::string value, const TextStyle& style) {
  return AttachText(*AddNode(parent, name, place), std::move(value), style);
}

Text* AddTerm(Node& parent, const std::string& name, const Place& place, const std::string& term,
              const TextStyle& style) {
  Node* node = AddNode(parent, name, place);
  // The text starts empty: TWPopupTerm writes the words when it wakes. Being a LanguageFont
  // itself, it also looks after the font, so no second follower is added.
  Text* text = StyledText(*node, std::string(), style);
  node->AddComponent<TWPopupTerm>(term, style.weight);
  return text;
}

// ---- pictures ----

Image* AttachImage(Node& node, const std::string& art, const ImageStyle& style) {
  auto* image = node.AddComponent<Image>(Sprite::Load(art));
  image->m_type = style.type;
  image->m_preserveAspect = style.preserveAspect;
  image->m_borderScale = style.borderScale;
  image->m_color = style.color;
  image->m_raycastTarget = style.takesTaps;
  return image;
}

Image* AddPicture(Node& parent, const std::string& name, const Place& place, const std::string& art) {
  return AttachImage(*AddNode(parent, name, place), art, {.preserveAspect = true});
}

Image* AddPanel(Node& parent, const std::string& name, const Place& place, const std::string& art, ImageStyle style) {
  // The caller's type is overwritten in this function's own copy of the style. Slicing keeps the
  // corners in shape while the middle stretches to any panel size.
  style.type = ImageType::Sliced;
  return AttachImage(*AddNode(parent, name, place), art, style);
}

Image* AddDim(Node& parent, const std::string& name, Color color) {
  return AddNode(parent, name)->AddComponent<Image>(color);
}

// ---- buttons ----

namespace {
// An empty onClick adds no listener, so a caller may leave it out and add its own to the returned
// button later.
Button* MakeButton(Node& node, float pressedScale, bool clickSound, std::function<void()> onClick) {
  auto* button = node.AddComponent<Button>();
  button->m_pressedScale = pressedScale;
  if (clickSound) node.AddComponent<ButtonClickSound>();
  if (onClick) button->AddListener(std::move(onClick));
  return button;
}
}  // namespace

Pill AddPillButton(Node& parent, const std::string& name, const Place& place, const std::string& art,
                   const std::string& term, const PillStyle& style, std::function<void()> onClick) {
  Pill pill;
  // The panel's node is also the button's node, and the label becomes its child, so the whole pill
  // moves and scales as one.
  Image* image = AddPanel(parent, name, place, art, {.borderScale = style.borderScale, .takesTaps = true});
  Node& node = *image->GetNode();
  pill.button = MakeButton(node, 0.95f, style.clickSound, std::move(onClick));
  // Without a term the label is an empty text that still follows the language's font, ready for
  // the caller to fill with a value.
  pill.label = term.empty() ? AddText(node, "Label", style.label, std::string(), style.text)
                            : AddTerm(node, "Label", style.label, term, style.text);
  return pill;
}

Button* AddIconButton(Node& parent, const std::string& name, const Place& place, const std::string& art,
                      const IconStyle& style, std::function<void()> onClick) {
  Node* node = AddNode(parent, name, place);
  AttachImage(*node, art, {.preserveAspect = style.preserveAspect, .takesTaps = true});
  return MakeButton(*node, style.pressedScale, style.clickSound, std::move(onClick));
}

// ---- tabs and lists ----

void TabRow::Select(int index) {
  // An index outside the row changes nothing and calls nobody; this also covers Select(0) on a row
  // without tabs.
  if (index < 0 || index >= Count()) return;
  m_selected = index;
  for (int i = 0; i < Count(); ++i) {
    const Tab& tab = m_tabs[static_cast<size_t>(i)];
    if (tab.header) tab.header->SetAnchoredPosition({0.f, i == index ? ON_Y : OFF_Y});
    if (tab.panel) tab.panel->SetActive(i == index);
  }
  // Runs last, so the listener finds the headers and panels already switched. Selecting the
  // current tab again calls it too.
  if (m_onSelect) m_onSelect(index);
}

TabRow* AddTabRow(Node& parent, const std::string& name, const Place& place, const std::vector<TabSpec>& tabs,
                  const std::string& art, Vector2 headerSize, const TextStyle& label) {
  Node* row = AddNode(parent, name, place);
  auto* tabRow = row->AddComponent<TabRow>();
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Puts each header's middle half a width into its slot: for headers 200 wide, 100, 300, 500
    // and so on from the row's left edge.
    const float x = headerSize.x * (static_cast<float>(i) + 0.5f);
    Node* node = AddNode(*row, tabs[i].name, Place::Box({0.f, 0.5f}, headerSize, {x, 0.f}));
    Image* header = AddPanel(*node, "Header", Place::Stretch(), art, {.takesTaps = true});
    // Inside the header's rounded ends.
    AddTerm(*header->GetNode(), "Label", Place::Stretch(18.f, 8.f, 18.f, 8.f), tabs[i].term, label);
    const int index = static_cast<int>(i);
    // The button sits on the outer node, which stays in place, while Select moves the header
    // picture inside it. The captured row pointer stays good because the button lives below the
    // row's node.
    Button* button = MakeButton(*node, 1.f, true, [tabRow, index] { tabRow->Select(index); });
    button->m_targetGraphic = header;
    // The position in m_tabs must match the index captured above. The panel starts null and is for
    // the caller to set.
    tabRow->m_tabs.push_back({button, header->GetNode(), nullptr});
  }
  // No panels are set yet, so this only places the headers. A caller that assigns panels must call
  // Select afterwards to show one and hide the rest.
  tabRow->Select(0);
  return tabRow;
}

ScrollList* AddScrollView(Node& parent, const std::string& name, const Place& place, int count, float rowHeight,
                          std::function<void(int index, Node& row)> buildRow, float spacing) {
  // Every row stays within the bound margin, so no row is ever handed to another item: each is
  // bound once, when it is made (a new count hands them out again, and they are built again).
  constexpr int KEEP_EVERY_ROW = 1 << 20;
  auto* list = AddNode(parent, name, place)->AddComponent<ScrollList>();
  // Rows are made empty, and all their content comes from buildRow at binding.
  list->m_rowTemplate = [](Node&) {};
  list->m_defaultRowHeight = rowHeight;
  list->m_spacing = spacing;
  // The price is that rows are kept for the whole list at once, so building time and memory grow
  // with the count.
  list->m_extraRows = KEEP_EVERY_ROW;
  list->m_onBindRow = [build = std::move(buildRow)](int index, Node& row) {
    // A row may be bound again after a new count; without clearing it first, the new content would
    // pile up on the old.
    row.DestroyChildren();
    if (build) build(index, row);
  };
  // Comes after the settings, so that the rows are made with the right height, spacing and
  // builder.
  list->SetItemCount(count);
  return list;
}

}  // namespace UiKit
