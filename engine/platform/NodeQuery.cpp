/*
 * Finds nodes by path and reports what they show and whether a tap would reach them. A path is
 * split into names once and then matched against a chain of node names by tracking every position
 * in the path that could have been reached, so wildcards need no backtracking. The queries build
 * on each other: CheckTap starts from IsShown, and the JSON dump uses both for the nodes it lists.
 * Nothing here changes a node; the answers describe the moment of the call.
 */
#include "engine/platform/NodeQuery.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Clock.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectMask.h"

// --- paths ---------------------------------------------------------------------------------------

std::optional<NodePath> NodePath::Parse(std::string_view text, std::string* error) {
  NodePath path;
  path.m_text = std::string(text);
  size_t begin = 0;
  while (true) {
    const size_t end = text.find('/', begin);
    const std::string_view part = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    // Catches "a//b", a leading or trailing slash, and the empty text.
    if (part.empty()) {
      if (error) *error = text.empty() ? "an empty path" : "an empty name in the path";
      return std::nullopt;
    }
    path.m_parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return path;
}

// at[p] means that the first p parts are matched, so `at` has one entry more than there are parts.
// As "**" may also stand for no name at all, the position after it is reachable too. Going upwards
// carries this through several "**" in a row in one pass.
void NodePath::Close(std::vector<bool>& at) const {
  for (size_t p = 0; p < m_parts.size(); ++p)
    if (at[p] && m_parts[p] == "**") at[p + 1] = true;
}

std::vector<bool> NodePath::Step(const std::vector<bool>& at, const std::string& name) const {
  std::vector<bool> next(m_parts.size() + 1, false);
  for (size_t p = 0; p < m_parts.size(); ++p) {
    if (!at[p]) continue;
    const std::string& part = m_parts[p];
    if (part == "**")
      next[p] = true;  // the wildcard takes this name and may take more
    else if (part == "*" || part == name)
      next[p + 1] = true;
  }
  Close(next);
  return next;
}

// The chain is collected from the node up and read back from the root, and the path must cover all
// of it: "Button" alone matches only a root of that name.
bool NodePath::Matches(const Node& node) const {
  std::vector<const Node*> chain;
  for (const Node* n = &node; n; n = n->Parent()) chain.push_back(n);
  std::vector<bool> at(m_parts.size() + 1, false);
  at[0] = true;
  Close(at);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) at = Step(at, (*it)->Name());
  return at.back();
}

// Adds a node at most once, however many ways the path fits it, and parents before their children.
// Once no position is left, nothing below can match, so the branch is dropped.
void NodePath::Walk(const Node& node, const std::vector<bool>& at, std::vector<const Node*>& out) const {
  const std::vector<bool> here = Step(at, node.Name());
  if (here.back()) out.push_back(&node);
  if (std::none_of(here.begin(), here.end(), [](bool b) { return b; })) return;
  for (int i = 0; i < node.ChildCount(); ++i) Walk(*node.Child(i), here, out);
}

// Searches the scene before the overlay and does not ask whether a node is active or shown.
std::vector<const Node*> NodePath::FindAll(const GameLoop& loop) const {
  std::vector<const Node*> out;
  std::vector<bool> start(m_parts.size() + 1, false);
  start[0] = true;
  Close(start);
  for (const Node* root : {&loop.SceneRoot(), &loop.OverlayRoot()}) Walk(*root, start, out);
  return out;
}

// --- what a node shows ---------------------------------------------------------------------------

namespace {

// Touching edges count, so a box of zero width or height can still overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

const Rect CANVAS{0.f, 0.f, DESIGN_CANVAS_SIZE.x, DESIGN_CANVAS_SIZE.y};

std::string Point(Vector2 p) { return fmt::format("({:.0f}, {:.0f})", p.x, p.y); }

// For example, 12.3456 with step 0.01 becomes 12.35.
double Rounded(double value, double step) { return std::round(value / step) * step; }

// Takes the first active handler among the components; `component` is written only when one is
// found.
PointerHandler* OwnHandler(const Node& node, Component** component) {
  for (const auto& c : node.Components()) {
    auto* handler = dynamic_cast<PointerHandler*>(c.get());
    if (handler && c->IsActiveAndEnabled()) {
      *component = c.get();
      return handler;
    }
  }
  return nullptr;
}

void CollectShownTexts(const Node& node, std::vector<std::string>& out) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const Node& child = *node.Child(i);
    // A child that is not shown hides its whole subtree here, unlike in DumpNode.
    if (!NodeQuery::IsShown(child)) continue;
    if (const std::string* text = NodeQuery::OwnText(child)) out.push_back(*text);
    CollectShownTexts(child, out);
  }
}

