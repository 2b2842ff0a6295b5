#pragma once
// Clips what the subtree draws to the node's rectangle (its axis-aligned box on the canvas) and
// keeps taps outside it from reaching the subtree: the viewport of a scroll list. Owned by its node.

#include "engine/scene/Component.h"

class RectMask : public Component {};
