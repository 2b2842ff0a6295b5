#include "engine/draw/Renderer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <typeinfo>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/base/Resources.h"
#include "engine/draw/Fonts.h"
#include "engine/draw/Image.h"
#include "engine/draw/RendererRaster.h"
#include "engine/draw/Screen.h"
#include "engine/draw/TextLayout.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectMask.h"

namespace {
constexpr int MAX_RASTER = 2048;       // pixels per side of one rasterised picture
constexpr size_t SPRITE_CACHE_SOFT_LIMIT = 400;
constexpr size_t TEXT_CACHE_SOFT_LIMIT = 300;
constexpr int64_t EVICT_AFTER_FRAMES = 120;
// Damage kept as at most this many rectangles (each is one more walk of the tree), merged while
// they overlap or their union costs little more than the two.
constexpr size_t MAX_DAMAGE_RECTS = 24;
constexpr size_t MAX_DAMAGE_GATHERED = 48;
// How far the comparison of two frames' calls looks ahead for the next call they share.
constexpr size_t MATCH_LOOK_AHEAD = 16;
// Opaque covers smaller than this are not worth noting; answers about opaque texels kept at most.
constexpr int64_t MIN_COVER_PIXELS = 4096;
constexpr size_t MAX_OPAQUE_ANSWERS = 4096;
// Notes of meshes kept before the ones not noted on this frame are let go.
constexpr size_t MAX_MESH_NOTES = 256;
// A frame whose damage covers more than this share of the canvas is drawn whole.
constexpr double WHOLE_FRAME_SHARE = 0.7;
// Pictures stretched for one draw only up to this many pixels (beyond, SDL stretches them).
constexpr int64_t MAX_STRETCH_ONCE_PIXELS = int64_t{4096} * 4096;

// Raster scales snap to steps of 2^(1/4) (about 19 %) while a node is scaled, so a punch or a pop
// reuses a few rasters instead of making one per frame, and nothing is blown up by more than that.
// At scale 1 (the usual case) pictures are rasterised at exactly the drawn size: crisp, and drawn
// without any resampling.
float Bucket(float scale) {
  if (!(scale > 0.f)) return 1.f;
  return std::exp2(std::ceil(std::log2(scale) * 4.f - 1e-4f) / 4.f);
}

// The hash of what a drawing call's pixels depend on: words mixed one after another.
class CallHash {
 public:
  void Add(uint64_t v) { m_h = (m_h ^ v) * 0x100000001b3ull + (m_h >> 29); }
  void Add(float v) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  void Add(const Affine2& m) {
    for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) Add(v);
  }
  void Add(const Color& c) {
    for (float v : {c.r, c.g, c.b, c.a}) Add(v);
  }
  void Add(const SDL_Rect& r) {
    for (int v : {r.x, r.y, r.w, r.h}) Add(v);
  }
  uint64_t Value() const { return m_h; }

 private:
  uint64_t m_h = 0xcbf29ce484222325ull;
};

// The whole pixels around points (output pixels), one pixel wider on every side for rounding.
struct BoxBuilder {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Vector2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  Renderer::PixelBox Within(const SDL_Rect& clip) const {
    if (!(x1 >= x0) || !(y1 >= y0)) return {};
    auto at = [](float v) { return static_cast<int>(std::clamp(v, -1e7f, 1e7f)); };
    Renderer::PixelBox b{std::max(clip.x, at(std::floor(x0)) - 1), std::max(clip.y, at(std::floor(y0)) - 1),
                         std::min(clip.x + clip.w, at(std::ceil(x1)) + 1), std::min(clip.y + clip.h, at(std::ceil(y1)) + 1)};
    return b.Empty() ? Renderer::PixelBox{} : b;
  }
};

bool Overlap(const Renderer::PixelBox& a, const Renderer::PixelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool Contains(const Renderer::PixelBox& outer, const Renderer::PixelBox& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}
Renderer::PixelBox Union(const Renderer::PixelBox& a, const Renderer::PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
SDL_Rect ToSdlRect(const Renderer::PixelBox& b) { return SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }

// `source`'s texels in `from` stretched to w × h as SDL's renderer stretches a linearly filtered
// texture before it blends the result; nullptr when it cannot be made.
SDL_Surface* StretchLinear(const SDL_Surface* source, SDL_Rect from, int w, int h) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(source), &from, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

bool Unscaled(const Affine2& world) {
  const float sx = world.a * world.a + world.b * world.b;
  const float sy = world.c * world.c + world.d * world.d;
  return std::fabs(sx - 1.f) < 1e-4f && std::fabs(sy - 1.f) < 1e-4f;
}

SDL_Color ToSdl(const Color& c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Why a renderer that SDL offers as accelerated draws on the processor after all (SDL's software
// renderer, Mesa's llvmpipe and the like behind OpenGL); empty when it does not.
std::string DrawsOnTheCpu(const SDL_RendererInfo& info) {
  if (info.flags & SDL_RENDERER_SOFTWARE) return "SDL's software renderer";
  const std::string name = info.name ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return {};
  // The renderer's context is current once it is made.
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  constexpr unsigned GL_RENDERER_NAME = 0x1F01;
  const unsigned char* text = getString(GL_RENDERER_NAME);
  if (!text) return {};
  const std::string gl = reinterpret_cast<const char*>(text);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"})
    if (gl.find(soft) != std::string::npos) return gl;
  return {};
}

void EnsureImageInit() {
  static bool done = false;
  if (!done) {
    done = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) spdlog::error("Renderer: PNG support missing: {}", IMG_GetError());
  }
}
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
  EnsureImageInit();
  std::unique_ptr<Renderer> r(new Renderer());
  r->m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!r->m_surface) {
    spdlog::error("Renderer: cannot create an off-screen surface: {}", SDL_GetError());
    return nullptr;
  }
  r->m_renderer = SDL_CreateSoftwareRenderer(r->m_surface);
  if (!r->m_renderer) {
    spdlog::error("Renderer: cannot create the software renderer: {}", SDL_GetError());
    return nullptr;
  }
  r->UpdateLayout();
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateWindow(const WindowOptions& options) {
  EnsureImageInit();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    spdlog::error("Renderer: no video: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Should the window end up showing its own surface, shown as it is, never through an OpenGL
  // texture (drawn by the processor where OpenGL is): SDL decides this once, when a window's
  // surface is first made, which SDL's software renderer does as soon as it is created for the
  // window. Without a surface (an accelerated renderer) the hint changes nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int w = 0, h = 0;
  if (const std::optional<WindowPlace>& place = options.place) {
    x = place->x;
    y = place->y;
    w = place->width;
    h = place->height;
    if (place->maximised) flags |= SDL_WINDOW_MAXIMIZED;
    if (place->fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else {
    // Portrait, as large as the screen comfortably allows.
    h = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200) h = std::min(1280, usable.h * 9 / 10);
    w = h * 9 / 16;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  r->m_window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
  if (!r->m_window) {
    spdlog::error("Renderer: cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  if (!options.iconArt.empty()) r->SetWindowIcon(options.iconArt);
  // The accelerated renderer when there is one. Without, the window shows the off-screen target
  // through its own surface: the same pictures as SDL's software renderer, drawn by the fast path.
  r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_ACCELERATED);
  std::string passedOver;
  if (r->m_renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r->m_renderer, &info);
    const std::string name = info.name ? info.name : "unnamed";
    const std::string cpu = DrawsOnTheCpu(info);
    if (!cpu.empty()) {
      // SDL's own software renderer, or OpenGL drawn by the processor: the fast path does better.
      passedOver = fmt::format(" (SDL offers {}, which draws on the processor here: {})", name, cpu);
      SDL_DestroyRenderer(r->m_renderer);
      r->m_renderer = nullptr;
    } else {
      r->m_rendererName = name;
      r->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
  }
  if (!r->m_renderer) {
    if (!r->AttachWindowSurface()) {
      spdlog::error("Renderer: cannot create a renderer for the window: {}", SDL_GetError());
      return nullptr;
    }
    r->m_rendererName = "software";
  }
  spdlog::info("Renderer: drawing with the {} renderer{}{}", r->m_rendererName,
               r->m_windowSurface ? " into the window's surface" : r->m_vsync ? ", in step with the display" : "",
               passedOver);
  SDL_SetWindowMinimumSize(r->m_window, WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT);
  r->UpdateLayout();
  return r;
}

void Renderer::SetWindowIcon(const std::string& art) {
  // Drawn at the size window systems show best (they scale it for their task lists).
  constexpr int ICON_PIXELS = 64;
  const auto path = Resources::SpritePath(art);
  SDL_RWops* rw = path ? SDL_RWFromFile(path->string().c_str(), "rb") : nullptr;
  SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, ICON_PIXELS, ICON_PIXELS) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!icon) {
    spdlog::warn("Renderer: no window icon from '{}'", art);
    return;
  }
  SDL_SetWindowIcon(m_window, icon);
  SDL_FreeSurface(icon);
}

WindowPlace Renderer::CurrentWindowPlace() const {
  WindowPlace place;
  if (!m_window) {
    place.width = m_outputW;
    place.height = m_outputH;
    return place;
  }
  SDL_GetWindowPosition(m_window, &place.x, &place.y);
  SDL_GetWindowSize(m_window, &place.width, &place.height);
  // SDL gives the inside's corner, but a window opened at a position has its frame's corner put
  // there (X11 window managers): kept as given, a window would creep down by its title bar a launch.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0) {
    place.x -= left;
    place.y -= top;
  }
  const Uint32 flags = SDL_GetWindowFlags(m_window);
  place.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  place.fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;  // SDL_WINDOW_FULLSCREEN_DESKTOP has this bit too
  return place;
}

bool Renderer::ToggleFullScreen() {
  if (!m_window) return false;
  const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    spdlog::error("Renderer: cannot {} full screen: {}", full ? "leave" : "enter", SDL_GetError());
    return false;
  }
  // The output changed size; the next frame is laid out and drawn whole for it.
  UpdateLayout();
  Invalidate();
  return true;
}

bool Renderer::AttachWindowSurface() {
  // The window's surface shown as it is (shared memory on X11), not through an OpenGL texture,
  // which would put the processor-drawn OpenGL back in the loop.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(m_window, &w, &h);
  // In the window's own layout when it is ours but for the unused top byte, so that showing the
  // frame is a plain copy.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (const SDL_Surface* shown = SDL_GetWindowSurface(m_window); shown && shown->format->format == SDL_PIXELFORMAT_RGB888)
    format = SDL_PIXELFORMAT_RGB888;
  m_surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, format);
  if (!m_surface) return false;
  m_renderer = SDL_CreateSoftwareRenderer(m_surface);
  if (!m_renderer) {
    SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    return false;
  }
  m_windowSurface = true;
  return true;
}

void Renderer::DropCaches() {
  for (auto& [k, e] : m_sprites) FreeRaster(e);
  for (auto& [k, e] : m_texts) FreeRaster(e);
  for (auto& [k, e] : m_stretched)
    if (e.pixels) SDL_FreeSurface(e.pixels);
  for (auto& [k, e] : m_composites) FreeRaster(e.picture);
  for (auto& [k, e] : m_pixelPictures) FreeRaster(e.raster);
  m_pixelPictures.clear();
  m_sprites.clear();
  m_texts.clear();
  m_stretched.clear();
  m_composites.clear();
  m_meshes.clear();
  m_spriteBytes = m_textBytes = m_stretchedBytes = m_compositeBytes = m_meshBytes = 0;
}

Renderer::~Renderer() {
  DropCaches();
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_surface) SDL_FreeSurface(m_surface);
  if (m_window) SDL_DestroyWindow(m_window);
}

