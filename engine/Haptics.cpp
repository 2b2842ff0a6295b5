/*
 * Turns pulse requests into controller rumble and keeps a record of each. Controller support
 * starts on first need, and the controller is checked again at every pulse, so it may come and go
 * between them. A failure does not reach the caller: the pulse is recorded with delivered left
 * false.
 */
#include "engine/Haptics.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace {
Haptics* g_current = nullptr;
constexpr size_t MAX_RECORDED_PULSES = 1024;  // older entries are dropped beyond this
}  // namespace

Haptics::Haptics(Mode mode) : m_mode(mode) {}

// The controller is closed before its subsystem shuts down, and g_current is cleared so that
// Current() does not return a destroyed object.
Haptics::~Haptics() {
  if (m_controller) SDL_GameControllerClose(m_controller);
  if (m_sdlReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (g_current == this) g_current = nullptr;
}

SDL_GameController* Haptics::Controller() {
  if (m_mode != Mode::Device) return nullptr;
  if (!m_sdlReady) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      spdlog::error("Haptics: no controller support ({}); pulses are not felt", SDL_GetError());
      // Falling back to Record stops further attempts, so the error is logged once per instance
      // rather than at each pulse.
      m_mode = Mode::Record;
      return nullptr;
    }
    m_sdlReady = true;
  }
  // A controller unplugged since the last pulse is let go; the next connected one takes its place.
  if (m_controller && !SDL_GameControllerGetAttached(m_controller)) {
    SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
  }
  if (!m_controller) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      if ((m_controller = SDL_GameControllerOpen(i))) break;
    }
  }
  return m_controller;
}

bool Haptics::HasController() {
  SDL_GameController* controller = Controller();
  return controller && SDL_GameControllerHasRumble(controller);
}

void Haptics::Pulse(HapticPulse pulse) {
  HapticRecord record{pulse, DurationOf(pulse), false};
  if (SDL_GameController* controller = Controller()) {
    // SDL returns 0 when the controller accepts the rumble.
    record.delivered = SDL_GameControllerRumble(controller, RUMBLE_STRENGTH, RUMBLE_STRENGTH,
                                                static_cast<Uint32>(record.durationMs)) == 0;
  }
  // Erasing from the front of a vector shifts the rest, so 512 entries go at once: a full 1024
  // drops to 512, and the new pulse makes 513.
  if (m_pulses.size() >= MAX_RECORDED_PULSES) m_pulses.erase(m_pulses.begin(), m_pulses.begin() + MAX_RECORDED_PULSES / 2);
  m_pulses.push_back(record);
}

Haptics& Haptics::Current() {
  if (g_current) return *g_current;
  static Haptics device(Mode::Device);
  return device;
}

void Haptics::SetCurrent(Haptics* haptics) { g_current = haptics; }
