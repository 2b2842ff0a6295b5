#include "engine/draw/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <jpeglib.h>

#include "engine/base/SafeFile.h"

namespace {
void Say(std::string* why, std::string what) {
  if (why) *why = std::move(what);
}

// libjpeg's default error handler ends the process; this one jumps back to the caller with the
// library's message. Only plain data lives in the frames it jumps over.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void JumpBack(j_common_ptr info) {
  ErrorJump* error = reinterpret_cast<ErrorJump*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->back, 1);
}

// Warnings are counted, not printed: a decoded picture with any (a stream cut short, damaged data)
// is refused.
void CountWarning(j_common_ptr info, int level) {
  if (level < 0) ++info->err->num_warnings;
}

// Fills `out`/`size` (malloc'ed by the library) or returns false with the message in `error`.
bool EncodeRaw(const RgbPicture& picture, int quality, unsigned char** out, unsigned long* size, ErrorJump& error) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpBack;
  if (setjmp(error.back)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(picture.width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.rgb.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Decodes into `picture` (sized here) or returns false with the message in `error`; `tooLarge` is
// set for a header that names a picture above the limit.
bool DecodeRaw(const unsigned char* bytes, unsigned long size, RgbPicture& picture, bool& tooLarge,
               ErrorJump& error) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpBack;
  error.manager.emit_message = CountWarning;
  if (setjmp(error.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, size);
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > Jpeg::MAX_SIDE ||
      info.image_height > Jpeg::MAX_SIDE) {
    tooLarge = true;
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  picture = RgbPicture(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  const size_t stride = static_cast<size_t>(info.output_width) * 3;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture.rgb.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // A stream cut short is padded by the library with a warning; it is not a whole picture.
  const bool whole = info.err->num_warnings == 0;
  jpeg_destroy_decompress(&info);
  if (!whole) std::snprintf(error.message, sizeof error.message, "the picture is damaged or cut short");
  return whole;
}
}  // namespace

std::optional<std::string> Jpeg::Encode(const RgbPicture& picture, int quality, std::string* why) {
  if (picture.Empty() || picture.rgb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3) {
    Say(why, "an empty or inconsistent picture");
    return std::nullopt;
  }
  if (picture.width > MAX_SIDE || picture.height > MAX_SIDE) {
    Say(why, "the picture is too large");
    return std::nullopt;
  }
  unsigned char* out = nullptr;
  unsigned long size = 0;
  ErrorJump error{};
  const bool ok = EncodeRaw(picture, quality < 1 ? 1 : quality > 100 ? 100 : quality, &out, &size, error);
  std::optional<std::string> bytes;
  if (ok)
    bytes.emplace(reinterpret_cast<const char*>(out), size);
  else
    Say(why, error.message);
  std::free(out);
  return bytes;
}

std::optional<RgbPicture> Jpeg::Decode(std::string_view bytes, std::string* why) {
  if (bytes.empty()) {
    Say(why, "no bytes");
    return std::nullopt;
  }
  RgbPicture picture;
  bool tooLarge = false;
  ErrorJump error{};
  if (!DecodeRaw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), picture,
                 tooLarge, error)) {
    Say(why, tooLarge ? std::string("the picture is too large") : std::string(error.message));
    return std::nullopt;
  }
  return picture;
}

bool Jpeg::Save(const RgbPicture& picture, const std::filesystem::path& path, int quality, std::string* why) {
  const std::optional<std::string> bytes = Encode(picture, quality, why);
  return bytes && SafeFile::WriteReplacing(path, *bytes, 0644, why);
}

std::optional<RgbPicture> Jpeg::Load(const std::filesystem::path& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Say(why, "cannot open the file");
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return Decode(bytes.str(), why);
}