void Renderer::UpdateLayout() {
  if (!m_renderer) return;
  if (m_windowSurface) {
    // A resized window gets a target of its new size; the textures went with the old one.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_window, &w, &h);
    if (w > 0 && h > 0 && (w != m_surface->w || h != m_surface->h)) {
      DropCaches();
      SDL_DestroyRenderer(m_renderer);
      SDL_FreeSurface(m_surface);
      m_renderer = nullptr;
      m_surface = nullptr;
      if (!AttachWindowSurface()) {
        spdlog::error("Renderer: cannot resize the window's target: {}", SDL_GetError());
        return;
      }
    }
  }
  SDL_GetRendererOutputSize(m_renderer, &m_outputW, &m_outputH);
  if (m_window) {
    SDL_GetWindowSize(m_window, &m_windowW, &m_windowH);
  } else {
    m_windowW = m_outputW;
    m_windowH = m_outputH;
  }
  m_canvasHeight = DESIGN_CANVAS_SIZE.y;
  m_scale = std::min(m_outputW / DESIGN_CANVAS_SIZE.x, m_outputH / DESIGN_CANVAS_SIZE.y);
  if (!(m_scale > 0.f)) m_scale = 1.f;
  m_offsetX = (m_outputW - DESIGN_CANVAS_SIZE.x * m_scale) * 0.5f;
  m_offsetY = (m_outputH - DESIGN_CANVAS_SIZE.y * m_scale) * 0.5f;
  Screen::SetSize(static_cast<int>(std::lround(DESIGN_CANVAS_SIZE.x * m_scale)),
                  static_cast<int>(std::lround(DESIGN_CANVAS_SIZE.y * m_scale)));
}

Vector2 Renderer::WindowToCanvas(float x, float y) const {
  const float px = m_windowW > 0 ? x * m_outputW / m_windowW : x;
  const float py = m_windowH > 0 ? y * m_outputH / m_windowH : y;
  return {(px - m_offsetX) / m_scale, m_canvasHeight - (py - m_offsetY) / m_scale};
}

Vector2 Renderer::PixelScale(const Affine2& world) const {
  return {std::sqrt(world.a * world.a + world.b * world.b) * m_scale,
          std::sqrt(world.c * world.c + world.d * world.d) * m_scale};
}

Vector2 Renderer::SnapToPixel(const Affine2& world, Vector2 local) const {
  if (!(m_scale > 0.f)) return local;
  const Vector2 p = ToPixels(world.Apply(local));
  const Vector2 canvas{(std::round(p.x) - m_offsetX) / m_scale, m_canvasHeight - (std::round(p.y) - m_offsetY) / m_scale};
  return world.Inverse().Apply(canvas);
}

void Renderer::Draw(const GameLoop& loop) {
  Render(loop);
  Present();
}

void Renderer::Render(const GameLoop& loop) {
  UpdateLayout();
  ++m_counts.rendered;
  m_damage.clear();
  bool whole = true;
  if (Direct() && m_partial) {
    RecordFrame(loop);
    whole = !FindDamage();
    std::swap(m_records, m_lastRecords);
    std::swap(m_pieces, m_lastPieces);
    if (!whole && m_damage.empty()) {
      m_recorded = false;
      return;  // not a pixel would change
    }
  } else {
    // The target is drawn by another path: what was noted no longer describes it.
    m_lastRecords.clear();
    m_wholeNext = true;
  }
  if (Direct() && m_partial) m_wholeNext = false;
  ++m_counts.drawn;
  // On the fast path, what lies under the last picture that hides the whole canvas is not drawn
  // (the noting walk found it already).
  m_occluder = nullptr;
  if (m_recorded) {
    m_occluder = m_frameOccluder;
  } else if (Direct()) {
    FindOccluder(loop.SceneRoot(), Affine2{}, 1.f);
    FindOccluder(loop.OverlayRoot(), Affine2{}, 1.f);
  }
  if (whole) {
    BeginFrame();
    DrawNode(loop.SceneRoot(), Affine2{}, 1.f);
    DrawNode(loop.OverlayRoot(), Affine2{}, 1.f);
    m_damage.assign(1, PixelBox{0, 0, m_outputW, m_outputH});
    m_presentWhole = true;
  } else {
    ++m_counts.partial;
    const Node* occluder = m_occluder;
    BeginFrame(/*clear=*/false);
    // The rectangles as the whole frame would draw them there: cleared, then every call that
    // reaches one drawn clipped to it, once for each it reaches (they do not overlap).
    const SDL_Color c = ToSdl(m_clearColor);
    if (!occluder)
      for (const PixelBox& box : m_damage) {
        const SDL_Rect rect = ToSdlRect(box);
        FillRasterRect(m_surface, rect, rect, SDL_Color{c.r, c.g, c.b, 255}, false);
      }
    m_damageRects = &m_damage;
    DrawNode(loop.SceneRoot(), Affine2{}, 1.f);
    DrawNode(loop.OverlayRoot(), Affine2{}, 1.f);
    SDL_RenderFlush(m_renderer);
    m_damageRects = nullptr;
    m_damageClip = nullptr;
    if (m_window) m_unshown.insert(m_unshown.end(), m_damage.begin(), m_damage.end());
  }
  m_occluder = nullptr;
  m_recorded = false;
  EndFrame();
}

bool Renderer::SamePixels(const Renderer& other) const {
  const SDL_Surface* a = m_surface;
  const SDL_Surface* b = other.m_surface;
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  const size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch, row) != 0)
      return false;
  return true;
}

void Renderer::SetPartialRedraw(bool on) {
  m_partial = on;
  m_wholeNext = true;
}

void Renderer::Invalidate() {
  m_wholeNext = true;
  m_presentWhole = true;
}

void Renderer::RecordFrame(const GameLoop& loop) {
  m_records.clear();
  m_pieces.clear();
  // The walk asks the caches what a drawn frame would: what has settled is what is noted on two
  // frames running, drawn or not, so that a frame drawn in part takes the composites a frame
  // drawn whole would (a composite's pixels differ from its layers' by rounding), and a call that
  // turns into a composite is a change.
  m_settle.NextFrame();
  m_recorded = true;
  m_clipStack.clear();
  // What lies under the occluder is not noted either: when the occluder goes, its own call goes
  // with it, and its rectangle (the whole canvas) is damaged.
  m_occluder = nullptr;
  FindOccluder(loop.SceneRoot(), Affine2{}, 1.f);
  FindOccluder(loop.OverlayRoot(), Affine2{}, 1.f);
  m_frameOccluder = m_occluder;
  m_recording = true;
  DrawNode(loop.SceneRoot(), Affine2{}, 1.f);
  DrawNode(loop.OverlayRoot(), Affine2{}, 1.f);
  m_recording = false;
  m_occluder = nullptr;
  m_clipStack.clear();
  ForgetStaleMeshNotes();
}

void Renderer::Record(uint64_t hash, PixelBox bounds, bool exact, const PixelBox* pieces, size_t pieceCount) {
  // Pixels that large are beyond what is stretched once: SDL draws them, cut by the clip.
  if (bounds.Area() > MAX_STRETCH_ONCE_PIXELS) exact = false;
  DrawRecord r{hash, bounds, exact, 0, 0, {}};
  if (pieces && pieceCount > 1) {
    r.firstPiece = static_cast<uint32_t>(m_pieces.size());
    r.pieces = static_cast<uint32_t>(pieceCount);
    m_pieces.insert(m_pieces.end(), pieces, pieces + pieceCount);
  }
  m_records.push_back(r);
}

void Renderer::AddRecordDamage(const DrawRecord& r, const std::vector<PixelBox>& pieces) {
  if (r.pieces == 0) {
    AddDamage(r.bounds);
    return;
  }
  for (uint32_t i = 0; i < r.pieces; ++i) AddDamage(pieces[r.firstPiece + i]);
}

void Renderer::AddChangedDamage(const std::vector<DrawRecord>& records, const std::vector<PixelBox>& pieces,
                                const std::vector<uint8_t>& shared, size_t at) {
  const DrawRecord& r = records[at];
  // The covers of the shared calls after it: what it draws there is painted over alike in both
  // frames, so those pixels only change where another call that differs reaches them.
  m_coverScratch.clear();
  for (size_t k = at + 1; k < records.size(); ++k)
    if (shared[k] && !records[k].cover.Empty()) m_coverScratch.push_back(k);
  if (m_coverScratch.empty()) {
    AddRecordDamage(r, pieces);
    return;
  }
  const uint32_t count = std::max(1u, r.pieces);
  for (uint32_t p = 0; p < count; ++p) {
    const PixelBox piece = r.pieces ? pieces[r.firstPiece + p] : r.bounds;
    if (piece.Empty()) continue;
    m_coverBoxes.assign(1, piece);
    for (size_t k : m_coverScratch) {
      const PixelBox& c = records[k].cover;
      for (size_t b = 0; b < m_coverBoxes.size();) {
        const PixelBox box = m_coverBoxes[b];
        if (!Overlap(box, c)) {
          ++b;
          continue;
        }
        if (!Contains(c, box) && !r.exact) {
          ++b;  // a piece that is never cut goes whole or not at all
          continue;
        }
        m_coverBoxes.erase(m_coverBoxes.begin() + static_cast<std::ptrdiff_t>(b));
        if (Contains(c, box)) continue;
        // What lies outside the cover: the bands above and below it, and beside it in between.
        const PixelBox parts[4] = {{box.x0, box.y0, box.x1, c.y0},
                                   {box.x0, c.y1, box.x1, box.y1},
                                   {box.x0, std::max(box.y0, c.y0), c.x0, std::min(box.y1, c.y1)},
                                   {c.x1, std::max(box.y0, c.y0), box.x1, std::min(box.y1, c.y1)}};
        for (const PixelBox& part : parts)
          if (!part.Empty()) m_coverBoxes.insert(m_coverBoxes.begin() + static_cast<std::ptrdiff_t>(b++), part);
      }
      if (m_coverBoxes.empty()) break;
    }
    for (const PixelBox& box : m_coverBoxes) AddDamage(box);
  }
}

