/*
 * Turns a target and a move count into the number, fill and marks of one of two gauges. The
 * counter's own text is the only record of the previous count, so each update reads it through
 * Shown before ShowCount overwrites it.
 */
#include "core/MovesGauge.h"

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <string>

#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/Node.h"
#include "kit/SpritePoolEffect.h"

namespace {

void SetMark(Node* mark, SkinEffect* burst, bool on) {
  mark->SetActive(on);
  if (on) {
    burst->GetNode()->SetActive(false);
  } else {
    burst->GetNode()->SetActive(true);
    burst->Restart();
  }
}

}  // namespace

// In 64 bits: a stored target may be anything up to the int32 limit, and twice it does not fit.
int64_t MovesGauge::MovesLeft(int target, int moves) { return std::max<int64_t>(2 * int64_t{target} - moves, 0); }

float MovesGauge::FillFor(int target, int64_t left) {
  // Halves are whole numbers, so the quarter is set outright: target 5 with 2 left gives 0.25,
  // where the division below would give 0.2.
  if (left == target / 2) return 0.25f;
  if (left == target) return 0.5f;
  if (target <= 0) return 0.f;
  return static_cast<float>(left) / (2.f * static_cast<float>(target));
}

void MovesGauge::Bind(Text* counter, const GaugeParts& stars, const GaugeParts& trophies) {
  m_counter = counter;
  m_stars = stars;
  m_trophies = trophies;
}

int64_t MovesGauge::Shown() const {
  const std::string& s = m_counter->m_text;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must parse; a number followed by other characters counts as 0 too.
  return ec == std::errc() && end == s.data() + s.size() ? value : 0;
}

const GaugeParts& MovesGauge::ShowKind(GaugeKind kind) {
  m_stars.gauge->SetActive(kind == GaugeKind::Stars);
  m_trophies.gauge->SetActive(kind == GaugeKind::Trophies);
  return kind == GaugeKind::Stars ? m_stars : m_trophies;
}

void MovesGauge::PopCounter() {
  Node* counter = m_counter->GetNode();
  counter->TweenScale(POP_SCALE, POP_SECONDS).OnComplete([counter] { counter->TweenScale(1.f, POP_SECONDS); });
}

void MovesGauge::ShowCount(const GaugeParts& parts, int target, int64_t left) {
  // Compared before SetText below, since Shown reads the text that call replaces.
  if (left > Shown()) PopCounter();
  parts.fill->TweenFillAmount(FillFor(target, left), FILL_SECONDS);
  m_counter->SetText(std::to_string(left));
}

void MovesGauge::StartBoard(GaugeKind kind, int target) {
  const GaugeParts& parts = ShowKind(kind);
  // Set directly, because Update only touches marks on a crossing and would leave those of the
  // last board as they were.
  SetMark(parts.mark2, parts.burst2, true);
  SetMark(parts.mark3, parts.burst3, true);
  ShowCount(parts, target, MovesLeft(target, 0));
}

void MovesGauge::Update(GaugeKind kind, int target, int moves, BoardState board) {
  const GaugeParts& parts = ShowKind(kind);
  const int64_t left = MovesLeft(target, moves);
  const int64_t half = target / 2;
  const int64_t shown = Shown();
  if (left > shown) {
    // Being exactly on a threshold counts as crossed. With target 10, going from 11 to 10 puts the
    // third mark out, and an undo from 10 to 11 lights it again.
    if (half < left && half >= shown) SetMark(parts.mark2, parts.burst2, true);
    if (target < left && target >= shown) SetMark(parts.mark3, parts.burst3, true);
  } else if (board == BoardState::InPlay) {
    if (half >= left && half < shown) SetMark(parts.mark2, parts.burst2, false);
    if (target >= left && target < shown) SetMark(parts.mark3, parts.burst3, false);
  }
  ShowCount(parts, target, left);
}
