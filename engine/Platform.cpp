/*
 * Runs the game loop, either in a window at real speed or offscreen in fixed steps, and falls back
 * to offscreen when no display or window can be had. In a window each turn feeds SDL events to the
 * input, steps the loop by the measured time, draws and presents. Offscreen it steps without
 * waiting until a limit of game time is reached. The result is 1 when no renderer can be made or
 * the requested screenshot fails, otherwise 0. It also builds a text that describes the operating
 * system.
 */
#include "engine/Platform.h"

#include <sys/utsname.h>

#include <fstream>
#include <map>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "engine/AppFocus.h"
#include "engine/Audio.h"
#include "engine/Fonts.h"
#include "engine/GameLoop.h"
#include "engine/Renderer.h"

namespace {
constexpr double MAX_FRAME_SECONDS = 0.1;  // a stall (a dragged window) is not a jump in game time

// A variable set to an empty text counts as not set.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Empties the SDL queue before the loop steps, so a frame sees all the input that arrived before
// it. A quit event only sets closed; the events behind it are still handled. Mouse positions are
// converted from window to canvas coordinates on the way.
void Pump(GameLoop& loop, Renderer& renderer, bool& closed) {
  Input& input = loop.GetInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          input.PointerDown(renderer.WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          input.PointerUp(renderer.WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        input.PointerMove(renderer.WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEWHEEL: {
        // The cursor position is asked for separately, and preciseY keeps the fractions of a step
        // that smooth wheels and touchpads report.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        input.Wheel(renderer.WindowToCanvas(static_cast<float>(x), static_cast<float>(y)), e.wheel.preciseY);
        break;
      }
      case SDL_KEYDOWN:
        // Repeats of a held key are dropped, so one press gives one KeyDown. Repeated characters
        // still arrive through SDL_TEXTINPUT.
        if (!e.key.repeat) input.KeyDown(KeyFromSystemCode(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        input.KeyUp(KeyFromSystemCode(e.key.keysym.sym));
        break;
      case SDL_TEXTINPUT:
        input.TypeText(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        // Once the pointer or focus has left, the button release may never arrive here, and the
        // press would stay held without this.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_LEAVE) input.CancelPointer();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer.UpdateLayout();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppFocus::Set(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) AppFocus::Set(false);
        break;
      default:
        break;
    }
  }
}

int Save(Renderer& renderer, const std::string& path) {
  // An empty path means no screenshot was asked for, which counts as success.
  if (path.empty()) return 0;
  if (renderer.SavePng(path)) {
    std::printf("Cuplora: screenshot saved to %s\n", path.c_str());
    return 0;
  }
  return 1;
}
}  // namespace

// SDL expects this call before initialisation when the program supplies its own main.
Platform::Session::Session() { SDL_SetMainReady(); }

Platform::Session::~Session() { SDL_Quit(); }

std::string Platform::OsDescription() {
  std::map<std::string, std::string> fields;
  // The first of the two files that opens is used and the other is ignored.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    if (!in) continue;
    std::string line;
    while (std::getline(in, line)) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos || line.empty() || line[0] == '#') continue;
      std::string value = line.substr(eq + 1);
      // Quotes go only when both ends match; the size check keeps a lone quote character from
      // being taken as a pair.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      // emplace keeps the first value when a key appears twice.
      fields.emplace(line.substr(0, eq), value);
    }
    break;
  }
  // PRETTY_NAME is taken alone; otherwise NAME and VERSION_ID are joined, so Example and 12 give
  // "Example 12". A missing NAME yields an empty text here, and the result may then be just the
  // kernel name and release.
  std::string os = fields.count("PRETTY_NAME") ? fields["PRETTY_NAME"] : fields["NAME"];
  if (!fields.count("PRETTY_NAME") && fields.count("VERSION_ID")) os += " " + fields["VERSION_ID"];
  utsname kernel{};
  if (uname(&kernel) == 0) {
    if (!os.empty()) os += "; ";
    os += std::string(kernel.sysname) + " " + kernel.release;
  }
  return os.empty() ? std::string("unknown") : os;
}

// SDL's dummy and offscreen drivers show nothing, so they count as no display even when DISPLAY is
// set.
bool Platform::HasDisplay() {
  if (const char* driver = std::getenv("SDL_VIDEODRIVER");
      driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    return false;
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

int Platform::Run(GameLoop& loop, const RunOptions& options) {
  std::unique_ptr<Renderer> renderer;
  bool headless = options.headless;
  if (!headless && !HasDisplay()) {
    std::printf("Cuplora: no display found; running headless\n");
    headless = true;
  }
  if (!headless) {
    renderer = Renderer::CreateWindow(options.title);
    if (!renderer) {
      std::printf("Cuplora: no window could be opened; running headless\n");
      headless = true;
    }
  }
  if (headless) {
    if (options.headless) std::printf("Cuplora: running headless\n");
    // Also reached when opening a window failed, so renderer is replaced here.
    renderer = Renderer::CreateOffscreen();
    if (!renderer) return 1;
  }
  std::fflush(stdout);
  // Sounds keep time with the frames (on the virtual clock when headless).
  const int audioListener =
      loop.AddFrameListener([](const FrameTime& t) { AudioEngine::Current().Advance(t.unscaledDeltaTime); });

  int status = 0;
  if (headless) {
    // A negative quitAfter means no limit was given: a headless run then uses its default length,
    // while a window stays open until it is closed or the game quits.
    const double limit = options.quitAfter >= 0 ? options.quitAfter : options.headlessDefaultSeconds;
    // A limit of 5 game seconds allows 110 seconds of loop.RealTime().
    const double realLimit = limit * 20.0 + 10.0;  // a time scale of 0 must not keep us here for ever
    // Nobody watches a headless run: drawing every 30th frame keeps the drawing code exercised
    // without the software rasteriser setting the pace; the last frame is always drawn.
    constexpr int64_t DRAW_EVERY = 30;
    // Summed frame times can land a hair below the limit; the 1e-9 margin avoids an extra frame
    // for that.
    while (!loop.QuitRequested() && loop.GameTime() < limit - 1e-9 && loop.RealTime() < realLimit) {
      loop.Step(loop.FixedFrameTime());
      if (loop.FrameCount() % DRAW_EVERY == 0) renderer->Render(loop);
    }
    renderer->Render(loop);
    status = Save(*renderer, options.screenshot);
  } else {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double elapsed = 0.0;
    bool closed = false;
    while (!closed && !loop.QuitRequested()) {
      Pump(loop, *renderer, closed);
      const Uint64 now = SDL_GetPerformanceCounter();
      // A 3 second stall advances the game by 0.1. elapsed adds up these capped values, so
      // quitAfter does not count the rest of a stall either.
      const double dt = std::min(MAX_FRAME_SECONDS, static_cast<double>(now - last) / static_cast<double>(frequency));
      last = now;
      elapsed += dt;
      loop.Step(dt);
      renderer->Render(loop);
      // Worked out after the step, so a quit requested during this frame still gets its frame
      // drawn and saved.
      const bool ending = closed || loop.QuitRequested() || (options.quitAfter >= 0 && elapsed >= options.quitAfter);
      // Saved before Present, because a back buffer need not keep its image once it has been
      // shown.
      if (ending) status = Save(*renderer, options.screenshot);
      renderer->Present();
      if (ending) break;
      // Without working vsync, keep to the target frame rate instead of spinning.
      const double budget = 1.0 / loop.TargetFrameRate();
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
      // spent includes Present, so a wait for vsync counts towards it. At 60 frames a second the
      // budget is about 16.7 ms: 3 ms spent sleeps 13 ms, while 10 ms is over half the budget and
      // does not sleep.
      if (spent < budget * 0.5) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
  }
  // The loop belongs to the caller and outlives this call; a listener left behind would advance
  // the audio twice per frame if Run were called again with it.
  loop.RemoveFrameListener(audioListener);
  renderer.reset();
  Fonts::Shutdown();
  return status;
}
