#pragma once
// Vibration pulses: a weak (50 ms) or strong (200 ms) rumble of the first connected game controller,
// or nothing when there is none, plus a record of every pulse asked for, so a test can check that a
// pour vibrated. The player's vibration setting is checked by the caller, not here. One instance is
// current (Haptics::Current()), created on first use; tests install a recording one. Loop thread only.

#include <cstdint>
#include <vector>

struct _SDL_GameController;

enum class HapticPulse { Weak, Strong };

// One pulse asked for.
struct HapticRecord {
  HapticPulse pulse = HapticPulse::Weak;
  int durationMs = 0;
  bool delivered = false;  // a controller took it
};

class Haptics {
 public:
  static constexpr int WEAK_MS = 50;
  static constexpr int STRONG_MS = 200;
  // The platform's vibration is plain (no amplitude); a controller needs one, so both pulses use the
  // same firm strength on both motors and differ in length only.
  static constexpr uint16_t RUMBLE_STRENGTH = 0xB000;

  enum class Mode {
    Device,  // rumbles a connected controller (opens SDL's controller support on the first pulse)
    Record,  // only records (tests, headless runs)
  };

  explicit Haptics(Mode mode = Mode::Device);
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  void Pulse(HapticPulse pulse);
  void Weak() { Pulse(HapticPulse::Weak); }
  void Strong() { Pulse(HapticPulse::Strong); }
  static int DurationOf(HapticPulse pulse) { return pulse == HapticPulse::Weak ? WEAK_MS : STRONG_MS; }

  // Whether a controller that can rumble is connected now (Device mode only).
  bool HasController();

  const std::vector<HapticRecord>& Pulses() const { return m_pulses; }
  void ClearPulses() { m_pulses.clear(); }

  static Haptics& Current();
  static void SetCurrent(Haptics* haptics);  // not owned; nullptr restores the default one

 private:
  _SDL_GameController* Controller();

  Mode m_mode;
  bool m_sdlReady = false;
  _SDL_GameController* m_controller = nullptr;
  std::vector<HapticRecord> m_pulses;
};
