#include "engine/platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/audio/Audio.h"
#include "engine/draw/Fonts.h"
#include "engine/draw/Renderer.h"
#include "engine/platform/WindowMemory.h"
#include "engine/scene/GameLoop.h"

namespace {
constexpr double MAX_FRAME_SECONDS = 0.1;  // a stall (a dragged window) is not a jump in game time
// With a renderer in step with the display, the loop sleeps only when frames come this much
// faster than the display refreshes (the wait for the display did not happen).
constexpr double VSYNC_GUARD = 0.9;

using Clock = std::chrono::steady_clock;

// The display's refresh rate, 0 when the display does not say.
double DisplayRefresh(const Renderer& renderer) {
  SDL_DisplayMode mode;
  if (renderer.Window() && SDL_GetWindowDisplayMode(renderer.Window(), &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 0.0;
}

// What --stats reports: for every frame the time from its start to the start of the next (the
// frame time a player sees) and the time its update and draw took (without the wait to present).
class FrameStats {
 public:
  FrameStats() : m_begin(Clock::now()), m_cpuBegin(std::clock()) {
    m_busy.reserve(1 << 14);
    m_frames.reserve(1 << 14);
  }
  void Restart(const Renderer::FrameCounts& counts) {
    m_counts = counts;
    m_begin = Clock::now();
    m_cpuBegin = std::clock();
    m_started = false;
    m_busy.clear();
    m_frames.clear();
  }
  void Add(Clock::time_point start, Clock::time_point done) {
    if (m_started) m_frames.push_back(Milliseconds(start - m_lastStart));
    m_started = true;
    m_lastStart = start;
    m_busy.push_back(Milliseconds(done - start));
  }
  std::string Summary(const Renderer::FrameCounts& counts) {
    const double wall = std::chrono::duration<double>(Clock::now() - m_begin).count();
    const double cpu = static_cast<double>(std::clock() - m_cpuBegin) / CLOCKS_PER_SEC;
    const size_t n = m_busy.size();
    // A run of one frame has no frame-to-frame time: its own time stands in.
    std::vector<double>& frames = m_frames.empty() ? m_busy : m_frames;
    return fmt::format(
        "Cuplora: {} frames in {:.2f} s ({:.1f} per second); frame time median {:.2f} ms, 99th percentile {:.2f} ms, "
        "worst {:.2f} ms; update and draw median {:.2f} ms, 99th percentile {:.2f} ms, worst {:.2f} ms; drawn {} "
        "({} in part), shown {}; CPU {:.2f} s ({:.1f}% of one core)",
        n, wall, wall > 0.0 ? static_cast<double>(n) / wall : 0.0, Percentile(frames, 0.5), Percentile(frames, 0.99),
        Percentile(frames, 1.0), Percentile(m_busy, 0.5), Percentile(m_busy, 0.99), Percentile(m_busy, 1.0),
        counts.drawn - m_counts.drawn, counts.partial - m_counts.partial, counts.shown - m_counts.shown, cpu,
        wall > 0.0 ? 100.0 * cpu / wall : 0.0);
  }

 private:
  static double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
  // The value below which the share `p` of the values lie (nearest rank); 1 is the largest.
  static double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0.0;
    const size_t rank = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) -
                                                   (p > 0.0 ? 1 : 0));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(rank), v.end());
    return v[rank];
  }

  Clock::time_point m_begin, m_lastStart;
  std::clock_t m_cpuBegin;
  Renderer::FrameCounts m_counts;  // the renderer's at the start
  bool m_started = false;
  std::vector<double> m_busy, m_frames;
};

