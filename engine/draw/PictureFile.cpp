/*
 * Loads a PNG in stages, with the cheap checks ahead of the decoding: file size, then signature
 * and announced dimensions, then the decoded surface against those dimensions. A stage that fails
 * ends the load and puts its reason in the caller's string, if there is one.
 */
#include "engine/draw/PictureFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

namespace {

// Returns false so that HeaderSize can return it directly; LoadPictureFile uses it before a comma
// and returns nullopt instead.
bool Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

// PNG stores numbers with the high byte first: 00 00 08 00 reads as 2048.
uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

// The size a PNG's image header announces, when the bytes start like a PNG.
bool HeaderSize(const std::string& bytes, uint32_t& width, uint32_t& height, std::string* why) {
  static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature, then the first chunk: length 13, "IHDR", width, height.
  if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(SIGNATURE), 8) != 0)
    return Fail(why, "not a PNG file");
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (BigEndian32(p + 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) return Fail(why, "no PNG image header");
  // After the 8-byte signature come length (8), type (12), width (16) and height (20); the check
  // for 24 bytes covers all these reads.
  width = BigEndian32(p + 16);
  height = BigEndian32(p + 20);
  return true;
}

}  // namespace

std::optional<PixelImage> LoadPictureFile(const std::filesystem::path& file, const PictureLimits& limits,
                                          std::string* why) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return Fail(why, "cannot read the file"), std::nullopt;
  if (size > limits.maxBytes) return Fail(why, "file too large"), std::nullopt;
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(why, "cannot read the file"), std::nullopt;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Checked again on what was really read, as the file may have grown since its size was asked.
  if (bytes.size() > limits.maxBytes) return Fail(why, "file too large"), std::nullopt;
  uint32_t width = 0, height = 0;
  if (!HeaderSize(bytes, width, height, why)) return std::nullopt;
  // A side of zero is refused here too, with the same reason text.
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(limits.maxWidth) ||
      height > static_cast<uint32_t>(limits.maxHeight))
    return Fail(why, "picture too large"), std::nullopt;

  // The stream reads straight from bytes, which must stay unchanged until it is closed. The length
  // is passed as an int, so maxBytes has to stay within that range.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream) return Fail(why, "cannot read the file"), std::nullopt;
  SDL_Surface* raw = IMG_LoadPNG_RW(stream);  // PNG alone, whatever else the loader knows
  SDL_RWclose(stream);
  if (!raw) return Fail(why, "the PNG does not decode"), std::nullopt;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  // Freed before the result is tested, so a failed conversion leaks nothing.
  SDL_FreeSurface(raw);
  if (!argb) return Fail(why, "the PNG does not decode"), std::nullopt;
  if (static_cast<uint32_t>(argb->w) != width || static_cast<uint32_t>(argb->h) != height) {
    SDL_FreeSurface(argb);
    return Fail(why, "the PNG's size does not match its header"), std::nullopt;
  }
  PixelImage picture(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    // Rows are found through the pitch, which may be larger than four bytes times the width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * static_cast<size_t>(argb->pitch));
    for (int x = 0; x < argb->w; ++x) picture.SetArgb(x, y, row[x]);
  }
  SDL_FreeSurface(argb);
  return picture;
}
