#pragma once
// The moves-left counter with its gauge: stars on numbered stages, trophies in challenges. A board of
// target T starts with 2 × T moves left and every mark on; the third mark goes out, with its burst,
// on the move that leaves T, the second on the move that leaves T / 2, unless that move wins the
// board. The marks follow the crossing between the number shown and the new one, so an undo that
// crosses a threshold back brings its mark back.
//
// Owned by the game screen's controller; the parts are the screen template's nodes (not owned) and
// must all be there. Every method runs on the loop.

#include <cstdint>

class Image;
class Node;
class SkinEffect;
class Text;

// One gauge of the template.
struct GaugeParts {
  Node* gauge = nullptr;           // the whole gauge; only the one of the board's kind shows
  Image* fill = nullptr;           // the fill bar, a fraction of 1
  Node* mark2 = nullptr;           // the second mark (star or trophy)
  Node* mark3 = nullptr;           // the third mark
  SkinEffect* burst2 = nullptr;    // played where the second mark goes out
  SkinEffect* burst3 = nullptr;
};

enum class GaugeKind { Stars, Trophies };
enum class BoardState { InPlay, Won };

class MovesGauge {
 public:
  static constexpr float POP_SCALE = 1.5f;     // the counter's pop when the count goes up
  static constexpr float POP_SECONDS = 0.05f;  // each way
  static constexpr float FILL_SECONDS = 0.2f;

  // Moves left of `target` after `moves`: 2 × target − moves, never below 0.
  static int64_t MovesLeft(int target, int moves);
  // The fill bar for `left` moves left of `target`: a quarter at target / 2 left, a half at target
  // left, otherwise left / (2 × target); 0 for a target of 0.
  static float FillFor(int target, int64_t left);

  // Takes the counter and both gauges from the template.
  void Bind(Text* counter, const GaugeParts& stars, const GaugeParts& trophies);

  // A fresh board of `target`: the gauge of `kind` shows with every mark on and no burst, the
  // counter at 2 × target; nothing of the board before carries over.
  void StartBoard(GaugeKind kind, int target);
  // After any change of the move log: the counter shows the moves left of `target` after `moves`,
  // popping when it went up; a mark whose threshold the count crossed comes back (count up) or goes
  // out with its burst (count down, unless `board` is won).
  void Update(GaugeKind kind, int target, int moves, BoardState board);

  // The whole number the counter shows; 0 when it shows nothing numeric.
  int64_t Shown() const;

 private:
  const GaugeParts& ShowKind(GaugeKind kind);
  void ShowCount(const GaugeParts& parts, int target, int64_t left);
  void PopCounter();

  Text* m_counter = nullptr;
  GaugeParts m_stars;
  GaugeParts m_trophies;
};
