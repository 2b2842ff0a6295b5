#include "engine/audio/Audio.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/base/Resources.h"

namespace {

constexpr int RATE = AudioEngine::DEVICE_RATE;

std::vector<float> Sine(double hz, double seconds, int rate = RATE, float amplitude = 0.5f) {
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  return s;
}

// Sign changes of a stretch of samples: twice the frequency times the duration for a clean sine.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if ((s[i - 1] < 0.f) != (s[i] < 0.f)) ++n;
  return n;
}

float Peak(const std::vector<float>& s, size_t from, size_t to) {
  float p = 0.f;
  for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

std::vector<float> ToFloat(const PcmBuffer& pcm) {
  std::vector<float> out(pcm.Frames());
  for (size_t i = 0; i < out.size(); ++i) out[i] = pcm.samples[i] / 32768.f;
  return out;
}

// A null engine that keeps what it mixes, with two test clips.
struct NullAudio : ::testing::Test {
  NullAudioEngine engine;
  const AudioClip* tone = engine.AddClip("Sort", Sine(440, 0.5), RATE);
  const AudioClip* click = engine.AddClip("Button", Sine(1000, 0.1, RATE, 0.2f), RATE);

  void SetUp() override { engine.SetCapture(true); }
  // Advances the engine frame by frame, as the loop does.
  void Run(double seconds, double frame = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += frame) engine.Advance(std::min(frame, seconds - t));
  }
  std::vector<float> Heard() const {
    std::vector<float> out;
    for (int16_t s : engine.Captured()) out.push_back(s / 32768.f);
    return out;
  }
};

