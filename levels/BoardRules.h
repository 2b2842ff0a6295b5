#pragma once
// The rules of the board in one place: the water codes, how many units a cup holds, how many cups a
// board shows, the colour of each code, and the pour rule. Every owner of cups reads them from here:
// the game's cups, the solver and the generator, the level maker and the house advert's promotion.
// Plain values and pure functions only; nothing here knows a screen.

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/base/Color.h"

// ---- water codes ----

inline constexpr int CODE_ERROR = -2;         // no water: what the top of an empty cup reads as
inline constexpr int CODE_EMPTY = -1;         // a slot without water
inline constexpr int CODE_FIRST_COLOR = 0;    // the ten playable colours are 0 … 9
inline constexpr int CODE_LAST_COLOR = 9;
inline constexpr int COLOR_COUNT = CODE_LAST_COLOR - CODE_FIRST_COLOR + 1;
inline constexpr int CODE_HIDDEN = 11;        // only the look of a concealed unit; never stored in a slot

// True for the ten playable colours.
constexpr bool IsColorCode(int code) { return code >= CODE_FIRST_COLOR && code <= CODE_LAST_COLOR; }
// A code a board may hold: an empty position or a colour.
constexpr bool IsBoardCode(int code) { return code == CODE_EMPTY || IsColorCode(code); }

// ---- capacities ----

inline constexpr int CUP_CAPACITY = 4;  // units per cup; slot 0 is the bottom
inline constexpr int MAX_STAGE_CUPS = 13;         // cups a stage text may give a board
inline constexpr int MAX_CUPS = MAX_STAGE_CUPS + 1;  // cups a board can show: the largest stage with its added cup

static_assert(CODE_ERROR != CODE_EMPTY && !IsColorCode(CODE_ERROR) && !IsColorCode(CODE_EMPTY));
static_assert(!IsBoardCode(CODE_HIDDEN), "a concealed unit keeps its real code; the hidden code is only a look");

// The codes of an empty cup, bottom first.
inline constexpr std::array<int, CUP_CAPACITY> EMPTY_CUP_CODES = [] {
  std::array<int, CUP_CAPACITY> codes{};
  codes.fill(CODE_EMPTY);
  return codes;
}();

// ---- colours ----

struct WaterColorEntry {
  int code;
  Color color;
};

// The colour a unit of each code is drawn in; the two codes without water are fully transparent.
inline constexpr std::array<WaterColorEntry, 13> WATER_COLORS = {{
    {CODE_ERROR, Color::Clear()},
    {CODE_EMPTY, Color::Clear()},
    {0, Color::FromBytes(0xD1, 0x23, 0x2A)},  // red
    {1, Color::FromBytes(0x2C, 0x46, 0xD4)},  // blue
    {2, Color::FromBytes(0xFF, 0xDF, 0x30)},  // yellow
    {3, Color::FromBytes(0x27, 0xA3, 0x47)},  // green
    {4, Color::FromBytes(0xE8, 0xDD, 0xE6)},  // near white
    {5, Color::FromBytes(0xFF, 0x92, 0x1D)},  // orange
    {6, Color::FromBytes(0x97, 0x60, 0xD2)},  // purple
    {7, Color::FromBytes(0x77, 0x77, 0x77)},  // grey
    {8, Color::FromBytes(0x78, 0x40, 0x17)},  // brown
    {9, Color::FromBytes(0xFF, 0x86, 0xC6)},  // pink
    {CODE_HIDDEN, Color(0.1f, 0.1f, 0.1f, 1.f)},  // concealed: dark grey
}};
static_assert(WATER_COLORS.size() == static_cast<size_t>(COLOR_COUNT) + 3, "every colour, the two codes without water and the concealed look");

// The colour of `code`; a code outside the table reads as transparent.
constexpr Color WaterColor(int code) {
  for (const WaterColorEntry& entry : WATER_COLORS)
    if (entry.code == code) return entry.color;
  return Color::Clear();
}

// Six hex digits RRGGBB (either case) → opaque colour; a shorter text gives opaque black, a digit
// that is not hexadecimal counts as 0. The form colours take in the art tables.
Color HexStrToColor(std::string_view hex);

// ---- what "sorted" means ----
// Two meanings, named apart. A complete cup is full of one colour: in play it is sealed and takes no
// more taps. A settled cup has all four slots alike, so it is either complete or empty: the solver
// and the generator count a board as solved when every cup is settled. `Codes` is any indexable
// run of CUP_CAPACITY codes, bottom first, CODE_EMPTY above the top unit (hidden units keep their
// real code, so both see through concealment).

template <class Codes>
constexpr bool IsSettledCup(const Codes& codes) {
  for (int s = 1; s < CUP_CAPACITY; ++s)
    if (codes[static_cast<size_t>(s)] != codes[0]) return false;
  return true;
}

template <class Codes>
constexpr bool IsCompleteCup(const Codes& codes) {
  return codes[0] != CODE_EMPTY && IsSettledCup(codes);
}

// ---- the pour rule ----

// One cup as the pour rule reads it: the codes bottom first (CODE_EMPTY above the top unit) and
// which units are concealed. A concealed unit keeps its real code.
struct CupCodes {
  std::array<int, CUP_CAPACITY> codes = EMPTY_CUP_CODES;
  std::array<bool, CUP_CAPACITY> hidden{};
};

// The highest occupied slot of `cup`, or -1 when it is empty.
constexpr int TopSlot(const CupCodes& cup) {
  int s = CUP_CAPACITY - 1;
  while (s >= 0 && cup.codes[static_cast<size_t>(s)] == CODE_EMPTY) --s;
  return s;
}

// The length of the run on top of `cup` that can pour: equal codes counted down from the top unit,
// stopping at another code and at the first concealed unit (a concealed top unit gives 0).
constexpr int PourableRun(const CupCodes& cup) {
  int s = TopSlot(cup);
  if (s < 0 || cup.hidden[static_cast<size_t>(s)]) return 0;
  const int code = cup.codes[static_cast<size_t>(s)];
  int run = 0;
  for (; s >= 0 && cup.codes[static_cast<size_t>(s)] == code && !cup.hidden[static_cast<size_t>(s)]; --s) ++run;
  return run;
}

// The pour rule: how many units a pour from cup `from` into another cup `to` moves. The whole run of
// equal, visible units on top of `from` flows, as far as `to` has room, when `to` is empty or shows
// the same colour on top (its real code, concealed or not); a concealed unit never moves, nor
// anything under it. 0 when nothing can flow. Whether a cup may be tapped at all (a sealed cup, the
// same cup twice) is the caller's rule, not this one.
constexpr int PourCount(const CupCodes& from, const CupCodes& to) {
  const int fromTop = TopSlot(from);
  const int toTop = TopSlot(to);
  if (fromTop < 0) return 0;
  if (toTop >= 0 && to.codes[static_cast<size_t>(toTop)] != from.codes[static_cast<size_t>(fromTop)]) return 0;
  const int room = CUP_CAPACITY - 1 - toTop;
  const int run = PourableRun(from);
  return run < room ? run : room;
}
