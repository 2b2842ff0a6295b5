#pragma once
// Taps, drags and keys as the game sees them. Points are design-canvas coordinates (y up).
//
// Whatever produces input (the window's SDL events, a test) queues it here; the GameLoop hands the
// queue to the node tree at the start of the next frame, so real and injected input take one path.
// A tap is a press and a release on the same receiver without moving more than DRAG_THRESHOLD;
// a press that moves further inside a scroll list becomes a drag of that list and is no tap.
//
// Hit-testing goes front to back (later siblings and later roots first) and stops at the first
// graphic that takes taps: active, enabled, `m_raycastTarget` set, not fully transparent, inside
// the clip of every RectMask above it, and not under a GroupAlpha with blocksRaycasts off or faded
// out to nothing (what the eye cannot see takes no tap, whatever it is; one fading in from nothing
// takes them, so a view that has just opened blocks what lies under it from its first frame). The tap
// then goes to the nearest PointerHandler at or above that graphic; a handler that is not
// interactable (a disabled button, or under a GroupAlpha with interactable off) swallows it.
//
// The keyboard belongs to the screens unless a text field holds the text focus (TakeTextFocus).
// While one does, every key, typed text and composition goes to it alone (TextEvents), in the
// order they came; the screens' view of the keys (GetKeyDown, KeysDown, BackKeyDown) stays empty,
// so a typed "q" is a letter and not a shortcut, and the Escape that ends the typing closes
// nothing else. A press anywhere but on the holder takes the focus away from it.

#include <string>
#include <vector>

#include "engine/base/Keys.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector.h"

class Component;
class GameLoop;
class Graphic;
class Node;

// Implemented by components that react to the pointer (Button, ScrollList, ...).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool IsInteractable() const { return true; }
  virtual void OnPointerDown(Vector2) {}
  virtual void OnPointerUp(Vector2) {}     // the press ended (released, cancelled or turned into a drag)
  virtual void OnPointerClick(Vector2) {}  // a tap
  // Drags: only handlers that accept them; the nearest one above the pressed graphic gets them.
  virtual bool AcceptsDrag() const { return false; }
  virtual void OnBeginDrag(Vector2) {}
  virtual void OnDrag(Vector2 /*point*/, Vector2 /*delta*/) {}
  virtual void OnEndDrag(Vector2 /*point*/, Vector2 /*velocity, units per real second*/) {}
  // The mouse wheel over the handler; `amount` > 0 means away from the user. True when used.
  virtual bool OnWheel(Vector2, float /*amount*/) { return false; }
  // The node whose taps this handler takes in its stead and passes on (a guide's tap area laid over
  // a cup): a tap that lands here reaches that node. nullptr when the handler acts for itself.
  virtual const Node* StandsFor() const { return nullptr; }
};

struct KeyEvent {
  Key key = Key::Unknown;
  std::string_view name;  // KeyName(key): "Escape", "Q"
};

// Implemented by what can hold the text focus (a text field).
class TextFocusHolder {
 public:
  virtual ~TextFocusHolder() = default;
  // The focus was taken away: another holder took it, or a press landed elsewhere.
  virtual void OnTextFocusLost() = 0;
};

// One thing that happened to the text focus holder, in the order it happened.
struct TextEvent {
  enum class Kind {
    Typed,        // `text` was typed or committed by the input method; any composition has ended
    Composition,  // the input method's uncommitted text is now `text` (empty: none), its cursor at
                  // code point `cursor`
    Key,          // `key` went down (`repeat`: held down, repeated by the system); `ctrl` held
  };
  Kind kind = Kind::Typed;
  std::string text;
  int cursor = 0;
  Key key = Key::Unknown;
  bool repeat = false;
  bool ctrl = false;
  const Component* holder = nullptr;  // who held the focus when it happened
};

class Input {
 public:
  static constexpr float DRAG_THRESHOLD = 12.f;  // canvas units

  // --- queueing (any time; handled at the start of the next frame) ---
  void PointerDown(Vector2 point);
  void PointerMove(Vector2 point);
  void PointerUp(Vector2 point);
  void Tap(Vector2 point) { PointerDown(point); PointerUp(point); }
  // Taps the centre of a node's rectangle.
  void Tap(const Node& node);
  void Wheel(Vector2 point, float amount);
  void KeyDown(Key key);
  void KeyUp(Key key);
  void TypeText(std::string utf8);  // characters typed (after the keyboard layout and IME)
  // The input method's composition (uncommitted text, as a Korean syllable being built) is now
  // `preedit` with its cursor at code point `cursor`; an empty `preedit` ends it.
  void EditText(std::string preedit, int cursor = -1);
  // A key held down, repeated by the system (only text focus holders see these).
  void KeyRepeat(Key key);
  void CancelPointer();  // the window lost the pointer (focus change)

