#pragma once
// A picture read from a PNG file into memory, for code that looks at saved frames pixel by pixel
// (tests, screenshot comparisons). Rows run top first; pixels are 0xAARRGGBB.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

class PixelImage {
 public:
  PixelImage() = default;
  // A picture of width × height pixels, all `fill`.
  PixelImage(int width, int height, uint32_t fill = 0xff000000u)
      : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

  // The picture in that file, or nothing when it cannot be read as a PNG.
  static std::optional<PixelImage> ReadPng(const std::string& path);
  // The SVG picture in that file drawn at width × height pixels by the game's own loader (the
  // desktop icons are made this way), or nothing when it cannot be read.
  static std::optional<PixelImage> RasteriseSvg(const std::string& path, int width, int height);
  // Writes the picture as a PNG; false when the file could not be written whole.
  bool WritePng(const std::string& path) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The pixel in column x of row y counted from the top; both must be inside the picture.
  Rgba8 At(int x, int y) const {
    const uint32_t v = m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24)};
  }
  // The pixel in column x of row y counted from the top, as 0xAARRGGBB.
  uint32_t Argb(int x, int y) const { return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)]; }
  void SetArgb(int x, int y, uint32_t v) { m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = v; }
  // Every pixel, row after row.
  const std::vector<uint32_t>& Pixels() const { return m_pixels; }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<uint32_t> m_pixels;
};
