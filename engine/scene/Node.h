#pragma once
// One screen object: a name, an active flag, a rect transform, the children it owns and the
// components attached to it.
//
// Coordinates are design-canvas units (the canvas is 720 × 1280), x to the right, y UP, rotation in
// degrees counter-clockwise about the screen axis. The rect transform works like this: the anchors
// pick a rectangle of the parent (as fractions of its size), `sizeDelta` is how much larger than
// that rectangle this one is, `pivot` is the point of this rectangle (fractions of its own size)
// that sits `anchoredPosition` away from the matching point of the anchor rectangle. Rotation and
// scale turn and grow the node about its pivot. A root's parent is the canvas (origin lower left),
// so world positions are canvas positions.
//
// Ownership: a parent owns its children; the GameLoop owns the roots. A subtree made with Create()
// is detached (no lifecycle runs) until AddChild() puts it into a live tree; templates are plain
// functions that build such a subtree (see Instantiate). Destroy() is safe from any callback: the
// node leaves its parent at once, its tweens are killed, its components are disabled, and the
// memory is freed (after OnDestroy) at the end of the frame, or at once when no frame is running.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Affine.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

constexpr Vector2 DESIGN_CANVAS_SIZE{720.f, 1280.f};

class GameLoop;

class Node {
 public:
  using Template = std::function<void(Node& root)>;

  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- building ---
  static std::unique_ptr<Node> Create(std::string name);
  // A new last child; in a live tree its lifecycle runs at once (components added later run theirs
  // when added).
  Node* CreateChild(std::string name);
  // Takes a detached subtree as the last child; Awake/OnEnable run for it when this node is live.
  Node* AddChild(std::unique_ptr<Node> child);
  // Builds a detached root named `name`, lets `build` fill it, then adds it under `parent`: the
  // template sees its finished subtree come alive in one step.
  static Node* Instantiate(const Template& build, Node* parent, std::string name = "Node");

  // --- identity and tree ---
  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  Node* Parent() const { return m_parent; }
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  Node* Child(int index) const;
  // A descendant by "a/b/c" (names of children, one level per part); nullptr when absent.
  Node* Find(std::string_view path) const;
  // The first descendant with this name, depth first.
  Node* FindDeep(std::string_view name) const;
  bool IsAncestorOf(const Node* other) const;
  std::string Path() const;  // names from the root, "/"-separated

  // --- activity ---
  void SetActive(bool active);
  bool ActiveSelf() const { return m_activeSelf; }
  // Active itself and all the way up, in a live tree, and not being destroyed.
  bool ActiveInHierarchy() const { return m_effectiveActive; }
  bool IsLive() const { return m_live; }

  // --- sibling order (later siblings draw on top and take taps first) ---
  int SiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Moves under `parent` as its last child (nothing happens when it is the parent already). With
  // `keepWorld`, position, rotation and scale change so that the node stays where it is on screen;
  // otherwise its local values are kept.
  void SetParent(Node* parent, bool keepWorld = true);

  // --- destruction ---
  void Destroy();
  void DestroyChildren();
  bool IsDestroyed() const { return m_destroying; }
  // Ends when Destroy() is called (or the node is freed); what Weak<Node> watches.
  const Lifetime& GetLifetime() const { return m_life; }

  // --- rect transform ---
  Vector2 AnchorMin() const { return m_anchorMin; }
  Vector2 AnchorMax() const { return m_anchorMax; }
  Vector2 Pivot() const { return m_pivot; }
  Vector2 AnchoredPosition() const { return m_anchoredPosition; }
  Vector2 SizeDelta() const { return m_sizeDelta; }
  float Rotation() const { return m_rotation; }  // degrees as set (not wrapped)
  float RotationNormalized() const;              // the same angle in 0 … 360
  Vector2 Scale() const { return m_scale; }

  void SetAnchorMin(Vector2 v) { m_anchorMin = v; }
  void SetAnchorMax(Vector2 v) { m_anchorMax = v; }
  void SetAnchors(Vector2 mn, Vector2 mx) { m_anchorMin = mn; m_anchorMax = mx; }
  void SetPivot(Vector2 v) { m_pivot = v; }
  void SetAnchoredPosition(Vector2 v) { m_anchoredPosition = v; }
  void SetSizeDelta(Vector2 v) { m_sizeDelta = v; }
  void SetRotation(float degrees) { m_rotation = degrees; }
  void SetScale(Vector2 s) { m_scale = s; }
  void SetScale(float s) { m_scale = {s, s}; }

  // Conveniences for templates: a fixed-size box anchored at one point of the parent, or a
  // rectangle stretched over the parent with insets (left, bottom, right, top).
  void SetBox(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivot = {0.5f, 0.5f});
  void SetStretch(float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);

  // The rectangle's size, and the rectangle in local coordinates (the pivot at the origin).
  Vector2 Size() const;
  Rect LocalRect() const;
  // Changes sizeDelta so the rectangle has this size.
  void SetSize(Vector2 size);

