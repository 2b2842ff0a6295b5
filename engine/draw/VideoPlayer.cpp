#include "engine/draw/VideoPlayer.h"

#include <atomic>

#include <spdlog/spdlog.h>

#include "engine/scene/Node.h"

namespace {
std::atomic<uint64_t> g_nextId{1};
const std::vector<uint32_t> kNoPixels;
}  // namespace

VideoPlayer::VideoPlayer() : m_id(g_nextId++) {}
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(const std::filesystem::path& file) {
  if (file == m_url) return;
  Stop();
  m_decoder.reset();
  m_url = file;
}

bool VideoPlayer::Play() {
  if (m_url.empty()) return false;
  if (!m_decoder) {
    std::string why;
    m_decoder = VideoDecoder::Open(m_url, {}, &why);
    if (!m_decoder) {
      spdlog::error("video {} does not play: {}", m_url.filename().string(), why);
      return false;
    }
    m_time = 0.0;
    m_frameIndex = -1;
    m_haveFrame = false;
    m_ended = false;
  }
  m_playing = true;
  if (!m_haveFrame) AdvanceTo(m_time);
  return true;
}

void VideoPlayer::Stop() {
  m_playing = false;
  m_time = 0.0;
  m_frameIndex = -1;
  m_haveFrame = false;
  m_ended = false;
  if (m_decoder && !m_decoder->Rewind()) m_decoder.reset();
}

const std::vector<uint32_t>& VideoPlayer::FramePixels() const {
  return m_haveFrame && m_decoder ? m_decoder->Pixels() : kNoPixels;
}
int VideoPlayer::FrameWidth() const { return m_haveFrame && m_decoder ? m_decoder->Width() : 0; }
int VideoPlayer::FrameHeight() const { return m_haveFrame && m_decoder ? m_decoder->Height() : 0; }

void VideoPlayer::Update(const FrameTime& time) {
  if (!m_playing || !m_decoder) return;
  AdvanceTo(m_time + time.unscaledDeltaTime);
}

void VideoPlayer::OnDisable() { Stop(); }

// Frames per second; a file that does not say is taken as 30.
double VideoPlayer::Rate() const {
  const double rate = m_decoder ? m_decoder->Info().frameRate : 0.0;
  return rate > 0.0 ? rate : 30.0;
}

// Decodes frames while the next one is due by `seconds`; at the end, loops or holds the last frame.
void VideoPlayer::AdvanceTo(double seconds) {
  m_time = seconds;
  const double duration = m_decoder->Info().seconds;
  // A frame counts as due a hair early, so frame N shows at exactly N / fps.
  constexpr double EARLY = 1e-6;
  for (int guard = 0; guard < 100000; ++guard) {
    if (!m_ended) {
      if (m_haveFrame && m_decoder->FrameTime() > m_time + EARLY) return;
      // Look ahead one frame: decode the next only when the one on show is over.
      if (m_haveFrame && m_frameIndex >= 0) {
        const double nextAt = (m_frameIndex + 1) / Rate();
        if (nextAt > m_time + EARLY) return;
      }
      if (m_decoder->Next()) {
        m_haveFrame = true;
        m_frameIndex = static_cast<int>(m_decoder->FrameTime() * Rate() + 0.5);
        ++m_frameVersion;
        continue;
      }
      m_ended = true;
    }
    if (!m_isLooping || !(duration > 0.0)) {
      m_playing = false;
      return;
    }
    if (m_time < duration) return;  // the last frame holds until the video's end
    m_time -= duration;
    if (!m_decoder->Rewind()) {
      m_playing = false;
      return;
    }
    m_ended = false;
    m_haveFrame = false;
    m_frameIndex = -1;
  }
}

void VideoPlayer::Draw(DrawContext& context) {
  if (!m_haveFrame || !m_decoder) return;
  const Node* node = GetNode();
  if (!node) return;
  context.renderer.DrawPixels(m_id, m_frameVersion, m_decoder->Pixels().data(), m_decoder->Width(),
                              m_decoder->Height(), context.world, node->LocalRect(), DrawColor(context));
}
