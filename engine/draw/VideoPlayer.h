#pragma once
// A video in a node's rectangle, played from a local mp4 file (opened the guarded way of
// engine/draw/Video.h) on the game loop: every Update advances the video by the frame's unscaled time, so
// it follows the virtual clock in tests and headless runs, and decodes up to the frame that shows at
// that moment. Loops when asked. Draws the current frame stretched over the rectangle, tinted by the
// colour and the groups' alpha. Owned by its node.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/draw/Renderer.h"
#include "engine/draw/Video.h"

class VideoPlayer : public Graphic {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  bool m_isLooping = true;

  // The file to play; setting another stops the video. Empty: none.
  void SetUrl(const std::filesystem::path& file);
  const std::filesystem::path& Url() const { return m_url; }
  // Opens the file when needed and plays from where it stands (the start after SetUrl or Stop);
  // false, with nothing drawn, when the file does not open.
  bool Play();
  // Stops and rewinds; the picture goes blank.
  void Stop();
  bool IsPlaying() const { return m_playing; }

  // Seconds into the video, and the index of the frame on show (-1 before the first).
  double Time() const { return m_time; }
  int FrameIndex() const { return m_frameIndex; }
  // The frame on show (0xAARRGGBB, rows top first); empty before the first.
  const std::vector<uint32_t>& FramePixels() const;
  int FrameWidth() const;
  int FrameHeight() const;

  void Draw(DrawContext& context) override;

 protected:
  void Update(const FrameTime& time) override;
  void OnDisable() override;

 private:
  void AdvanceTo(double seconds);
  double Rate() const;

  std::filesystem::path m_url;
  std::unique_ptr<VideoDecoder> m_decoder;
  bool m_playing = false;
  bool m_haveFrame = false;
  bool m_ended = false;
  double m_time = 0.0;
  int m_frameIndex = -1;
  uint64_t m_frameVersion = 0;  // counts decoded frames, so the renderer refreshes its texture
  uint64_t m_id;                // the renderer's key for this player's texture
};