void Renderer::AddDamage(PixelBox box) {
  if (box.Empty()) return;
  // Merged with every rectangle it overlaps or costs little more than together, until none is left.
  for (size_t i = 0; i < m_damage.size();) {
    const PixelBox u = Union(m_damage[i], box);
    if (Overlap(m_damage[i], box) || u.Area() <= (m_damage[i].Area() + box.Area()) * 5 / 4 + 4096) {
      box = u;
      m_damage.erase(m_damage.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  m_damage.push_back(box);
  if (m_damage.size() > MAX_DAMAGE_GATHERED) MergeDamage();
}

void Renderer::MergeDamage() {
  // The pair whose union adds the fewest pixels goes together first.
  while (m_damage.size() > MAX_DAMAGE_RECTS) {
    size_t bi = 0, bj = 1;
    int64_t best = -1;
    for (size_t i = 0; i < m_damage.size(); ++i)
      for (size_t j = i + 1; j < m_damage.size(); ++j) {
        const int64_t extra = Union(m_damage[i], m_damage[j]).Area() - m_damage[i].Area() - m_damage[j].Area();
        if (best < 0 || extra < best) {
          best = extra;
          bi = i;
          bj = j;
        }
      }
    const PixelBox u = Union(m_damage[bi], m_damage[bj]);
    m_damage.erase(m_damage.begin() + static_cast<std::ptrdiff_t>(bj));
    m_damage.erase(m_damage.begin() + static_cast<std::ptrdiff_t>(bi));
    AddDamage(u);  // it may now overlap others
  }
}

bool Renderer::FindDamage() {
  CallHash layout;
  layout.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_surface)));
  for (int v : {m_surface->w, m_surface->h, m_outputW, m_outputH}) layout.Add(v);
  for (float v : {m_scale, m_offsetX, m_offsetY, m_canvasHeight}) layout.Add(v);
  layout.Add(m_clearColor);
  const bool whole = m_wholeNext || layout.Value() != m_layoutHash;
  m_layoutHash = layout.Value();
  if (whole) return false;

  // The calls both frames share, matched in order: at the start, at the end, and in between as far
  // as a short look ahead finds them again past calls that were added, removed or changed. A call
  // without a match damages the pixels it touched before or touches now. Any other pixel is touched
  // by matched calls only, the same ones in the same order, so it keeps its value.
  const std::vector<DrawRecord>& before = m_lastRecords;
  const std::vector<DrawRecord>& now = m_records;
  auto same = [](const DrawRecord& a, const DrawRecord& b) { return a.hash == b.hash && a.bounds == b.bounds; };
  const size_t common = std::min(before.size(), now.size());
  size_t head = 0, tail = 0;
  while (head < common && same(before[head], now[head])) ++head;
  while (tail < common - head && same(before[before.size() - 1 - tail], now[now.size() - 1 - tail])) ++tail;
  m_sharedBefore.assign(before.size(), 1);
  m_sharedNow.assign(now.size(), 1);
  const size_t beforeEnd = before.size() - tail, nowEnd = now.size() - tail;
  for (size_t i = head, j = head; i < beforeEnd || j < nowEnd;) {
    if (i < beforeEnd && j < nowEnd && same(before[i], now[j])) {
      ++i;
      ++j;
      continue;
    }
    size_t skipBefore = 0, skipNow = 0;
    for (size_t k = 1; k <= MATCH_LOOK_AHEAD && j < nowEnd && i + k < beforeEnd; ++k)
      if (same(before[i + k], now[j])) {
        skipBefore = k;
        break;
      }
    for (size_t k = 1; k <= MATCH_LOOK_AHEAD && i < beforeEnd && j + k < nowEnd; ++k)
      if (same(before[i], now[j + k])) {
        skipNow = k;
        break;
      }
    if (skipBefore && (!skipNow || skipBefore <= skipNow)) {
      for (size_t k = 0; k < skipBefore; ++k) m_sharedBefore[i++] = 0;
    } else if (skipNow) {
      for (size_t k = 0; k < skipNow; ++k) m_sharedNow[j++] = 0;
    } else {
      if (i < beforeEnd) m_sharedBefore[i++] = 0;
      if (j < nowEnd) m_sharedNow[j++] = 0;
    }
  }
  for (size_t i = head; i < beforeEnd; ++i)
    if (!m_sharedBefore[i]) AddChangedDamage(before, m_lastPieces, m_sharedBefore, i);
  for (size_t j = head; j < nowEnd; ++j)
    if (!m_sharedNow[j]) AddChangedDamage(now, m_pieces, m_sharedNow, j);
  if (m_damage.empty()) return true;
  MergeDamage();
  // A call whose pixels the clip would change is drawn whole or not at all: its rectangle joins
  // the damage it reaches into (which may reach further calls).
  for (int round = 0;; ++round) {
    bool grown = false;
    for (const DrawRecord& r : now) {
      if (r.exact || r.bounds.Empty()) continue;
      bool reached = false;
      for (const PixelBox& d : m_damage) reached = reached || Overlap(d, r.bounds);
      if (!reached) continue;
      for (uint32_t k = 0; k < std::max(1u, r.pieces); ++k) {
        const PixelBox& piece = r.pieces ? m_pieces[r.firstPiece + k] : r.bounds;
        bool touches = false, inside = false;
        for (const PixelBox& d : m_damage) {
          if (!Overlap(d, piece)) continue;
          touches = true;
          inside = inside || Contains(d, piece);
        }
        if (touches && !inside) {
          AddDamage(piece);
          grown = true;
        }
      }
    }
    if (!grown) break;
    MergeDamage();
    if (round >= 8) return false;  // still growing: the whole frame is the safe answer
  }
  int64_t area = 0;
  for (const PixelBox& d : m_damage) area += d.Area();
  const SDL_Rect canvas = CanvasPixels();
  if (static_cast<double>(area) > WHOLE_FRAME_SHARE * static_cast<double>(canvas.w) * canvas.h) return false;
  return true;
}

bool Renderer::HidesCanvas(const Graphic& graphic, const DrawContext& context) {
  if (typeid(graphic) != typeid(Image) || !context.world.IsAxisAligned()) return false;
  const Image& image = static_cast<const Image&>(graphic);
  Quad quad;
  float ppu = 1.f;
  Color color;
  bool opaque = false;
  if (image.PlainQuad(context, quad, ppu, color)) {
    const Raster* raster = SpriteTexture(image.m_sprite, ppu, Unscaled(context.world));
    opaque = raster && raster->texture && raster->opaque;
  } else if (!image.m_sprite.IsValid() &&
             (image.m_type != ImageType::Filled || image.m_fillAmount >= 1.f)) {
    quad.local = image.GetNode()->LocalRect();  // a plain rectangle of one colour
    color = image.DrawColor(context);
    opaque = true;
  }
  if (!opaque || ToSdl(color).a != 255) return false;
  // Its pixels as DrawTextureQuads places them, against the canvas's.
  const Vector2 p0 = ToPixels(context.world.Apply(quad.local.Min())), p1 = ToPixels(context.world.Apply(quad.local.Max()));
  const SDL_Rect canvas = CanvasPixels();
  return std::round(std::min(p0.x, p1.x)) <= static_cast<float>(canvas.x) &&
         std::round(std::min(p0.y, p1.y)) <= static_cast<float>(canvas.y) &&
         std::round(std::max(p0.x, p1.x)) >= static_cast<float>(canvas.x + canvas.w) &&
         std::round(std::max(p0.y, p1.y)) >= static_cast<float>(canvas.y + canvas.h);
}

void Renderer::FindOccluder(const Node& node, const Affine2& parentWorld, float parentAlpha) {
  // The same walk as DrawNode's, drawing nothing.
  if (node.IsLive() ? !node.ActiveInHierarchy() : !node.ActiveSelf()) return;
  const Affine2 world = parentWorld * node.LocalMatrix();
  float alpha = parentAlpha;
  for (const auto& c : node.Components()) {
    if (!c->Enabled()) continue;
    if (auto* group = dynamic_cast<const GroupAlpha*>(c.get())) alpha *= group->m_alpha;
    else if (dynamic_cast<const RectMask*>(c.get())) return;  // nothing clipped hides the whole canvas
  }
  if (alpha <= 0.0005f) return;
  const DrawContext context{*this, world, alpha};
  for (const auto& c : node.Components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->Enabled() && HidesCanvas(*g, context))
      m_occluder = &node;
  for (int i = 0; i < node.ChildCount(); ++i) FindOccluder(*node.Child(i), world, alpha);
}

void Renderer::DrawTree(const Node& root) {
  // The target holds the subtree now, not the frame the walk noted last.
  m_wholeNext = true;
  m_presentWhole = true;
  BeginFrame();
  DrawNode(root, root.Parent() ? root.Parent()->WorldMatrix() : Affine2{}, 1.f);
  EndFrame();
}

void Renderer::BeginFrame(bool clear) {
  ++m_frame;
  m_drawCalls = 0;
  if (!m_recorded) m_settle.NextFrame();  // else the noting walk began the frame's watch
  UpdateLayout();
  m_clipStack.clear();
  if (!clear) return;
  const SDL_Color c = ToSdl(m_clearColor);
  const SDL_Rect canvas = CanvasPixels();
  if (Direct()) {
    const SDL_Rect all{0, 0, m_surface->w, m_surface->h};
    if (canvas.x > 0 || canvas.y > 0 || canvas.w < all.w || canvas.h < all.h)
      FillRasterRect(m_surface, all, all, SDL_Color{0, 0, 0, 255}, false);
    if (!m_occluder) FillRasterRect(m_surface, all, canvas, SDL_Color{c.r, c.g, c.b, 255}, false);
  } else {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(m_renderer, &canvas);
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  ApplyClip();  // everything after this stays on the canvas
}

void Renderer::EndFrame() {
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SDL_RenderFlush(m_renderer);
  EvictUnused();
}

void Renderer::ForgetStaleMeshNotes() {
  // Kept while noted on every frame; a mesh that changes leaves its old note behind.
  if (m_meshNotes.size() <= MAX_MESH_NOTES) return;
  std::erase_if(m_meshNotes, [this](const auto& entry) { return entry.second.lastUsed < m_counts.rendered; });
}

void Renderer::Present() {
  if (!m_window) return;
  if (!m_windowSurface) {
    SDL_RenderPresent(m_renderer);
    ++m_counts.shown;
    return;
  }
  // Only what was drawn since the window was last shown, and nothing when no pixel changed.
  if (!m_presentWhole && m_unshown.empty()) return;
  SDL_RenderFlush(m_renderer);
  if (SDL_Surface* shown = SDL_GetWindowSurface(m_window)) {
    constexpr size_t MAX_SHOWN_RECTS = 32;
    if (m_presentWhole || m_unshown.size() > MAX_SHOWN_RECTS) {
      SDL_BlitSurface(m_surface, nullptr, shown, nullptr);
      SDL_UpdateWindowSurface(m_window);
    } else {
      std::vector<SDL_Rect> rects;
      rects.reserve(m_unshown.size());
      for (const PixelBox& box : m_unshown) {
        SDL_Rect from = ToSdlRect(box), to = from;
        SDL_BlitSurface(m_surface, &from, shown, &to);
        rects.push_back(ToSdlRect(box));
      }
      SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
    }
    ++m_counts.shown;
  }
  m_presentWhole = false;
  m_unshown.clear();
}

void Renderer::DrawNode(const Node& node, const Affine2& parentWorld, float parentAlpha) {
  // A live tree draws what is active in it; a detached subtree (a thumbnail) what is switched on.
  if (node.IsLive() ? !node.ActiveInHierarchy() : !node.ActiveSelf()) return;
  if (&node == m_occluder) m_occluder = nullptr;  // from here on everything shows
  const bool hidden = m_occluder != nullptr;
  const Affine2 world = parentWorld * node.LocalMatrix();
  float alpha = parentAlpha;
  bool clipping = false;
  for (const auto& c : node.Components()) {
    if (!c->Enabled()) continue;
    if (auto* group = dynamic_cast<const GroupAlpha*>(c.get())) {
      alpha *= group->m_alpha;
    } else if (dynamic_cast<const RectMask*>(c.get())) {
      clipping = true;
    }
  }
  if (alpha <= 0.0005f) return;
  if (clipping) {
    const Rect r = node.LocalRect();
    Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (Vector2 p : {Vector2{r.x, r.y}, Vector2{r.x + r.w, r.y}, Vector2{r.x, r.y + r.h}, Vector2{r.x + r.w, r.y + r.h}}) {
      const Vector2 w = world.Apply(p);
      mn = {std::min(mn.x, w.x), std::min(mn.y, w.y)};
      mx = {std::max(mx.x, w.x), std::max(mx.y, w.y)};
    }
    PushClip(Rect::FromMinMax(mn, mx));
  }
  DrawContext context{*this, world, alpha};
  if (!hidden) {
    for (const auto& c : node.Components()) {
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) g->Draw(context);
    }
  }
  for (int i = 0; i < node.ChildCount();) {
    // A stack of plain pictures over one rectangle (the glass of a cup) is drawn as one (once the
    // walk is past the occluder, which may be one of them).
    if (const int drawn = Direct() && !m_occluder ? DrawPictureStack(node, i, world, alpha) : 0) {
      i += drawn;
      continue;
    }
    DrawNode(*node.Child(i), world, alpha);
    ++i;
  }
  if (clipping) PopClip();
}

// --- clipping ---------------------------------------------------------------------------------------