  // The pivot's position in the parent's local coordinates (relative to the parent's pivot).
  Vector2 LocalPosition() const;
  void SetLocalPosition(Vector2 p);
  // The pivot's position on the canvas.
  Vector2 Position() const;
  void SetPosition(Vector2 worldPoint);

  // Where the pivot would be on the canvas with this anchored position (the node is not moved).
  Vector2 AnchoredToWorld(Vector2 anchoredPosition) const;
  // The rotation on screen (own and parents'), in 0 … 360.
  float WorldRotation() const;

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vector2 LocalToWorld(Vector2 localPoint) const { return WorldMatrix().Apply(localPoint); }
  Vector2 WorldToLocal(Vector2 worldPoint) const { return WorldMatrix().Inverse().Apply(worldPoint); }
  // Corners on the canvas: lower left, upper left, upper right, lower right.
  std::array<Vector2, 4> WorldCorners() const;
  Rect WorldBounds() const;  // the axis-aligned box around the corners
  bool ContainsWorldPoint(Vector2 worldPoint) const;

  // --- tweens of this node (they target it and die with it) ---
  Tween TweenPosition(Vector2 to, float seconds);
  Tween TweenPositionX(float to, float seconds);
  Tween TweenPositionY(float to, float seconds);
  Tween TweenLocalPosition(Vector2 to, float seconds);
  Tween TweenAnchoredPosition(Vector2 to, float seconds);
  Tween TweenAnchoredPositionX(float to, float seconds);
  Tween TweenAnchoredPositionY(float to, float seconds);
  Tween TweenPivot(Vector2 to, float seconds);
  Tween TweenPivotX(float to, float seconds);
  Tween TweenScale(Vector2 to, float seconds);
  Tween TweenScale(float to, float seconds) { return TweenScale(Vector2{to, to}, seconds); }
  Tween TweenRotation(float degrees, float seconds);  // numerically from the current angle
  Tween TweenSizeDelta(Vector2 to, float seconds);
  // A timer targeted at this node: dies with it, carries its name.
  Tween TweenDelay(float seconds);
  // Punch and shake (maths in engine/scene/TweenMath.h); they end exactly at the value they started from.
  Tween PunchAnchoredPosition(Vector2 strength, float seconds, int vibrato = 10, float elasticity = 1.f);
  Tween PunchScale(Vector2 strength, float seconds, int vibrato = 10, float elasticity = 1.f);
  Tween PunchRotation(float degrees, float seconds, int vibrato = 10, float elasticity = 1.f);
  Tween ShakeAnchoredPosition(float strength, float seconds, int vibrato = 10, float randomness = 90.f,
                              bool fadeOut = true);
  Tween ShakeAnchoredPosition(Vector2 strength, float seconds, int vibrato = 10, float randomness = 90.f,
                              bool fadeOut = true);
  Tween ShakeScale(float strength, float seconds, int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
  Tween ShakeRotation(float degrees, float seconds, int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
  // Kills (or completes) every tween whose target is this node (not its children).
  int KillTweens(bool complete = false);
  int CompleteTweens(bool withCallbacks = true);

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {  // this node first, then up
    for (const Node* n = this; n; n = n->m_parent)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {  // this node first, depth first
    if (!includeInactive && !m_activeSelf) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_activeSelf) return;
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : m_children) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  // Bookkeeping for the tween manager: how many live tweens target this node.
  int m_tweenCount = 0;

 private:
  friend class GameLoop;

  void AttachComponent(std::unique_ptr<Component> component);
  // Runs the enable/disable side of one component so that its hooks pair up exactly.
  static void SyncComponent(Component* c, bool nodeActive);
  static void AwakeComponent(Component* c);
  friend class Component;
  // Recomputes the effective activity of this subtree and runs the lifecycle of what changed.
  void RefreshActivity();
  void CollectActivityChanges(bool parentEffective, std::vector<Node*>& activated, std::vector<Node*>& deactivated);
  void MarkLive(bool live);
  void MarkDestroying();
  void RunOnDestroy();  // OnDestroy of every awoken component of the subtree, parents first
  std::unique_ptr<Node> DetachFromParent();
  Vector2 ParentSize() const;
  Vector2 ParentPivot() const;
  Vector2 AnchorReference() const;  // the anchor point that anchoredPosition is measured from

  std::string m_name;
  Node* m_parent = nullptr;
  std::vector<std::unique_ptr<Node>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  bool m_activeSelf = true;
  bool m_effectiveActive = false;
  bool m_live = false;
  bool m_destroying = false;
  Lifetime m_life;

  Vector2 m_anchorMin{0.5f, 0.5f};
  Vector2 m_anchorMax{0.5f, 0.5f};
  Vector2 m_pivot{0.5f, 0.5f};
  Vector2 m_anchoredPosition{0.f, 0.f};
  Vector2 m_sizeDelta{100.f, 100.f};
  float m_rotation = 0.f;
  Vector2 m_scale{1.f, 1.f};
};
