#pragma once
// Finding and describing nodes from outside the game: the script driver, tests, a person checking a
// screen. Nothing here changes the tree. Loop thread only.
//
// A node path is "/"-separated node names from a root, the roots being "Scene" and "Overlay"
// ("Scene/GameScreen/Title/Label"); a part "*" stands for any one name and a part "**" for any
// number of names, none included ("**/ClearPopup/**/NextButton").
//
// Shown: active in a live tree, the groups above and on it not fully transparent, not scaled to
// nothing, and its box on the canvas and inside every RectMask above it. Interactable: shown, with a
// pointer handler of its own that a tap at its middle reaches (nothing in front takes the tap, or
// what does stands for the node and passes the tap on, as a guide's tap area over a cup) and that
// acts on it (not a switched-off button, no GroupAlpha above it with interaction off).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vector.h"

class GameLoop;
class Node;

class NodePath {
 public:
  // Nothing (and why) for an empty path or an empty name between slashes.
  static std::optional<NodePath> Parse(std::string_view text, std::string* error = nullptr);

  const std::string& Text() const { return m_text; }
  bool Matches(const Node& node) const;
  // Every node of both roots that the path matches, shown or not, in tree order (the scene root's
  // tree first, each parent before its children, earlier siblings first).
  std::vector<const Node*> FindAll(const GameLoop& loop) const;

 private:
  // Positions in m_parts reachable before a node with these positions consumes its name.
  void Close(std::vector<bool>& at) const;
  std::vector<bool> Step(const std::vector<bool>& at, const std::string& name) const;
  void Walk(const Node& node, const std::vector<bool>& at, std::vector<const Node*>& out) const;

  std::vector<std::string> m_parts;
  std::string m_text;
};

namespace NodeQuery {

// The opacity the GroupAlphas above and on the node give what it draws (1 without any).
float Opacity(const Node& node);
bool IsShown(const Node& node);
// The middle of the node's rectangle on the canvas: where a tap on it lands.
Vector2 Middle(const Node& node);

// The node has a pointer handler of its own (a Button, a scroll list, ...), active and enabled.
bool HandlesTaps(const Node& node);

// Whether a tap at the node's middle would act on the node's own pointer handler; when not, why
// ("not shown", or "not interactable: …" naming what is in the way).
struct TapCheck {
  bool ok = false;
  std::string why;
};
TapCheck CheckTap(const GameLoop& loop, const Node& node);

// The text of the node's own Text, or nullptr when it has none.
const std::string* OwnText(const Node& node);
// What a player reads on the node: its own text, or else the texts of its shown descendants.
std::vector<std::string> ShownTexts(const Node& node);

// The shown nodes of both roots as JSON: {"frame", "gameTime", "clock", "nodes": [...]}, one entry
// per shown node in tree order with its "path", "name", "rect" (its box on the canvas in canvas
// units, {"x", "y", "w", "h"}, y up from the lower left), "text" (when it has one), "interactable"
// and "alpha" (Opacity).
std::string DumpShown(const GameLoop& loop);

}  // namespace NodeQuery
