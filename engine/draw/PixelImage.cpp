/*
 * Moves pictures between files and memory through SDL surfaces. Both readers end in FromSurface,
 * which converts to ARGB8888 and copies the pixels out, so the result does not depend on any
 * surface.
 */
#include "engine/draw/PixelImage.h"

#include <SDL.h>
#include <SDL_image.h>

namespace {
// Takes ownership of raw and frees it whether or not the conversion works. A null surface is
// accepted, so callers can pass on a loader's result unchecked.
std::optional<PixelImage> FromSurface(SDL_Surface* raw) {
  if (!raw) return std::nullopt;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!argb) return std::nullopt;
  PixelImage image(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * static_cast<size_t>(argb->pitch));
    for (int x = 0; x < argb->w; ++x) image.SetArgb(x, y, row[x]);
  }
  SDL_FreeSurface(argb);
  return image;
}
}  // namespace

std::optional<PixelImage> PixelImage::ReadPng(const std::string& path) { return FromSurface(IMG_Load(path.c_str())); }

std::optional<PixelImage> PixelImage::RasteriseSvg(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return std::nullopt;
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return FromSurface(raw);
}

bool PixelImage::WritePng(const std::string& path) const {
  if (m_width <= 0 || m_height <= 0) return false;
  // The surface borrows m_pixels instead of copying them, which is why the const is cast away;
  // freeing it leaves the pixels alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(m_pixels.data()), m_width, m_height,
                                                            32, m_width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}
