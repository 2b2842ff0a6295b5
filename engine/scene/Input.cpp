/*
 * Turns queued pointer, key and text events into calls on the node tree's handlers. ProcessQueued
 * replays the queue in order once per frame; each press goes through Resolve, which finds the
 * graphic under the point and then the handlers above it. A press keeps two candidates, one for
 * the click and one for the drag, until movement beyond the threshold drops the first or the
 * release ends both. Handlers run user code, so targets are checked with Alive before each use,
 * and Forget clears those being freed. Key and text results stay readable until the next
 * ProcessQueued.
 */
#include "engine/scene/Input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectMask.h"

namespace {
// The release velocity of a drag is measured over about this much of its end.
constexpr double VELOCITY_WINDOW = 0.1;

// Searches in reverse tree order: later children before earlier ones, children before the node
// itself, and a node's later components first. Where pictures overlap, the later one in the tree
// gets the tap.
Graphic* Visit(const Node& node, Vector2 p) {
  if (!node.ActiveInHierarchy()) return nullptr;
  // What the eye cannot see takes no tap: a group faded out to nothing hides its whole subtree.
  if (auto* g = node.GetComponent<GroupAlpha>();
      g && g->Enabled() && (!g->m_blocksRaycasts || (g->m_alpha <= 0.f && !g->FadingIn())))
    return nullptr;
  // A point outside the mask rules out the whole subtree, including children whose own rectangles
  // reach beyond it.
  if (auto* m = node.GetComponent<RectMask>(); m && m->Enabled() && !node.ContainsWorldPoint(p)) return nullptr;
  for (int i = node.ChildCount() - 1; i >= 0; --i)
    if (Graphic* g = Visit(*node.Child(i), p)) return g;
  const auto& comps = node.Components();
  bool haveLocal = false;
  Vector2 local;
  for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
    auto* g = dynamic_cast<Graphic*>(it->get());
    if (!g || !g->TakesTaps()) continue;
    // The inverse transform is computed at most once per node, and only when one of its graphics
    // takes taps.
    if (!haveLocal) {
      const Affine2 world = node.WorldMatrix();
      if (std::fabs(world.Determinant()) < 1e-9f) return nullptr;  // scaled to nothing: cannot be hit
      local = world.Inverse().Apply(p);
      haveLocal = true;
    }
    if (g->HitTestLocal(local)) return g;
  }
  return nullptr;
}

// Starts at the node itself; one enabled non-interactable group anywhere up to the root is enough
// to refuse.
bool GroupsAllowInteraction(const Node* n) {
  for (; n; n = n->Parent())
    if (auto* g = n->GetComponent<GroupAlpha>(); g && g->Enabled() && !g->m_interactable) return false;
  return true;
}
}  // namespace

void Input::PointerDown(Vector2 point) { m_queue.push_back({Kind::Down, point}); }
void Input::PointerMove(Vector2 point) { m_queue.push_back({Kind::Move, point}); }
void Input::PointerUp(Vector2 point) { m_queue.push_back({Kind::Up, point}); }
void Input::Wheel(Vector2 point, float amount) { m_queue.push_back({Kind::Wheel, point, amount}); }
void Input::KeyDown(Key key) { m_queue.push_back({Kind::KeyDown, {}, 0.f, key}); }
void Input::KeyUp(Key key) { m_queue.push_back({Kind::KeyUp, {}, 0.f, key}); }
void Input::TypeText(std::string utf8) { m_queue.push_back({Kind::Text, {}, 0.f, Key::Unknown, std::move(utf8)}); }
void Input::EditText(std::string preedit, int cursor) {
  m_queue.push_back({Kind::Edit, {}, 0.f, Key::Unknown, std::move(preedit), cursor});
}
void Input::KeyRepeat(Key key) { m_queue.push_back({Kind::KeyRepeat, {}, 0.f, key}); }
void Input::CancelPointer() { m_queue.push_back({Kind::Cancel, m_position}); }

// The previous holder is told before the new one is stored, so it sees no focus holder during its
// callback. Passing null simply drops the focus.
void Input::TakeTextFocus(Component* holder) {
  if (holder == m_textFocus) return;
  LoseTextFocus();
  m_textFocus = holder;
}

void Input::ReleaseTextFocus(const Component* holder) {
  // Only the current holder can release, so a late call from an earlier holder cannot take the
  // focus from its successor. The holder gets no OnTextFocusLost for a release of its own.
  if (holder && holder == m_textFocus) m_textFocus = nullptr;
}

void Input::AddTextEvent(TextEvent::Kind kind, const Event& e) {
  TextEvent t;
  t.kind = kind;
  t.text = e.text;
  t.cursor = e.cursor;
  // The holder is recorded as the event is handled, so a press later in the same batch cannot
  // redirect text typed before it.
  t.holder = m_textFocus;
  m_textEvents.push_back(std::move(t));
}