void Renderer::PushClip(const Rect& canvasRect) {
  const float x0 = m_offsetX + canvasRect.x * m_scale;
  const float y0 = m_offsetY + (m_canvasHeight - (canvasRect.y + canvasRect.h)) * m_scale;
  Rect px{x0, y0, canvasRect.w * m_scale, canvasRect.h * m_scale};
  if (!m_clipStack.empty()) px = px.Intersect(m_clipStack.back());
  m_clipStack.push_back(px);
  ApplyClip();
}

void Renderer::PopClip() {
  if (!m_clipStack.empty()) m_clipStack.pop_back();
  ApplyClip();
}

SDL_Rect Renderer::CanvasPixels() const {
  const int x0 = static_cast<int>(std::lround(m_offsetX)), y0 = static_cast<int>(std::lround(m_offsetY));
  const int x1 = static_cast<int>(std::lround(m_offsetX + DESIGN_CANVAS_SIZE.x * m_scale));
  const int y1 = static_cast<int>(std::lround(m_offsetY + DESIGN_CANVAS_SIZE.y * m_scale));
  return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect Renderer::MaskPixels() const {
  const SDL_Rect canvas = CanvasPixels();
  if (m_clipStack.empty()) return canvas;
  const Rect& r = m_clipStack.back();
  const int x0 = std::max(canvas.x, static_cast<int>(std::floor(r.x)));
  const int y0 = std::max(canvas.y, static_cast<int>(std::floor(r.y)));
  const int x1 = std::min(canvas.x + canvas.w, static_cast<int>(std::ceil(r.x + r.w)));
  const int y1 = std::min(canvas.y + canvas.h, static_cast<int>(std::ceil(r.y + r.h)));
  SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (clip.w == 0 || clip.h == 0) clip = {-10, -10, 1, 1};  // an empty clip must still clip everything
  return clip;
}

template <class DrawFn>
void Renderer::ForEachDamage(const DrawFn& draw) {
  if (!m_damageRects || m_damageClip) {
    draw(ClipPixels());
    return;
  }
  for (const PixelBox& d : *m_damageRects) {
    m_damageClip = &d;
    draw(ClipPixels());
  }
  m_damageClip = nullptr;
}

SDL_Rect Renderer::ClipPixels() const {
  SDL_Rect clip = MaskPixels();
  if (m_damageClip) {
    const PixelBox& d = *m_damageClip;
    const int x0 = std::max(clip.x, d.x0), y0 = std::max(clip.y, d.y0);
    const int x1 = std::min(clip.x + clip.w, d.x1), y1 = std::min(clip.y + clip.h, d.y1);
    clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (clip.w == 0 || clip.h == 0) clip = {-10, -10, 1, 1};
  }
  return clip;
}

void Renderer::ApplyClip() {
  if (m_recording) return;
  const SDL_Rect clip = ClipPixels();
  SDL_RenderSetClipRect(m_renderer, &clip);
}

// --- caches -------------------------------------------------------------------------------------

namespace {
size_t Mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }
}  // namespace

size_t Renderer::KeyHash::operator()(const SpriteKeyView& k) const {
  return Mix(Mix(std::hash<std::string_view>{}(k.path), static_cast<size_t>(k.w)), static_cast<size_t>(k.h));
}

size_t Renderer::KeyHash::operator()(const TextKeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  h = Mix(h, std::hash<std::string_view>{}(k.font));
  h = Mix(h, static_cast<size_t>(k.size));
  h = Mix(h, static_cast<size_t>(k.measure));
  h = Mix(h, static_cast<size_t>(k.wrap));
  return Mix(h, static_cast<size_t>(k.align));
}

size_t Renderer::TexelsHash::operator()(const TexelsKey& k) const {
  size_t h = std::hash<uint64_t>{}(k.raster);
  for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ std::hash<int>{}(v);
  return h;
}

size_t Renderer::StretchHash::operator()(const StretchKey& k) const {
  size_t h = std::hash<uint64_t>{}(k.source);
  for (int v : {k.x, k.y, k.sw, k.sh, k.w, k.h}) h = Mix(h, static_cast<size_t>(v));
  return h;
}

void Renderer::FillRaster(SDL_Surface* surface, Raster& raster, bool measureOpacity) {
  raster.w = surface->w;
  raster.h = surface->h;
  raster.id = m_nextRasterId++;
  // One pixel layout for every picture: the target's own, so plain blits need no conversion and the
  // software target can sample turned quads from the copy it keeps.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!argb) return;
  raster.opaque = measureOpacity;
  for (int y = 0; y < argb->h && raster.opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) != 0xff) {
        raster.opaque = false;
        break;
      }
  }
  raster.texture = SDL_CreateTextureFromSurface(m_renderer, argb);
  if (raster.texture) {
    SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(raster.texture, SDL_ScaleModeLinear);
  }
  const size_t bytes = static_cast<size_t>(raster.w) * static_cast<size_t>(raster.h) * 4u;
  raster.bytes = raster.texture ? bytes : 0;
  if (m_surface && raster.texture) {
    raster.pixels = argb;
    raster.bytes += bytes;
  } else {
    SDL_FreeSurface(argb);
  }
}

void Renderer::FreeRaster(Raster& raster) {
  if (raster.texture) SDL_DestroyTexture(raster.texture);
  if (raster.pixels) SDL_FreeSurface(raster.pixels);
  raster = Raster{};
}

Renderer::Raster* Renderer::SpriteTexture(const Sprite& sprite, float pixelsPerUnit, bool exact) {
  const Vector2 natural = sprite.Size();
  if (natural.x <= 0.f || natural.y <= 0.f) return nullptr;
  int w = static_cast<int>(natural.x), h = static_cast<int>(natural.y);
  if (sprite.IsVector()) {
    float s = exact && pixelsPerUnit > 0.f ? pixelsPerUnit : Bucket(pixelsPerUnit);
    const float largest = std::max(natural.x, natural.y);
    if (largest * s > MAX_RASTER) s = MAX_RASTER / largest;
    w = std::max(1, static_cast<int>(std::lround(natural.x * s)));
    h = std::max(1, static_cast<int>(std::lround(natural.y * s)));
  } else {
    w = h = 0;  // a PNG has one raster
  }
  auto it = m_sprites.find(SpriteKeyView{sprite.Path(), w, h});
  if (it == m_sprites.end()) {
    Raster e;
    SDL_Surface* surface = nullptr;
    if (auto path = Resources::SpritePath(sprite.Path())) {
      if (sprite.IsVector()) {
        if (SDL_RWops* rw = SDL_RWFromFile(path->string().c_str(), "rb")) {
          surface = IMG_LoadSizedSVG_RW(rw, w, h);
          SDL_RWclose(rw);
        }
      } else {
        surface = IMG_Load(path->string().c_str());
      }
    }
    if (surface) {
      FillRaster(surface, e, true);
    } else {
      spdlog::error("Renderer: cannot rasterise '{}': {}", sprite.Path(), IMG_GetError());
    }
    m_spriteBytes += e.bytes;
    it = m_sprites.emplace(SpriteKey{sprite.Path(), w, h}, e).first;
  }
  it->second.lastUsed = m_frame;
  return &it->second;
}

Renderer::Raster* Renderer::TextTexture(const std::string& text, const std::string& font, int pixelSize, float size,
                                        int wrapWidth, TextAlign align) {
  const int h = static_cast<int>(align) % 3;  // 0 left, 1 centre, 2 right
  const int measure = TextLayout::MeasurePixels(size);
  auto it = m_texts.find(TextKeyView{font, text, pixelSize, measure, wrapWidth, h});
  if (it == m_texts.end()) {
    Raster e;
    // The lines are the ones the text was measured in (at the canvas's scale), whatever the size
    // it is drawn at here, so a text never breaks differently on a bigger screen or mid-zoom.
    const TextLines laid = TextLayout::Lay(font, size, text, static_cast<float>(wrapWidth));
    TTF_Font* f = Fonts::Get(font, pixelSize);
    if (f && !laid.lines.empty()) {
      std::vector<SDL_Surface*> rows;
      int widest = 0;
      for (const TextLines::Line& line : laid.lines) {
        const std::string shown = TextLayout::LineText(text, line.begin, line.end);
        SDL_Surface* row = nullptr;
        if (!shown.empty()) row = TTF_RenderUTF8_Blended(f, shown.c_str(), SDL_Color{255, 255, 255, 255});
        rows.push_back(row);
        if (row) widest = std::max(widest, row->w);
      }
      const int skip = TTF_FontLineSkip(f);
      const int total = skip * static_cast<int>(rows.size());
      SDL_Surface* surface =
          widest > 0 ? SDL_CreateRGBSurfaceWithFormat(0, widest, std::max(total, 1), 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
      if (surface) SDL_FillRect(surface, nullptr, 0);
      for (size_t i = 0; i < rows.size(); ++i) {
        SDL_Surface* row = rows[i];
        if (!row) continue;
        if (surface) {
          SDL_SetSurfaceBlendMode(row, SDL_BLENDMODE_NONE);
          const int x = h == 0 ? 0 : h == 1 ? (widest - row->w) / 2 : widest - row->w;
          SDL_Rect to{x, static_cast<int>(i) * skip, row->w, std::min(row->h, total - static_cast<int>(i) * skip)};
          SDL_Rect from{0, 0, row->w, to.h};
          SDL_BlitSurface(row, &from, surface, &to);
        }
        SDL_FreeSurface(row);
      }
      if (surface) FillRaster(surface, e, false);
    }
    m_textBytes += e.bytes;
    it = m_texts.emplace(TextKey{font, text, pixelSize, measure, wrapWidth, h}, e).first;
  }
  it->second.lastUsed = m_frame;
  return &it->second;
}

void Renderer::SettleWatch::NextFrame() {
  std::swap(m_before, m_now);
  m_now.clear();
  std::sort(m_before.begin(), m_before.end());
}

bool Renderer::SettleWatch::Settled(uint64_t hash) {
  m_now.push_back(hash);
  return std::binary_search(m_before.begin(), m_before.end(), hash);
}

const SDL_Surface* Renderer::Stretched(const Raster& source, const SDL_Rect& sourceRect, int w, int h) {
  const StretchKey key{source.id, sourceRect.x, sourceRect.y, sourceRect.w, sourceRect.h, w, h};
  if (auto it = m_stretched.find(key); it != m_stretched.end()) {
    it->second.lastUsed = m_frame;
    ++m_stretchHits;
    return it->second.pixels;
  }
  ++m_stretchMisses;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
  if (!m_settle.Settled(StretchHash{}(key)) || bytes > m_stretchedBudget / 4 || !source.pixels) return nullptr;
  SDL_Surface* out = StretchLinear(source.pixels, sourceRect, w, h);
  if (!out) return nullptr;
  m_stretched.emplace(key, StretchEntry{out, m_frame});
  m_stretchedBytes += bytes;
  return out;
}

Renderer::CacheStats Renderer::Caches() const {
  CacheStats s;
  s.spriteBytes = m_spriteBytes;
  s.textBytes = m_textBytes;
  s.stretchedBytes = m_stretchedBytes;
  s.spriteBudget = m_spriteBudget;
  s.textBudget = m_textBudget;
  s.stretchedBudget = m_stretchedBudget;
  s.sprites = static_cast<int>(m_sprites.size());
  s.texts = static_cast<int>(m_texts.size());
  s.stretched = static_cast<int>(m_stretched.size());
  s.stretchHits = m_stretchHits;
  s.stretchMisses = m_stretchMisses;
  s.compositeBytes = m_compositeBytes;
  s.compositeBudget = m_compositeBudget;
  s.composites = static_cast<int>(m_composites.size());
  s.compositeHits = m_compositeHits;
  s.meshBytes = m_meshBytes;
  s.meshBudget = m_meshBudget;
  s.meshes = static_cast<int>(m_meshes.size());
  s.meshHits = m_meshHits;
  return s;
}

void Renderer::SetCacheBudgets(size_t spriteBytes, size_t textBytes, size_t stretchedBytes, size_t compositeBytes,
                               size_t meshBytes) {
  m_spriteBudget = spriteBytes;
  m_textBudget = textBytes;
  m_stretchedBudget = stretchedBytes;
  m_compositeBudget = compositeBytes;
  m_meshBudget = meshBytes;
}

bool Renderer::CompositeKey::operator==(const CompositeKey& o) const {
  if (w != o.w || h != o.h || count != o.count) return false;
  for (int i = 0; i < count; ++i)
    if (!(layers[i] == o.layers[i])) return false;
  return true;
}

size_t Renderer::CompositeHash::operator()(const CompositeKey& k) const {
  size_t h = Mix(Mix(static_cast<size_t>(k.w), static_cast<size_t>(k.h)), static_cast<size_t>(k.count));
  for (int i = 0; i < k.count; ++i) {
    const CompositeLayer& l = k.layers[i];
    h = Mix(h, std::hash<uint64_t>{}(l.raster));
    for (int v : {l.sx, l.sy, l.sw, l.sh, l.tx, l.ty, l.tw, l.th}) h = Mix(h, static_cast<size_t>(v));
    h = Mix(h, l.color);
  }
  return h;
}

const Renderer::Raster* Renderer::Composite(const CompositeKey& key, const Raster* const* rasters) {
  if (auto it = m_composites.find(key); it != m_composites.end()) {
    it->second.picture.lastUsed = m_frame;
    ++m_compositeHits;
    return &it->second.picture;
  }
  // Layers that looked the same on the frame before have settled (not a fade, not a tween).
  const size_t bytes = static_cast<size_t>(key.w) * static_cast<size_t>(key.h) * 4u;
  if (!m_settle.Settled(CompositeHash{}(key)) || bytes > m_compositeBudget / 4) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int i = 0; i < key.count; ++i) {
    const CompositeLayer& l = key.layers[i];
    const SDL_Surface* source = rasters[i]->pixels;
    SDL_Rect from{l.sx, l.sy, l.sw, l.sh};
    SDL_Surface* stretched = nullptr;
    if (l.sw != l.tw || l.sh != l.th) {
      // Stretched as SDL's renderer stretches a linearly filtered texture before blending it.
      stretched = SDL_CreateRGBSurfaceWithFormat(0, l.tw, l.th, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!stretched || SDL_SoftStretchLinear(const_cast<SDL_Surface*>(source), &from, stretched, nullptr) != 0) {
        if (stretched) SDL_FreeSurface(stretched);
        SDL_FreeSurface(out);
        return nullptr;
      }
      source = stretched;
      from = {0, 0, l.tw, l.th};
    }
    const SDL_Color c{static_cast<Uint8>(l.color >> 16), static_cast<Uint8>(l.color >> 8), static_cast<Uint8>(l.color),
                      static_cast<Uint8>(l.color >> 24)};
    ComposeRasterRect(out, source, from, {l.tx, l.ty}, c);
    if (stretched) SDL_FreeSurface(stretched);
  }
  CompositeEntry& e = m_composites.emplace(key, CompositeEntry{}).first->second;
  e.picture.pixels = out;
  e.picture.w = key.w;
  e.picture.h = key.h;
  e.picture.id = m_nextRasterId++;
  e.picture.bytes = bytes;
  e.picture.lastUsed = m_frame;
  m_compositeBytes += bytes;
  return &e.picture;
}

