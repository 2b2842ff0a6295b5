/*
 * Keeps a tree of screen nodes, decides which of them are effectively active, runs their
 * components' lifecycle hooks and computes their rectangles and matrices. A change of activity,
 * parent or destruction state first updates the flags of the whole subtree through
 * RefreshActivity, which then runs the hooks of what changed, so hooks see settled state. Child
 * order and ownership live in the parent's child vector; a node is moved or destroyed by taking
 * its owning pointer out of it. Geometry is computed on demand from anchors, pivot, size delta,
 * rotation and scale up the parent chain, so a setter takes effect at the next query.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/scene/GameLoop.h"
#include "engine/scene/TweenManager.h"

namespace {
// Maps an angle to the range -180 (included) to 180 (excluded): 270 becomes fmod(450, 360) - 180 =
// -90. std::fmod keeps the sign of its argument, hence the correction for negative results.
float WrapDegrees180(float a) {
  a = std::fmod(a + 180.f, 360.f);
  if (a < 0.f) a += 360.f;
  return a - 180.f;
}
}  // namespace

Node::Node(std::string name) : m_name(std::move(name)) {}

Node::~Node() {
  // Tweens of a detached subtree that was simply dropped must not outlive it.
  if (m_tweenCount > 0) Tween::KillTarget(this, false);
}

std::unique_ptr<Node> Node::Create(std::string name) { return std::make_unique<Node>(std::move(name)); }

Node* Node::CreateChild(std::string name) { return AddChild(Create(std::move(name))); }

Node* Node::AddChild(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  Node* raw = child.get();
  raw->m_parent = this;
  m_children.push_back(std::move(child));
  // The live flag goes down the subtree before any hook runs, because a hook may call Destroy,
  // which takes the detached path for nodes that are not live.
  raw->MarkLive(m_live);
  raw->RefreshActivity();
  return raw;
}

Node* Node::Instantiate(const Template& build, Node* parent, std::string name) {
  auto root = Create(std::move(name));
  // The root is still detached here, so components added by the template run no hooks until
  // AddChild below.
  if (build) build(*root);
  if (!parent) {
    GameLoop* loop = GameLoop::CurrentOrNull();
    if (!loop) {
      spdlog::error("Node::Instantiate without a parent and without a game loop");
      return nullptr;
    }
    parent = &loop->SceneRoot();
  }
  return parent->AddChild(std::move(root));
}

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[static_cast<size_t>(index)].get();
}

// Takes the first matching child at each level and does not backtrack to a later sibling of the
// same name. Empty parts are skipped, so "a//b" equals "a/b", and an empty path returns this node.
// Nodes being destroyed are not found.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (cur && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (const auto& c : cur->m_children) {
      if (!c->m_destroying && c->m_name == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

// Searches a child's whole subtree before the next sibling, so a deep match in an earlier branch
// wins over a direct child further along. This node itself is not tested.
Node* Node::FindDeep(std::string_view name) const {
  for (const auto& c : m_children) {
    if (c->m_destroying) continue;
    if (c->m_name == name) return c.get();
    if (Node* found = c->FindDeep(name)) return found;
  }
  return nullptr;
}

bool Node::IsAncestorOf(const Node* other) const {
  for (const Node* n = other ? other->m_parent : nullptr; n; n = n->m_parent)
    if (n == this) return true;
  return false;
}

std::string Node::Path() const {
  return m_parent ? m_parent->Path() + "/" + m_name : m_name;
}

// --- activity ------------------------------------------------------------------------------------

void Node::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  RefreshActivity();
}

void Node::MarkLive(bool live) {
  m_live = live;
  for (auto& c : m_children) c->MarkLive(live);
}

// Writes the new flags and only records the changes; no hook runs during the walk, so hooks cannot
// alter the child vectors being iterated. Both lists hold parents before their children.
void Node::CollectActivityChanges(bool parentEffective, std::vector<Node*>& activated,
                                  std::vector<Node*>& deactivated) {
  const bool effective = parentEffective && m_activeSelf && !m_destroying;
  if (effective != m_effectiveActive) {
    m_effectiveActive = effective;
    (effective ? activated : deactivated).push_back(this);
  }
  for (auto& c : m_children) c->CollectActivityChanges(effective, activated, deactivated);
}

void Node::RefreshActivity() {
  // A root has no parent to inherit from, so being live stands in for an active parent.
  const bool parentEffective = m_parent ? m_parent->m_effectiveActive : m_live;
  std::vector<Node*> activated, deactivated;
  CollectActivityChanges(parentEffective, activated, deactivated);
  if (activated.empty() && deactivated.empty()) return;

  GameLoop* loop = GameLoop::CurrentOrNull();
  GameLoop::CallbackScope scope(loop);
  // Hooks may add components to the node, which could reallocate its vector, so the loops run over
  // a copy of the pointers.
  auto componentsOf = [](Node* n) {
    std::vector<Component*> out;
    out.reserve(n->m_components.size());
    for (auto& c : n->m_components) out.push_back(c.get());
    return out;
  };
  // Disabling comes before enabling. The loops pass the node's current flag, not the list it was
  // put in, because an earlier hook may have switched the node again.
  for (Node* n : deactivated)
    for (Component* c : componentsOf(n)) SyncComponent(c, n->m_effectiveActive);
  // Every Awake of the subtree that came alive runs before any of its OnEnable.
  for (Node* n : activated)
    for (Component* c : componentsOf(n))
      if (n->m_effectiveActive) AwakeComponent(c);
  for (Node* n : activated)
    for (Component* c : componentsOf(n)) SyncComponent(c, n->m_effectiveActive);
}

void Node::AwakeComponent(Component* c) {
  if (c->m_awoken) return;
  // Set before the call so that a nested activity change inside Awake does not run Awake a second
  // time.
  c->m_awoken = true;
  c->Awake();
}

void Node::SyncComponent(Component* c, bool nodeActive) {
  const bool want = nodeActive && c->m_enabled;
  if (want && !c->m_onEnabled) {
    AwakeComponent(c);
    // Awake may have changed the picture (deactivated the node, disabled the component).
    if (!c->m_node || !c->m_node->m_effectiveActive || !c->m_enabled || c->m_onEnabled) return;
    // The flag flips before the hook in both directions, so a hook that toggles the node or
    // component re-enters with the right state and the enable and disable calls stay paired.
    c->m_onEnabled = true;
    c->OnEnable();
    // Start is queued at most once per component. Without a loop nothing is marked, so a later
    // enable tries again.
    if (!c->m_started && !c->m_startQueued) {
      if (GameLoop* loop = GameLoop::CurrentOrNull()) {
        c->m_startQueued = true;
        loop->QueueStart(c);
      }
    }
  } else if (!want && c->m_onEnabled) {
    c->m_onEnabled = false;
    // Routines stop before OnDisable runs.
    c->m_routines.StopAll();
    c->OnDisable();
  }
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->m_node = this;
  // Stored before its hooks run, so Awake can already find the component through its node. On an
  // inactive node no hook runs now; RefreshActivity catches up when the node comes alive.
  m_components.push_back(std::move(component));
  if (m_effectiveActive) {
    GameLoop::CallbackScope scope(GameLoop::CurrentOrNull());
    SyncComponent(c, true);
  }
}

// --- sibling order -------------------------------------------------------------------------------

int Node::SiblingIndex() const {
  if (!m_parent) return 0;
  const auto& v = m_parent->m_children;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& v = m_parent->m_children;
  const int from = SiblingIndex();
  // The index counts positions after the move: with A, B, C, D, moving A to 2 erases it first and
  // inserts it at 2 of B, C, D, giving B, C, A, D.
  const int to = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  if (from == to) return;
  auto owned = std::move(v[static_cast<size_t>(from)]);
  v.erase(v.begin() + from);
  v.insert(v.begin() + to, std::move(owned));
}

void Node::SetAsLastSibling() { SetSiblingIndex(m_parent ? m_parent->ChildCount() - 1 : 0); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Hands ownership to the caller; dropping the result frees the node. The live and activity flags
// are left as they were, so a caller that keeps the node must refresh them.
std::unique_ptr<Node> Node::DetachFromParent() {
  if (!m_parent) return nullptr;
  auto& v = m_parent->m_children;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].get() == this) {
      auto owned = std::move(v[i]);
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      m_parent = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  if (!parent || parent == m_parent || m_destroying) return;
  // Moving under itself or a descendant would make an ownership cycle cut off from the tree.
  if (parent == this || IsAncestorOf(parent)) {
    spdlog::error("Node '{}' cannot become a child of its own descendant '{}'", m_name, parent->m_name);
    return;
  }
  if (!m_parent) {
    spdlog::error("Node '{}' is a root and cannot be moved", m_name);
    return;
  }
  // Both values are read while the old parent is still linked, since they are computed through
  // m_parent.
  const Affine2 world = WorldMatrix();
  const float oldParentRotation = m_parent->WorldMatrix().RotationDegrees();
  auto owned = DetachFromParent();
  owned->m_parent = parent;
  parent->m_children.push_back(std::move(owned));
  if (keepWorld) {
    const Affine2 parentWorld = parent->WorldMatrix();
    // Solves parentWorld * local = world for the local matrix under the new parent.
    const Affine2 local = parentWorld.Inverse() * world;
    // Keep the node's own angle as written (270 stays 270 under an unrotated parent), only
    // correcting by how much the parents' rotation differs.
    m_rotation += WrapDegrees180(oldParentRotation - parentWorld.RotationDegrees());
    m_scale = local.Scale();
    if (m_scale.x == 0.f && m_scale.y == 0.f) m_scale = {0.f, 0.f};
    // Has to follow the relinking, because the anchor reference depends on the new parent's size
    // and pivot.
    SetLocalPosition({local.tx, local.ty});
  }
  MarkLive(parent->m_live);
  RefreshActivity();
}

// --- destruction ---------------------------------------------------------------------------------

void Node::MarkDestroying() {
  // Flags and lifetimes of the whole subtree end before OnDisable runs, so hooks already see each
  // node in it as destroyed.
  m_destroying = true;
  m_life.End();
  for (auto& c : m_components) c->m_life.End();
  for (auto& c : m_children) c->MarkDestroying();
}

void Node::Destroy() {
  if (m_destroying) return;
  if (!m_parent) {
    spdlog::error("Node '{}' is a root; destroy its children or drop the owner instead", m_name);
    return;
  }
  GameLoop* loop = GameLoop::CurrentOrNull();
  if (!loop || !m_live) {
    // A detached subtree: no lifecycle ever ran, nothing else refers to it.
    auto owned = DetachFromParent();
    return;
  }
  {
    GameLoop::CallbackScope scope(loop);
    MarkDestroying();
    RefreshActivity();  // OnDisable of everything that was active; routines stop
    // Tweens are counted and killed per node, so each descendant is visited too.
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if (n->m_tweenCount > 0) loop->Tweens().KillTarget(n, false);
      for (auto& c : n->m_children) stack.push_back(c.get());
    }
    // Detaching comes last: until then the OnDisable hooks can still reach the node's parents. The
    // loop takes over ownership.
    loop->DeferDestroy(DetachFromParent());
  }
}

void Node::DestroyChildren() {
  std::vector<Node*> children;
  // Copied first because each Destroy erases its node from m_children.
  for (auto& c : m_children) children.push_back(c.get());
  for (Node* c : children) c->Destroy();
}

void Node::RunOnDestroy() {
  std::vector<Component*> comps;
  for (auto& c : m_components) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->m_awoken) c->OnDestroy();
  for (auto& child : m_children) child->RunOnDestroy();
}

// --- rect transform ------------------------------------------------------------------------------

float Node::RotationNormalized() const {
  float a = std::fmod(m_rotation, 360.f);
  if (a < 0.f) a += 360.f;
  return a;
}

Vector2 Node::ParentSize() const { return m_parent ? m_parent->Size() : DESIGN_CANVAS_SIZE; }

Vector2 Node::ParentPivot() const { return m_parent ? m_parent->m_pivot : Vector2{0.f, 0.f}; }

Vector2 Node::Size() const {
  const Vector2 ps = ParentSize();
  // With both anchors on one point the size is sizeDelta itself; anchors 0 to 1 across a 720 wide
  // parent with a sizeDelta of -60 give 660.
  return {ps.x * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
          ps.y * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
}

void Node::SetSize(Vector2 size) {
  const Vector2 ps = ParentSize();
  m_sizeDelta = {size.x - ps.x * (m_anchorMax.x - m_anchorMin.x), size.y - ps.y * (m_anchorMax.y - m_anchorMin.y)};
}

Rect Node::LocalRect() const {
  const Vector2 s = Size();
  return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
}

// Measures the anchor rectangle from the parent's pivot, then picks the point in it given by this
// node's own pivot. For a centred 720 wide parent and anchors 0 to 1, x runs from -360 to 360, so
// a pivot of 0.25 gives -180. Changing the pivot therefore moves this point whenever the anchors
// are apart.
Vector2 Node::AnchorReference() const {
  const Vector2 ps = ParentSize();
  const Vector2 pp = ParentPivot();
  const Vector2 mn{(m_anchorMin.x - pp.x) * ps.x, (m_anchorMin.y - pp.y) * ps.y};
  const Vector2 mx{(m_anchorMax.x - pp.x) * ps.x, (m_anchorMax.y - pp.y) * ps.y};
  return {mn.x + (mx.x - mn.x) * m_pivot.x, mn.y + (mx.y - mn.y) * m_pivot.y};
}

Vector2 Node::LocalPosition() const { return AnchorReference() + m_anchoredPosition; }

void Node::SetLocalPosition(Vector2 p) { m_anchoredPosition = p - AnchorReference(); }

Vector2 Node::Position() const {
  const Affine2 w = WorldMatrix();
  return {w.tx, w.ty};
}

void Node::SetPosition(Vector2 worldPoint) {
  SetLocalPosition(m_parent ? m_parent->WorldToLocal(worldPoint) : worldPoint);
}

Vector2 Node::AnchoredToWorld(Vector2 anchoredPosition) const {
  const Vector2 local = AnchorReference() + anchoredPosition;
  return m_parent ? m_parent->LocalToWorld(local) : local;
}

float Node::WorldRotation() const {
  float a = 0.f;
  // Sums the angles as set; scale, including a mirroring negative one, has no influence.
  for (const Node* n = this; n; n = n->m_parent) a += n->m_rotation;
  a = std::fmod(a, 360.f);
  return a < 0.f ? a + 360.f : a;
}

Affine2 Node::LocalMatrix() const { return Affine2::Trs(LocalPosition(), m_rotation, m_scale); }

// Walks to the root on every call and caches nothing, so the cost grows with depth.
Affine2 Node::WorldMatrix() const { return m_parent ? m_parent->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

std::array<Vector2, 4> Node::WorldCorners() const {
  const Affine2 w = WorldMatrix();
  const Rect r = LocalRect();
  return {w.Apply({r.x, r.y}), w.Apply({r.x, r.y + r.h}), w.Apply({r.x + r.w, r.y + r.h}), w.Apply({r.x + r.w, r.y})};
}

Rect Node::WorldBounds() const {
  const auto c = WorldCorners();
  Vector2 mn = c[0], mx = c[0];
  for (const auto& p : c) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  return Rect::FromMinMax(mn, mx);
}

bool Node::ContainsWorldPoint(Vector2 worldPoint) const {
  const Affine2 w = WorldMatrix();
  // A node scaled to nothing has no usable inverse matrix, so it contains no point.
  if (std::fabs(w.Determinant()) < 1e-12f) return false;
  return LocalRect().Contains(w.Inverse().Apply(worldPoint));
}

void Node::SetBox(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivot) {
  m_anchorMin = m_anchorMax = anchor;
  m_pivot = pivot;
  m_sizeDelta = size;
  m_anchoredPosition = position;
}

void Node::SetStretch(float left, float bottom, float right, float top) {
  m_anchorMin = {0.f, 0.f};
  m_anchorMax = {1.f, 1.f};
  m_pivot = {0.5f, 0.5f};
  m_sizeDelta = {-(left + right), -(bottom + top)};
  // The centre shifts by half the difference of the insets: left 20 and right 40 in a 720 wide
  // parent give width 660 and offset -10, so the rectangle spans 20 to 680.
  m_anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

