#pragma once
// The loading overlay over everything: a busy spinner that also keeps taps off the screen while the
// game waits (an advert loading, a purchase), optionally over a light black dim, and a full-screen
// black fade around a scene switch. Its view lives under the loop's overlay root, so it survives
// scene switches and draws above every popup; it is built on first use on the current loop (again
// on a new loop). Created on first use (TWSingleton), lives until the app quits. Loop thread only;
// safe from the callbacks of its own fades.

#include <functional>
#include <string>

#include "data/TWSingleton.h"
#include "engine/base/Color.h"
#include "engine/scene/Tween.h"

class GroupAlpha;
class Image;
class Node;

class Indicator : public TWSingleton<Indicator> {
 public:
  static constexpr Color DIM_BLACK = Color(0.f, 0.f, 0.f, 50.f / 255.f);
  static constexpr float FADE_SECONDS = 0.5f;    // each half of a scene fade
  static constexpr float SPIN_SECONDS = 1.2f;    // one turn of the spinner, real time

  Node* canvas = nullptr;        // the overlay view (owned by the loop's overlay root)
  Node* indicator = nullptr;     // the busy overlay
  Image* imgBlack = nullptr;     // its dim, enabled by Show(true)
  GroupAlpha* cgFade = nullptr;  // the full-screen black of scene fades

  // Shows the busy overlay, with the dim when `black`.
  void Show(bool black);
  void Hide();
  bool IsActive() const;

  // After `delay` game seconds: fades the screen to black over 0.5 s, loads the scene, fades back
  // over 0.5 s and hides the fade. Taps are kept off the screen while the fade shows. A second
  // fade replaces one still running.
  void FadeScene(const std::string& sceneName, float delay);
  // The same around any change of screen: `between` runs once, at full black.
  void FadeScene(std::function<void()> between, float delay);
  bool IsFading() const;

  ~Indicator() override;

 protected:
  void OnCreated() override;

 private:
  friend class TWSingleton<Indicator>;
  friend class IndicatorView;
  Indicator() = default;

  // Builds the view on the current loop when there is none; false without a loop.
  bool EnsureView();
  void ViewGone();

  Node* m_spinner = nullptr;
  Node* m_fadeNode = nullptr;
  Tween m_spin;
  Tween m_fade;
};
