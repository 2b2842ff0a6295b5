#pragma once
// The look the shell's dialogs share, built into a popup template's root: a full-screen view with
// its alpha group (so the popup fades), a dim over the screen behind it that also takes the taps
// meant for the board, and a cream panel with a blue title band, a localized title and body, pill
// buttons with localized labels and the close button in the band. A value record of the parts it
// built; the nodes belong to the root. Popups of other screens may build on it for the same look.
// Built from the UI kit's pieces (kit/UiKit.h), in its colours and fonts.

#include <string>

#include "engine/base/Vector.h"

class Button;
class GroupAlpha;
class Node;
class Text;

struct TWPopupView {
  static constexpr float BAND_SCALE = 1.25f;  // the panel's border (and so its title band) drawn larger
  static constexpr float BAND_CENTRE = 55.f;  // the band's middle, below the panel's top edge
  static constexpr Vector2 BUTTON_SIZE{240.f, 100.f};

  GroupAlpha* group = nullptr;
  Node* dim = nullptr;
  Node* panel = nullptr;
  Text* title = nullptr;
  Text* body = nullptr;
  Button* close = nullptr;

  // Fills `root` with the dialog: a panel of `panelSize` in the middle of the screen with the two
  // terms as its title and body, and the close button (its listener is the caller's).
  static TWPopupView BuildDialog(Node& root, Vector2 panelSize, const std::string& titleTerm,
                                 const std::string& bodyTerm);
  // A pill button ("buttons/ButtonRed.svg") with a localized label, centred at `position` from the
  // middle of the panel's lower edge. It clicks with the common button sound.
  static Button* AddButton(Node& panel, const std::string& name, const std::string& sprite, Vector2 position,
                           const std::string& labelTerm, Vector2 size = BUTTON_SIZE);
  // The panel's small entrance, played by a dialog whenever it shows (on game time, with the fade).
  static void PopIn(Node& panel);
};
