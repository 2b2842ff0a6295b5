#pragma once
// A saved PNG read back for pixel checks, addressed in canvas coordinates (y up, as the engine
// draws). Tests that look at headless pictures build their own checks on top of it.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/draw/PixelImage.h"

class PngPixels {
 public:
  PngPixels() = default;
  explicit PngPixels(const std::string& path) { Load(path); }

  bool Loaded() const { return m_image.has_value(); }
  int Width() const { return m_image->Width(); }
  int Height() const { return m_image->Height(); }
  // A point off the picture is a fault of the test (it once read memory beyond a small picture):
  // it fails the test and reads as black.
  Rgba8 At(float x, float y) const {
    const int px = static_cast<int>(x), py = m_image->Height() - 1 - static_cast<int>(y);
    if (px < 0 || py < 0 || px >= m_image->Width() || py >= m_image->Height()) {
      ADD_FAILURE() << "pixel (" << x << ", " << y << ") is off the " << m_image->Width() << " x "
                    << m_image->Height() << " picture";
      return {0, 0, 0, 255};
    }
    return m_image->At(px, py);
  }

 protected:
  void Load(const std::string& path) { m_image = PixelImage::ReadPng(path); }
  const PixelImage& Image() const { return *m_image; }

 private:
  std::optional<PixelImage> m_image;
};