namespace {
uint32_t Argb(SDL_Color c) {
  return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

bool SameMatrix(const Affine2& p, const Affine2& q) {
  return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

// The Image of a node that can be one layer of a stack: shown, drawing nothing but that one Image
// (no shown children, no group opacity or clipping of its own), a plain Image and not a kind of it.
const Image* StackLayer(const Node& node) {
  if (node.IsLive() ? !node.ActiveInHierarchy() : !node.ActiveSelf()) return nullptr;
  for (int i = 0; i < node.ChildCount(); ++i)
    if (node.Child(i)->ActiveSelf()) return nullptr;
  const Image* image = nullptr;
  for (const auto& c : node.Components()) {
    if (!c->Enabled()) continue;
    const Component& component = *c;
    if (dynamic_cast<const GroupAlpha*>(&component) || dynamic_cast<const RectMask*>(&component)) return nullptr;
    if (dynamic_cast<const Graphic*>(&component)) {
      if (image || typeid(component) != typeid(Image)) return nullptr;
      image = static_cast<const Image*>(&component);
    }
  }
  return image;
}
}  // namespace

int Renderer::DrawPictureStack(const Node& parent, int first, const Affine2& parentWorld, float alpha) {
  const int count = parent.ChildCount();
  if (first + 1 >= count || !StackLayer(*parent.Child(first)) || !StackLayer(*parent.Child(first + 1))) return 0;
  const Raster* rasters[MAX_STACK_LAYERS];
  SDL_Color colors[MAX_STACK_LAYERS];
  Affine2 local, world;
  Rect rect;
  int n = 0;
  for (int k = first; k < count && n < MAX_STACK_LAYERS; ++k) {
    const Node& child = *parent.Child(k);
    const Image* image = StackLayer(child);
    if (!image) break;
    const Affine2 m = child.LocalMatrix();
    if (n > 0 && !SameMatrix(m, local)) break;
    const Affine2 w = parentWorld * m;
    const DrawContext context{*this, w, alpha};
    Quad quad;
    float ppu = 1.f;
    Color color;
    if (!image->PlainQuad(context, quad, ppu, color) || (n > 0 && !(quad.local == rect))) break;
    const Raster* raster = SpriteTexture(image->m_sprite, ppu, Unscaled(w));
    if (!raster || !raster->pixels) break;
    if (n == 0) {
      local = m;
      world = w;
      rect = quad.local;
    }
    rasters[n] = raster;
    colors[n] = color.a > 0.f ? ToSdl(color) : SDL_Color{0, 0, 0, 0};
    ++n;
  }
  if (n < 2) return 0;

  CompositeKey& key = m_scratchComposite;
  key.count = n;
  const bool axisAligned = world.IsAxisAligned();
  int x0 = 0, y0 = 0;
  if (axisAligned) {
    // Made at the size it is drawn, each layer stretched to it as the plain path stretches it.
    const Vector2 p0 = ToPixels(world.Apply(rect.Min())), p1 = ToPixels(world.Apply(rect.Max()));
    x0 = static_cast<int>(std::round(std::min(p0.x, p1.x)));
    y0 = static_cast<int>(std::round(std::min(p0.y, p1.y)));
    key.w = static_cast<int>(std::round(std::max(p0.x, p1.x))) - x0;
    key.h = static_cast<int>(std::round(std::max(p0.y, p1.y))) - y0;
    if (key.w <= 0 || key.h <= 0) return n;  // the layers would draw nothing either
  } else {
    // Made at the first layer's raster, so that a turned draw samples the texels the layers would.
    key.w = rasters[0]->w;
    key.h = rasters[0]->h;
  }
  for (int i = 0; i < n; ++i)
    key.layers[i] = {rasters[i]->id, 0, 0, rasters[i]->w, rasters[i]->h, 0, 0, key.w, key.h, Argb(colors[i])};
  const Raster* composite = Composite(key, rasters);
  if (!composite) return 0;
  if (m_recording) {
    const SDL_Rect clip = ClipPixels();
    CallHash hash;
    hash.Add(uint64_t{3});  // a composite
    hash.Add(composite->id);
    hash.Add(world);
    hash.Add(clip);
    for (float v : {rect.x, rect.y, rect.w, rect.h}) hash.Add(v);
    for (int v : {x0, y0, key.w, key.h}) hash.Add(v);
    BoxBuilder box;
    for (Vector2 p : {Vector2{rect.x, rect.y}, Vector2{rect.x + rect.w, rect.y}, Vector2{rect.x, rect.y + rect.h},
                      Vector2{rect.x + rect.w, rect.y + rect.h}})
      box.Add(ToPixels(world.Apply(p)));
    Record(hash.Value(), box.Within(clip), true);
    return n;
  }
  SDL_RenderFlush(m_renderer);
  ForEachDamage([&](const SDL_Rect& clip) {
    if (axisAligned) {
      CopyRasterRect(m_surface, clip, composite->pixels, {0, 0, key.w, key.h}, {x0, y0}, SDL_Color{255, 255, 255, 255},
                     true, world.a < 0, world.d < 0);
    } else {
      const Vector2 p0 = ToPixels(world.Apply({rect.x, rect.y}));
      const Vector2 pu = ToPixels(world.Apply({rect.x + rect.w, rect.y}));
      const Vector2 pv = ToPixels(world.Apply({rect.x, rect.y + rect.h}));
      const float tw = static_cast<float>(key.w), th = static_cast<float>(key.h);
      const RasterQuad quad{p0, pu - p0, pv - p0, {0.f, th}, {tw, 0.f}, {0.f, -th}};
      BlendRasterQuad(m_surface, clip, composite->pixels, quad, SDL_Color{255, 255, 255, 255}, true);
    }
  });
  ++m_drawCalls;
  return n;
}

bool Renderer::DrawTextComposite(const Raster& text, const Affine2& world, const Quad* quads, const Color* colors,
                                 size_t count) {
  if (count < 2 || count > MAX_COMPOSITE_LAYERS || !text.pixels || !world.IsAxisAligned() || world.a < 0 ||
      world.d < 0)
    return false;
  // Every layer a whole-pixel copy of the text: placed as the plain path places it.
  SDL_Rect places[MAX_COMPOSITE_LAYERS];
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (size_t i = 0; i < count; ++i) {
    const Vector2 p0 = ToPixels(world.Apply(quads[i].local.Min())), p1 = ToPixels(world.Apply(quads[i].local.Max()));
    const int ax = static_cast<int>(std::round(std::min(p0.x, p1.x))), bx = static_cast<int>(std::round(std::max(p0.x, p1.x)));
    const int ay = static_cast<int>(std::round(std::min(p0.y, p1.y))), by = static_cast<int>(std::round(std::max(p0.y, p1.y)));
    if (bx - ax != text.w || by - ay != text.h) return false;
    places[i] = {ax, ay, text.w, text.h};
    x0 = std::min(x0, ax);
    y0 = std::min(y0, ay);
    x1 = std::max(x1, bx);
    y1 = std::max(y1, by);
  }
  CompositeKey& key = m_scratchComposite;
  key.w = x1 - x0;
  key.h = y1 - y0;
  key.count = static_cast<int>(count);
  const Raster* rasters[MAX_COMPOSITE_LAYERS];
  for (size_t i = 0; i < count; ++i) {
    const SDL_Color c = colors[i].a > 0.f ? ToSdl(colors[i]) : SDL_Color{0, 0, 0, 0};
    key.layers[i] = {text.id, 0, 0, text.w, text.h, places[i].x - x0, places[i].y - y0, text.w, text.h, Argb(c)};
    rasters[i] = &text;
  }
  const Raster* composite = Composite(key, rasters);
  if (!composite) return false;
  if (m_recording) {
    const SDL_Rect clip = ClipPixels();
    CallHash hash;
    hash.Add(uint64_t{4});  // a text's composite
    hash.Add(composite->id);
    hash.Add(clip);
    for (int v : {x0, y0, key.w, key.h}) hash.Add(v);
    BoxBuilder box;
    box.Add({static_cast<float>(x0), static_cast<float>(y0)});
    box.Add({static_cast<float>(x0 + key.w), static_cast<float>(y0 + key.h)});
    Record(hash.Value(), box.Within(clip), true);
    return true;
  }
  SDL_RenderFlush(m_renderer);
  ForEachDamage([&](const SDL_Rect& clip) {
    CopyRasterRect(m_surface, clip, composite->pixels, {0, 0, key.w, key.h}, {x0, y0}, SDL_Color{255, 255, 255, 255},
                   true, false, false);
  });
  ++m_drawCalls;
  return true;
}

void Renderer::EvictUnused() {
  // Least recently used first, never what this frame drew, until the cache is within its budget;
  // entries nobody drew for a while go too once there are many.
  auto evict = [this](auto& cache, size_t& bytes, size_t budget, size_t softCount) {
    if (cache.size() > softCount) {
      for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.lastUsed < m_frame - EVICT_AFTER_FRAMES) {
          bytes -= it->second.bytes;
          FreeRaster(it->second);
          it = cache.erase(it);
        } else {
          ++it;
        }
      }
    }
    if (bytes <= budget) return;
    m_scratchEvict.clear();
    for (const auto& [k, e] : cache)
      if (e.lastUsed < m_frame) m_scratchEvict.emplace_back(e.lastUsed, &k);
    std::sort(m_scratchEvict.begin(), m_scratchEvict.end());
    for (const auto& [used, key] : m_scratchEvict) {
      if (bytes <= budget) break;
      auto it = cache.find(*static_cast<const typename std::decay_t<decltype(cache)>::key_type*>(key));
      bytes -= it->second.bytes;
      FreeRaster(it->second);
      cache.erase(it);
    }
  };
  evict(m_sprites, m_spriteBytes, m_spriteBudget, SPRITE_CACHE_SOFT_LIMIT);
  evict(m_texts, m_textBytes, m_textBudget, TEXT_CACHE_SOFT_LIMIT);