void DumpNode(const GameLoop& loop, const Node& node, nlohmann::ordered_json& out) {
  if (!node.ActiveInHierarchy()) return;
  if (NodeQuery::IsShown(node)) {
    const Rect box = node.WorldBounds();
    nlohmann::ordered_json entry;
    entry["path"] = node.Path();
    entry["name"] = node.Name();
    entry["rect"] = {{"x", Rounded(box.x, 0.01)}, {"y", Rounded(box.y, 0.01)}, {"w", Rounded(box.w, 0.01)},
                     {"h", Rounded(box.h, 0.01)}};
    if (const std::string* text = NodeQuery::OwnText(node)) entry["text"] = *text;
    entry["interactable"] = NodeQuery::CheckTap(loop, node).ok;
    entry["alpha"] = Rounded(NodeQuery::Opacity(node), 0.001);
    out.push_back(std::move(entry));
  }
  // Also reached when the node itself is not shown, since a child can lie on the canvas while its
  // parent's box does not.
  for (int i = 0; i < node.ChildCount(); ++i) DumpNode(loop, *node.Child(i), out);
}

}  // namespace

// Multiplies the node's own group with those of its ancestors: two groups at 0.5 give 0.25. The
// node's colour plays no part.
float NodeQuery::Opacity(const Node& node) {
  float alpha = 1.f;
  for (const Node* n = &node; n; n = n->Parent())
    if (auto* group = n->GetComponent<GroupAlpha>(); group && group->Enabled()) alpha *= group->m_alpha;
  return alpha;
}

bool NodeQuery::IsShown(const Node& node) {
  if (!node.ActiveInHierarchy() || Opacity(node) <= 0.f) return false;
  // A determinant near zero means the node is squashed to a line or a point, as with a scale of 0.
  if (std::fabs(node.WorldMatrix().Determinant()) < 1e-9f) return false;
  const Rect box = node.WorldBounds();
  if (!Overlaps(box, CANVAS)) return false;
  // Starts at the parent, so a mask on the node itself does not hide it.
  for (const Node* n = node.Parent(); n; n = n->Parent())
    if (auto* mask = n->GetComponent<RectMask>(); mask && mask->Enabled() && !Overlaps(box, n->WorldBounds()))
      return false;
  return true;
}

Vector2 NodeQuery::Middle(const Node& node) { return node.LocalToWorld(node.LocalRect().Center()); }

// The first failing check supplies the reason, so a node that is both covered and switched off is
// reported as covered.
NodeQuery::TapCheck NodeQuery::CheckTap(const GameLoop& loop, const Node& node) {
  if (!IsShown(node)) return {false, "not shown"};
  Component* own = nullptr;
  if (!OwnHandler(node, &own)) return {false, "not interactable: it takes no taps"};
  const Vector2 middle = Middle(node);
  if (!CANVAS.Contains(middle)) return {false, "not interactable: its middle " + Point(middle) + " is off the canvas"};
  const Input::PressTarget target = loop.GetInput().PressTargetAt(loop, middle);
  const auto* handler = dynamic_cast<const PointerHandler*>(target.handler);
  // The handler that would get the press may sit on another node and stand for this one; that
  // counts as reaching it.
  const bool reached = handler && (target.handler->GetNode() == &node || handler->StandsFor() == &node);
  if (!reached) {
    const Node* in = target.hit;
    return {false, "not interactable: a tap at " + Point(middle) + " lands on " + (in ? in->Path() : "nothing")};
  }
  if (!target.interactable) return {false, "not interactable: it is switched off"};
  return {true, {}};
}

bool NodeQuery::HandlesTaps(const Node& node) {
  Component* own = nullptr;
  return OwnHandler(node, &own) != nullptr;
}

// Points into the Text component, so it must not be kept beyond that component's life.
const std::string* NodeQuery::OwnText(const Node& node) {
  const Text* text = node.GetComponent<Text>();
  return text ? &text->m_text : nullptr;
}

std::vector<std::string> NodeQuery::ShownTexts(const Node& node) {
  // A node's own text is returned even when the node is not shown, and its children are then not
  // searched.
  if (const std::string* own = OwnText(node)) return {*own};
  std::vector<std::string> texts;
  CollectShownTexts(node, texts);
  return texts;
}

std::string NodeQuery::DumpShown(const GameLoop& loop) {
  nlohmann::ordered_json doc;
  doc["frame"] = loop.FrameCount();
  doc["gameTime"] = Rounded(loop.GameTime(), 0.001);
  doc["clock"] = Clock::Current().Now().ToString();
  // ordered_json keeps its members in a vector, so adding another key to `doc` while `nodes` is in
  // use could leave the reference dangling.
  auto& nodes = doc["nodes"] = nlohmann::ordered_json::array();
  for (const Node* root : {&loop.SceneRoot(), &loop.OverlayRoot()}) DumpNode(loop, *root, nodes);
  // Invalid UTF-8 in a name or text is replaced instead of making dump throw.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