  // --- this frame's keys ---
  bool GetKeyDown(Key key) const;  // went down during this frame
  bool GetKey(Key key) const;      // held
  // Escape, or the platform's back key.
  bool BackKeyDown() const;
  const std::vector<KeyEvent>& KeysDown() const { return m_keysDown; }
  // The text typed during this frame, UTF-8, whoever had the focus.
  const std::string& TextTyped() const { return m_textTyped; }

  // --- text focus ---
  // `holder` (a component that is a TextFocusHolder) takes the keyboard; one that held it before
  // is told it lost it.
  void TakeTextFocus(Component* holder);
  // Gives the keyboard back to the screens, if `holder` has it.
  void ReleaseTextFocus(const Component* holder);
  // Whether a text field has the keyboard (the platform turns its text input and IME on for it).
  bool TextFocus() const { return m_textFocus != nullptr; }
  const Component* TextFocusHolderComponent() const { return m_textFocus; }
  // Where the holder sits on the canvas, for the input method's window; set by the holder.
  void SetTextInputRect(Rect canvasRect) { m_textInputRect = canvasRect; }
  Rect TextInputRect() const { return m_textInputRect; }
  // This frame's keys, text and compositions that came while a holder had the focus, in order.
  const std::vector<TextEvent>& TextEvents() const { return m_textEvents; }

  // --- pointer ---
  bool PointerIsDown() const { return m_pressed; }
  Vector2 PointerPosition() const { return m_position; }
  bool IsDragging() const { return m_dragging; }

  // The front-most graphic's node that takes taps at `point`, or nullptr.
  Node* HitTest(const GameLoop& loop, Vector2 point) const;
  // Where a press at `point` would go: the front-most graphic's node, the component of the nearest
  // pointer handler at or above it (nullptr when none), and whether that handler would act on it.
  struct PressTarget {
    Node* hit = nullptr;
    Component* handler = nullptr;
    bool interactable = false;
  };
  PressTarget PressTargetAt(const GameLoop& loop, Vector2 point) const;

  // Used by the GameLoop: turns the queued events into calls on the node tree.
  void ProcessQueued(GameLoop& loop);
  // Forgets a component that is going away (it may be the pressed one).
  void Forget(const Component* component);

 private:
  enum class Kind { Down, Move, Up, Wheel, KeyDown, KeyRepeat, KeyUp, Text, Edit, Cancel };
  struct Event {
    Kind kind;
    Vector2 point;
    float amount = 0.f;
    Key key = Key::Unknown;
    std::string text = {};
    int cursor = 0;
  };
  // A handler is kept with its component, which is what goes away (a base destructor can no
  // longer be cast to the handler).
  struct Target {
    Component* component = nullptr;
    PointerHandler* handler = nullptr;
    explicit operator bool() const { return handler != nullptr; }
    bool operator==(const Target& o) const { return handler == o.handler; }
  };
  struct Hit {
    Graphic* graphic = nullptr;
    Target press;  // receives press, release and click
    bool pressInteractable = false;
    Target drag;   // receives drags
    Target wheel;
  };
  bool Alive(const Target& t) const;
  Hit Resolve(const GameLoop& loop, Vector2 point) const;
  void HandleDown(GameLoop& loop, Vector2 p);
  void HandleMove(GameLoop& loop, Vector2 p);
  void HandleUp(GameLoop& loop, Vector2 p);
  void LoseTextFocus();
  void AddTextEvent(TextEvent::Kind kind, const Event& e);

  std::vector<Event> m_queue;
  std::vector<TextEvent> m_textEvents;
  Component* m_textFocus = nullptr;
  Rect m_textInputRect;
  std::vector<KeyEvent> m_keysDown;
  std::string m_textTyped;
  std::vector<Key> m_keysHeld;

  bool m_pressed = false;
  bool m_dragging = false;
  Vector2 m_position;
  Vector2 m_pressPoint;
  Target m_pressTarget;
  Target m_dragTarget;
  // Recent pointer samples (point, real time) for the release velocity of a drag.
  struct Sample {
    Vector2 point;
    double time;
  };
  std::vector<Sample> m_samples;
};
