#pragma once
// The pieces every screen's template is built from (the game screen, the clear screen, the popups,
// the house advert and the screens to come), so that they look alike and draw every text by one
// font rule:
//  - fonts: Font / FontFor, the font a language is drawn in, and LanguageFont, which keeps a text in
//    the current language's font when the language changes;
//  - the colours more than one screen shares;
//  - Place (where a new child goes) and the helpers that add one child of a given name with one
//    widget set up the common way: AddNode, AddText, AddTerm, AddPicture, AddPanel, AddDim,
//    AddPillButton, AddIconButton; AttachText and AttachImage set the same widgets up on a node the
//    caller made;
//  - TabRow, tab headers that switch their panels, and AddScrollView, a scroll view of rows that
//    are built once and kept.
// Node names are the caller's. A helper adds its child last, so the sibling order (and so what is
// drawn over what) is the order of the calls.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Localization.h"
#include "engine/base/Vector.h"
#include "engine/draw/Image.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/Component.h"

class Button;
class Node;
class ScrollList;
class Text;

enum class FontWeight { Regular, Bold };

namespace UiKit {

// ---- fonts ----

// The term naming a language's font, the font a language without one is drawn in, and the ending
// of a font name that picks its bold cut (engine/draw/Fonts knows "FontEN", "FontKR", "FontJP" and
// their "-Bold" names; a font without a bold cut draws its regular one).
inline constexpr std::string_view FONT_TERM = "FONT";
inline constexpr std::string_view LATIN_FONT = "FontEN";
inline constexpr std::string_view BOLD_SUFFIX = "-Bold";

// The font `language` (a name or a code) is drawn in: its own FONT term; for a language without
// one (or with an empty one), the English table's; without that too, LATIN_FONT. The bold weight
// adds BOLD_SUFFIX.
std::string FontFor(const Localization& localization, std::string_view language, FontWeight weight);
// The same for the current language of Localization::Current().
std::string Font(FontWeight weight = FontWeight::Bold);
// The Latin font whatever the language, for texts that are always Latin (the game's name on the
// house advert, debug screens).
std::string LatinFont(FontWeight weight = FontWeight::Bold);

// Keeps the Text on its node in the current language's font of one weight: sets it when the node
// wakes and again whenever the language changes (TWPopupTerm builds on it for the text too).
// Owned by the node; the language subscription ends with it.
class LanguageFont : public Component {
 public:
  LanguageFont() = default;
  explicit LanguageFont(FontWeight weight) : m_weight(weight) {}

  FontWeight m_weight = FontWeight::Regular;

  // Reads the font again (the language change does this by itself).
  virtual void Refresh();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  LanguageSubscription m_subscription;
};

// ---- colours ----

inline constexpr Color TEXT_SHADOW = Color(0.05f, 0.02f, 0.2f, 0.45f);  // the drop shadow of white labels
inline constexpr Vector2 SHADOW_DROP{0.f, -3.f};                        // its usual offset
inline constexpr Color INK = Color::FromBytes(58, 44, 110);             // text on the cream panels
inline constexpr Color DIM = Color(0.04f, 0.03f, 0.1f, 0.62f);          // over the screen behind a dialog

// ---- placing ----

// Where a new child goes in its parent: stretched over it with insets (the default), or a box of
// a size at an anchor, `position` away from it, about `pivot` (Node::SetBox, Node::SetStretch).
class Place {
 public:
  Place() = default;
  static Place Stretch(float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);
  static Place Box(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivot = {0.5f, 0.5f});

  void ApplyTo(Node& node) const;

