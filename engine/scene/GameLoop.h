#pragma once
// The one game loop: frame and game time, the component lifecycle, routines, tweens, input, scenes.
//
// A frame (Step) runs, in order: time advances (game time by real time × time scale); frame
// listeners run; queued input
// is handed to the node tree; the MainQueue is drained; pending Start()s run; Update() of every
// active component in tree order; routines whose wait is over resume; tweens advance and their
// callbacks run; LateUpdate(); destroyed nodes are freed; a requested scene switch happens. Drawing
// is separate (Renderer::Draw), so a test can step without a renderer.
//
// The window steps it with the measured frame time; tests and headless runs call Advance(), which
// steps fixed frames of `m_fixedFrameTime` through the same Step. Nothing here reads a clock.
//
// One loop is current at a time: constructing one makes it current (the previous one comes back
// when it is destroyed), and Node, Tween and routine calls go to the current loop. Destroying the
// loop destroys both roots (OnDestroy runs) and every remaining routine and tween.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Service.h"
#include "engine/scene/AppState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Input.h"
#include "engine/scene/Node.h"

class TweenManager;
class RoutineScheduler;

class GameLoop {
 public:
  static constexpr double DEFAULT_FIXED_FRAME_TIME = 1.0 / 60.0;  // seconds

  GameLoop();
  ~GameLoop();
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  static GameLoop& Current() { return Slot().Current(); }  // the current loop; aborts when there is none
  static GameLoop* CurrentOrNull() { return Slot().Installed(); }
  // The newest living loop is installed here by its constructor and the one before it put back by
  // its destructor.
  static ServiceSlot<GameLoop>& Slot();

  // --- time ---
  const FrameTime& Time() const { return m_time; }
  float DeltaTime() const { return m_time.deltaTime; }
  float UnscaledDeltaTime() const { return m_time.unscaledDeltaTime; }
  double GameTime() const { return m_time.time; }
  double RealTime() const { return m_time.realTime; }
  int64_t FrameCount() const { return m_time.frameCount; }
  float TimeScale() const { return m_timeScale; }
  void SetTimeScale(float scale) { m_timeScale = scale < 0.f ? 0.f : scale; }

  // --- stepping ---
  // One frame that took `realSeconds` of real time.
  void Step(double realSeconds);
  // Steps frames of the fixed frame time until `seconds` of real time have passed (the last frame
  // is shorter when `seconds` is not a whole number of frames).
  void Advance(double seconds);
  void StepFrames(int frames);
  double FixedFrameTime() const { return m_fixedFrameTime; }
  void SetFixedFrameTime(double seconds) { m_fixedFrameTime = seconds > 0 ? seconds : DEFAULT_FIXED_FRAME_TIME; }
  bool InFrame() const { return m_inFrame; }

  // The frame rate the window aims for (vsync permitting).
  int TargetFrameRate() const { return m_targetFrameRate; }
  void SetTargetFrameRate(int fps) { m_targetFrameRate = fps > 0 ? fps : 60; }

  // --- the node tree ---
  // The scene's root (replaced content on LoadScene) and the overlay root above it, which survives
  // scene switches (loading overlays, services' own views). Both cover the canvas.
  Node& SceneRoot() { return *m_sceneRoot; }
  Node& OverlayRoot() { return *m_overlayRoot; }
  const Node& SceneRoot() const { return *m_sceneRoot; }
  const Node& OverlayRoot() const { return *m_overlayRoot; }

  // Scenes are builders of the scene root's content, registered by name.
  void RegisterScene(const std::string& name, Node::Template build);
  // Switches at the end of the current frame (at once outside a frame): destroys the scene root's
  // children, then builds the named scene. Unknown names are logged and ignored.
  void LoadScene(const std::string& name);
  const std::string& SceneName() const { return m_sceneName; }

  // Called at the start of every frame, after the time advanced and before input (services that keep
  // their own clock in step, such as the audio engine). Returns an id for RemoveFrameListener.
  int AddFrameListener(std::function<void(const FrameTime&)> listener);
  void RemoveFrameListener(int id);

  Input& GetInput() { return m_input; }
  const Input& GetInput() const { return m_input; }

  // The app's focus and pause (window focus, minimised, in the background), reported by the window
  // or injected by a test; components that play something follow its signals.
  AppState& App() { return m_app; }
  const AppState& App() const { return m_app; }

  void RequestQuit() { m_quitRequested = true; }
  bool QuitRequested() const { return m_quitRequested; }
  // The window's close button (or the system's request to end): whether to close now. A guard (one;
  // none for none) may say no, for instance to warn about unsaved work first.
  void SetCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
  bool AllowClose() { return !m_closeGuard || m_closeGuard(); }

  // --- the moment "now" for things that start now ---
  // Inside a callback of a tween that ended partway through this frame (or a routine whose wait did),
  // "now" lies that much before the frame's time; tweens and waits started there begin at that moment.
  double NowGame() const { return m_time.time - m_carryGame; }
  double NowReal() const { return m_time.realTime - m_carryReal; }
  double CarryGame() const { return m_carryGame; }
  double CarryReal() const { return m_carryReal; }

  // Sets the carry for the lifetime of the object (nested use restores the outer value).
  class CarryScope {
   public:
    CarryScope(GameLoop& loop, double game, double real);
    ~CarryScope();
    CarryScope(const CarryScope&) = delete;
    CarryScope& operator=(const CarryScope&) = delete;

   private:
    GameLoop& m_loop;
    double m_game, m_real;
  };

  // While one is alive, user code is running (a lifecycle hook, a callback, a routine): a Destroy()
  // then waits until the outermost scope ends, so nothing is freed under a running callback.
  class CallbackScope {
   public:
    explicit CallbackScope(GameLoop* loop);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

   private:
    GameLoop* m_loop;
  };
  bool InCallback() const { return m_callbackDepth > 0; }

  TweenManager& Tweens() { return *m_tweens; }
  RoutineScheduler& Routines() { return *m_routines; }

  // --- used by Node and Component ---
  void QueueStart(Component* component);
  void Forget(Component* component);  // a component is being freed
  void DeferDestroy(std::unique_ptr<Node> node);
  void FlushDestroyed();

 private:
  void CollectActive(Node& node, std::vector<Component*>& out);
  void RunStarts();
  void SwitchScene();

  FrameTime m_time;
  float m_timeScale = 1.f;
  double m_fixedFrameTime = DEFAULT_FIXED_FRAME_TIME;
  int m_targetFrameRate = 60;
  bool m_inFrame = false;
  bool m_quitRequested = false;
  std::function<bool()> m_closeGuard;
  double m_carryGame = 0.0;
  double m_carryReal = 0.0;
  int m_callbackDepth = 0;

  std::unique_ptr<TweenManager> m_tweens;
  std::unique_ptr<RoutineScheduler> m_routines;
  Input m_input;
  AppState m_app{*this};

  std::unique_ptr<Node> m_sceneRoot;
  std::unique_ptr<Node> m_overlayRoot;
  std::vector<Component*> m_pendingStarts;
  std::vector<std::unique_ptr<Node>> m_graveyard;
  std::vector<Component*> m_frameComponents;

  std::map<int, std::function<void(const FrameTime&)>> m_frameListeners;
  int m_nextListener = 1;
  std::map<std::string, Node::Template> m_scenes;
  std::string m_sceneName;
  std::string m_pendingScene;
  bool m_hasPendingScene = false;

  GameLoop* m_previous = nullptr;
};
