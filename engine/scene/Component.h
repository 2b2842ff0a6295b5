#pragma once
// The base of everything attached to a Node: widgets, screen controllers, effects.
//
// Lifecycle, driven by the node's activity and the GameLoop:
//   Awake      once, the first time the node is active in a live tree (after the whole subtree
//              that became active has been built, so Awake may look at siblings and children);
//   OnEnable   every time the component becomes enabled on an active node (after every Awake of
//              the subtree that became active);
//   Start      once, at the beginning of the next frame after the first OnEnable, before Update;
//   Update, LateUpdate   every frame while enabled on an active node;
//   OnDisable  when it stops being enabled or its node stops being active (also before destruction);
//   OnDestroy  when its node is destroyed, if it was ever awake.
// A component is owned by its node and dies with it. Its routines stop when it is disabled, its node
// goes inactive or is destroyed (so a hidden screen runs no countdowns); its tweens target nodes and
// die with those nodes. A Weak<T> (engine/base/Weak.h) to a component goes empty when its node is destroyed.

#include <cstdint>
#include <string>

#include "engine/base/Weak.h"
#include "engine/scene/Routine.h"

class Node;

// What a component sees of the frame. Units: seconds.
struct FrameTime {
  float deltaTime = 0.f;          // game seconds of this frame (= unscaledDeltaTime × timeScale)
  float unscaledDeltaTime = 0.f;  // real seconds of this frame
  double time = 0.0;              // game seconds since the loop started
  double realTime = 0.0;          // real seconds since the loop started
  int64_t frameCount = 0;         // frames stepped so far, this one included
  float timeScale = 1.f;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  Node* GetNode() const { return m_node; }
  // Ends when the node is destroyed (or the component freed); what Weak<T> and BindAlive watch.
  const Lifetime& GetLifetime() const { return m_life; }

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on a node that is active in a live tree, and not being destroyed.
  bool IsActiveAndEnabled() const;

  // Starts a routine owned by this component (from Awake on); it runs at once up to its first wait.
  // A disabled or inactive component starts nothing (an invalid handle is returned), as its
  // routines would stop at once.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle) { handle.Stop(); }
  void StopAllRoutines() { m_routines.StopAll(); }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(const FrameTime&) {}
  virtual void LateUpdate(const FrameTime&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class GameLoop;

  Node* m_node = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_onEnabled = false;  // OnEnable ran and OnDisable has not yet
  bool m_started = false;
  bool m_startQueued = false;
  RoutineOwner m_routines;
  Lifetime m_life;
};
