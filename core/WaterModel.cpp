/*
 * Turns the state of one water slot into picture changes: colour, concealment, vertical scale,
 * ripple and levelling against the cup's tilt. Requests are recorded in plain fields and reach the
 * screen parts where those exist. Colour goes through ColorTo and height through
 * ApplyPictureScale, which keep the body, bottom piece and join in step. Ripple strength and
 * levelling advance in Tick, which reads the flags set by the wave and angle switches.
 */
#include "core/WaterModel.h"

#include <algorithm>
#include <cmath>

#include "core/WavyImage.h"
#include "engine/draw/Image.h"
#include "engine/draw/MeshWidget.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

const std::map<int, Color>& WaterModel::Water_Color() {
  static const std::map<int, Color> table = [] {
    std::map<int, Color> byCode;
    for (const WaterColorEntry& entry : WATER_COLORS) byCode.emplace(entry.code, entry.color);
    return byCode;
  }();
  return table;
}

namespace {
// An angle brought into −180 … 180.
float Signed(float degrees) {
  float a = std::fmod(degrees, 360.f);
  if (a > 180.f) a -= 360.f;
  if (a < -180.f) a += 360.f;
  return a;
}
}  // namespace

// Angles past 90 count as clockwise, measured back from 360: 30 gives 0.33, 330 gives -0.33, and
// 180 is held at -1.
float WaterModel::TiltOf(float a) {
  if (a > 90.f) return -std::min(std::fabs(a - 360.f) / 90.f, 1.f);
  return std::min(std::fabs(a) / 90.f, 1.f);
}

void WaterModel::ColorTo(const Color& color, float seconds) {
  m_color = color;
  m_colorSeconds = seconds;
  if (!m_image) return;
  Node* body = m_image->GetNode();
  Image* bottom = m_imgBottom;
  MeshWidget* join = m_imgBottomJoin;
  WavyImage* image = m_image;
  auto apply = [image, bottom, join](Color c) {
    image->m_color = c;
    if (bottom) bottom->m_color = c;
    if (join) join->m_color = c;
  };
  // A newer colour request replaces a fade still running (a reveal cut short by a pour, say).
  m_colorTween.Kill();
  m_colorTween = {};
  if (seconds <= 0.f) {
    apply(color);
    return;
  }
  Tween fade = Tween::Colour([image] { return image->m_color; }, apply, color, seconds);
  fade.SetTarget(body).SetEase(Ease::Linear);
  m_colorTween = fade;
}

void WaterModel::SetWaterCode(int code) {
  m_waterCode = code;
  if (!IsColor(code)) return;
  m_shownColour = code;
  ColorTo(ColorOf(code), 0.f);
  RefreshMark();
}

bool WaterModel::MarkShown() const { return s_colourMarks && IsColor(m_shownColour) && !m_isHidden; }

void WaterModel::RefreshMark() {
  if (!m_imgMark) return;
  const bool shown = MarkShown();
  // The symbol is loaded when the mark is about to show and its code has changed, so the call from
  // Tick does not reload it.
  if (shown && m_markArt != m_shownColour) {
    m_imgMark->m_sprite = Sprite::Load(WaterMarkArt(m_shownColour));
    m_markArt = m_shownColour;
  }
  Node* node = m_imgMark->GetNode();
  if (node->ActiveSelf() != shown) node->SetActive(shown);
}

void WaterModel::SetHidden(bool hidden) {
  // Read before m_isHidden is overwritten below; a repeated SetHidden(false) therefore recolours
  // at once instead of fading again.
  const bool revealing = !hidden && m_isHidden && IsColor(m_waterCode);
  ColorTo(ColorOf(hidden ? Code_Hidden : m_waterCode), revealing ? REVEAL_TIME : 0.f);
  m_isHidden = hidden;
  m_markerShown = hidden;
  if (m_objHidden) m_objHidden->SetActive(hidden);
  RefreshMark();  // a revealed unit shows its mark at once
}

void WaterModel::ApplyPictureScale(float scale) {
  if (m_image) m_image->GetNode()->SetScale({1.f, scale});
  if (m_imgBottom) m_imgBottom->GetNode()->SetScale({1.f, scale});
  if (m_imgBottomJoin) m_imgBottomJoin->GetNode()->SetScale({1.f, scale});
}

