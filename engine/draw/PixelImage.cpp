#include "engine/draw/PixelImage.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

std::optional<PixelImage> PixelImage::ReadPng(const std::string& path) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return std::nullopt;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!argb) return std::nullopt;
  PixelImage image;
  image.m_width = argb->w;
  image.m_height = argb->h;
  image.m_pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(image.m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(argb->w),
                static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * static_cast<size_t>(argb->pitch),
                static_cast<size_t>(argb->w) * 4);
  SDL_FreeSurface(argb);
  return image;
}

bool PixelImage::WritePng(const std::string& path) const {
  if (m_width <= 0 || m_height <= 0) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(m_pixels.data()), m_width, m_height,
                                                            32, m_width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}
