#pragma once
// A picture in memory as 24-bit RGB: three bytes a pixel (red, green, blue), rows top first, no
// padding and no mipmaps. What a capture of the screen gives and what JPEG files hold.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width × height × 3 bytes

  RgbPicture() = default;
  RgbPicture(int w, int h, Rgb8 fill = {})
      : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = fill.r;
      rgb[i + 1] = fill.g;
      rgb[i + 2] = fill.b;
    }
  }

  bool Empty() const { return width <= 0 || height <= 0; }
  // Column x of row y counted from the top; both inside the picture.
  Rgb8 At(int x, int y) const {
    const size_t i = Index(x, y);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  void Set(int x, int y, Rgb8 c) {
    const size_t i = Index(x, y);
    rgb[i] = c.r;
    rgb[i + 1] = c.g;
    rgb[i + 2] = c.b;
  }

 private:
  size_t Index(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  }
};
