#pragma once
// The board in play as plain codes: one cup as the pour rule reads it, and the hint solver's copy of
// the active cups (the first cupCount of m_Cups), in order. Nothing of the cups is kept.

#include <vector>

#include "core/CupScript.h"
#include "levels/BoardRules.h"
#include "levels/HintCup.h"

// The codes and hidden marks of `cup`, bottom first.
CupCodes CodesOf(const CupScript& cup);

std::vector<HintCup> HintCupsOf(const std::vector<const CupScript*>& activeCups);