  // Derived pictures go least recently used first.
  if (m_compositeBytes > m_compositeBudget) {
    m_scratchEvict.clear();
    for (const auto& [k, e] : m_composites)
      if (e.picture.lastUsed < m_frame) m_scratchEvict.emplace_back(e.picture.lastUsed, &k);
    std::sort(m_scratchEvict.begin(), m_scratchEvict.end());
    for (const auto& [used, key] : m_scratchEvict) {
      if (m_compositeBytes <= m_compositeBudget) break;
      auto it = m_composites.find(*static_cast<const CompositeKey*>(key));
      m_compositeBytes -= it->second.picture.bytes;
      FreeRaster(it->second.picture);
      m_composites.erase(it);
    }
  }
  if (m_meshBytes > m_meshBudget) {
    m_scratchEvict.clear();
    for (const auto& [k, e] : m_meshes)
      if (e.lastUsed < m_frame) m_scratchEvict.emplace_back(e.lastUsed, &k);
    std::sort(m_scratchEvict.begin(), m_scratchEvict.end());
    for (const auto& [used, key] : m_scratchEvict) {
      if (m_meshBytes <= m_meshBudget) break;
      auto it = m_meshes.find(*static_cast<const uint64_t*>(key));
      m_meshBytes -= it->second.bytes;
      m_meshes.erase(it);
    }
  }
  if (m_stretchedBytes > m_stretchedBudget) {
    m_scratchEvict.clear();
    for (const auto& [k, e] : m_stretched)
      if (e.lastUsed < m_frame) m_scratchEvict.emplace_back(e.lastUsed, &k);
    std::sort(m_scratchEvict.begin(), m_scratchEvict.end());
    for (const auto& [used, key] : m_scratchEvict) {
      if (m_stretchedBytes <= m_stretchedBudget) break;
      auto it = m_stretched.find(*static_cast<const StretchKey*>(key));
      m_stretchedBytes -= static_cast<size_t>(it->second.pixels->w) * static_cast<size_t>(it->second.pixels->h) * 4u;
      SDL_FreeSurface(it->second.pixels);
      m_stretched.erase(it);
    }
  }
  // Decoded pictures (video frames) not drawn on this frame go.
  for (auto it = m_pixelPictures.begin(); it != m_pixelPictures.end();) {
    if (it->second.raster.lastUsed < m_frame) {
      FreeRaster(it->second.raster);
      it = m_pixelPictures.erase(it);
    } else {
      ++it;
    }
  }
}

// --- primitives ---------------------------------------------------------------------------------------

void Renderer::DrawTextureQuads(const Raster* raster, const Affine2& world, const Quad* quads, size_t count,
                                Color color) {
  if (count == 0 || color.a <= 0.f) return;
  if (m_recording) {
    RecordQuads(raster, world, quads, count, color);
    return;
  }
  if (m_damageRects && !m_damageClip) {
    // Drawing in part: once for every damaged rectangle the call reaches, clipped to it; one that
    // reaches none is passed over (what it would have kept in the caches gives the same pixels
    // when made again).
    BoxBuilder box;
    for (size_t i = 0; i < count; ++i) {
      const Rect& r = quads[i].local;
      for (Vector2 p : {Vector2{r.x, r.y}, Vector2{r.x + r.w, r.y}, Vector2{r.x, r.y + r.h}, Vector2{r.x + r.w, r.y + r.h}})
        box.Add(ToPixels(world.Apply(p)));
    }
    const PixelBox reach = box.Within(MaskPixels());
    for (const PixelBox& d : *m_damageRects) {
      if (!Overlap(d, reach)) continue;
      m_damageClip = &d;
      ApplyClip();
      DrawTextureQuads(raster, world, quads, count, color);
    }
    m_damageClip = nullptr;
    return;
  }
  SDL_Texture* texture = raster ? raster->texture : nullptr;
  const SDL_Surface* pixels = raster ? raster->pixels : nullptr;
  const Vector2 textureSize = raster ? Vector2{static_cast<float>(raster->w), static_cast<float>(raster->h)} : Vector2{};
  const SDL_Color c = ToSdl(color);
  if (world.IsAxisAligned()) {
    // Something opaque is copied rather than blended: the same pixels, without the blending per texel.
    const SDL_BlendMode mode = (texture ? raster->opaque : true) && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const bool direct = Direct() && (!texture || pixels);
    bool sdlStateSet = false;
    auto setSdlState = [&] {
      if (sdlStateSet) return;
      sdlStateSet = true;
      if (texture) {
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_SetTextureBlendMode(texture, mode);
      } else {
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
      }
    };
    SDL_Rect clip{};
    if (direct) {
      SDL_RenderFlush(m_renderer);  // what SDL has queued lands first
      clip = ClipPixels();
    }
    const bool flipX = world.a < 0, flipY = world.d < 0;
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    for (size_t i = 0; i < count; ++i) {
      const Quad& q = quads[i];
      if (q.local.w <= 0.f || q.local.h <= 0.f) continue;
      SDL_FRect dst;
      SDL_Rect to, src;
      if (!PlaceQuad(q, world, textureSize, dst, to, src)) continue;
      ++m_drawCalls;
      if (!texture) {
        if (direct) {
          FillRasterRect(m_surface, clip, to, c, mode == SDL_BLENDMODE_BLEND);
        } else {
          setSdlState();
          SDL_RenderFillRectF(m_renderer, &dst);
        }
        continue;
      }
      if (direct) {
        const bool blend = mode == SDL_BLENDMODE_BLEND;
        if (src.w == to.w && src.h == to.h) {
          CopyRasterRect(m_surface, clip, pixels, src, {to.x, to.y}, c, blend, flipX, flipY);
          continue;
        }
        if (const SDL_Surface* stretched = Stretched(*raster, src, to.w, to.h)) {
          CopyRasterRect(m_surface, clip, stretched, {0, 0, to.w, to.h}, {to.x, to.y}, c, blend, flipX, flipY);
          continue;
        }
        // Not kept (it is still changing size, or too large to keep): stretched for this draw alone,
        // as SDL would stretch it, so that its pixels do not depend on where the clip cuts it.
        if (int64_t{to.w} * to.h <= MAX_STRETCH_ONCE_PIXELS) {
          if (SDL_Surface* once = StretchLinear(pixels, src, to.w, to.h)) {
            CopyRasterRect(m_surface, clip, once, {0, 0, to.w, to.h}, {to.x, to.y}, c, blend, flipX, flipY);
            SDL_FreeSurface(once);
            continue;
          }
        }
      }
      setSdlState();
      if (flip)
        SDL_RenderCopyExF(m_renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
      else
        SDL_RenderCopyF(m_renderer, texture, &src, &dst);
    }
    if (!texture && sdlStateSet) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    return;
  }
  if (m_surface && (!texture || pixels)) {
    // Turned, on the software target: straight into the surface, after what is queued before it.
    SDL_RenderFlush(m_renderer);
    const SDL_Rect clip = ClipPixels();
    const SDL_Surface* source = texture ? pixels : nullptr;
    const float tw = source ? static_cast<float>(source->w) : 1.f, th = source ? static_cast<float>(source->h) : 1.f;
    for (size_t i = 0; i < count; ++i) {
      const Quad& q = quads[i];
      if (q.local.w <= 0.f || q.local.h <= 0.f) continue;
      const Vector2 p0 = ToPixels(world.Apply({q.local.x, q.local.y}));
      const Vector2 pu = ToPixels(world.Apply({q.local.x + q.local.w, q.local.y}));
      const Vector2 pv = ToPixels(world.Apply({q.local.x, q.local.y + q.local.h}));
      const RasterQuad raster{p0, pu - p0, pv - p0, {q.uv.x * tw, (1.f - q.uv.y) * th}, {q.uv.w * tw, 0.f},
                              {0.f, -q.uv.h * th}};
      BlendRasterQuad(m_surface, clip, source, raster, c, m_fast);
    }
    ++m_drawCalls;
    return;
  }
  // Rotated: one geometry batch for all quads.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // edges of a turned picture blend
  std::vector<SDL_Vertex>& verts = m_scratchVertices;
  std::vector<int>& idx = m_scratchIndices;
  verts.clear();
  idx.clear();
  for (size_t i = 0; i < count; ++i) {
    const Quad& q = quads[i];
    if (q.local.w <= 0.f || q.local.h <= 0.f) continue;
    const int base = static_cast<int>(verts.size());
    const Vector2 corners[4] = {{q.local.x, q.local.y}, {q.local.x + q.local.w, q.local.y},
                                {q.local.x + q.local.w, q.local.y + q.local.h}, {q.local.x, q.local.y + q.local.h}};
    const Vector2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.x + q.uv.w, q.uv.y}, {q.uv.x + q.uv.w, q.uv.y + q.uv.h},
                            {q.uv.x, q.uv.y + q.uv.h}};
    for (int k = 0; k < 4; ++k) {
      const Vector2 p = ToPixels(world.Apply(corners[k]));
      verts.push_back(SDL_Vertex{{p.x, p.y}, c, {uvs[k].x, 1.f - uvs[k].y}});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  }
  if (!verts.empty()) {
    SDL_RenderGeometry(m_renderer, texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
    ++m_drawCalls;
  }
}

bool Renderer::PlaceQuad(const Quad& q, const Affine2& world, Vector2 textureSize, SDL_FRect& dst, SDL_Rect& to,
                         SDL_Rect& src) const {
  const Vector2 p0 = ToPixels(world.Apply(q.local.Min()));
  const Vector2 p1 = ToPixels(world.Apply(q.local.Max()));
  // Edges snap to whole pixels, so the pieces of a nine-slice picture drawn at any scale meet
  // without a gap (the software renderer rounds each rectangle on its own).
  const float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
  const float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
  dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  if (dst.w <= 0.f || dst.h <= 0.f) return false;
  to = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  const float tx0 = q.uv.x * textureSize.x, tx1 = (q.uv.x + q.uv.w) * textureSize.x;
  const float ty0 = (1.f - q.uv.y - q.uv.h) * textureSize.y, ty1 = (1.f - q.uv.y) * textureSize.y;
  src = SDL_Rect{static_cast<int>(std::lround(tx0)), static_cast<int>(std::lround(ty0)), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(tx1)) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(ty1)) - src.y);
  return true;
}

