/*
 * Plays short rumble pulses on a game controller and keeps a bounded record of the pulses asked
 * for. Pulse works out the length, lets the subclass play it through Deliver, then records the
 * result whether or not a device took it. The controller version opens SDL on first use and checks
 * its controller again on each call.
 */
#include "engine/services/Haptics.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

ServiceSlot<Haptics>& Haptics::Slot() {
  static ServiceSlot<Haptics> slot([] { return std::make_unique<ControllerHaptics>(); });
  return slot;
}

Haptics::~Haptics() { Slot().Forget(this); }

void Haptics::Pulse(HapticPulse pulse) {
  HapticRecord record{pulse, DurationOf(pulse), false};
  record.delivered = Deliver(pulse, record.durationMs);
  // At 1024 entries the oldest 512 go in one erase, so the cost of shifting the rest is not paid
  // on every pulse.
  if (m_pulses.size() >= MAX_RECORDED_PULSES) m_pulses.erase(m_pulses.begin(), m_pulses.begin() + MAX_RECORDED_PULSES / 2);
  m_pulses.push_back(record);
}

ControllerHaptics::~ControllerHaptics() {
  if (m_controller) SDL_GameControllerClose(m_controller);
  if (m_sdlReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* ControllerHaptics::Controller() {
  if (m_unavailable) return nullptr;
  if (!m_sdlReady) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      spdlog::error("Haptics: no controller support ({}); pulses are not felt", SDL_GetError());
      // Remembered for good, so the failure is logged once and later pulses do not try again.
      m_unavailable = true;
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
      // A controller that fails to open is passed over for the next.
      if ((m_controller = SDL_GameControllerOpen(i))) break;
    }
  }
  return m_controller;
}

bool ControllerHaptics::HasController() {
  SDL_GameController* controller = Controller();
  return controller && SDL_GameControllerHasRumble(controller);
}

bool ControllerHaptics::Deliver(HapticPulse, int durationMs) {
  SDL_GameController* controller = Controller();
  return controller &&
         SDL_GameControllerRumble(controller, RUMBLE_STRENGTH, RUMBLE_STRENGTH, static_cast<Uint32>(durationMs)) == 0;
}