bool g_restartStats = false;  // loop thread only

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The usable areas of the displays connected now.
std::vector<DisplayArea> Displays() {
  std::vector<DisplayArea> displays;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

// Where the window opens: where it was left, when that still lies on a display.
std::optional<WindowPlace> RememberedPlace(const std::string& file) {
  if (file.empty()) return std::nullopt;
  const std::optional<WindowPlace> stored = WindowMemory::Read(file);
  if (!stored) return std::nullopt;
  const std::optional<WindowPlace> fitted = WindowMemory::Fit(*stored, Displays());
  if (!fitted)
    spdlog::info("the window opens at its default place: the one it was left at ({}x{} at {}, {}) is too small or "
                 "off the displays",
                 stored->width, stored->height, stored->x, stored->y);
  return fitted;
}

void Pump(GameLoop& loop, Renderer& renderer, WindowPlaceTracker& place, bool& closed) {
  Input& input = loop.GetInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (loop.AllowClose()) closed = true;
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
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        input.Wheel(renderer.WindowToCanvas(static_cast<float>(x), static_cast<float>(y)), e.wheel.preciseY);
        break;
      }
      case SDL_KEYDOWN:
        if (WindowKeyActionFor(KeyFromSystemCode(e.key.keysym.sym)) == WindowKeyAction::ToggleFullScreen) {
          if (!e.key.repeat) renderer.ToggleFullScreen();
          place.Note(renderer.CurrentWindowPlace());
          break;
        }
        if (e.key.repeat)
          input.KeyRepeat(KeyFromSystemCode(e.key.keysym.sym));
        else
          input.KeyDown(KeyFromSystemCode(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        if (WindowKeyActionFor(KeyFromSystemCode(e.key.keysym.sym)) == WindowKeyAction::None)
          input.KeyUp(KeyFromSystemCode(e.key.keysym.sym));
        break;
      case SDL_TEXTINPUT:
        input.TypeText(e.text.text);
        break;
      case SDL_TEXTEDITING:
        input.EditText(e.edit.text, e.edit.start);
        break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
      case SDL_TEXTEDITING_EXT:
        input.EditText(e.editExt.text ? e.editExt.text : "", e.editExt.start);
        SDL_free(e.editExt.text);
        break;
#endif
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_LEAVE) input.CancelPointer();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer.UpdateLayout();
        // The window system lost what the window showed: it is shown whole again.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) renderer.Invalidate();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) loop.App().SetFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) loop.App().SetFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) loop.App().SetPaused(true);
        // A minimised window may come back straight to its maximised size.
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          loop.App().SetPaused(false);
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED)
          place.Note(renderer.CurrentWindowPlace());
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        loop.App().SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        loop.App().SetPaused(false);
        break;
      default:
        break;
    }
  }
}

// The window system's text input (and its input method) is on while a text field has the
// keyboard, its window placed under the field.
void SyncTextInput(const Input& input, const Renderer& renderer, bool& on, SDL_Rect& placed) {
  if (!input.TextFocus()) {
    if (on) SDL_StopTextInput();
    on = false;
    return;
  }
  // The canvas rectangle in window coordinates (WindowToCanvas is affine, y flipped).
  const Vector2 o = renderer.WindowToCanvas(0.f, 0.f), unit = renderer.WindowToCanvas(1.f, 1.f) - o;
  const Rect r = input.TextInputRect();
  SDL_Rect rect{0, 0, 0, 0};
  if (unit.x != 0.f && unit.y != 0.f) {
    rect.x = static_cast<int>(std::lround((r.x - o.x) / unit.x));
    rect.y = static_cast<int>(std::lround((r.y + r.h - o.y) / unit.y));
    rect.w = static_cast<int>(std::lround(r.w / std::fabs(unit.x)));
    rect.h = static_cast<int>(std::lround(r.h / std::fabs(unit.y)));
  }
  if (!on || rect.x != placed.x || rect.y != placed.y || rect.w != placed.w || rect.h != placed.h) {
    SDL_SetTextInputRect(&rect);
    placed = rect;
  }
  if (!on) SDL_StartTextInput();
  on = true;
}

int Save(Renderer& renderer, const std::string& path) {
  if (path.empty()) return 0;
  if (renderer.SavePng(path)) {
    std::printf("Cuplora: screenshot saved to %s\n", path.c_str());
    return 0;
  }
  return 1;
}
}  // namespace

void Platform::RestartStats() { g_restartStats = true; }

