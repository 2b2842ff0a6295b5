#pragma once
// The off-screen target's own fills, for the Renderer's software target only. SDL's software
// renderer draws a scaled picture through a fresh intermediate surface, a modulated one through its
// generic per-pixel blitter, a blended triangle through a surface the size of its bounding box, and
// a rotated textured triangle through its generic blitter; a frame is hundreds of such calls. These
// write straight into the surface: rectangles of one colour, pictures copied one texel per pixel
// (optionally mirrored), turned pictures with nearest sampling, and triangles of one colour, all
// with SDL_BLENDMODE_BLEND's arithmetic on straight alpha (x·y/255 rounded down, as SDL's blitters
// compute it), so the pixels match what SDL would have drawn; and the composites of layers and the
// runs of pixels meshes cover, which the Renderer keeps. Functions of their arguments (the triangles reuse a scratch buffer per thread).
// The caller flushes SDL's queue first so the order of drawing is kept.

#include <cstddef>
#include <vector>

#include <SDL.h>

#include "engine/base/Vector.h"

struct RasterQuad {
  // Output pixels: corner 0, then the ends of its two edges (corner 1 along u, corner 3 along v).
  Vector2 origin, edgeU, edgeV;
  // Texel coordinates (pixels of `texture`, y down) at corner 0 and their change along each edge.
  Vector2 texOrigin, texU, texV;
};

// Blends `quad` into `target` (ARGB8888) inside `clip`: texels of `texture` (ARGB8888, straight
// alpha; nullptr for a solid quad) times `modulate`, as SDL_BLENDMODE_BLEND does. `batched` gathers
// a row's texels first and blends them four at a time: the same texels, the blend rounded alike.
void BlendRasterQuad(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* texture, const RasterQuad& quad,
                     SDL_Color modulate, bool batched = false);

// `rect` (output pixels) in `color`, inside `clip`: blended, or written as it is (alpha included)
// when `blend` is off.
void FillRasterRect(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color color, bool blend);

// The texels of `source` inside `sourceRect` onto the same number of pixels at `at` (the upper left
// corner of the destination), times `modulate`, blended or copied, mirrored along x and/or y.
// Both surfaces ARGB8888.
void CopyRasterRect(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* source, const SDL_Rect& sourceRect,
                    SDL_Point at, SDL_Color modulate, bool blend, bool flipX, bool flipY);

// Triangles of one colour blended into `target` inside `clip`: every three `indices` name corners
// in `points` (output pixels). Corners are placed on whole pixels and pixels are taken by their
// centres with the top-left rule, as SDL's software triangles are, so triangles that share an edge
// neither overlap nor leave a gap. Indices outside `pointCount` end the fill.
void FillRasterTriangles(SDL_Surface* target, const SDL_Rect& clip, const Vector2* points, size_t pointCount,
                         const int* indices, size_t indexCount, SDL_Color color);

// The same in two steps, so that the pixels a mesh covers can be kept while it does not move: the
// runs of pixels its triangles cover (row, [x0, x1), how many triangles cover them), then a fill
// of them in a colour.
struct CoverageRun {
  int y, x0, x1, times;
};
void RasterTriangleCoverage(const SDL_Surface* target, const SDL_Rect& clip, const Vector2* points,
                            size_t pointCount, const int* indices, size_t indexCount, std::vector<CoverageRun>& runs);
void FillRasterCoverage(SDL_Surface* target, const CoverageRun* runs, size_t count, SDL_Color color);

// Lays the texels of `source` inside `sourceRect`, times `modulate`, over a picture being built in
// `target` (straight alpha, ARGB8888) at `at`: the picture that results, blended once, looks like
// the layers blended one after the other.
void ComposeRasterRect(SDL_Surface* target, const SDL_Surface* source, const SDL_Rect& sourceRect, SDL_Point at,
                       SDL_Color modulate);
