#pragma once
// Vibration pulses: a weak (50 ms) or strong (200 ms) pulse, and a record of every pulse asked for,
// so a test can check that a pour vibrated. The player's vibration setting is checked by the caller,
// not here. A service (engine/base/Service.h): Haptics::Current() is the controller rumble unless a test
// or a headless run installs a RecordingHaptics. Loop thread only.

#include <cstdint>
#include <vector>

#include "engine/base/Service.h"

struct _SDL_GameController;

enum class HapticPulse { Weak, Strong };

// One pulse asked for.
struct HapticRecord {
  HapticPulse pulse = HapticPulse::Weak;
  int durationMs = 0;
  bool delivered = false;  // a device took it
};

class Haptics {
 public:
  static constexpr int WEAK_MS = 50;
  static constexpr int STRONG_MS = 200;
  static constexpr size_t MAX_RECORDED_PULSES = 1024;  // older entries are dropped beyond this

  Haptics() = default;
  virtual ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  // Hands the pulse to the device (if any) and records it.
  void Pulse(HapticPulse pulse);
  void Weak() { Pulse(HapticPulse::Weak); }
  void Strong() { Pulse(HapticPulse::Strong); }
  static int DurationOf(HapticPulse pulse) { return pulse == HapticPulse::Weak ? WEAK_MS : STRONG_MS; }

  // Whether a device that can vibrate is connected now.
  virtual bool HasController() = 0;

  const std::vector<HapticRecord>& Pulses() const { return m_pulses; }
  void ClearPulses() { m_pulses.clear(); }

  static Haptics& Current() { return Slot().Current(); }
  static void SetCurrent(Haptics* haptics) { Slot().Install(haptics); }  // not owned; nullptr: the default
  static ServiceSlot<Haptics>& Slot();

 protected:
  // Plays the pulse on the device; true when a device took it.
  virtual bool Deliver(HapticPulse pulse, int durationMs) = 0;

 private:
  std::vector<HapticRecord> m_pulses;
};

// The real one: rumbles the first connected game controller (SDL's controller support is opened on
// the first pulse), or nothing when there is none.
class ControllerHaptics final : public Haptics {
 public:
  // The platform's vibration is plain (no amplitude); a controller needs one, so both pulses use the
  // same firm strength on both motors and differ in length only.
  static constexpr uint16_t RUMBLE_STRENGTH = 0xB000;

  ControllerHaptics() = default;
  ~ControllerHaptics() override;
  bool HasController() override;

 protected:
  bool Deliver(HapticPulse pulse, int durationMs) override;

 private:
  _SDL_GameController* Controller();

  bool m_unavailable = false;  // controller support could not be opened: pulses are only recorded
  bool m_sdlReady = false;
  _SDL_GameController* m_controller = nullptr;
};

// The twin: only records (tests, headless runs).
class RecordingHaptics final : public Haptics {
 public:
  bool HasController() override { return false; }

 protected:
  bool Deliver(HapticPulse, int) override { return false; }
};
