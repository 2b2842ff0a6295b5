#pragma once
// Promotion videos as local mp4 files, on FFmpeg. Every file is opened the same guarded way: only the
// local file itself (the "file" protocol alone, so a file that is really a playlist or a reference
// movie cannot make the demuxer read other files or addresses), with the mp4 demuxer forced (an HTML
// page or a playlist saved under an .mp4 name does not open), and accepted only with exactly one
// video stream inside the size and duration limits. Pixels come out as 0xAARRGGBB, rows top first.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct VideoLimits {
  uintmax_t maxBytes = 50u << 20;  // file size, bytes
  int maxWidth = 1920;             // pixels
  int maxHeight = 1920;            // pixels
  double maxSeconds = 180.0;       // duration
};

struct VideoInfo {
  int width = 0, height = 0;  // pixels
  double seconds = 0.0;       // duration
  double frameRate = 0.0;     // frames per second (average); 0 when the file does not say
};

// The file's video when it passes the checks above; else nothing, with the reason in `why`.
std::optional<VideoInfo> ProbeVideoFile(const std::filesystem::path& file, const VideoLimits& limits = {},
                                        std::string* why = nullptr);

// Decodes one checked file frame by frame, in presentation order.
class VideoDecoder {
 public:
  static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, const VideoLimits& limits = {},
                                            std::string* why = nullptr);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  const VideoInfo& Info() const { return m_info; }
  // Decodes the next frame into Pixels(); false at the end of the file or on a decoding error.
  bool Next();
  // Back to the first frame (the next Next() returns it).
  bool Rewind();
  // Where the last decoded frame shows, seconds from the start of the video.
  double FrameTime() const { return m_frameTime; }
  int Width() const { return m_info.width; }
  int Height() const { return m_info.height; }
  const std::vector<uint32_t>& Pixels() const { return m_pixels; }

  struct Impl;

 private:
  VideoDecoder() = default;
  std::unique_ptr<Impl> m_impl;
  VideoInfo m_info;
  double m_frameTime = 0.0;
  std::vector<uint32_t> m_pixels;
};

// Writes `frames` frames of width × height at `fps` into an mp4 file with FFmpeg's own MPEG-4 encoder;
// `paint(index, pixels)` fills each frame (0xAARRGGBB, rows top first). Every frame is a key frame.
// For generated sample media (the house server's default promotion) and tests. False on failure,
// with the reason in `why`.
bool WriteMp4(const std::filesystem::path& file, int width, int height, int fps, int frames,
              const std::function<void(int index, uint32_t* pixels)>& paint, std::string* why = nullptr);