TEST_F(NullAudio, RecordsEveryPlayWithVolumePitchAndTime) {
  AudioSource sfx("SFX", &engine);
  sfx.SetVolume(0.5f);
  sfx.SetPitch(2.f);
  Run(0.5);  // 30 frames
  sfx.PlayOneShot(tone);
  sfx.SetPitch(1.f);
  sfx.PlayOneShot(click, 0.5f);
  AudioSource cup("Cup 3", &engine);
  cup.SetClip(tone);
  cup.Play();

  ASSERT_EQ(engine.Plays().size(), 3u);
  const AudioPlay* sort = engine.LastPlay("Sort");
  ASSERT_TRUE(sort);
  EXPECT_EQ(engine.Plays()[0].clip, "Sort");
  EXPECT_FLOAT_EQ(engine.Plays()[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(engine.Plays()[0].pitch, 2.f);
  EXPECT_TRUE(engine.Plays()[0].oneShot);
  EXPECT_EQ(engine.Plays()[0].source, "SFX");
  EXPECT_EQ(engine.Plays()[0].frame, 30);
  EXPECT_NEAR(engine.Plays()[0].time, 0.5, 1e-9);
  EXPECT_FLOAT_EQ(engine.Plays()[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(engine.Plays()[1].pitch, 1.f);
  EXPECT_EQ(sort->source, "Cup 3");
  EXPECT_FALSE(sort->oneShot);
  EXPECT_EQ(engine.CountPlays("Sort"), 2);
  EXPECT_EQ(engine.CountPlays("Gold"), 0);
}

TEST_F(NullAudio, VolumeZeroPlaysSilently) {
  AudioSource sfx("SFX", &engine);
  sfx.SetVolume(0.f);
  sfx.PlayOneShot(tone);
  sfx.PlayOneShot(click, 1.f);
  ASSERT_EQ(engine.CountPlays("Sort"), 1);
  EXPECT_EQ(engine.LastPlay("Sort")->volume, 0.f);
  EXPECT_EQ(engine.LastPlay("Button")->volume, 0.f);
  EXPECT_TRUE(sfx.IsPlaying());  // it plays, at volume 0
  Run(0.3);
  const auto heard = Heard();
  ASSERT_GT(heard.size(), 10000u);
  EXPECT_EQ(Peak(heard, 0, heard.size()), 0.f);
}

TEST_F(NullAudio, MissingClipsPlayNothing) {
  EXPECT_EQ(engine.Clip("NoSuchSound"), nullptr);
  AudioSource sfx("SFX", &engine);
  sfx.PlayOneShot(engine.Clip("NoSuchSound"));
  sfx.SetClip(nullptr);
  sfx.Play();
  sfx.SetPitch(2.f);
  sfx.SetVolume(0.3f);
  EXPECT_FALSE(sfx.IsPlaying());
  EXPECT_TRUE(engine.Plays().empty());
  Run(0.1);
  EXPECT_EQ(Peak(Heard(), 0, Heard().size()), 0.f);
}

TEST_F(NullAudio, SoundsEndOnTheEnginesClock) {
  AudioSource sfx("SFX", &engine);
  sfx.PlayOneShot(tone);  // 0.5 s
  Run(0.45);
  EXPECT_TRUE(sfx.IsPlaying());
  Run(0.1);
  EXPECT_FALSE(sfx.IsPlaying());
  // At pitch 2 the same clip lasts half as long.
  sfx.SetPitch(2.f);
  sfx.PlayOneShot(tone);
  Run(0.2);
  EXPECT_TRUE(sfx.IsPlaying());
  Run(0.1);
  EXPECT_FALSE(sfx.IsPlaying());
}

TEST_F(NullAudio, OneShotsOverlapOnOneSource) {
  AudioSource sfx("SFX", &engine);
  sfx.PlayOneShot(click);
  const size_t before = engine.Captured().size();
  sfx.PlayOneShot(click);  // the same clip again, started in the same frame: twice as loud
  EXPECT_EQ(engine.Mixer().ActiveVoices(), 2);
  Run(0.05);
  const auto heard = Heard();
  EXPECT_NEAR(Peak(heard, before, heard.size()), 0.4f, 0.01f);
  // More overlapping sounds than voices: the oldest give way, nothing breaks.
  for (int i = 0; i < AudioMixer::MAX_VOICES + 8; ++i) sfx.PlayOneShot(click, 0.01f);
  EXPECT_EQ(engine.Mixer().ActiveVoices(), AudioMixer::MAX_VOICES);
  EXPECT_TRUE(sfx.IsPlaying());
  Run(0.2);
  EXPECT_FALSE(sfx.IsPlaying());
  EXPECT_EQ(engine.Mixer().ActiveVoices(), 0);
}

TEST_F(NullAudio, PlayRestartsAndStopFadesOut) {
  AudioSource cup("Cup 0", &engine);
  cup.SetClip(tone);
  cup.Play();
  Run(0.2);
  cup.Play();  // restarts: the old voice fades, a new one begins
  EXPECT_EQ(engine.CountPlays("Sort"), 2);
  Run(0.4);
  EXPECT_TRUE(cup.IsPlaying());  // 0.4 s into the restarted 0.5 s clip
  const size_t stopAt = engine.Captured().size();
  cup.Stop();
  EXPECT_FALSE(cup.IsPlaying());
  Run(0.05);
  const auto heard = Heard();
  const size_t rampEnd = stopAt + static_cast<size_t>(AudioMixer::GAIN_RAMP_SECONDS * RATE) + 1;
  EXPECT_GT(Peak(heard, stopAt, stopAt + 40), 0.3f);  // no cut: it is still sounding just after Stop
  EXPECT_EQ(Peak(heard, rampEnd, heard.size()), 0.f);
  EXPECT_EQ(engine.Mixer().ActiveVoices(), 0);
}

TEST_F(NullAudio, VolumeChangesGlideOnThePlayingClip) {
  AudioSource cup("Cup 0", &engine);
  cup.SetClip(tone);
  cup.Play();
  Run(0.1);
  const size_t at = engine.Captured().size();
  cup.SetVolume(0.f);  // what a fade tween ends with
  Run(0.1);
  const auto heard = Heard();
  EXPECT_EQ(Peak(heard, at + static_cast<size_t>(AudioMixer::GAIN_RAMP_SECONDS * RATE) + 1, heard.size()), 0.f);
  // A step from full to silent within one sample would be a click: the largest sample-to-sample
  // change stays what the 440 Hz tone itself has.
  const float sineSlope = 0.5f * 2 * std::numbers::pi_v<float> * 440 / RATE;
  for (size_t i = at; i + 1 < heard.size(); ++i) ASSERT_LE(std::abs(heard[i + 1] - heard[i]), sineSlope * 1.2f) << i;
  EXPECT_TRUE(cup.IsPlaying());  // silent, not stopped
}

TEST_F(NullAudio, PitchChangeContinuesFromThePointReached) {
  const AudioClip* longTone = engine.AddClip("Pour3", Sine(440, 1.0), RATE);
  AudioSource cup("Cup 0", &engine);
  cup.SetClip(longTone);
  cup.Play();
  Run(0.25);
  const size_t at = engine.Captured().size();
  // A tween raising the pitch over 0.25 s, every frame a slightly higher value.
  for (int f = 1; f <= 15; ++f) {
    cup.SetPitch(1.f + f / 15.f);
    Run(1.0 / 60);
  }
  EXPECT_FLOAT_EQ(cup.Pitch(), 2.f);
  // 0.25 s at pitch 1 and a sweep over 0.25 s leave less than 0.5 s of the clip: at pitch 2 it ends
  // within 0.25 s more, where the unpitched clip would play on for 0.5 s.
  EXPECT_TRUE(cup.IsPlaying());
  Run(0.25);
  EXPECT_FALSE(cup.IsPlaying());

  const auto heard = Heard();
  // The tail plays an octave up: 880 Hz over its last 0.1 s of sound.
  const size_t end = at + static_cast<size_t>(0.25 * RATE);
  const size_t tailFrom = end + static_cast<size_t>(0.02 * RATE);
  size_t last = heard.size();
  while (last > 0 && heard[last - 1] == 0.f) --last;
  ASSERT_GT(last, tailFrom + 4410);
  EXPECT_NEAR(ZeroCrossings(heard, last - 4410, last) / 2.0 / 0.1, 880.0, 20.0);
  // The seams of the twelve switches are inaudible: no sample jumps further than an 880 Hz sine can.
  const float slope = 0.5f * 2 * std::numbers::pi_v<float> * 880 / RATE;
  for (size_t i = at; i + 1 < last; ++i) ASSERT_LE(std::abs(heard[i + 1] - heard[i]), slope * 1.25f) << i - at;
  EXPECT_GT(Peak(heard, at, last), 0.45f);  // and the sound did not drop out at a seam
}

TEST(AudioClip, PitchTwoHalvesTheLengthAndDoublesTheFrequency) {
  const AudioClip clip("Tone", Sine(1000, 1.0, 22050), 22050, 44100);
  EXPECT_DOUBLE_EQ(clip.Length(), 1.0);
  const auto normal = clip.Rendered(PitchStep(1.f));
  const auto raised = clip.Rendered(PitchStep(2.f));
  EXPECT_NEAR(static_cast<double>(normal->Frames()), 44100.0, 2.0);
  EXPECT_NEAR(static_cast<double>(raised->Frames()), 22050.0, 2.0);
  EXPECT_EQ(clip.Rendered(PitchStep(2.f)), raised);  // made once, then shared
  const auto a = ToFloat(*normal), b = ToFloat(*raised);
  EXPECT_NEAR(ZeroCrossings(a, 4410, 4410 + 22050) / 2.0 / 0.5, 1000.0, 4.0);
  EXPECT_NEAR(ZeroCrossings(b, 2205, 2205 + 11025) / 2.0 / 0.25, 2000.0, 8.0);
  EXPECT_NEAR(Peak(a, 4410, 40000), 0.5f, 0.01f);  // resampling keeps the level
  EXPECT_NEAR(Peak(b, 2205, 20000), 0.5f, 0.01f);
}

TEST(AudioClip, RaisedPitchDoesNotFoldHighTonesBack) {
  // 15 kHz raised an octave would be 30 kHz, above what 44.1 kHz can carry; it must vanish rather
  // than come back as a 14 kHz whistle.
  const AudioClip clip("Hiss", Sine(15000, 0.5, 44100), 44100, 44100);
  const auto raised = ToFloat(*clip.Rendered(PitchStep(2.f)));
  EXPECT_LT(Peak(raised, 200, raised.size() - 200), 0.01f);
  // Low tones pass untouched at the same pitch.
  const AudioClip low("Low", Sine(200, 0.5, 44100), 44100, 44100);
  EXPECT_NEAR(Peak(ToFloat(*low.Rendered(PitchStep(2.f))), 200, 10000), 0.5f, 0.01f);
}

TEST(AudioClip, PitchStepsAreSemitones) {
  struct Case {
    float pitch;
    int step;
  };
  for (const auto& c : {Case{1.f, 0}, Case{2.f, 12}, Case{0.5f, -12}, Case{1.06f, 1}, Case{1.5f, 7}, Case{100.f, 24},
                        Case{0.f, -36}, Case{-1.f, -36}, Case{std::nanf(""), -36}}) {
    EXPECT_EQ(PitchStep(c.pitch), c.step) << c.pitch;
  }
  EXPECT_FLOAT_EQ(PitchOfStep(12), 2.f);
  EXPECT_FLOAT_EQ(PitchOfStep(0), 1.f);
}

// A WAV file in memory: 'fmt ' with the given layout, then the sample bytes.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                bool extensible = false) {
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::string fmt = u16(extensible ? 0xFFFE : format) + u16(channels) + u32(rate) +
                    u32(rate * channels * bits / 8) + u16(static_cast<uint16_t>(channels * bits / 8)) + u16(bits);
  if (extensible) fmt += u16(22) + u16(bits) + u32(0) + u16(format) + std::string(14, '\0');
  std::string body = "WAVE" + std::string("LIST") + u32(3) + "abc" + '\0' + "fmt " + u32(static_cast<uint32_t>(fmt.size())) +
                     fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

TEST(AudioClip, DecodesTheCommonWavLayouts) {
  auto bytes = [](std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
  };
  struct Case {
    const char* what;
    std::string wav;
    int rate;
    std::vector<float> samples;
  };
  float f[2] = {0.25f, -0.5f};
  const Case cases[] = {
      {"16-bit mono", Wav(1, 1, 22050, 16, bytes({0x00, 0x40, 0x00, 0xC0})), 22050, {0.5f, -0.5f}},
      {"16-bit stereo averages", Wav(1, 2, 44100, 16, bytes({0x00, 0x40, 0x00, 0x00})), 44100, {0.25f}},
      {"8-bit", Wav(1, 1, 8000, 8, bytes({0x80, 0xC0, 0x00})), 8000, {0.f, 0.5f, -1.f}},
      {"24-bit", Wav(1, 1, 48000, 24, bytes({0x00, 0x00, 0x40})), 48000, {0.5f}},
      {"float", Wav(3, 1, 44100, 32, std::string(reinterpret_cast<const char*>(f), 8)), 44100, {0.25f, -0.5f}},
      {"extensible 16-bit", Wav(1, 1, 22050, 16, bytes({0x00, 0x20}), true), 22050, {0.25f}},
  };
  for (const auto& c : cases) {
    const auto sound = DecodeWav(c.wav);
    ASSERT_TRUE(sound) << c.what;
    EXPECT_EQ(sound->rate, c.rate) << c.what;
    ASSERT_EQ(sound->samples.size(), c.samples.size()) << c.what;
    for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(sound->samples[i], c.samples[i], 1e-4f) << c.what;
  }
  const std::string good = Wav(1, 1, 22050, 16, bytes({0x00, 0x40, 0x00, 0xC0}));
  EXPECT_EQ(DecodeWav(good.substr(0, good.size() - 1))->samples.size(), 1u);  // a cut-off file keeps what it has
  for (const std::string& bad : {std::string(), std::string("RIFF1234WAVE"), std::string("not a wav file at all"),
                                 Wav(2, 1, 22050, 4, "xxxx"), Wav(1, 0, 22050, 16, "xxxx"), Wav(1, 1, 0, 16, "xxxx")})
    EXPECT_FALSE(DecodeWav(bad));
}

TEST(AudioEngine, SourcesOutlivingTheirEngineGoQuiet) {
  auto engine = std::make_unique<NullAudioEngine>();
  const AudioClip* tone = engine->AddClip("Sort", Sine(440, 0.5), RATE);
  AudioSource sfx("SFX", engine.get());
  sfx.PlayOneShot(tone);
  EXPECT_TRUE(sfx.IsPlaying());
  engine.reset();
  EXPECT_FALSE(sfx.IsPlaying());
  sfx.SetVolume(0.2f);
  sfx.SetPitch(2.f);
  sfx.Play();
  sfx.Stop();
}

TEST(AudioEngine, CurrentCanBeReplacedForATest) {
  NullAudioEngine mine;
  AudioEngine::SetCurrent(&mine);
  EXPECT_EQ(&AudioEngine::Current(), &mine);
  AudioSource sfx("SFX");  // plays on the current engine
  sfx.PlayOneShot(mine.AddClip("Gold", Sine(880, 0.1), RATE));
  EXPECT_EQ(mine.CountPlays("Gold"), 1);
  AudioEngine::SetCurrent(nullptr);
  EXPECT_NE(&AudioEngine::Current(), &mine);
}

TEST(AudioEngine, DeviceOrFallbackBothPlay) {
  // Under the test runner SDL_AUDIODRIVER is "dummy": a device that opens and plays into nothing.
  DeviceAudioEngine engine;
  DeviceAudioEngine second;
  EXPECT_FALSE(second.HasDevice());  // one output per program; the second engine plays silently
  const AudioClip* tone = engine.AddClip("Sort", Sine(440, 0.5), RATE);
  AudioSource sfx("SFX", &engine);
  sfx.PlayOneShot(tone);
  EXPECT_TRUE(sfx.IsPlaying());
  EXPECT_EQ(engine.CountPlays("Sort"), 1);
  sfx.SetPitch(2.f);
  sfx.Stop();
  EXPECT_FALSE(sfx.IsPlaying());
}

TEST(AudioEngine, NoDeviceFallsBackToSilentPlayAndLogsOnce) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  DeviceAudioEngine first;
  DeviceAudioEngine again;
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(first.HasDevice());
  EXPECT_FALSE(again.HasDevice());
  EXPECT_LE(log.Count("Audio device unavailable"), 1);
  const AudioClip* tone = first.AddClip("Sort", Sine(440, 0.2), RATE);
  AudioSource sfx("SFX", &first);
  sfx.PlayOneShot(tone);
  EXPECT_EQ(first.CountPlays("Sort"), 1);
  first.Advance(0.3);
  EXPECT_FALSE(sfx.IsPlaying());
}

TEST(AudioEngine, PackagedSoundsAreCleanAndSmall) {
  NullAudioEngine engine;
  struct Case {
    const char* name;
    double minSeconds, maxSeconds;
  };
  // Pour clips cover 0.25 s per unit plus a tail; the fade of the pour sound ends at 0.25 s × (units + 1).
  const Case cases[] = {
      {"Button", 0.03, 0.3},  {"Sort", 0.2, 1.0},   {"CupAdd", 0.2, 1.0},  {"StageWin", 0.8, 3.0},
      {"Gold", 0.15, 1.0},    {"Purchase", 0.2, 1.2}, {"NotEnough", 0.15, 0.8}, {"Pour1", 0.5, 0.9},
      {"Pour2", 0.75, 1.2},   {"Pour3", 1.25, 1.7},   {"Splash", 0.8, 3.0},
  };
  for (const auto& c : cases) {
    const AudioClip* clip = engine.Clip(c.name);
    ASSERT_TRUE(clip) << c.name;
    const std::string file = std::string("sounds/") + c.name + ".wav";
    const auto bytes = Resources::LoadText(file);
    ASSERT_TRUE(bytes) << file;
    EXPECT_LT(bytes->size(), 100u * 1024) << file;
    uint16_t channels, bits;
    std::memcpy(&channels, bytes->data() + 22, 2);
    std::memcpy(&bits, bytes->data() + 34, 2);
    EXPECT_EQ(channels, 1) << file;
    EXPECT_EQ(bits, 16) << file;
    EXPECT_TRUE(clip->SampleRate() == 22050 || clip->SampleRate() == 44100) << file;
    EXPECT_GE(clip->Length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->Length(), c.maxSeconds) << c.name;

    const auto& s = clip->Samples();
    const size_t edge = static_cast<size_t>(0.002 * clip->SampleRate());
    const float peak = Peak(s, 0, s.size());
    EXPECT_GT(peak, 0.25f) << c.name << " is too quiet";
    EXPECT_LT(peak, 0.97f) << c.name << " clips";
    EXPECT_LT(std::abs(s.front()), 0.01f) << c.name << " starts with a click";
    EXPECT_LT(Peak(s, s.size() - edge, s.size()), 0.01f) << c.name << " ends with a click";
    double mean = 0;
    for (float v : s) mean += v;
    EXPECT_LT(std::abs(mean / s.size()), 0.01) << c.name << " has a DC offset";
  }
}

}  // namespace
