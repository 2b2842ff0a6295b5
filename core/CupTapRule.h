#pragma once
// The game's rule for a tap on a cup of a board: lift it, pour the lifted cup into it, put the
// lifted cup down, switch the selection to it, or hurry the animations of the board. The game screen
// and the level maker's test play both tap through this one rule, on the cups of the cup template;
// what a pour means beyond the board (the move log, missions, the gauge) stays with the caller.

#include <functional>
#include <vector>

class CupScript;

struct CupTap {
  enum class Result {
    Ignored,   // not a cup of the board, or a sealed cup at rest
    Lifted,    // nothing was lifted; now the tapped cup is
    PutDown,   // the lifted cup went back down (no pour to it, or the same cup again)
    Switched,  // the tapped cup is lifted instead of the one before
    Poured,    // the codes moved, the pour animation runs, nothing is lifted any more
    Hurried,   // a pour is still being drawn: every cup of the board hurries
  };
  Result result = Result::Ignored;
  CupScript* from = nullptr;  // Poured: the cup that poured
  int moved = 0;              // Poured: how many units
};

// One tap on `tapped`. `lifted` is the board's selection, read and updated; `board` the cups on the
// board now (a tapped cup not among them is ignored). For a pour, `beforeAnimation(from, to, moved)`
// runs after the codes moved and before the animation starts (the game logs the move there).
CupTap TapCup(CupScript*& lifted, CupScript* tapped, const std::vector<CupScript*>& board,
              const std::function<void(CupScript* from, CupScript* to, int moved)>& beforeAnimation = {});

// Whether a tap on `tapped` with `lifted` up (nullptr: nothing) would only hurry the board now,
// because a cup it names is still being drawn (the tap rule's Hurried outcome). The game remembers
// such a tap and plays it once this turns false.
bool TapWaits(const CupScript* lifted, const CupScript& tapped);
