#pragma once
// The audio service: the output device (through SDL_mixer) or, without one, a null output that
// moves on with the game's clock; the sound clips loaded by name from the packaged "sounds" folder;
// the mixer the AudioSources play on; and a record of every play, so a test (or a headless run) can
// check what was heard: "Sort" at volume 0.5, pitch 2, at frame 120.
//
// A service (engine/base/Service.h): AudioEngine::Current() is a DeviceAudioEngine made on first use that
// lives to the end of the program, unless a test or a headless run installs a NullAudioEngine.
// AudioSources keep only a weak link to their engine (Weak<AudioEngine>), so a source that outlives
// it goes quiet instead of crashing. Game loop thread only (the mixer itself is fed from SDL's audio
// thread).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Service.h"
#include "engine/base/Weak.h"

// One call of Play() or PlayOneShot() that had a clip.
struct AudioPlay {
  std::string clip;     // the clip's name
  float volume = 1.f;   // what it started at, 0 … 1 (source volume × one-shot scale)
  float pitch = 1.f;    // 1 normal, 2 one octave up
  double time = 0.0;    // the engine's clock at the call, seconds (see AudioEngine::Advance)
  int64_t frame = 0;    // Advance() calls before the call
  std::string source;   // the playing AudioSource's name
  bool oneShot = false;
};

class AudioEngine {
 public:
  static constexpr int DEVICE_RATE = 44100;       // asked of the device; it may pick its own
  static constexpr int DEVICE_BUFFER_FRAMES = 512;  // about 12 ms of latency at 44.1 kHz
  static constexpr size_t MAX_RECORDED_PLAYS = 4096;  // older entries are dropped beyond this

  virtual ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  bool HasDevice() const { return m_device; }
  int OutputRate() const { return m_mixer->Rate(); }
  AudioMixer& Mixer() { return *m_mixer; }

  // Loads every .wav file of a packaged folder as a clip named after the file without extension, in
  // name order; names already loaded are kept. Returns how many clips were added. A file that cannot
  // be read is skipped and logged.
  int LoadClips(std::string_view folder = "sounds");
  // The clip of that name, or nullptr; the first lookup loads the "sounds" folder if nothing was loaded.
  const AudioClip* Clip(std::string_view name);
  std::vector<const AudioClip*> Clips() const;  // in name order
  // Adds a clip made in code (mono, -1 … 1). An existing clip of that name is kept and returned.
  const AudioClip* AddClip(std::string name, std::vector<float> samples, int sampleRate);

  // The engine's clock: the loop calls this once per frame with the frame's real time. Without a
  // device the voices play on by exactly that much, so sounds end on the virtual clock.
  void Advance(double seconds);
  double Time() const { return m_time; }
  int64_t Frame() const { return m_frame; }

  // The play record (oldest first).
  const std::vector<AudioPlay>& Plays() const { return m_plays; }
  int CountPlays(std::string_view clip) const;
  const AudioPlay* LastPlay(std::string_view clip) const;  // nullptr when never played
  void ClearPlays() { m_plays.clear(); }
  void RecordPlay(AudioPlay play);  // used by AudioSource

  // Null output only: keep what Advance() mixes (mono 16-bit), so a test can listen to the result.
  void SetCapture(bool on);
  const std::vector<int16_t>& Captured() const { return m_captured; }

  // The engine the program plays on: the one installed (SetCurrent, ScopedService), else a
  // DeviceAudioEngine created on first use.
  static AudioEngine& Current() { return Slot().Current(); }
  static void SetCurrent(AudioEngine* engine) { Slot().Install(engine); }  // not owned; nullptr: the default
  static ServiceSlot<AudioEngine>& Slot();

  // Ends with this engine; AudioSources hold it weakly.
  const Lifetime& GetLifetime() const { return m_life; }

 protected:
  // `tryDevice`: open the sound device, falling back to the null output when none opens.
  explicit AudioEngine(bool tryDevice);

 private:
  bool OpenDevice();
  static void PostMix(void* self, uint8_t* stream, int len);

  bool m_device = false;
  int m_deviceChannels = 1;
  std::unique_ptr<AudioMixer> m_mixer;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> m_clips;
  bool m_loadedDefault = false;
  double m_time = 0.0;
  int64_t m_frame = 0;
  double m_pendingFrames = 0.0;
  std::vector<int16_t> m_scratch;
  bool m_capture = false;
  std::vector<int16_t> m_captured;
  std::vector<AudioPlay> m_plays;
  Lifetime m_life;
};

// The real one: the sound device when one opens, else the null output (logged once).
class DeviceAudioEngine final : public AudioEngine {
 public:
  DeviceAudioEngine() : AudioEngine(true) {}
};

// The twin: never opens a device; voices play on the engine's clock (headless runs, tests).
class NullAudioEngine final : public AudioEngine {
 public:
  NullAudioEngine() : AudioEngine(false) {}
};
