#include "core/CupScript.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/WavyImage.h"
#include "data/GameData.h"
#include "engine/audio/SoundSource.h"
#include "engine/draw/Image.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Animator.h"

namespace {

// The tilt at which water starts to run, by units in the cup before the pour (1 … 4), and the tilt at
// the end of the pour, by units left after it (0 … 3). Degrees.
constexpr std::array<float, 4> POUR_START_ANGLE = {82.f, 67.f, 52.f, 33.f};
constexpr std::array<float, 4> POUR_END_ANGLE = {90.f, 80.5f, 65.5f, 50.5f};

constexpr float SELECT_TIME = 0.175f;
constexpr float SELECT_SCALE = 1.1f;
constexpr float UNSELECT_TIME = 0.1f;
constexpr float SHAKE_TIME = 0.5f;
constexpr float SHAKE_STRENGTH = 10.f;
constexpr float PUNCH_TIME = 0.2f;
constexpr float PUNCH_SCALE = 0.1f;
constexpr int FEEDBACK_VIBRATO = 10;
constexpr float FADE_IN_TIME = 0.5f;
constexpr float DROP_IN_TIME = 0.3f;
constexpr float SKIP_PITCH = 2.f;
constexpr float STREAM_EDGE_TIME = 0.06f;  // the stream pours in from the top and its tail runs down

// The texts the speed-up looks for in a tween's target.
constexpr std::array<std::string_view, 4> SKIP_TARGETS = {"Cup", "Water", "Par", "Frame"};

bool IsCupAnimation(const std::string& target) {
  if (target == "null") return true;
  for (auto part : SKIP_TARGETS)
    if (target.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

CupScript::CupScript() {
  for (int i = 0; i < CAPACITY; ++i) m_Waters[i].m_waterIdx = i;
}

// ---------------------------------------------------------------------------------------------
// Queries and content

int CupScript::TopIndex() const {
  for (int i = MAX_IDX; i >= MIN_IDX; --i) {
    if (m_Waters[i].m_waterCode != WaterModel::Code_Empty) return i;
  }
  return -1;
}

int CupScript::LowestEmpty() const {
  for (int i = MIN_IDX; i <= MAX_IDX; ++i) {
    if (m_Waters[i].m_waterCode == WaterModel::Code_Empty) return i;
  }
  return -1;
}

bool CupScript::isSorted() const {
  std::array<int, CAPACITY> codes{};
  for (size_t s = 0; s < codes.size(); ++s) codes[s] = m_Waters[s].m_waterCode;
  return IsCompleteCup(codes);
}

int CupScript::waterCount() const { return TopIndex() + 1; }

bool CupScript::isHidden() const {
  const int top = TopIndex();
  return top >= 0 && m_Waters[top].m_isHidden;
}

WaterModel* CupScript::peekWaterModel() {
  const int top = TopIndex();
  return top >= 0 ? &m_Waters[top] : nullptr;
}

const WaterModel* CupScript::peekWaterModel() const {
  const int top = TopIndex();
  return top >= 0 ? &m_Waters[top] : nullptr;
}

int CupScript::PeekWater() const {
  const int top = TopIndex();
  return top >= 0 ? m_Waters[top].m_waterCode : WaterModel::Code_Error;
}

int CupScript::waterDepth() const {
  const int top = TopIndex();
  if (top < 0 || m_Waters[top].m_isHidden) return 0;
  const int code = m_Waters[top].m_waterCode;
  int depth = 0;
  for (int i = top; i >= MIN_IDX; --i) {
    if (m_Waters[i].m_waterCode != code || m_Waters[i].m_isHidden) break;
    ++depth;
  }
  return depth;
}

int CupScript::PopWater() {
  const int top = TopIndex();
  if (top < 0) return WaterModel::Code_Error;
  WaterModel& slot = m_Waters[top];
  const int code = slot.m_waterCode;
  m_popLog.push_back(&slot);
  slot.SetWaterCode(WaterModel::Code_Empty);
  return code;
}

void CupScript::PushWater(int code, bool hidden) {
  const int idx = LowestEmpty();
  if (idx < 0) return;
  WaterModel& slot = m_Waters[idx];
  slot.SetWaterCode(code);
  slot.SetHidden(hidden && idx != MAX_IDX);
  m_pushLog.push_back(&slot);
}

void CupScript::InitWater(int code, bool hidden) {
  const int idx = LowestEmpty();
  if (idx < 0) return;
  WaterModel& slot = m_Waters[idx];
  slot.SetWaterCode(code);
  slot.SetHidden(hidden && idx != MAX_IDX);
  slot.SetFullHeight(true);
  ResetCup();
  if (isSorted()) SealCup(false);
}

void CupScript::CheckHidden() {
  const int top = TopIndex();
  if (top < 0) return;
  m_Waters[top].SetHidden(false);
  for (int i = top - 1; i >= MIN_IDX; --i) {
    if (m_Waters[i].m_waterCode != m_Waters[i + 1].m_waterCode) break;
    m_Waters[i].SetHidden(false);
  }
}

void CupScript::ResetCup() {
  // A frame left in the flight layer (its pour was finished without callbacks) comes home first.
  if (m_cupFrame && m_cupMom && m_cupFrame->Parent() != m_cupMom) {
    m_cupFrame->KillTweens();
    m_cupFrame->SetParent(m_cupMom, false);
    m_cupFrame->SetAnchoredPosition(orgPos);
    m_cupFrame->SetRotation(0.f);
    m_cupFrame->SetPivot({0.5f, m_cupFrame->Pivot().y});  // a pour shifts it sideways only
    m_cupFrame->SetScale(1.f);
    for (auto& w : m_Waters) w.SetWaterAngleOff();
  }
  AngleCheck();
  isSkipAni = false;
  m_popReady = false;
  m_pushReady = false;
  m_popAniPlaying = false;
  m_pushAniPlaying = false;
  m_pushLog.clear();
  m_popLog.clear();
  PlaceBubbles(SurfaceHeight());
  if (m_cupBubblePar) m_cupBubblePar->Stop(true);
  HideWaterfalls();
  SetTarget(false);
  DestroySealBursts();
  m_plugClosed = false;
  PlugOff();
}

void CupScript::ClearCup() {
  for (auto& w : m_Waters) {
    w.SetWaterWaveOff(true);
    w.SetWaterCode(WaterModel::Code_Empty);
    w.SetHidden(false);
    w.SetFullHeight(false);
  }
  ResetCup();
}

void CupScript::SetTarget(bool target) {
  isTarget = target;
  if (m_objTarget) m_objTarget->SetActive(target);
}

void CupScript::SealCup(bool afterRise) {
  if (afterRise && m_host) m_host->PlayCupSound("Sort");
  if (m_host) m_host->CountSortedCup();
  m_plugClosed = true;
  PlugOn();
  SpawnSealBursts();
  if (afterRise && m_host) m_host->VibrateWeakAfter(isSkipAni ? SEAL_VIBRATE_DELAY / SKIP_SPEED : SEAL_VIBRATE_DELAY);
  if (m_host) m_host->CheckBoardSorted();
}

Color CupScript::SealColor() const {
  const WaterModel* top = peekWaterModel();
  return top ? top->m_color : Color::White();
}

void CupScript::SpawnSealBursts() {
  if (!m_cupRect) return;
  if (CalmMotion()) {
    DestroySealBursts();
    return;
  }
  DestroySealBursts();
  m_cupParticle = m_cupSkin.cupParticle.Spawn(m_cupRect, {}, SealColor(), "CupParticle");
  m_plugParticle = m_plugSkin.plugParticle.Spawn(m_cupRect, {}, SealColor(), "PlugParticle");
}

bool CupScript::CalmMotion() { return GameData::Instance().IsReducedMotionOn(); }

void CupScript::DestroySealBursts() {
  if (m_cupParticle) m_cupParticle->Destroy();
  if (m_plugParticle) m_plugParticle->Destroy();
  m_cupParticle = nullptr;
  m_plugParticle = nullptr;
}

float CupScript::SurfaceHeight() const {
  int risen = 0;
  for (const auto& w : m_Waters)
    if (w.PictureScale() >= 0.5f) risen = w.m_waterIdx + 1;
  return EMPTY_SURFACE + WaterModel::UNIT_HEIGHT * static_cast<float>(risen);
}

void CupScript::LateUpdate(const FrameTime& time) {
  for (auto& w : m_Waters) w.Tick(time);
}

// ---------------------------------------------------------------------------------------------
// Lifting and feedback

void CupScript::SelectCup() {
  if (!m_cupFrame || m_popReady || m_cupFrame->Parent() != m_cupMom) return;
  m_cupFrame->KillTweens();
  m_cupFrame->TweenAnchoredPosition(orgPos + Vector2{0.f, LIFT}, SELECT_TIME).SetEase(Ease::OutBack);
  m_cupFrame->TweenScale(SELECT_SCALE, SELECT_TIME).SetEase(Ease::OutSine);
}

void CupScript::UnselectCup() {
  if (!m_cupFrame || m_popReady || m_cupFrame->Parent() != m_cupMom) return;
  m_cupFrame->KillTweens();
  m_cupFrame->TweenAnchoredPosition(orgPos, UNSELECT_TIME).SetEase(Ease::OutSine);
  m_cupFrame->TweenScale(1.f, UNSELECT_TIME).SetEase(Ease::OutSine);
}

void CupScript::TouchCup(bool canMove) {
  if (!m_cupMom || CalmMotion()) return;
  m_cupMom->KillTweens(/*complete=*/true);  // a feedback still running ends where it started
  if (canMove)
    m_cupMom->PunchScale({PUNCH_SCALE, PUNCH_SCALE}, PUNCH_TIME, FEEDBACK_VIBRATO, 1.f);
  else
    m_cupMom->ShakeAnchoredPosition(SHAKE_STRENGTH, SHAKE_TIME, FEEDBACK_VIBRATO, 90.f, true);
}

Tween CupScript::FadeIn(float delay) {
  if (!m_canvsGroup) return {};
  return m_canvsGroup->TweenAlpha(1.f, FADE_IN_TIME).SetDelay(delay).OnStart([this] {
    if (m_cupFrame && m_cupFrame->Parent() == m_cupMom && !CalmMotion()) {
      m_cupFrame->SetAnchoredPosition(orgPos + Vector2{0.f, LIFT});
      m_cupFrame->TweenAnchoredPosition(orgPos, DROP_IN_TIME).SetEase(Ease::InOutBack);
    }
    if (WaterModel* top = peekWaterModel()) {
      top->SetWaterWaveOn(true);
      top->SetWaterWaveOff(false);
    }
  });
}

void CupScript::Click() {
  if (m_onClick) m_onClick(this);
}

// ---------------------------------------------------------------------------------------------
// The pour

Tween CupScript::Paced(Tween tween) const {
  // Linked to the cup: a frame in the flight layer is no child of the cup, and its steps call back
  // into it.
  tween.SetSpeed(Speed()).SetLink(this);
  return tween;
}

void CupScript::MoveTo(CupScript* target, int count) {
  if (!target || target == this || count <= 0) return;
  Node* layer = m_clickedParent;
  if (!HasScreen() || !target->HasScreen() || !m_cupRect || !target->m_cupRect) {
    FinishAtOnce(target);
    return;
  }
  if (!layer) {  // no flight layer given: the top of the tree the cup stands in
    layer = m_cupRect;
    while (layer->Parent()) layer = layer->Parent();
  }

  const int left = waterCount();  // r: units left after the codes moved
  const int before = left + count;  // b
  const float startAngle = POUR_START_ANGLE[static_cast<size_t>(std::clamp(before, 1, 4) - 1)];
  const float endAngle = POUR_END_ANGLE[static_cast<size_t>(std::clamp(left, 0, 3))];

  // 1. Side: from the left, tilting right, unless the target lies to the left (and not at the
  // right edge of its row) or at the left edge, where the pour comes from its right.
  Node* row = target->m_layoutRect ? target->m_layoutRect : target->m_cupRect->Parent();
  float targetX = target->m_cupRect->AnchoredPosition().x, rowWidth = DESIGN_CANVAS_SIZE.x;
  if (row) {
    const Rect box = row->LocalRect();
    targetX = row->WorldToLocal(target->m_cupRect->Position()).x - box.x;
    rowWidth = box.w;
  }
  const bool targetIsLeft = target->m_cupRect->Position().x < m_cupRect->Position().x;
  const bool fromRight = (targetIsLeft && targetX < rowWidth - EDGE_DISTANCE) || targetX < EDGE_DISTANCE;
  const bool toRight = !fromRight;
  const float side = fromRight ? SIDE_OFFSET : -SIDE_OFFSET;
  const float pivotX = toRight ? 0.5f + m_cupSkin.cupPivot : 0.5f - m_cupSkin.cupPivot;
  const float sign = toRight ? -1.f : 1.f;  // tilting right turns clockwise

  // 3. Start.
  m_cupFrame->KillTweens();
  // The frame rests at orgPos from the middle of its resting parent, which covers the cup's place
  // (a shake or punch of that parent in progress does not move the way home).
  const Vector2 restWorld = m_cupRect->LocalToWorld(m_cupRect->LocalRect().Center() + orgPos);
  m_cupFrame->SetAnchoredPosition(orgPos + Vector2{0.f, LIFT});
  m_popReady = true;
  target->m_pushReady = true;
  for (auto& w : m_Waters) w.SetWaterAngleOn();
  m_cupFrame->SetParent(layer, true);
  m_cupFrame->SetAsLastSibling();

  // 4. Fly: the frame's pivot (on its mouth line) to 15 units beside the target's and 50 above it
  // (rows apart included, since the offset is taken between the two places on the canvas). The
  // pivot then shifts out to the lip on the pouring side, so the lip ends there, over the target's
  // water column and clear of its rim, and stays there while the cup turns about it.
  const Vector2 offset = target->m_cupRect->Position() - m_cupRect->Position();
  const Vector2 sideWorld = m_cupRect->LocalToWorld({side, 0.f}) - m_cupRect->Position();
  const Vector2 dest = m_cupFrame->Position() + offset + sideWorld;
  // Calm motion keeps the tilt and the stream but not the flight: the cup stands beside its target
  // at once, and the steps keep their times, so everything after happens when it always does.
  if (CalmMotion()) m_cupFrame->SetPosition(dest);
  Paced(m_cupFrame->TweenScale(1.f, ANI_TIME).SetEase(Ease::OutSine));
  Paced(m_cupFrame->TweenPivotX(pivotX, ANI_TIME / 2.f).SetDelay(ANI_TIME / 2.f));
  Paced(m_cupFrame->TweenRotation(sign * startAngle, ANI_TIME / 2.f).SetDelay(ANI_TIME / 2.f));
  // Made last, so in the frame the fly ends its callback sees every other fly value at its end.
  Paced(m_cupFrame->TweenPosition(dest, ANI_TIME).SetEase(Ease::OutSine)).OnComplete([=, this] {
    PourStep(target, count, toRight, sign * endAngle, restWorld);
  });
}

void CupScript::PourStep(CupScript* target, int count, bool toRight, float endAngle, Vector2 restWorld) {
  // 5. Pour.
  playPopAni(true);
  target->playPushAni(true);
  target->SetWaterfall(toRight, count);
  target->PlayWaterPour(count);
  Paced(m_cupFrame->TweenRotation(endAngle, ANI_TIME * static_cast<float>(count))).OnComplete([=, this] {
    ReturnStep(target, restWorld);
  });
}

void CupScript::ReturnStep(CupScript* target, Vector2 restWorld) {
  // 6. Return.
  CheckHidden();
  Paced(m_cupFrame->TweenRotation(0.f, ANI_TIME).SetDelay(ANI_TIME / 2.f)).OnComplete([=, this] {
    HomeStep(target, restWorld);
  });
}

void CupScript::HomeStep(CupScript* target, Vector2 restWorld) {
  // 7. Home.
  if (CalmMotion()) m_cupFrame->SetPosition(restWorld);
  Paced(m_cupFrame->TweenPivotX(0.5f, ANI_TIME / 2.f).SetDelay(ANI_TIME / 2.f));
  Paced(m_cupFrame->TweenPosition(restWorld, ANI_TIME).SetEase(Ease::OutSine)).OnComplete([=, this] {
    EndStep(target);
  });
}

void CupScript::EndStep(CupScript* target) {
  // 8. End.
  m_popReady = false;
  if (target->m_pushLog.empty()) target->m_pushReady = false;
  for (auto& w : m_Waters) w.SetWaterAngleOff();
  m_cupFrame->SetParent(m_cupMom, true);
  // Back in place exactly, whatever rounding the trip through the flight layer left.
  m_cupFrame->SetAnchoredPosition(orgPos);
  m_cupFrame->SetRotation(0.f);
  m_cupFrame->SetPivot({0.5f, m_cupFrame->Pivot().y});
  m_cupFrame->SetScale(1.f);
  AngleCheck();
}

void CupScript::FinishAtOnce(CupScript* target) {
  for (WaterModel* w : m_popLog) w->SetFullHeight(false);
  m_popLog.clear();
  m_popReady = false;
  CheckHidden();
  for (WaterModel* w : target->m_pushLog) w->SetFullHeight(true);
  target->m_pushLog.clear();
  target->m_pushReady = false;
  if (target->isSorted() && !target->IsPlugClosed()) target->SealCup(true);
}

void CupScript::playPopAni(bool check) {
  if (check) {
    if (m_popAniPlaying) return;
    PlaceBubbles(SurfaceHeight());
    m_popAniPlaying = true;
  }
  if (!HasScreen()) {
    for (WaterModel* w : m_popLog) w->SetFullHeight(false);
    m_popLog.clear();
    m_popAniPlaying = false;
    return;
  }
  if (!m_popLog.empty()) {
    WaterModel* w = m_popLog.front();
    w->SetWaterWaveOn(false);
    Paced(w->ScalePicture(0.f, ANI_TIME)).OnComplete([this, w] {
      if (!m_popLog.empty() && m_popLog.front() == w) m_popLog.pop_front();
      w->SetWaterWaveOff(false);
      if (m_popAniPlaying) playPopAni(false);  // a reset in between ends the chain
    });
    return;
  }
  if (WaterModel* top = peekWaterModel()) {
    top->SetWaterWaveOn(false);
    Paced(top->m_image->GetNode()->TweenDelay(ANI_TIME)).OnComplete([top] { top->SetWaterWaveOff(false); });
  }
  m_popAniPlaying = false;
}

void CupScript::playPushAni(bool check) {
  if (check) {
    if (m_pushAniPlaying) return;
    for (auto& w : m_Waters) w.SetWaterWaveOn(w.PictureScale() <= 0.f);
    if (!m_pushLog.empty()) {
      const Color c = m_pushLog.front()->m_color;
      if (m_cupWaterfallL) m_cupWaterfallL->m_color = c;
      if (m_cupWaterfallR) m_cupWaterfallR->m_color = c;
      if (m_cupBubblePar) m_cupBubblePar->SetWaterColor(c);
    }
    if (m_cupBubblePar && !CalmMotion()) m_cupBubblePar->Play();
    m_pushAniPlaying = true;
  }
  if (!HasScreen()) {
    for (WaterModel* w : m_pushLog) w->SetFullHeight(true);
    m_pushLog.clear();
    m_pushAniPlaying = false;
    if (isSorted() && !IsPlugClosed()) SealCup(true);
    return;
  }
  if (!m_pushLog.empty()) {
    WaterModel* w = m_pushLog.front();
    m_pushLog.pop_front();
    if (m_cupBubbleRect) Paced(m_cupBubbleRect->TweenAnchoredPositionY(WaterModel::UNIT_HEIGHT, ANI_TIME).SetRelative());
    Paced(w->ScalePicture(1.f, ANI_TIME)).OnComplete([this] {
      if (m_pushAniPlaying) playPushAni(false);
    });
    return;
  }
  PlaceBubbles(SurfaceHeight());
  if (m_cupBubblePar) m_cupBubblePar->Stop();
  for (auto& w : m_Waters) w.SetWaterWaveOff(false);
  m_pushAniPlaying = false;
  if (isSorted()) SealCup(true);
}

void CupScript::PlaceBubbles(float height) {
  if (!m_cupBubbleRect) return;
  m_cupBubbleRect->KillTweens();
  m_cupBubbleRect->SetAnchoredPosition({0.f, height});
}

void CupScript::HideWaterfalls() {
  for (Image* fall : {m_cupWaterfallL, m_cupWaterfallR}) {
    if (!fall) continue;
    fall->GetNode()->KillTweens();
    fall->GetNode()->SetActive(false);
  }
}

void CupScript::SetWaterfall(bool toRight, int count) {
  Image* fall = toRight ? m_cupWaterfallR : m_cupWaterfallL;
  if (!fall) return;
  Node* node = fall->GetNode();
  node->KillTweens();
  node->SetActive(true);
  // The stream runs in from the top, stays, and its tail falls down into the water as it ends.
  const float total = ANI_TIME * static_cast<float>(std::max(count, 1));
  const float edge = std::min(STREAM_EDGE_TIME, total / 3.f);
  fall->m_fillMethod = FillMethod::Vertical;
  fall->m_fillOrigin = 1;
  fall->m_fillAmount = 0.f;
  Paced(fall->TweenFillAmount(1.f, edge).SetEase(Ease::Linear));
  Paced(node->TweenDelay(total - edge)).OnComplete([this, fall, node, edge] {
    fall->m_fillOrigin = 0;
    Paced(fall->TweenFillAmount(0.f, edge).SetEase(Ease::Linear)).OnComplete([node] { node->SetActive(false); });
  });
}

void CupScript::PlayWaterPour(int count) {
  if (!m_audio) return;
  const int k = std::clamp(count - 1, 0, 2);
  AudioSource& source = m_audio->Source();
  m_audio->GetNode()->KillTweens();  // an earlier pour's fade must not cut this one short
  source.SetClip(m_clips[static_cast<size_t>(k)]);
  source.SetPitch(isSkipAni ? SKIP_PITCH : 1.f);
  source.SetVolume(static_cast<float>(GameData::Instance().SoundFxVolumn()) / 100.f);
  source.Play();
  const float d = ANI_TIME * static_cast<float>(count + 1);
  Paced(m_audio->TweenVolume(0.f, 0.3f * d).SetDelay(0.7f * d));
}

void CupScript::SkipAnimation() {
  isSkipAni = true;
  for (Tween& t : Tween::Playing())
    if (IsCupAnimation(t.TargetText())) t.SetSpeed(SKIP_SPEED);
  if (m_audio) {
    const float seconds = ANI_TIME * static_cast<float>(m_pushLog.size() + 1);
    m_pitchTween.Kill();
    m_pitchTween = m_audio->TweenPitch(SKIP_PITCH, seconds).SetEase(Ease::Linear);
  }
}

void CupScript::StopSkip() {
  isSkipAni = false;
  if (!m_audio) return;
  m_pitchTween.Kill();  // the volume fade of a sound still playing keeps running
  m_audio->Source().SetPitch(1.f);
}

// ---------------------------------------------------------------------------------------------
// Plug, shapes, skins

void CupScript::SetPlugShown(bool closed, bool animate) {
  if (!m_cupPlugImg) return;
  Node* plug = m_cupPlugImg->GetNode();
  if (!closed && !plug->ActiveSelf() && (!m_cupAnimator || m_cupAnimator->CurrentState() != "Plug Close")) return;
  if (animate && m_cupAnimator) {
    m_cupAnimator->Play(closed ? "Plug Close" : "Plug Open");
    return;
  }
  if (m_cupAnimator) m_cupAnimator->StopState();
  plug->SetActive(closed);
  plug->SetAnchoredPosition({0.f, 0.f});
  m_cupPlugImg->m_color.a = 1.f;
}

void CupScript::PlugOn() { SetPlugShown(true, m_cupRect && m_cupRect->ActiveInHierarchy()); }

void CupScript::PlugOff() { SetPlugShown(false, m_cupRect && m_cupRect->ActiveInHierarchy()); }

void CupScript::AngleCheck() {
  for (auto& w : m_Waters) w.AngleCheck();
}

void CupScript::ChangeCupSkin(const SpritePool::CupSkinSet& skin) {
  m_cupSkin = skin;
  if (!HasScreen()) return;
  if (m_cupImage) m_cupImage->m_sprite = skin.cupFrame;
  if (m_cupFrameFront) m_cupFrameFront->m_sprite = skin.cupFrame;
  if (m_cupInside) m_cupInside->m_sprite = skin.cupInside;
  if (m_cupFront) m_cupFront->m_sprite = skin.cupFront;
  if (m_cupWaterfallL) m_cupWaterfallL->m_sprite = skin.cupWaterfallL;
  if (m_cupWaterfallR) m_cupWaterfallR->m_sprite = skin.cupWaterfallR;
  // The shaped bottom: the bottom piece at rest, the water bodies' own bottoms while tilted.
  const Vector2 natural = skin.cupBottom.Size();
  const Vector2 bottomSize{natural.x > 0.f ? natural.x : 80.f, natural.y > 0.f ? natural.y : 40.f};
  if (Image* bottom = m_Waters[0].m_imgBottom) {
    bottom->m_sprite = skin.cupBottom;
    bottom->GetNode()->SetActive(skin.cupBottom.IsValid());
    bottom->GetNode()->SetSizeDelta(bottomSize);
  }
  if (MeshWidget* join = m_Waters[0].m_imgBottomJoin) join->GetNode()->SetActive(skin.cupBottom.IsValid());
  // The column the water is cut to reaches the mouth, unless a narrow neck takes the water above
  // the full line (every unit shares the column and the neck).
  const WavyImage* first = m_Waters[0].m_image;
  if (first && first->m_clipRect && first->m_neckClip) {
    Node* column = first->m_clipRect;
    const Node* neck = first->m_neckClip;
    const float top = neck->AnchoredPosition().y + (skin.cupNeck.IsValid() ? 0.f : neck->Size().y);
    column->SetSizeDelta({column->SizeDelta().x, top - column->AnchoredPosition().y});
  }
  for (auto& w : m_Waters) {
    if (!w.m_image) continue;
    w.m_image->m_bottomSprite = skin.cupBottom;
    w.m_image->m_neckSprite = skin.cupNeck;
    if (w.m_image->m_bottomClip) w.m_image->m_bottomClip->SetSizeDelta(bottomSize);
    w.m_image->SetVerticesDirty();
  }
  if (m_cupParticle) {
    m_cupParticle->Destroy();
    m_cupParticle = m_cupSkin.cupParticle.Spawn(m_cupRect, {}, SealColor(), "CupParticle");
  }
}

void CupScript::ChangePlugSkin(const SpritePool::PlugSkinSet& skin) {
  m_plugSkin = skin;
  if (!HasScreen()) return;
  if (m_cupPlugImg) m_cupPlugImg->m_sprite = skin.Picture(m_cupSkin.cupPlugSize);
  if (m_plugParticle) {
    m_plugParticle->Destroy();
    m_plugParticle = m_plugSkin.plugParticle.Spawn(m_cupRect, {}, SealColor(), "PlugParticle");
  }
}
