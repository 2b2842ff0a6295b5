/*
 * Fills the shared video slot with a service whose players remember an address but refuse to play.
 */
#include "engine/Video.h"

#include <spdlog/spdlog.h>

namespace {
class NullVideoPlayer final : public VideoPlayer {
 public:
  void SetSource(const std::filesystem::path& file) override { m_source = file; }
  const std::filesystem::path& Source() const override { return m_source; }
  // Drops the callback unrun; callers must go by the false result.
  bool Play(bool, std::function<void()>) override {
    // Shared by all players, so the log gets one line however many try.
    static bool logged = false;
    if (!logged) {
      logged = true;
      spdlog::info("Video: no video playback on this platform");
    }
    return false;
  }
  void Stop() override {}
  bool IsPlaying() const override { return false; }

 private:
  std::filesystem::path m_source;
};
}  // namespace

ServiceSlot<Video>& Video::Slot() {
  // Built on the first call, whichever caller comes first.
  static ServiceSlot<Video> slot([] { return std::make_unique<NullVideo>(); });
  return slot;
}

Video::~Video() { Slot().Forget(this); }

std::unique_ptr<VideoPlayer> NullVideo::NewPlayer() { return std::make_unique<NullVideoPlayer>(); }
