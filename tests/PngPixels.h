#pragma once
// A saved PNG read back for pixel checks, addressed in canvas coordinates (y up, as the engine
// draws). Tests that look at headless pictures build their own checks on top of it.

#include <SDL.h>
#include <SDL_image.h>

#include <string>

class PngPixels {
 public:
  PngPixels() = default;
  explicit PngPixels(const std::string& path) { Load(path); }
  ~PngPixels() {
    if (m_surface) SDL_FreeSurface(m_surface);
  }
  PngPixels(const PngPixels&) = delete;
  PngPixels& operator=(const PngPixels&) = delete;

  bool Loaded() const { return m_surface != nullptr; }
  int Width() const { return m_surface->w; }
  int Height() const { return m_surface->h; }
  SDL_Color At(float x, float y) const {
    const int px = static_cast<int>(x), py = m_surface->h - 1 - static_cast<int>(y);
    const Uint32 v = static_cast<const Uint32*>(m_surface->pixels)[py * (m_surface->pitch / 4) + px];
    return SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
  }

 protected:
  void Load(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      m_surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
    }
  }
  const SDL_Surface* Surface() const { return m_surface; }

 private:
  SDL_Surface* m_surface = nullptr;
};
