#pragma once
// A saved PNG read back for pixel checks, addressed in canvas coordinates (y up, as the engine
// draws). Tests that look at headless pictures build their own checks on top of it.

#include <optional>
#include <string>

#include "engine/PixelImage.h"

class PngPixels {
 public:
  PngPixels() = default;
  explicit PngPixels(const std::string& path) { Load(path); }

  bool Loaded() const { return m_image.has_value(); }
  int Width() const { return m_image->Width(); }
  int Height() const { return m_image->Height(); }
  Rgba8 At(float x, float y) const {
    return m_image->At(static_cast<int>(x), m_image->Height() - 1 - static_cast<int>(y));
  }

 protected:
  void Load(const std::string& path) { m_image = PixelImage::ReadPng(path); }
  const PixelImage& Image() const { return *m_image; }

 private:
  std::optional<PixelImage> m_image;
};
