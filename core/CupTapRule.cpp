#include "core/CupTapRule.h"

#include <algorithm>

#include "core/CupScript.h"
#include "core/HintBoard.h"

namespace {
void Hurry(const std::vector<CupScript*>& board) {
  for (CupScript* cup : board) cup->SkipAnimation();
}
}  // namespace

CupTap TapCup(CupScript*& lifted, CupScript* tapped, const std::vector<CupScript*>& board,
              const std::function<void(CupScript*, CupScript*, int)>& beforeAnimation) {
  CupTap tap;
  if (!tapped || std::find(board.begin(), board.end(), tapped) == board.end()) return tap;
  if (tapped->isSorted() && !tapped->m_pushReady && !tapped->m_pushAniPlaying) return tap;

  CupScript* selected = lifted;
  if (!selected) {
    // A sorted cup still rising is only sped up: a sealed cup is never lifted.
    if (tapped->IsBusy() || tapped->isSorted()) {
      Hurry(board);
      tap.result = CupTap::Result::Hurried;
    } else if (tapped->isNotEmpty()) {
      lifted = tapped;
      tapped->SelectCup();
      tap.result = CupTap::Result::Lifted;
    }
    return tap;
  }

  selected->StopSkip();
  tapped->StopSkip();
  if (tapped->m_popReady) {
    Hurry(board);
    tap.result = CupTap::Result::Hurried;
    return tap;
  }

  // The codes move now, before any animation: the next tap, the win test and the solver already see
  // the new board while the pour is still being drawn.
  const int moved = tapped == selected ? 0 : PourCount(CodesOf(*selected), CodesOf(*tapped));
  for (int k = 0; k < moved; ++k) tapped->PushWater(selected->PopWater(), false);

  if (moved > 0) {
    if (beforeAnimation) beforeAnimation(selected, tapped, moved);
    selected->MoveTo(tapped, moved);
    lifted = nullptr;  // the pour takes the cup home
    tapped->TouchCup(true);
    tap.result = CupTap::Result::Poured;
    tap.from = selected;
    tap.moved = moved;
    return tap;
  }
  if (tapped->isEmpty() || tapped->PeekWater() == selected->PeekWater()) {
    if (tapped != selected) tapped->TouchCup(false);
    selected->UnselectCup();
    lifted = nullptr;
    tap.result = CupTap::Result::PutDown;
    return tap;
  }
  if (!tapped->m_pushReady && !tapped->isSorted()) {
    selected->UnselectCup();
    lifted = tapped;
    tapped->SelectCup();
    tap.result = CupTap::Result::Switched;
    return tap;
  }
  Hurry(board);
  tap.result = CupTap::Result::Hurried;
  return tap;
}

bool TapWaits(const CupScript* lifted, const CupScript& tapped) {
  // The same questions TapCup asks, in its order, without changing anything.
  if (tapped.isSorted() && !tapped.m_pushReady && !tapped.m_pushAniPlaying) return false;
  if (!lifted) return tapped.IsBusy() || tapped.isSorted();
  if (tapped.m_popReady) return true;
  if (&tapped == lifted) return false;
  if (PourCount(CodesOf(*lifted), CodesOf(tapped)) > 0) return false;
  if (tapped.isEmpty() || tapped.PeekWater() == lifted->PeekWater()) return false;
  return tapped.m_pushReady || tapped.isSorted();
}
