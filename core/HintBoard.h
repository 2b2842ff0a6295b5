#pragma once
// The hint solver's copy of the board in play: codes and hidden marks of the active cups, in order.
// The game screen passes its active cups (the first cupCount of m_Cups); nothing of the cups is kept.

#include <vector>

#include "core/CupScript.h"
#include "levels/HintCup.h"

std::vector<HintCup> HintCupsOf(const std::vector<const CupScript*>& activeCups);
