// cuplora-icons SVG OUTDIR SIZE...: draws the application icon at each SIZE (pixels, square) with the
// game's own SVG loader and writes OUTDIR/SIZExSIZE.png. The desktop's PNG icons (desktop/icons/)
// are made by it: `cmake --build build --target desktop-icons`.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/draw/PixelImage.h"

namespace {
constexpr int LARGEST = 1024;

int Usage() {
  std::fprintf(stderr, "usage: cuplora-icons SVG OUTDIR SIZE...\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string svg = argv[1];
  const std::filesystem::path out = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (int i = 3; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > LARGEST) {
      std::fprintf(stderr, "cuplora-icons: %s is not a size from 1 to %d pixels\n", argv[i], LARGEST);
      return 2;
    }
    const auto picture = PixelImage::RasteriseSvg(svg, size, size);
    if (!picture) {
      std::fprintf(stderr, "cuplora-icons: %s cannot be read as an SVG picture\n", svg.c_str());
      return 1;
    }
    const std::filesystem::path png = out / (std::to_string(size) + "x" + std::to_string(size) + ".png");
    if (!picture->WritePng(png.string())) {
      std::fprintf(stderr, "cuplora-icons: %s cannot be written\n", png.c_str());
      return 1;
    }
    std::printf("cuplora-icons: %s\n", png.c_str());
  }
  return 0;
}
