#pragma once
// A never-ending idle motion of a decoration (a pointing hand that bobs, a spinner that turns, a glow
// that breathes), computed from the loop's game time every frame rather than by a looping tween, so
// finishing every running tween at once (undo, a hint move) never freezes it. Owned by its node; the
// node's rest values are taken when the component starts and restored when it is disabled.

#include "engine/base/Vector.h"
#include "engine/scene/Component.h"

class ScreenMotion : public Component {
 public:
  Vector2 m_bob;            // offset at the far end of the bob, canvas units (0: no bob)
  float m_period = 1.f;     // seconds of one bob or breath, there and back
  float m_spin = 0.f;       // degrees per second (0: no turning)
  float m_pulse = 0.f;      // scale gained at the top of a breath (0.1 = 10 %)

 protected:
  void OnEnable() override;
  void Update(const FrameTime& time) override;
  void OnDisable() override;

 private:
  void Apply(double seconds);
  bool m_hasRest = false;
  Vector2 m_restPosition;
  float m_restRotation = 0.f;
  Vector2 m_restScale{1.f, 1.f};
  double m_startTime = 0.0;
};
