#pragma once
// Promotion pictures as local PNG files, read the guarded way: the file must fit the byte limit, start
// with the PNG signature and an image header whose size fits the pixel limits (so a file that is
// something else, or a small file that would inflate into a huge picture, is never decoded), and
// decode as PNG alone to exactly that size. Pixels come out as 0xAARRGGBB, rows top first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/draw/PixelImage.h"

struct PictureLimits {
  uintmax_t maxBytes = 4u << 20;  // file size, bytes
  int maxWidth = 2048;            // pixels
  int maxHeight = 2048;           // pixels
};

// The picture in the file when it passes the checks above; else nothing, with the reason in `why`.
std::optional<PixelImage> LoadPictureFile(const std::filesystem::path& file, const PictureLimits& limits = {},
                                          std::string* why = nullptr);
