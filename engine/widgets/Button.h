#pragma once
// A tappable widget: click listeners, interactable flag, and a tint of its target graphic while
// pressed or disabled. The tap is hit-tested on the graphics of its node and of children that let
// taps through (see Input). Owned by its node. Listeners may destroy the button's own node.

#include <functional>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Input.h"

class Graphic;

class Button : public Component, public PointerHandler {
 public:
  bool m_interactable = true;
  Graphic* m_targetGraphic = nullptr;  // tinted by state; the node's first Graphic when unset
  Color m_normalTint = Color::White();
  Color m_pressedTint = Color(0.78f, 0.78f, 0.78f, 1.f);
  Color m_disabledTint = Color(0.7f, 0.7f, 0.7f, 0.6f);
  float m_pressedScale = 1.f;  // the node's scale factor while held (0.94 for a soft push)
  // The node this button takes taps for and passes them on to (its listeners do), when it lies over
  // another node's button; nullptr for a button of its own. Must outlive the button or be cleared.
  const Node* m_standsFor = nullptr;

  // Listeners run in the order added; one added or removed during a click takes effect next click.
  void AddListener(std::function<void()> fn) { m_listeners.push_back(std::move(fn)); }
  void RemoveAllListeners() { m_listeners.clear(); }
  int ListenerCount() const { return static_cast<int>(m_listeners.size()); }
  // Observers run on every click, before the listeners, and RemoveAllListeners leaves them: what
  // a component next to the button does on each tap (the click sound) survives a screen rebinding
  // the button's actions. The observer's owner must live as long as the button (the same node).
  void AddClickObserver(std::function<void()> fn) { m_observers.push_back(std::move(fn)); }

  void SetInteractable(bool interactable) { m_interactable = interactable; }
  // Interactable, enabled, on an active node, and no GroupAlpha above it switches interaction off.
  bool IsInteractable() const override;
  const Node* StandsFor() const override { return m_standsFor; }
  bool IsPressed() const { return m_pressed; }
  // What a tap does: runs the listeners when interactable. Returns whether they ran.
  bool Click();

  void OnPointerDown(Vector2) override;
  void OnPointerUp(Vector2) override;
  void OnPointerClick(Vector2) override { Click(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate(const FrameTime&) override;

 private:
  void ApplyState();
  std::vector<std::function<void()>> m_listeners;
  std::vector<std::function<void()>> m_observers;
  bool m_pressed = false;
  bool m_scaled = false;
  Vector2 m_restScale{1.f, 1.f};
};
