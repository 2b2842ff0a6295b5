#include "core/CupScript.h"

CupScript::CupScript() {
  for (int i = 0; i < CAPACITY; ++i) m_Waters[i].m_waterIdx = i;
}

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
  if (!isFull()) return false;
  const int code = m_Waters[0].m_waterCode;
  for (const auto& w : m_Waters) {
    if (w.m_waterCode != code) return false;
  }
  return true;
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
  if (m_view) m_view->AngleCheck();
  isSkipAni = false;
  m_popReady = false;
  m_pushReady = false;
  m_popAniPlaying = false;
  m_pushAniPlaying = false;
  m_pushLog.clear();
  m_popLog.clear();
  if (m_view) m_view->ResetEffects();
  SetTarget(false);
  if (m_view) m_view->DestroySealBursts();
  m_plugClosed = false;
  if (m_view) m_view->PlugOff();
}

void CupScript::ClearCup() {
  for (auto& w : m_Waters) {
    w.SetWaterCode(WaterModel::Code_Empty);
    w.m_isHidden = false;
    w.m_markerShown = false;
    if (w.m_view) w.m_view->ShowHiddenMarker(false);
    w.SetFullHeight(false);
  }
  ResetCup();
}

void CupScript::SetTarget(bool target) {
  isTarget = target;
  if (m_view) m_view->ShowTargetMarker(target);
}

void CupScript::SealCup(bool afterRise) {
  if (afterRise && m_host) m_host->PlayCupSound("Sort");
  if (m_host) m_host->CountSortedCup();
  m_plugClosed = true;
  if (m_view) {
    m_view->PlugOn();
    m_view->SpawnSealBursts();
  }
  if (afterRise && m_host) m_host->VibrateWeakAfter(isSkipAni ? SEAL_VIBRATE_DELAY / 4.f : SEAL_VIBRATE_DELAY);
  if (m_host) m_host->CheckBoardSorted();
}
