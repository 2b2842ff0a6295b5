#pragma once
// JPEG files of 24-bit RGB pictures through libjpeg: encoding into memory, decoding from memory,
// and saving into a file that is written beside and renamed over the old one, so a reader never
// sees half a picture. Errors of the library come back as results (nothing exits or throws).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/draw/RgbPicture.h"

class Jpeg {
 public:
  static constexpr int DEFAULT_QUALITY = 90;
  // The largest picture decoded (either side), so a damaged header cannot ask for gigabytes.
  static constexpr int MAX_SIDE = 16384;

  // The picture as JPEG bytes (baseline, 4:2:0) at `quality` 1 … 100; none (`why` says) for an
  // empty or inconsistent picture or a library error.
  static std::optional<std::string> Encode(const RgbPicture& picture, int quality = DEFAULT_QUALITY,
                                           std::string* why = nullptr);
  // JPEG bytes as an RGB picture (greyscale comes out grey); none (`why` says) for anything that is
  // not a whole, readable JPEG.
  static std::optional<RgbPicture> Decode(std::string_view bytes, std::string* why = nullptr);

  // Encodes and writes the file at `path` (mode 0644), replacing it; false (`why` says) on failure,
  // when the old file is left as it was.
  static bool Save(const RgbPicture& picture, const std::filesystem::path& path, int quality = DEFAULT_QUALITY,
                   std::string* why = nullptr);
  // The picture in the file at `path`; none (`why` says) when it cannot be read or decoded.
  static std::optional<RgbPicture> Load(const std::filesystem::path& path, std::string* why = nullptr);

  Jpeg() = delete;
};
