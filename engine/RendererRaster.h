#pragma once
// Turned pictures straight into the off-screen surface, for the Renderer's software target only.
// SDL's software renderer draws a rotated textured triangle through its generic per-pixel blitter,
// which costs more than the rest of a frame; a tilting cup is a stack of such pictures. This fills
// one parallelogram per call with nearest sampling and SDL's own blend arithmetic, so the result
// matches what SDL_RenderGeometry would have drawn. Pure functions; no state.

#include <SDL.h>

#include "engine/Vector.h"

struct RasterQuad {
  // Output pixels: corner 0, then the ends of its two edges (corner 1 along u, corner 3 along v).
  Vector2 origin, edgeU, edgeV;
  // Texel coordinates (pixels of `texture`, y down) at corner 0 and their change along each edge.
  Vector2 texOrigin, texU, texV;
};

// Blends `quad` into `target` (ARGB8888) inside `clip`: texels of `texture` (ARGB8888, straight
// alpha; nullptr for a solid quad) times `modulate`, as SDL_BLENDMODE_BLEND does. The caller
// flushes the renderer's queue first so the order of drawing is kept.
void BlendRasterQuad(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* texture, const RasterQuad& quad,
                     SDL_Color modulate);
