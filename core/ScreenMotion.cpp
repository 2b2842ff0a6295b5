/*
 * Layers a bob, a turn and a breath over the rest pose recorded in OnEnable, working each out
 * afresh from elapsed game time instead of adding to the previous frame's pose, so rounding errors
 * cannot build up.
 */
#include "core/ScreenMotion.h"

#include <cmath>
#include <numbers>

#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"

void ScreenMotion::OnEnable() {
  Node* node = GetNode();
  m_restPosition = node->AnchoredPosition();
  m_restRotation = node->Rotation();
  m_restScale = node->Scale();
  m_hasRest = true;
  m_startTime = GameLoop::Current().GameTime();
}

void ScreenMotion::OnDisable() {
  if (!m_hasRest) return;
  Node* node = GetNode();
  node->SetAnchoredPosition(m_restPosition);
  node->SetRotation(m_restRotation);
  node->SetScale(m_restScale);
}

void ScreenMotion::Update(const FrameTime& time) { Apply(time.time - m_startTime); }

void ScreenMotion::Apply(double seconds) {
  Node* node = GetNode();
  const double period = m_period > 0.f ? m_period : 1.0;
  // 0 at rest, 1 at the far end, easing in and out at both.
  const float wave = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * seconds / period));
  if (m_bob.x != 0.f || m_bob.y != 0.f) node->SetAnchoredPosition(m_restPosition + m_bob * wave);
  // Reduced in double before narrowing, so the angle keeps its precision over long runs: at 90
  // degrees per second, 5 s gives 450, added as 90.
  if (m_spin != 0.f) node->SetRotation(m_restRotation + static_cast<float>(std::fmod(m_spin * seconds, 360.0)));
  if (m_pulse != 0.f) node->SetScale(m_restScale * (1.f + m_pulse * wave));
}