void WaterModel::SetFullHeight(bool full) {
  m_fullHeight = full;
  if (!m_image) return;
  m_image->GetNode()->KillTweens();  // a drain or rise still running would undo this
  // A colour fade has the body's node as its target too, so KillTweens stops it part-way; writing
  // the colour again settles it at its final value.
  ColorTo(m_color, 0.f);
  ApplyPictureScale(full ? 1.f : 0.f);
}

Tween WaterModel::ScalePicture(float to, float seconds) {
  m_fullHeight = to > 0.f;
  if (!m_image) return {};
  Node* body = m_image->GetNode();
  Tween tween = Tween::Float([body] { return body->Scale().y; }, [this](float s) { ApplyPictureScale(s); }, to, seconds);
  tween.SetTarget(body);
  return tween;
}

float WaterModel::PictureScale() const {
  if (!m_image) return m_fullHeight ? 1.f : 0.f;
  return m_image->GetNode()->Scale().y;
}

void WaterModel::SetWaterWaveOn(bool immediate) {
  m_isWaveOn = true;
  if (!m_image) return;
  m_image->waveAnimationTime = 0.f;
  if (immediate) m_image->SetWaveStrength(WavyImage::MAX_STRENGTH);
}

void WaterModel::SetWaterWaveOff(bool immediate) {
  m_isWaveOn = false;
  if (m_image && immediate) m_image->SetWaveStrength(0.f);
}

float WaterModel::WaveStrength() const { return m_image ? m_image->WaveStrength() : 0.f; }

void WaterModel::SetWaterAngleOn() {
  m_isAngleOn = true;
  if (m_objHidden) m_objHidden->TweenScale(0.f, MARKER_TIME);
}

void WaterModel::SetWaterAngleOff() {
  m_isAngleOn = false;
  if (m_objHidden) m_objHidden->TweenScale(1.f, MARKER_TIME);
  // Tick stops calling AngleCheck once the flag is off, so this last step fits the water to the
  // frame's rotation now.
  AngleCheck();
}

void WaterModel::AngleCheck() {
  if (!m_rectWater) return;
  const float a = m_rectFrame ? m_rectFrame->RotationNormalized() : 0.f;
  const float t = TiltOf(a);
  const float tilt = std::fabs(t);
  // Upright the rectangle is 50 high, at a quarter turn 25.
  m_rectWater->SetSize({m_rectWater->Size().x, UNIT_HEIGHT - UNIT_HEIGHT * 0.5f * tilt});
  // Upright, the bottom piece fills a shaped bottom; tilted, the level water itself runs into it.
  if (m_image) m_image->m_drawBottom = t != 0.f;
  if (m_waterIdx != 0) return;  // the slots above ride on slot 0's rectangle
  if (m_imgBottom) m_imgBottom->SetEnabled(t == 0.f);
  if (m_imgBottomJoin) m_imgBottomJoin->SetEnabled(t == 0.f);
  // At 30 degrees counter-clockwise t is 0.33, which places the rectangle at about (-16.7, 83.3);
  // upright it sits at (0, 50).
  m_rectWater->SetAnchoredPosition({-UNIT_HEIGHT * t, 2.f * UNIT_HEIGHT * tilt + UNIT_HEIGHT});
  // Turning against the frame keeps the surface level: a frame at 330 gives -330, brought to 30.
  m_rectWater->SetRotation(Signed(-a));
}

void WaterModel::Tick(const FrameTime& time) {
  // The setting is shared by the units and changes without telling them, so it is polled here.
  RefreshMark();
  if (m_isAngleOn) AngleCheck();
  if (!m_image) return;
  // At 60 frames a second the strength gains about 3.3 a frame while on and loses about 0.17 while
  // off; SetWaveStrength clamps any overshoot.
  const float rate = m_isWaveOn ? WAVE_RISE_RATE : -WAVE_FALL_RATE;
  m_image->SetWaveStrength(m_image->WaveStrength() + time.deltaTime * rate);  // rebuilds only on a change
}