void Input::LoseTextFocus() {
  // Cleared before the callback, so a holder that calls ReleaseTextFocus from it changes nothing.
  Component* previous = std::exchange(m_textFocus, nullptr);
  if (auto* h = dynamic_cast<TextFocusHolder*>(previous)) h->OnTextFocusLost();
}

void Input::Tap(const Node& node) { Tap(node.LocalToWorld(node.LocalRect().Center())); }

bool Input::GetKeyDown(Key key) const {
  return std::any_of(m_keysDown.begin(), m_keysDown.end(), [key](const KeyEvent& e) { return e.key == key; });
}

bool Input::GetKey(Key key) const { return std::find(m_keysHeld.begin(), m_keysHeld.end(), key) != m_keysHeld.end(); }

bool Input::BackKeyDown() const { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

bool Input::Alive(const Target& t) const { return t.handler && t.component && t.component->IsActiveAndEnabled(); }

Input::Hit Input::Resolve(const GameLoop& loop, Vector2 point) const {
  Hit hit;
  // The overlay is searched first and hides the scene wherever one of its graphics takes the tap.
  for (const Node* root : {&loop.OverlayRoot(), &loop.SceneRoot()}) {
    hit.graphic = Visit(*root, point);
    if (hit.graphic) break;
  }
  if (!hit.graphic) return hit;
  for (const Node* n = hit.graphic->GetNode(); n; n = n->Parent()) {
    for (const auto& c : n->Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (!h || !c->IsActiveAndEnabled()) continue;
      // The nearest active handler claims the press even when it is not interactable. A disabled
      // button therefore blocks the tap instead of passing it to a handler further up.
      if (!hit.press) {
        hit.press = {c.get(), h};
        hit.pressInteractable = h->IsInteractable() && GroupsAllowInteraction(n);
      }
      // Drag and wheel look further up than the press: a press on a button inside a scroll list
      // finds the button for the click and the list for the drag.
      if (!hit.drag && h->AcceptsDrag()) hit.drag = {c.get(), h};
      if (!hit.wheel && h->AcceptsDrag()) hit.wheel = {c.get(), h};
    }
  }
  return hit;
}

Node* Input::HitTest(const GameLoop& loop, Vector2 point) const {
  const Hit hit = Resolve(loop, point);
  return hit.graphic ? hit.graphic->GetNode() : nullptr;
}

Input::PressTarget Input::PressTargetAt(const GameLoop& loop, Vector2 point) const {
  const Hit hit = Resolve(loop, point);
  PressTarget target;
  target.hit = hit.graphic ? hit.graphic->GetNode() : nullptr;
  target.handler = hit.press.component;
  target.interactable = hit.press && hit.pressInteractable;
  return target;
}

void Input::ProcessQueued(GameLoop& loop) {
  m_keysDown.clear();
  m_textTyped.clear();
  m_textEvents.clear();
  // The queue is moved out, so events that handlers add during this pass wait for the next frame.
  auto events = std::move(m_queue);
  m_queue.clear();
  for (const Event& e : events) {
    switch (e.kind) {
      case Kind::Down:
        HandleDown(loop, e.point);
        break;
      case Kind::Move:
        HandleMove(loop, e.point);
        break;
      case Kind::Up:
        HandleUp(loop, e.point);
        break;
      case Kind::Cancel:
        // A cancelled drag ends with an empty velocity, and a cancelled press gets its OnPointerUp
        // but no click.
        if (m_dragging && Alive(m_dragTarget)) m_dragTarget.handler->OnEndDrag(m_position, {});
        if (Alive(m_pressTarget)) m_pressTarget.handler->OnPointerUp(m_position);
        m_pressed = m_dragging = false;
        m_pressTarget = m_dragTarget = {};
        break;
      case Kind::Wheel:
        if (Hit hit = Resolve(loop, e.point); Alive(hit.wheel)) hit.wheel.handler->OnWheel(e.point, e.amount);
        break;
      case Kind::KeyDown:
      case Kind::KeyRepeat:
        // While a text field has the focus, keys go to it alone and GetKeyDown does not report
        // them, so typing triggers no shortcuts. Without focus, repeats are dropped.
        if (m_textFocus) {
          TextEvent t;
          t.kind = TextEvent::Kind::Key;
          t.key = e.key;
          t.repeat = e.kind == Kind::KeyRepeat;
          t.ctrl = GetKey(Key::Ctrl);
          t.holder = m_textFocus;
          m_textEvents.push_back(std::move(t));
        } else if (e.kind == Kind::KeyDown) {
          m_keysDown.push_back({e.key, KeyName(e.key)});
        }
        // Held keys are tracked in both cases, and a second KeyDown without a KeyUp adds no
        // duplicate.
        if (e.kind == Kind::KeyDown && !GetKey(e.key)) m_keysHeld.push_back(e.key);
        break;
      case Kind::KeyUp:
        std::erase(m_keysHeld, e.key);
        break;
      case Kind::Text:
        m_textTyped += e.text;
        if (m_textFocus) AddTextEvent(TextEvent::Kind::Typed, e);
        break;
      case Kind::Edit:
        if (m_textFocus) AddTextEvent(TextEvent::Kind::Composition, e);
        break;
    }
  }
}

void Input::HandleDown(GameLoop& loop, Vector2 p) {
  if (m_pressed) HandleUp(loop, m_position);  // a second press without release: end the first
  m_pressed = true;
  m_dragging = false;
  m_position = m_pressPoint = p;
  m_samples.clear();
  m_samples.push_back({p, loop.RealTime()});
  const Hit hit = Resolve(loop, p);
  // A press anywhere but on the text field that has the keyboard ends its typing.
  if (m_textFocus && hit.press.component != m_textFocus) LoseTextFocus();
  // A press target that may not act is dropped while the drag target is kept, so a list can still
  // be scrolled from a disabled button.
  m_pressTarget = hit.press && hit.pressInteractable ? hit.press : Target{};
  m_dragTarget = hit.drag;
  if (Alive(m_pressTarget)) m_pressTarget.handler->OnPointerDown(p);
}

void Input::HandleMove(GameLoop& loop, Vector2 p) {
  // Taken before m_position moves on, as OnDrag reports the step since the last event.
  const Vector2 delta = p - m_position;
  m_position = p;
  if (!m_pressed) return;
  // Events of one frame share this time, so they update one sample instead of adding some with no
  // time between them. Trimming keeps one sample from before the window: with samples at 0, 0.05,
  // 0.12 and 0.20 s, only the first goes, and the velocity spans 0.15 s.
  const double now = loop.RealTime();
  if (!m_samples.empty() && m_samples.back().time == now)
    m_samples.back().point = p;
  else
    m_samples.push_back({p, now});
  while (m_samples.size() > 2 && now - m_samples[1].time > VELOCITY_WINDOW) m_samples.erase(m_samples.begin());
  if (!m_dragging) {
    // Measured from the press point, so slow movement in small steps adds up to a drag as well.
    if (!Alive(m_dragTarget) || (p - m_pressPoint).Length() <= DRAG_THRESHOLD) return;
    m_dragging = true;
    // The press is released without a click once it has turned into a drag.
    if (Alive(m_pressTarget)) m_pressTarget.handler->OnPointerUp(p);
    m_pressTarget = {};
    m_dragTarget.handler->OnBeginDrag(m_pressPoint);
    // The first step covers the whole way from the press point, so the distance spent reaching the
    // threshold is not lost. OnBeginDrag may have disabled the target, hence the second check.
    if (Alive(m_dragTarget)) m_dragTarget.handler->OnDrag(p, p - m_pressPoint);
    return;
  }
  if (Alive(m_dragTarget)) m_dragTarget.handler->OnDrag(p, delta);
}

void Input::HandleUp(GameLoop& loop, Vector2 p) {
  if (!m_pressed) return;
  // A release at a new position counts as a move first, so a jump beyond the threshold ends as a
  // drag and not as a click.
  if (p.x != m_position.x || p.y != m_position.y) HandleMove(loop, p);
  m_pressed = false;
  if (m_dragging) {
    m_dragging = false;
    Vector2 velocity;
    if (m_samples.size() >= 2) {
      const Sample& a = m_samples.front();
      const Sample& b = m_samples.back();
      // Average over the kept samples: 30 units in 0.1 s give 300 per second. The time check
      // avoids dividing by almost nothing.
      if (b.time - a.time > 1e-6) velocity = (b.point - a.point) / static_cast<float>(b.time - a.time);
    }
    if (Alive(m_dragTarget)) m_dragTarget.handler->OnEndDrag(p, velocity);
  } else if (Alive(m_pressTarget)) {
    const Target pressed = m_pressTarget;
    pressed.handler->OnPointerUp(p);
    // Resolved again after OnPointerUp: the click needs the same handler under the release point,
    // still interactable and active after its own callback.
    const Hit hit = Resolve(loop, p);
    if (hit.press == pressed && hit.pressInteractable && Alive(pressed)) pressed.handler->OnPointerClick(p);
  }
  m_pressTarget = m_dragTarget = {};
  m_samples.clear();
}

void Input::Forget(const Component* component) {
  if (m_pressTarget.component == component) m_pressTarget = {};
  if (m_dragTarget.component == component) m_dragTarget = {};
  // Runs from the component's destructor, when its derived part is already gone, so the focus is
  // cleared without calling OnTextFocusLost.
  if (m_textFocus == component) m_textFocus = nullptr;
}
