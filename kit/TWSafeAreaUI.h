#pragma once
// Keeps a screen panel inside the safe area: with `top` its upper right anchor follows the safe
// area's upper right corner, with `bottom` its lower left anchor the lower left corner (fractions of
// the screen). A full-screen panel on a screen without cut-outs keeps anchors (0, 0) and (1, 1).
// Fits when the panel is created and again whenever the screen or its safe area changes (a window
// resized, a phone turned). Owned by its node; settings from the template.

#include "engine/base/Rect.h"
#include "engine/scene/Component.h"

class TWSafeAreaUI : public Component {
 public:
  bool top = false;
  bool bottom = false;

  void SetSafeArea();

 protected:
  void Awake() override { SetSafeArea(); }
  void Update(const FrameTime&) override;

 private:
  Rect m_fittedTo{};
  int m_fittedWidth = 0, m_fittedHeight = 0;
};