 private:
  struct Insets {
    float left = 0.f, bottom = 0.f, right = 0.f, top = 0.f;
  };
  struct Anchored {
    Vector2 anchor, size, position, pivot;
  };
  bool m_stretch = true;
  Insets m_insets;
  Anchored m_box;
};

// A new last child of `parent`, placed.
Node* AddNode(Node& parent, const std::string& name, const Place& place = {});

// ---- texts ----

// How a text looks. The defaults are a one-line white label in the bold cut of the language's font
// that shrinks to fit its box; set `wrap` (and usually `shrinkToFit` off) for running text.
struct TextStyle {
  float size = 32.f;  // canvas units
  Color color = Color::White();
  FontWeight weight = FontWeight::Bold;
  bool latin = false;  // drawn in LatinFont whatever the language; else in the language's font
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = false;
  bool shrinkToFit = true;
  float minSize = 12.f;  // the smallest size shrinking goes to
  float outline = 0.f;   // width in canvas units; 0: none
  Color outlineColor = Color::Black();
  Vector2 shadow{};  // offset in canvas units; (0, 0): none
  Color shadowColor = TEXT_SHADOW;
};

// Sets `text` up in `style` (its font by the rule above; it does not follow the language).
void ApplyStyle(Text& text, const TextStyle& style);
// A Text showing `value` on `node` itself, whose font follows the language (unless `latin`).
Text* AttachText(Node& node, std::string value, const TextStyle& style = {});
// A new child carrying such a Text.
Text* AddText(Node& parent, const std::string& name, const Place& place, std::string value,
              const TextStyle& style = {});
// A new child showing the term `term` in the current language, following every change of it
// (TWPopupTerm: the text and the font).
Text* AddTerm(Node& parent, const std::string& name, const Place& place, const std::string& term,
              const TextStyle& style = {});

// ---- pictures ----

// How an Image looks. The defaults are a whole picture, stretched over the node, that lets taps
// through to what is below.
struct ImageStyle {
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;  // Simple: fit inside the node, centred
  float borderScale = 1.f;      // Sliced: canvas units per picture unit of the border
  Color color = Color::White();
  bool takesTaps = false;
};

// An Image of the art `art` ("panels/dark.svg") on `node` itself.
Image* AttachImage(Node& node, const std::string& art, const ImageStyle& style = {});
// A new child showing `art` whole, its aspect kept, not taking taps.
Image* AddPicture(Node& parent, const std::string& name, const Place& place, const std::string& art);
// A new child showing `art` nine-sliced (a panel, a strip, a badge); `style.type` is Sliced.
Image* AddPanel(Node& parent, const std::string& name, const Place& place, const std::string& art,
                ImageStyle style = {});
// A new child stretched over `parent`, a solid `color` that takes every tap meant for what is
// below it (the board behind a dialog).
Image* AddDim(Node& parent, const std::string& name = "Dim", Color color = DIM);

// ---- buttons ----

// A pill button: the art nine-sliced, pushed in a little while held, clicking with the common
// button sound, and a child "Label" that shows a term (no term: a text the caller sets).
struct PillStyle {
  float borderScale = 1.f;
  Place label;  // the label's place in the button
  TextStyle text{.size = 40.f, .shadow = SHADOW_DROP};
  bool clickSound = true;
};
struct Pill {
  Button* button = nullptr;
  Text* label = nullptr;
};
Pill AddPillButton(Node& parent, const std::string& name, const Place& place, const std::string& art,
                   const std::string& term, const PillStyle& style = {}, std::function<void()> onClick = {});

// A button that is one picture (a close cross, a round item button): pushed in to `pressedScale`
// while held, with the common click sound unless `clickSound` is off.
struct IconStyle {
  bool preserveAspect = true;
  float pressedScale = 0.92f;
  bool clickSound = true;
};
Button* AddIconButton(Node& parent, const std::string& name, const Place& place, const std::string& art,
                      const IconStyle& style = {}, std::function<void()> onClick = {});

// ---- tabs and lists ----

// A row of tab headers over panels of which one shows at a time: choosing a tab (its button, or
// Select) shows its panel, hides the others and raises its header (anchored y ON_Y, the others
// OFF_Y, at once). Built with AddTabRow; owned by the row's node. Callers give each tab its panel.
class TabRow : public Component {
 public:
  static constexpr float ON_Y = 5.f;
  static constexpr float OFF_Y = -5.f;

  struct Tab {
    Button* button = nullptr;  // the header's button
    Node* header = nullptr;    // the header that moves
    Node* panel = nullptr;     // shown while the tab is chosen; the caller's, may stay unset
  };
  std::vector<Tab> m_tabs;
  std::function<void(int index)> m_onSelect;  // after a tab was chosen (by tap or by Select)

  // Chooses tab `index` (as a tap on its header does); an index out of range does nothing.
  void Select(int index);
  int Selected() const { return m_selected; }
  int Count() const { return static_cast<int>(m_tabs.size()); }

 private:
  int m_selected = -1;
};

// A row of tab headers across `parent` at `place`, side by side from the left: per tab a button
// node of `headerSize` named `name`, holding the header that moves (a child "Header": the sliced
// `art` with a child "Label" showing the term). Tab 0 is chosen; give the tabs their panels, then
// Select the tab to show.
struct TabSpec {
  std::string name;  // "CupsTab"
  std::string term;  // "Ui_Shop_Cups"
};
TabRow* AddTabRow(Node& parent, const std::string& name, const Place& place, const std::vector<TabSpec>& tabs,
                  const std::string& art, Vector2 headerSize, const TextStyle& label = {});

// A vertical scroll view of `count` rows `rowHeight` high that are built once each, by
// `buildRow(index, row)` into an empty row node, and then kept (not recycled) while the list
// lives: the rows a screen holds on to (a shop's items, a pass's levels). It scrolls like the
// recycling list it is made of (drag, fling, wheel, ScrollTo). The rows are built when the list
// first lays out (its first frame in a live tree); ScrollList::RowAt reaches them. A new count
// (SetItemCount) builds every row again.
ScrollList* AddScrollView(Node& parent, const std::string& name, const Place& place, int count, float rowHeight,
                          std::function<void(int index, Node& row)> buildRow, float spacing = 0.f);

}  // namespace UiKit
