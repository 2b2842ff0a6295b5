#pragma once
// Easing curves: pure functions from progress t (0 … 1) to eased progress, one table of them.
// Every curve returns exactly 0 at t = 0 and exactly 1 at t = 1 (back curves overshoot in between).

#include <string_view>

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  Count
};

// What a tween uses when it names no curve.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Eased progress; t is clamped to 0 … 1 first.
float Evaluate(Ease ease, float t);

// The curve's name as level designers write it ("OutSine", "InOutBack"); "Linear" for Count.
std::string_view EaseName(Ease ease);
