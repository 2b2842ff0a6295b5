/*
 * Sends the game's sounds either to the SDL_mixer device or, when none opens, into a scratch
 * buffer paced by the game clock. Both routes end in AudioMixer::MixInto: PostMix calls it on
 * SDL's audio thread, Advance on the loop thread. Clips are built for the mixer's output rate, so
 * the mixer has to exist before any clip is loaded. Advance moves the clock and frame count in
 * both modes, and RecordPlay stamps them on each play.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include "engine/base/Resources.h"

namespace {

bool g_deviceInUse = false;      // SDL_mixer has one output and one post-mix hook
bool g_loggedNoDevice = false;

// Clip names come from file names: "Pour1.wav" → "Pour1"; other extensions are not sounds.
std::optional<std::string> ClipNameOf(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  // A name starting with its only dot, such as ".wav", would give an empty clip name.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string ext = fileName.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext != "wav") return std::nullopt;
  return fileName.substr(0, dot);
}

}  // namespace

AudioEngine::AudioEngine(bool tryDevice) {
  if (tryDevice) m_device = OpenDevice();
  // OpenDevice makes its own mixer at the rate the device chose, so after construction m_mixer is
  // set on both paths.
  if (!m_device) m_mixer = std::make_unique<AudioMixer>(DEVICE_RATE);
}

AudioEngine::~AudioEngine() {
  m_life.End();
  if (m_device) {
    // Unhooking takes the device lock, so no mix runs on this engine after it returns.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceInUse = false;
  }
  Slot().Forget(this);
}

bool AudioEngine::OpenDevice() {
  auto fail = [](const std::string& why) {
    if (!g_loggedNoDevice) {
      g_loggedNoDevice = true;
      spdlog::error("Audio device unavailable ({}); sounds play silently", why);
    }
    return false;
  };
  if (g_deviceInUse) {
    spdlog::warn("Audio device already in use by another engine; this one plays silently");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  // The rate and channel count may follow the device (the mixer renders at any rate); the sample
  // format may not, because the post-mix hook adds 16-bit samples.
  if (Mix_OpenAudioDevice(DEVICE_RATE, AUDIO_S16SYS, 1, DEVICE_BUFFER_FRAMES, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    // Copied before the shutdown calls, which may replace SDL's error text.
    const std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 || channels <= 0) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("unsupported output format");
  }
  m_deviceChannels = channels;
  // The mixer and channel count must be in place before the hook is set, because the audio thread
  // may call PostMix at once and uses both.
  m_mixer = std::make_unique<AudioMixer>(rate);
  Mix_SetPostMix(&AudioEngine::PostMix, this);
  g_deviceInUse = true;
  spdlog::info("Audio device open: {} Hz, {} channel(s), driver {}", rate, channels, SDL_GetCurrentAudioDriver());
  return true;
}

void AudioEngine::PostMix(void* self, uint8_t* stream, int len) {
  auto* engine = static_cast<AudioEngine*>(self);
  // Bytes to frames: 2048 bytes of stereo are 1024 samples, so 512 frames.
  const int frames = len / static_cast<int>(sizeof(int16_t)) / engine->m_deviceChannels;
  engine->m_mixer->MixInto(reinterpret_cast<int16_t*>(stream), frames, engine->m_deviceChannels);
}

int AudioEngine::LoadClips(std::string_view folder) {
  // Set before the scan, so an empty or missing folder is not searched again at each Clip()
  // lookup.
  if (folder == "sounds") m_loadedDefault = true;
  int added = 0;
  for (const std::string& file : Resources::ListFiles(folder)) {
    const auto name = ClipNameOf(file);
    // The first clip of a name wins, so loading a folder twice adds nothing and earlier pointers
    // stay valid.
    if (!name || m_clips.count(*name)) continue;
    const std::string path = std::string(folder) + "/" + file;
    const auto bytes = Resources::LoadText(path);
    const auto sound = bytes ? DecodeWav(*bytes) : std::nullopt;
    if (!sound) {
      spdlog::error("Audio clip unreadable: {}", path);
      continue;
    }
    m_clips.emplace(*name, std::make_unique<AudioClip>(*name, sound->samples, sound->rate, OutputRate()));
    ++added;
  }
  return added;
}

const AudioClip* AudioEngine::Clip(std::string_view name) {
  // Loading another folder or adding clips in code does not set the flag, so the first lookup
  // still brings in "sounds".
  if (!m_loadedDefault) LoadClips("sounds");
  const auto it = m_clips.find(name);
  return it == m_clips.end() ? nullptr : it->second.get();
}

std::vector<const AudioClip*> AudioEngine::Clips() const {
  std::vector<const AudioClip*> clips;
  for (const auto& [name, clip] : m_clips) clips.push_back(clip.get());
  return clips;
}

const AudioClip* AudioEngine::AddClip(std::string name, std::vector<float> samples, int sampleRate) {
  if (auto it = m_clips.find(name); it != m_clips.end()) return it->second.get();
  auto clip = std::make_unique<AudioClip>(name, std::move(samples), sampleRate, OutputRate());
  // The map owns the clip through a unique_ptr, so this pointer outlasts the move and later
  // insertions.
  const AudioClip* result = clip.get();
  m_clips.emplace(std::move(name), std::move(clip));
  return result;
}

void AudioEngine::Advance(double seconds) {
  // Written as a negation so that NaN counts as zero too; the frame is still counted.
  if (!(seconds > 0.0)) seconds = 0.0;
  m_time += seconds;
  ++m_frame;
  if (m_device) return;  // the device's own thread pulls the voices along
  // The fraction of a frame is carried over: 1/144 s at 44100 Hz is 306.25 frames, so 306 are
  // mixed and 0.25 waits for the next call. Without this the voices would fall behind the clock.
  m_pendingFrames += seconds * OutputRate();
  const auto frames = static_cast<size_t>(std::floor(m_pendingFrames));
  if (frames == 0) return;
  m_pendingFrames -= static_cast<double>(frames);
  // Must be zeroed each time, since MixInto adds to what the buffer holds.
  m_scratch.assign(frames, 0);
  m_mixer->MixInto(m_scratch.data(), static_cast<int>(frames), 1);
  if (m_capture) m_captured.insert(m_captured.end(), m_scratch.begin(), m_scratch.end());
}

void AudioEngine::SetCapture(bool on) {
  m_capture = on && !m_device;
  if (!m_capture) m_captured.clear();
}

int AudioEngine::CountPlays(std::string_view clip) const {
  return static_cast<int>(std::count_if(m_plays.begin(), m_plays.end(), [&](const AudioPlay& p) { return p.clip == clip; }));
}

const AudioPlay* AudioEngine::LastPlay(std::string_view clip) const {
  // Searches from the newest entry back. The result points into m_plays, so it must not be kept
  // across RecordPlay or ClearPlays.
  for (auto it = m_plays.rbegin(); it != m_plays.rend(); ++it)
    if (it->clip == clip) return &*it;
  return nullptr;
}

// Overwrites the time and frame given by the caller. At 4096 entries the oldest 2048 go first, so
// CountPlays covers only what is still kept.
void AudioEngine::RecordPlay(AudioPlay play) {
  if (m_plays.size() >= MAX_RECORDED_PLAYS) {
    // Dropping in halves keeps recording cheap over a long run.
    m_plays.erase(m_plays.begin(), m_plays.begin() + static_cast<long>(MAX_RECORDED_PLAYS / 2));
  }
  play.time = m_time;
  play.frame = m_frame;
  m_plays.push_back(std::move(play));
}

ServiceSlot<AudioEngine>& AudioEngine::Slot() {
  static ServiceSlot<AudioEngine> slot([] { return std::make_unique<DeviceAudioEngine>(); });
  return slot;
}