void Renderer::RecordQuads(const Raster* raster, const Affine2& world, const Quad* quads, size_t count, Color color) {
  const SDL_Rect clip = ClipPixels();
  if (raster && raster->pixels && world.IsAxisAligned()) {
    // Pictures drawn at another size are asked for as the drawing would ask, so that what stays
    // at rest settles into the cache of stretched pictures whether it is drawn again or not.
    const Vector2 size{static_cast<float>(raster->w), static_cast<float>(raster->h)};
    for (size_t i = 0; i < count; ++i) {
      SDL_FRect dst;
      SDL_Rect to, src;
      if (quads[i].local.w > 0.f && quads[i].local.h > 0.f && PlaceQuad(quads[i], world, size, dst, to, src) &&
          (src.w != to.w || src.h != to.h))
        Stretched(*raster, src, to.w, to.h);
    }
  }
  CallHash hash;
  if (Direct() && world.IsAxisAligned() && (!raster || raster->pixels)) {
    // Drawn straight into the target, upright: its pixels follow from where its quads land in
    // whole pixels and the texels they take, so a picture that moves by less than a pixel (a hand
    // that bobs slowly at the ends of its bob) changes nothing and is not drawn again.
    const SDL_Color c = ToSdl(color);
    hash.Add(uint64_t{5});  // placed quads
    hash.Add(raster ? raster->id : uint64_t{0});
    hash.Add(uint64_t{c.r} | uint64_t{c.g} << 8 | uint64_t{c.b} << 16 | uint64_t{c.a} << 24 |
             uint64_t{world.a < 0} << 32 | uint64_t{world.d < 0} << 33);
    hash.Add(clip);
    const Vector2 size = raster ? Vector2{static_cast<float>(raster->w), static_cast<float>(raster->h)} : Vector2{};
    PixelBox placed;
    for (size_t i = 0; i < count; ++i) {
      SDL_FRect dst;
      SDL_Rect to, src;
      if (quads[i].local.w <= 0.f || quads[i].local.h <= 0.f || !PlaceQuad(quads[i], world, size, dst, to, src)) continue;
      hash.Add(to);
      hash.Add(src);
      const PixelBox box{std::max(to.x, clip.x), std::max(to.y, clip.y), std::min(to.x + to.w, clip.x + clip.w),
                         std::min(to.y + to.h, clip.y + clip.h)};
      if (!box.Empty()) placed = placed.Empty() ? box : Union(placed, box);
    }
    Record(hash.Value(), placed, true);
  } else {
    hash.Add(uint64_t{1});  // a copy of quads
    hash.Add(raster ? raster->id : uint64_t{0});
    hash.Add(world);
    hash.Add(color);
    hash.Add(clip);
    BoxBuilder box;
    for (size_t i = 0; i < count; ++i) {
      const Quad& q = quads[i];
      for (float v : {q.local.x, q.local.y, q.local.w, q.local.h, q.uv.x, q.uv.y, q.uv.w, q.uv.h}) hash.Add(v);
      if (q.local.w <= 0.f || q.local.h <= 0.f) continue;
      for (Vector2 p : {Vector2{q.local.x, q.local.y}, Vector2{q.local.x + q.local.w, q.local.y},
                        Vector2{q.local.x, q.local.y + q.local.h}, Vector2{q.local.x + q.local.w, q.local.y + q.local.h}})
        box.Add(ToPixels(world.Apply(p)));
    }
    Record(hash.Value(), box.Within(clip), true);
  }
  // The largest of its quads that is copied opaque (an opaque fill, or opaque texels at full alpha:
  // each pixel then is the texel's whatever was under it), as the fast path places it.
  if (!Direct() || !world.IsAxisAligned() || ToSdl(color).a != 255 || (raster && !raster->pixels)) return;
  const Vector2 size = raster ? Vector2{static_cast<float>(raster->w), static_cast<float>(raster->h)} : Vector2{};
  PixelBox cover;
  for (size_t i = 0; i < count; ++i) {
    SDL_FRect dst;
    SDL_Rect to, src;
    if (quads[i].local.w <= 0.f || quads[i].local.h <= 0.f || !PlaceQuad(quads[i], world, size, dst, to, src)) continue;
    const PixelBox placed{std::max(to.x, clip.x), std::max(to.y, clip.y), std::min(to.x + to.w, clip.x + clip.w),
                          std::min(to.y + to.h, clip.y + clip.h)};
    if (placed.Area() < MIN_COVER_PIXELS || placed.Area() <= cover.Area()) continue;
    if (raster && !raster->opaque && !OpaqueTexels(*raster, src)) continue;
    cover = placed;
  }
  m_records.back().cover = cover;
}

bool Renderer::OpaqueTexels(const Raster& raster, const SDL_Rect& source) {
  const SDL_Surface* pixels = raster.pixels;
  const int x0 = std::max(0, source.x - 1), y0 = std::max(0, source.y - 1);
  const int x1 = std::min(pixels->w, source.x + source.w + 1), y1 = std::min(pixels->h, source.y + source.h + 1);
  if (x1 <= x0 || y1 <= y0) return false;
  const TexelsKey key{raster.id, x0, y0, x1 - x0, y1 - y0};
  if (auto it = m_opaqueTexels.find(key); it != m_opaqueTexels.end()) return it->second;
  bool opaque = pixels->format->format == SDL_PIXELFORMAT_ARGB8888;
  for (int y = y0; y < y1 && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
    for (int x = x0; x < x1 && opaque; ++x) opaque = (row[x] >> 24) == 255;
  }
  if (m_opaqueTexels.size() >= MAX_OPAQUE_ANSWERS) m_opaqueTexels.clear();
  m_opaqueTexels.emplace(key, opaque);
  return opaque;
}

void Renderer::DrawPixels(uint64_t id, uint64_t version, const uint32_t* pixels, int width, int height,
                          const Affine2& world, const Rect& local, Color color) {
  if (!pixels || width <= 0 || height <= 0 || color.a <= 0.f) return;
  PixelsEntry& e = m_pixelPictures[id];
  Raster& r = e.raster;
  if (r.texture && (r.w != width || r.h != height)) FreeRaster(r);
  r.lastUsed = m_frame;
  if (!r.texture) {
    r.pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r.pixels) return;
    r.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!r.texture) {
      SDL_FreeSurface(r.pixels);
      r.pixels = nullptr;
      return;
    }
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
    r.w = width;
    r.h = height;
    r.opaque = true;  // decoded video has no translucent texel
    r.bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
    e.version = version + 1;  // never equal: the first draw uploads
  }
  if (e.version != version) {
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<Uint8*>(r.pixels->pixels) + y * r.pixels->pitch, pixels + static_cast<size_t>(y) * width,
                  static_cast<size_t>(width) * 4);
    SDL_UpdateTexture(r.texture, nullptr, r.pixels->pixels, r.pixels->pitch);
    e.version = version;
    // A new picture under the same name: what was stretched from the old one must not be reused.
    r.id = m_nextRasterId++;
  }
  const Quad quad{local, Rect{0.f, 0.f, 1.f, 1.f}};
  DrawTextureQuads(&r, world, &quad, 1, color);
}

void Renderer::DrawQuads(const Sprite& sprite, float pixelsPerUnit, const Affine2& world, const Quad* quads,
                         size_t count, Color color) {
  if (!sprite.IsValid()) {
    DrawTextureQuads(nullptr, world, quads, count, color);
    return;
  }
  const Raster* e = SpriteTexture(sprite, pixelsPerUnit, Unscaled(world));
  if (!e || !e->texture) return;  // a missing picture draws nothing rather than a block
  DrawTextureQuads(e, world, quads, count, color);
}

void Renderer::DrawTriangles(const Sprite& sprite, float pixelsPerUnit, const Affine2& world,
                             const MeshVertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                             Color color) {
  if (vertexCount == 0 || indexCount == 0 || color.a <= 0.f) return;
  // A mesh given as on the frame before (water at rest) is noted, and passed over while drawing in
  // part, from what was found then, without placing its vertices again.
  uint64_t noteKey = 0;
  MeshNote* note = nullptr;
  if (m_recording || (m_damageRects && !m_damageClip)) {
    const Raster* e = sprite.IsValid() ? SpriteTexture(sprite, pixelsPerUnit, Unscaled(world)) : nullptr;
    if (sprite.IsValid() && (!e || !e->texture)) return;
    noteKey = MeshNoteKey(e ? e->id : 0, world, vertices, vertexCount, indices, indexCount, color, ClipPixels());
    if (auto it = m_meshNotes.find(noteKey); it != m_meshNotes.end()) {
      note = &it->second;
      note->lastUsed = m_counts.rendered;
    }
  }
  if (note && m_recording) {
    Record(note->hash, note->bounds, note->exact, note->pieces.data(), note->pieces.size());
    return;
  }
  if (m_damageRects && !m_damageClip) {  // as with quads
    PixelBox reach;
    if (note) {
      reach = note->bounds;
    } else {
      BoxBuilder box;
      for (size_t i = 0; i < vertexCount; ++i) box.Add(ToPixels(world.Apply(vertices[i].position)));
      reach = box.Within(MaskPixels());
    }
    for (const PixelBox& d : *m_damageRects) {
      if (!Overlap(d, reach)) continue;
      m_damageClip = &d;
      ApplyClip();
      DrawTriangles(sprite, pixelsPerUnit, world, vertices, vertexCount, indices, indexCount, color);
    }
    m_damageClip = nullptr;
    return;
  }
  SDL_Texture* texture = nullptr;
  uint64_t textureId = 0;
  if (sprite.IsValid()) {
    const Raster* e = SpriteTexture(sprite, pixelsPerUnit, Unscaled(world));
    if (!e || !e->texture) return;
    texture = e->texture;
    textureId = e->id;
    if (!m_recording) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  std::vector<SDL_Vertex>& verts = m_scratchVertices;
  verts.resize(vertexCount);
  bool uniform = true;
  for (size_t i = 0; i < vertexCount; ++i) {
    const MeshVertex& v = vertices[i];
    const Vector2 p = ToPixels(world.Apply(v.position));
    verts[i] = SDL_Vertex{{p.x, p.y}, ToSdl(Multiply(v.color, color)), {v.uv.x, 1.f - v.uv.y}};
    const SDL_Color& a = verts[i].color;
    const SDL_Color& b = verts[0].color;
    uniform = uniform && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  }
  // SDL draws a textured mesh, and one of many colours, a pair of triangles at a time; what it
  // makes of a pair that forms a rectangle depends on the clip. Each pair is one piece. SDL pairs a
  // triangle with the one before it when the two share corners, so pieces that share no corner
  // with one another (a mesh of separate quads, such as bubbles) are drawn independently:
  // each is noted as a call of its own and drawn again only when it changed.
  const bool exact = !texture && uniform;
  const bool separate = !exact && SeparatePieces(indices, indexCount, vertexCount);
  if (m_recording) {
    const SDL_Rect clip = ClipPixels();
    CallHash hash;
    hash.Add(uint64_t{2});  // triangles
    hash.Add(textureId);
    hash.Add(clip);
    auto addVertex = [](CallHash& h, const SDL_Vertex& v) {
      for (float f : {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y}) h.Add(f);
      h.Add(uint64_t{v.color.r} | uint64_t{v.color.g} << 8 | uint64_t{v.color.b} << 16 | uint64_t{v.color.a} << 24);
    };
    if (!separate) {
      BoxBuilder box;
      for (const SDL_Vertex& v : verts) {
        addVertex(hash, v);
        box.Add({v.position.x, v.position.y});
      }
      for (size_t i = 0; i < indexCount; ++i) hash.Add(indices[i]);
      std::vector<PixelBox>& pieces = m_scratchPieces;
      pieces.clear();
      if (!exact) {
        for (size_t i = 0; i < indexCount; i += 6) {
          BoxBuilder piece;
          for (size_t k = i; k < std::min(indexCount, i + 6); ++k)
            if (indices[k] >= 0 && static_cast<size_t>(indices[k]) < vertexCount)
              piece.Add({verts[static_cast<size_t>(indices[k])].position.x, verts[static_cast<size_t>(indices[k])].position.y});
          if (const PixelBox b = piece.Within(clip); !b.Empty()) pieces.push_back(b);
        }
      }
      Record(hash.Value(), box.Within(clip), exact, pieces.data(), pieces.size());
      MeshNote& kept = m_meshNotes[noteKey];
      kept.hash = hash.Value();
      kept.bounds = box.Within(clip);
      kept.exact = exact;
      kept.pieces = pieces;
      kept.lastUsed = m_counts.rendered;
      return;
    }
    for (size_t i = 0; i < indexCount; i += 6) {
      CallHash piece = hash;
      BoxBuilder box;
      const size_t end = std::min(indexCount, i + 6);
      int first = indices[i];
      for (size_t k = i; k < end; ++k) first = std::min(first, indices[k]);
      for (size_t k = i; k < end; ++k) {
        piece.Add(indices[k] - first);  // which corners the triangles share
        if (indices[k] < 0 || static_cast<size_t>(indices[k]) >= vertexCount) continue;
        const SDL_Vertex& v = verts[static_cast<size_t>(indices[k])];
        addVertex(piece, v);
        box.Add({v.position.x, v.position.y});
      }
      if (const PixelBox b = box.Within(clip); !b.Empty()) Record(piece.Value(), b, false);
    }
    return;
  }
  if (m_damageClip && separate) {
    // Drawing in part: only the pieces that reach the rectangle, each whole.
    const SDL_Rect clip = ClipPixels();
    std::vector<int>& reaching = m_scratchIndices;
    reaching.clear();
    for (size_t i = 0; i < indexCount; i += 6) {
      BoxBuilder box;
      const size_t end = std::min(indexCount, i + 6);
      for (size_t k = i; k < end; ++k)
        if (indices[k] >= 0 && static_cast<size_t>(indices[k]) < vertexCount)
          box.Add({verts[static_cast<size_t>(indices[k])].position.x, verts[static_cast<size_t>(indices[k])].position.y});
      if (!box.Within(clip).Empty()) reaching.insert(reaching.end(), indices + i, indices + end);
    }
    if (reaching.empty()) return;
    ++m_drawCalls;
    SDL_RenderGeometry(m_renderer, texture, verts.data(), static_cast<int>(vertexCount), reaching.data(),
                       static_cast<int>(reaching.size()));
    return;
  }
  ++m_drawCalls;
  if (Direct() && !texture && uniform) {
    // One colour, no picture (a water body): straight into the surface.
    SDL_RenderFlush(m_renderer);
    FillMesh(ClipPixels(), verts.data(), vertexCount, indices, indexCount, verts[0].color);
    return;
  }
  SDL_RenderGeometry(m_renderer, texture, verts.data(), static_cast<int>(vertexCount), indices,
                     static_cast<int>(indexCount));
}

uint64_t Renderer::MeshNoteKey(uint64_t textureId, const Affine2& world, const MeshVertex* vertices, size_t vertexCount,
                               const int* indices, size_t indexCount, Color color, const SDL_Rect& clip) const {
  uint64_t h = 0x243F6A8885A308D3ull;
  auto mix = [&h](uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  };
  auto bits = [](float f) { return static_cast<uint64_t>(std::bit_cast<uint32_t>(f)); };
  auto mixBytes = [&mix](const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      mix(w);
    }
    uint64_t rest = 0;
    std::memcpy(&rest, p + i, bytes - i);
    mix(rest ^ bytes);
  };
  mix(textureId);
  for (float v : {world.a, world.b, world.c, world.d, world.tx, world.ty, color.r, color.g, color.b, color.a, m_scale,
                  m_offsetX, m_offsetY, m_canvasHeight})
    mix(bits(v));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(clip.x)) << 32 | static_cast<uint32_t>(clip.y));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(clip.w)) << 32 | static_cast<uint32_t>(clip.h));
  static_assert(std::is_trivially_copyable_v<MeshVertex>);
  mixBytes(vertices, vertexCount * sizeof(MeshVertex));
  mixBytes(indices, indexCount * sizeof(int));
  return h;
}