void Platform::NameWindows(const std::string& appId) {
  // SDL reads the class from the environment as it starts video and makes a window. A class the
  // player's environment names wins.
  if (appId.empty()) return;
  setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

Platform::Session::Session() { SDL_SetMainReady(); }

Platform::Session::~Session() { SDL_Quit(); }

bool Platform::HasDisplay() {
  if (const char* driver = std::getenv("SDL_VIDEODRIVER");
      driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    return false;
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

int Platform::Run(GameLoop& loop, const RunOptions& options) {
  std::unique_ptr<Renderer> renderer;
  Renderer::WindowOptions window;
  bool headless = options.headless;
  if (!headless && !HasDisplay()) {
    std::printf("Cuplora: no display found; running headless\n");
    headless = true;
  }
  if (!headless) {
#if SDL_VERSION_ATLEAST(2, 0, 22)
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");  // compositions longer than 32 bytes
#endif
    window.title = options.title;
    window.iconArt = options.iconArt;
    // The displays are known once video has started (the window's own start of it finds it running).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) window.place = RememberedPlace(options.windowFile);
    renderer = Renderer::CreateWindow(window);
    if (!renderer) {
      std::printf("Cuplora: no window could be opened; running headless\n");
      headless = true;
    }
  }
  if (headless) {
    if (options.headless) std::printf("Cuplora: running headless\n");
    renderer = Renderer::CreateOffscreen();
    if (!renderer) return 1;
  }
  std::fflush(stdout);
  // Sounds keep time with the frames (on the virtual clock when headless).
  const int audioListener =
      loop.AddFrameListener([](const FrameTime& t) { AudioEngine::Current().Advance(t.unscaledDeltaTime); });

  FrameStats stats;
  int status = 0;
  if (headless) {
    const double limit = options.quitAfter >= 0 ? options.quitAfter : options.headlessDefaultSeconds;
    const double realLimit = limit * 20.0 + 10.0;  // a time scale of 0 must not keep us here for ever
    // Nobody watches a headless run: drawing every 30th frame keeps the drawing code exercised
    // without the software rasteriser setting the pace; the last frame is always drawn.
    constexpr int64_t DRAW_EVERY = 30;
    while (!loop.QuitRequested() && loop.GameTime() < limit - 1e-9 && loop.RealTime() < realLimit) {
      const Clock::time_point start = Clock::now();
      loop.Step(loop.FixedFrameTime());
      if (loop.FrameCount() % DRAW_EVERY == 0) renderer->Render(loop);
      stats.Add(start, Clock::now());
      if (g_restartStats) {
        g_restartStats = false;
        stats.Restart(renderer->Frames());
      }
    }
    renderer->Render(loop);
    status = Save(*renderer, options.screenshot);
  } else {
    // At most one frame per refresh of the display: presenting waits for it where the renderer is
    // in step with the display; otherwise (or when that wait does not happen) the loop sleeps out
    // the rest of the frame at the loop's target rate.
    const double target = loop.TargetFrameRate(), refresh = DisplayRefresh(*renderer);
    const double period = 1.0 / (refresh <= 0.0 ? target : renderer->VSync() ? refresh : std::min(refresh, target));
    const auto step = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(renderer->VSync() ? period * VSYNC_GUARD : period));
    Clock::time_point last = Clock::now(), deadline = last;
    double elapsed = 0.0;
    bool closed = false;
    // Text input starts off (the window system turns it on with the video); a field turns it on.
    SDL_StopTextInput();
    bool textInput = false;
    SDL_Rect textRect{0, 0, 0, 0};
    WindowPlaceTracker place(window.place ? *window.place : renderer->CurrentWindowPlace());
    place.Note(renderer->CurrentWindowPlace());
    while (!closed && !loop.QuitRequested()) {
      const Clock::time_point start = Clock::now();
      Pump(loop, *renderer, place, closed);
      const double dt = std::min(MAX_FRAME_SECONDS, std::chrono::duration<double>(start - last).count());
      last = start;
      elapsed += dt;
      loop.Step(dt);
      SyncTextInput(loop.GetInput(), *renderer, textInput, textRect);
      renderer->Render(loop);
      stats.Add(start, Clock::now());
      if (g_restartStats) {
        g_restartStats = false;
        stats.Restart(renderer->Frames());
      }
      const bool ending = closed || loop.QuitRequested() || (options.quitAfter >= 0 && elapsed >= options.quitAfter);
      if (ending) status = Save(*renderer, options.screenshot);
      renderer->Present();
      const Clock::time_point done = Clock::now();
      if (ending) break;
      deadline += step;
      if (deadline < done - step) deadline = done;  // fell behind: start the cadence again
      if (deadline > done) std::this_thread::sleep_until(deadline);
    }
    if (!options.windowFile.empty()) {
      place.Note(renderer->CurrentWindowPlace());
      std::string why;
      if (!WindowMemory::Write(options.windowFile, place.Place(), &why))
        spdlog::warn("the window's place is not kept: {}", why);
    }
  }
  loop.RemoveFrameListener(audioListener);
  const Renderer::FrameCounts counts = renderer->Frames();
  renderer.reset();
  Fonts::Shutdown();
  if (options.stats) {
    std::printf("%s\n", stats.Summary(counts).c_str());
    std::fflush(stdout);
  }
  return status;
}