bool Renderer::SeparatePieces(const int* indices, size_t indexCount, size_t vertexCount) {
  // No corner in two pieces: then no two pieces pair up, even with the ones between them left out.
  std::vector<int>& owner = m_scratchOwners;
  owner.assign(vertexCount, -1);
  for (size_t i = 0; i < indexCount; ++i) {
    const int v = indices[i], piece = static_cast<int>(i / 6);
    if (v < 0 || static_cast<size_t>(v) >= vertexCount) continue;
    if (owner[static_cast<size_t>(v)] >= 0 && owner[static_cast<size_t>(v)] != piece) return false;
    owner[static_cast<size_t>(v)] = piece;
  }
  return true;
}

void Renderer::FillMesh(const SDL_Rect& clip, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                        size_t indexCount, const SDL_Color& color) {
  // The shape as the fill sees it: corners truncated to whole pixels, so a mesh that moves by less
  // than a pixel keeps its runs.
  std::vector<int32_t>& shape = m_scratchShape;
  shape.clear();
  shape.insert(shape.end(), {clip.x, clip.y, clip.w, clip.h, static_cast<int32_t>(vertexCount)});
  for (size_t i = 0; i < vertexCount; ++i) {
    shape.push_back(static_cast<int32_t>(std::clamp(vertices[i].position.x, -1e7f, 1e7f)));
    shape.push_back(static_cast<int32_t>(std::clamp(vertices[i].position.y, -1e7f, 1e7f)));
  }
  shape.insert(shape.end(), indices, indices + indexCount);
  uint64_t hash = 1469598103934665603ull;
  for (int32_t v : shape) hash = (hash ^ static_cast<uint32_t>(v)) * 1099511628211ull;

  if (auto it = m_meshes.find(hash); it != m_meshes.end() && it->second.shape == shape) {
    it->second.lastUsed = m_frame;
    ++m_meshHits;
    FillRasterCoverage(m_surface, it->second.runs.data(), it->second.runs.size(), color);
    return;
  }
  std::vector<Vector2>& points = m_scratchPoints;
  points.resize(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i) points[i] = {vertices[i].position.x, vertices[i].position.y};
  RasterTriangleCoverage(m_surface, clip, points.data(), vertexCount, indices, indexCount, m_scratchRuns);
  FillRasterCoverage(m_surface, m_scratchRuns.data(), m_scratchRuns.size(), color);
  // Kept once the same shape comes on the frame after (a mesh at rest, not one in motion).
  const size_t bytes = shape.size() * sizeof(int32_t) + m_scratchRuns.size() * sizeof(CoverageRun);
  if (!m_settle.Settled(hash) || bytes > m_meshBudget / 4) return;
  MeshEntry& e = m_meshes[hash];
  m_meshBytes -= e.bytes;  // a shape of the same hash before it
  e.shape = shape;
  e.runs = m_scratchRuns;
  e.bytes = bytes;
  e.lastUsed = m_frame;
  m_meshBytes += bytes;
}

void Renderer::DrawText(const std::string& text, const TextStyle& style, const Affine2& world, const Rect& rect,
                        Color color) {
  if (text.empty() || color.a <= 0.f) return;
  const Vector2 ps = PixelScale(world);
  const float scale = Unscaled(world) ? ps.y : Bucket(std::max(ps.y, 1e-3f));  // raster pixels per local unit
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * scale)));
  // Widths are whole pixels at the measuring size, so a width breaks as its whole part does.
  const int wrap = style.wrap ? std::max(1, static_cast<int>(std::floor(rect.w))) : 0;
  static const std::string DEFAULT_FONT_NAME = Fonts::DEFAULT_FONT;
  const std::string& font = style.font.empty() ? DEFAULT_FONT_NAME : style.font;
  const Raster* main = TextTexture(text, font, pixelSize, style.size, wrap, style.align);
  if (!main || !main->texture) return;
  const float w = main->w / scale, h = main->h / scale;
  const int col = static_cast<int>(style.align) % 3, row = static_cast<int>(style.align) / 3;
  const float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w;
  const float y = row == 0 ? rect.y + rect.h - h : row == 1 ? rect.y + (rect.h - h) * 0.5f : rect.y;
  const Rect full{0.f, 0.f, 1.f, 1.f};
  // Shadow, outline stamps, the text: one colour per layer.
  std::vector<Quad>& quads = m_scratchQuads;
  std::vector<Color>& colors = m_scratchColors;
  quads.clear();
  colors.clear();
  if (style.shadowOffset.x != 0.f || style.shadowOffset.y != 0.f) {
    quads.push_back({{x + style.shadowOffset.x, y + style.shadowOffset.y, w, h}, full});
    colors.push_back(style.shadowColor.WithAlpha(style.shadowColor.a * color.a));
  }
  if (style.outline > 0.f) {
    // The text itself, stamped around a circle in the outline colour: even on every side whatever
    // the alignment and wrapping (a stroked font would shift by its stroke in wrapped lines).
    const float o = style.outline;
    const int stamps = o * scale > 2.5f ? 16 : 8;
    const Color c = style.outlineColor.WithAlpha(style.outlineColor.a * color.a);
    for (int i = 0; i < stamps; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(stamps);
      quads.push_back({{x + std::cos(a) * o, y + std::sin(a) * o, w, h}, full});
      colors.push_back(c);
    }
  }
  quads.push_back({{x, y, w, h}, full});
  colors.push_back(color);
  if (Direct() && DrawTextComposite(*main, world, quads.data(), colors.data(), quads.size())) return;
  // Layers of one colour go together (the stamps of the outline).
  for (size_t i = 0; i < quads.size();) {
    size_t j = i + 1;
    while (j < quads.size() && colors[j] == colors[i]) ++j;
    DrawTextureQuads(main, world, quads.data() + i, j - i, colors[i]);
    i = j;
  }
}

namespace {
// SDL_image's PNG writer does not check its writes, so a picture cut short by a full disk would look
// saved: the picture is encoded into memory, then written and closed with every result checked.
bool EncodePng(SDL_Surface* surface, std::string* png) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = png;
  rw->size = [](SDL_RWops* ops) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(ops->hidden.unknown.data1)->size());
  };
  // Append only: asking where the end is works, moving anywhere else does not.
  rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
    const Sint64 end = ops->size(ops);
    const bool stays = (whence == RW_SEEK_SET && offset == end) || (whence != RW_SEEK_SET && offset == 0);
    return stays ? end : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(ops->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* ops) -> int {
    SDL_FreeRW(ops);
    return 0;
  };
  return IMG_SavePNG_RW(surface, rw, /*freedst=*/1) == 0;
}

// False with errno set when not every byte reached the file.
bool WriteFileChecked(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}
}  // namespace

bool Renderer::SavePng(const std::string& path) {
  SDL_RenderFlush(m_renderer);
  SDL_Surface* shot = m_surface;
  bool owned = false;
  if (!shot) {
    shot = SDL_CreateRGBSurfaceWithFormat(0, m_outputW, m_outputH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
      spdlog::error("Renderer: cannot read the frame: {}", SDL_GetError());
      if (shot) SDL_FreeSurface(shot);
      return false;
    }
    owned = true;
  }
  std::string png;
  const bool encoded = EncodePng(shot, &png);
  if (owned) SDL_FreeSurface(shot);
  if (!encoded) {
    spdlog::error("Renderer: cannot encode '{}': {}", path, IMG_GetError());
    return false;
  }
  if (!WriteFileChecked(path, png)) {
    spdlog::error("Renderer: cannot save '{}': {}", path, std::strerror(errno));
    // A file cut short is not a picture; only a regular file of ours is removed, never a device.
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) std::filesystem::remove(path, ec);
    return false;
  }
  return true;
}
