/*
 * Draws node trees through SDL into a window or an off-screen surface. BeginFrame refits the
 * canvas and clears, DrawNode walks the tree passing matrix and alpha down while enabled Graphics
 * call back into the Draw functions, and EndFrame flushes and trims the caches. Canvas y points up
 * and SDL's y down, so positions and texture rows are flipped on the way. Pictures and texts are
 * cached as textures stamped with the frame of their last use. Off-screen, a pixel copy stays
 * beside each texture, because turned quads are blended by hand there.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/Fonts.h"
#include "engine/GameLoop.h"
#include "engine/Graphic.h"
#include "engine/GroupAlpha.h"
#include "engine/Node.h"
#include "engine/RendererRaster.h"
#include "engine/RectMask.h"
#include "engine/Resources.h"
#include "engine/Screen.h"

namespace {
constexpr int MAX_RASTER = 2048;       // pixels per side of one rasterised picture
// Soft limits: a cache may grow past them, since only entries unused for EVICT_AFTER_FRAMES are
// dropped, which is about two seconds at 60 frames a second.
constexpr size_t SPRITE_CACHE_SOFT_LIMIT = 400;
constexpr size_t TEXT_CACHE_SOFT_LIMIT = 300;
constexpr int64_t EVICT_AFTER_FRAMES = 120;

// Raster scales snap to steps of 2^(1/4) (about 19 %) while a node is scaled, so a punch or a pop
// reuses a few rasters instead of making one per frame, and nothing is blown up by more than that.
// At scale 1 (the usual case) pictures are rasterised at exactly the drawn size: crisp, and drawn
// without any resampling.
float Bucket(float scale) {
  if (!(scale > 0.f)) return 1.f;
  // Rounds up to the next quarter power of two, so the raster is shrunk rather than enlarged: for
  // 1.1, log2 times 4 is 0.55, which goes up to 1 and gives 1.19. The 1e-4 keeps a scale a hair
  // above a step, such as 1.00001, on that step.
  return std::exp2(std::ceil(std::log2(scale) * 4.f - 1e-4f) / 4.f);
}

bool Unscaled(const Affine2& world) {
  // Squared lengths of the two transformed axes. A pure rotation keeps both at 1, so a turned node
  // still counts as unscaled.
  const float sx = world.a * world.a + world.b * world.b;
  const float sy = world.c * world.c + world.d * world.d;
  return std::fabs(sx - 1.f) < 1e-4f && std::fabs(sy - 1.f) < 1e-4f;
}

SDL_Color ToSdl(const Color& c) {
  // Clamping comes first because a value out of range would wrap in Uint8: 1.2 * 255 = 306 would
  // become 50.
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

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
  // The renderer draws straight into m_surface without owning it. A non-null m_surface is also
  // what marks the off-screen mode elsewhere. On failure the destructor of r frees what was made
  // so far.
  r->m_renderer = SDL_CreateSoftwareRenderer(r->m_surface);
  if (!r->m_renderer) {
    spdlog::error("Renderer: cannot create the software renderer: {}", SDL_GetError());
    return nullptr;
  }
  r->UpdateLayout();
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateWindow(const std::string& title) {
  EnsureImageInit();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    spdlog::error("Renderer: no video: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Portrait, as large as the screen comfortably allows.
  int h = 960;
  SDL_Rect usable;
  // Nine tenths of the usable height, at most 1280, in a 9:16 shape: 1000 usable gives 506 by 900,
  // while 1600 gives 720 by 1280. A display that reports 200 or less keeps the default of 960.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200) h = std::min(1280, usable.h * 9 / 10);
  const int w = h * 9 / 16;
  std::unique_ptr<Renderer> r(new Renderer());
  r->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!r->m_window) {
    spdlog::error("Renderer: cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->m_renderer) {
    spdlog::error("Renderer: cannot create a renderer for the window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(r->m_window, 180, 320);
  r->UpdateLayout();
  return r;
}

Renderer::~Renderer() {
  // Textures belong to the renderer and die with it, so they are destroyed before it; the surface
  // it draws into and its window come after it.
  for (auto& [k, e] : m_sprites) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
  }
  for (auto& [k, e] : m_texts) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
  }
  for (auto& [k, e] : m_pixelPictures) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
  }
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_surface) SDL_FreeSurface(m_surface);
  if (m_window) SDL_DestroyWindow(m_window);
}

void Renderer::UpdateLayout() {
  if (!m_renderer) return;
  // The output size is in pixels, the window size in the units of mouse events; on a high-DPI
  // display they differ, and WindowToCanvas converts between them.
  SDL_GetRendererOutputSize(m_renderer, &m_outputW, &m_outputH);
  if (m_window) {
    SDL_GetWindowSize(m_window, &m_windowW, &m_windowH);
  } else {
    m_windowW = m_outputW;
    m_windowH = m_outputH;
  }
  m_canvasHeight = DESIGN_CANVAS_SIZE.y;
  // The smaller ratio fits the whole canvas: with room for 2.0 across and 1.5 down the scale is
  // 1.5, and the width left over is split evenly into two bars.
  m_scale = std::min(m_outputW / DESIGN_CANVAS_SIZE.x, m_outputH / DESIGN_CANVAS_SIZE.y);
  // An output of zero size would give scale 0 and a division by zero in WindowToCanvas.
  if (!(m_scale > 0.f)) m_scale = 1.f;
  m_offsetX = (m_outputW - DESIGN_CANVAS_SIZE.x * m_scale) * 0.5f;
  m_offsetY = (m_outputH - DESIGN_CANVAS_SIZE.y * m_scale) * 0.5f;
  Screen::SetSize(static_cast<int>(std::lround(DESIGN_CANVAS_SIZE.x * m_scale)),
                  static_cast<int>(std::lround(DESIGN_CANVAS_SIZE.y * m_scale)));
}

Vector2 Renderer::WindowToCanvas(float x, float y) const {
  // Window units become pixels first, then the bar and the scale are taken off. With a window 400
  // wide, an output of 800, an offset of 50 and a scale of 2, x = 100 becomes pixel 200 and canvas
  // 75. Points in the bars give coordinates outside the canvas.
  const float px = m_windowW > 0 ? x * m_outputW / m_windowW : x;
  const float py = m_windowH > 0 ? y * m_outputH / m_windowH : y;
  return {(px - m_offsetX) / m_scale, m_canvasHeight - (py - m_offsetY) / m_scale};
}

Vector2 Renderer::PixelScale(const Affine2& world) const {
  return {std::sqrt(world.a * world.a + world.b * world.b) * m_scale,
          std::sqrt(world.c * world.c + world.d * world.d) * m_scale};
}

void Renderer::Draw(const GameLoop& loop) {
  Render(loop);
  Present();
}

void Renderer::Render(const GameLoop& loop) {
  BeginFrame();
  DrawNode(loop.SceneRoot(), Affine2{}, 1.f);
  DrawNode(loop.OverlayRoot(), Affine2{}, 1.f);
  EndFrame();
}

void Renderer::DrawTree(const Node& root) {
  BeginFrame();
  // DrawNode multiplies in the root's own matrix, so it starts from the parent's world matrix. The
  // alpha and the masks of the ancestors are not applied.
  DrawNode(root, root.Parent() ? root.Parent()->WorldMatrix() : Affine2{}, 1.f);
  EndFrame();
}

void Renderer::BeginFrame() {
  ++m_frame;
  m_drawCalls = 0;
  UpdateLayout();
  m_clipStack.clear();
  // SDL keeps its clip between frames, and one left set would cut the canvas fill below.
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  const SDL_Color c = ToSdl(m_clearColor);
  SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
  const SDL_FRect canvas{m_offsetX, m_offsetY, DESIGN_CANVAS_SIZE.x * m_scale, DESIGN_CANVAS_SIZE.y * m_scale};
  SDL_RenderFillRectF(m_renderer, &canvas);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::EndFrame() {
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SDL_RenderFlush(m_renderer);
  EvictUnused();
}

void Renderer::Present() {
  if (m_window) SDL_RenderPresent(m_renderer);
}

void Renderer::DrawNode(const Node& node, const Affine2& parentWorld, float parentAlpha) {
  // A live tree draws what is active in it; a detached subtree (a thumbnail) what is switched on.
  if (node.IsLive() ? !node.ActiveInHierarchy() : !node.ActiveSelf()) return;
  const Affine2 world = parentWorld * node.LocalMatrix();
  float alpha = parentAlpha;
  // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. A disabled group leaves the
  // alpha alone.
  if (auto* group = node.GetComponent<GroupAlpha>(); group && group->Enabled()) alpha *= group->m_alpha;
  // So faint a node would round to alpha 0 anyway (0.0005 * 255 = 0.13), so its whole subtree is
  // skipped. The return comes before PushClip, which keeps pushes and pops paired.
  if (alpha <= 0.0005f) return;
  auto* mask = node.GetComponent<RectMask>();
  const bool clipping = mask && mask->Enabled();
  if (clipping) {
    const Rect r = node.LocalRect();
    // The mask becomes the upright box around its four transformed corners, so a turned mask clips
    // to its bounding box, not to its slanted edges.
    Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (Vector2 p : {Vector2{r.x, r.y}, Vector2{r.x + r.w, r.y}, Vector2{r.x, r.y + r.h}, Vector2{r.x + r.w, r.y + r.h}}) {
      const Vector2 w = world.Apply(p);
      mn = {std::min(mn.x, w.x), std::min(mn.y, w.y)};
      mx = {std::max(mx.x, w.x), std::max(mx.y, w.y)};
    }
    PushClip(Rect::FromMinMax(mn, mx));
  }
  DrawContext context{*this, world, alpha};
  // The node's own graphics come before its children, and the children in index order, so later
  // ones cover earlier ones. The mask is already pushed and limits both.
  for (const auto& c : node.Components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) g->Draw(context);
  }
  for (int i = 0; i < node.ChildCount(); ++i) DrawNode(*node.Child(i), world, alpha);
  if (clipping) PopClip();
}

// --- clipping ---------------------------------------------------------------------------------------

void Renderer::PushClip(const Rect& canvasRect) {
  const float x0 = m_offsetX + canvasRect.x * m_scale;
  // A rect's y is its bottom edge, so the top in pixels is found from y + h: with a canvas height
  // of 1000, y 200 and h 300 start 500 units below the canvas top.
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

SDL_Rect Renderer::ClipPixels() const {
  if (m_clipStack.empty()) return SDL_Rect{0, 0, m_outputW, m_outputH};
  const Rect& r = m_clipStack.back();
  // Rounded outwards so that partly covered edge pixels stay visible: x from 10.4 to 15.4 covers
  // pixels 10 to 15.
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (clip.w == 0 || clip.h == 0) clip = {-10, -10, 1, 1};  // an empty clip must still clip everything
  return clip;
}

void Renderer::ApplyClip() {
  if (m_clipStack.empty()) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  const SDL_Rect clip = ClipPixels();
  SDL_RenderSetClipRect(m_renderer, &clip);
}

// --- textures -------------------------------------------------------------------------------------

void Renderer::FillEntry(SDL_Surface* surface, SDL_Texture*& texture, SDL_Surface*& pixels, int& w, int& h,
                         bool& opaque) {
  // Takes over surface and frees it. If the conversion or the texture fails, texture stays null
  // while w and h are set, so callers test texture before they draw.
  w = surface->w;
  h = surface->h;
  // One pixel layout for every picture: the target's own, so plain blits need no conversion and the
  // software target can sample turned quads from the copy it keeps.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!argb) return;
  opaque = true;
  for (int y = 0; y < argb->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) != 0xff) {
        opaque = false;
        break;
      }
  }
  texture = SDL_CreateTextureFromSurface(m_renderer, argb);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  // Only the off-screen target needs the pixels again, for turned quads in BlendRasterQuad; the
  // cache entry then owns them.
  if (m_surface && texture)
    pixels = argb;
  else
    SDL_FreeSurface(argb);
}

Renderer::SpriteEntry* Renderer::SpriteTexture(const Sprite& sprite, float pixelsPerUnit, bool exact) {
  const Vector2 natural = sprite.Size();
  if (natural.x <= 0.f || natural.y <= 0.f) return nullptr;
  int w = static_cast<int>(natural.x), h = static_cast<int>(natural.y);
  std::string key = sprite.Path();
  if (sprite.IsVector()) {
    float s = exact && pixelsPerUnit > 0.f ? pixelsPerUnit : Bucket(pixelsPerUnit);
    const float largest = std::max(natural.x, natural.y);
    // A picture of 3000 by 1000 at scale 1 gets s = 2048 / 3000 = 0.683 and a raster of 2048 by
    // 683; the draw stretches it back.
    if (largest * s > MAX_RASTER) s = MAX_RASTER / largest;
    w = std::max(1, static_cast<int>(std::lround(natural.x * s)));
    h = std::max(1, static_cast<int>(std::lround(natural.y * s)));
    // The pixel size in the key gives each raster size its own entry, while scales that round to
    // the same size share one. Bitmap pictures have one size and are keyed by path alone.
    key += fmt::format("@{}x{}", w, h);
  }
  auto it = m_sprites.find(key);
  if (it == m_sprites.end()) {
    SpriteEntry e;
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
      FillEntry(surface, e.texture, e.pixels, e.w, e.h, e.opaque);
    } else {
      spdlog::error("Renderer: cannot rasterise '{}': {}", sprite.Path(), IMG_GetError());
    }
    // A failure is stored as well: the entry without a texture stops the load and the log message
    // from repeating in each frame.
    it = m_sprites.emplace(key, e).first;
  }
  it->second.lastUsed = m_frame;
  return &it->second;
}

Renderer::TextEntry* Renderer::TextTexture(const std::string& text, const std::string& font, int pixelSize,
                                           int wrapPixels, TextAlign align) {
  const int h = static_cast<int>(align) % 3;  // 0 left, 1 centre, 2 right
  // The text comes last, so a '|' in it cannot be mistaken for a separator before the numbers.
  // Colour is not in the key because the raster is white and gets tinted when drawn.
  const std::string key = fmt::format("{}|{}|{}|{}|{}", font, pixelSize, wrapPixels, h, text);
  auto it = m_texts.find(key);
  if (it == m_texts.end()) {
    TextEntry e;
    if (TTF_Font* f = Fonts::Get(font, pixelSize)) {
      TTF_SetFontWrappedAlign(f, h == 0 ? TTF_WRAPPED_ALIGN_LEFT : h == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapPixels));
      bool opaque = false;
      if (surface) FillEntry(surface, e.texture, e.pixels, e.w, e.h, opaque);
    }
    it = m_texts.emplace(key, e).first;
  }
  it->second.lastUsed = m_frame;
  return &it->second;
}

void Renderer::EvictUnused() {
  auto evict = [this](auto& cache, size_t limit) {
    if (cache.size() <= limit) return;
    for (auto it = cache.begin(); it != cache.end();) {
      // At frame 500 this drops entries last used before frame 380, so whatever the current frame
      // used stays.
      if (it->second.lastUsed < m_frame - EVICT_AFTER_FRAMES) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  };
  evict(m_sprites, SPRITE_CACHE_SOFT_LIMIT);
  evict(m_texts, TEXT_CACHE_SOFT_LIMIT);
  evict(m_pixelPictures, 0);
}

// --- primitives ---------------------------------------------------------------------------------------

void Renderer::DrawTextureQuads(SDL_Texture* texture, const SDL_Surface* pixels, bool opaque, Vector2 textureSize,
                                const Affine2& world, const Quad* quads, size_t count, Color color) {
  // There are three ways to draw: upright quads as rectangles, turned quads on the off-screen
  // surface through BlendRasterQuad, and other turned quads as one geometry batch.
  if (count == 0 || color.a <= 0.f) return;
  const SDL_Color c = ToSdl(color);
  if (world.IsAxisAligned()) {
    // Something opaque is copied rather than blended: the same pixels, without the blending per texel.
    const SDL_BlendMode mode = (texture ? opaque : true) && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (texture) {
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, c.a);
      SDL_SetTextureBlendMode(texture, mode);
    } else {
      SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
      SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }
    // A negative scale mirrors the picture. The destination below is put in order with min and
    // max, which loses the direction, so the mirroring has to be asked for here.
    const int flip = (world.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (world.d < 0 ? SDL_FLIP_VERTICAL : 0);
    for (size_t i = 0; i < count; ++i) {
      const Quad& q = quads[i];
      if (q.local.w <= 0.f || q.local.h <= 0.f) continue;
      const Vector2 p0 = ToPixels(world.Apply(q.local.Min()));
      const Vector2 p1 = ToPixels(world.Apply(q.local.Max()));
      // Edges snap to whole pixels, so the pieces of a nine-slice picture drawn at any scale meet
      // without a gap (the software renderer rounds each rectangle on its own).
      const float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
      // Where one piece ends and the next begins at 20.6, both edges become 21. A piece thinner
      // than half a pixel can snap to nothing and is skipped.
      const float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
      const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
      if (dst.w <= 0.f || dst.h <= 0.f) continue;
      if (!texture) {
        SDL_RenderFillRectF(m_renderer, &dst);
      } else {
        const float tx0 = q.uv.x * textureSize.x, tx1 = (q.uv.x + q.uv.w) * textureSize.x;
        // The uv counts from the bottom, texture rows from the top: y 0.25 and h 0.25 in a picture
        // 100 high give rows 50 to 75.
        const float ty0 = (1.f - q.uv.y - q.uv.h) * textureSize.y, ty1 = (1.f - q.uv.y) * textureSize.y;
        SDL_Rect src{static_cast<int>(std::lround(tx0)), static_cast<int>(std::lround(ty0)), 0, 0};
        src.w = std::max(1, static_cast<int>(std::lround(tx1)) - src.x);
        src.h = std::max(1, static_cast<int>(std::lround(ty1)) - src.y);
        if (flip)
          SDL_RenderCopyExF(m_renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
          SDL_RenderCopyF(m_renderer, texture, &src, &dst);
      }
      ++m_drawCalls;
    }
    // Later draws expect the blending that BeginFrame set for the frame; the fills above may have
    // switched it off.
    if (!texture) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    return;
  }
  if (m_surface && (!texture || pixels)) {
    // Turned, on the software target: straight into the surface, after what is queued before it.
    SDL_RenderFlush(m_renderer);
    // Writing into the surface bypasses SDL's own clip, so the clip is passed along.
    const SDL_Rect clip = ClipPixels();
    const SDL_Surface* source = texture ? pixels : nullptr;
    const float tw = source ? static_cast<float>(source->w) : 1.f, th = source ? static_cast<float>(source->h) : 1.f;
    for (size_t i = 0; i < count; ++i) {
      const Quad& q = quads[i];
      if (q.local.w <= 0.f || q.local.h <= 0.f) continue;
      const Vector2 p0 = ToPixels(world.Apply({q.local.x, q.local.y}));
      const Vector2 pu = ToPixels(world.Apply({q.local.x + q.local.w, q.local.y}));
      const Vector2 pv = ToPixels(world.Apply({q.local.x, q.local.y + q.local.h}));
      // The quad is given as a corner and two edge vectors, both on the target and in the source.
      // Texture rows run down, so with a picture 64 high and a full uv the corner sits at row 64
      // and the upward edge is -64.
      const RasterQuad raster{p0, pu - p0, pv - p0, {q.uv.x * tw, (1.f - q.uv.y) * th}, {q.uv.w * tw, 0.f},
                              {0.f, -q.uv.h * th}};
      BlendRasterQuad(m_surface, clip, source, raster, c);
    }
    ++m_drawCalls;
    return;
  }
  // Rotated: one geometry batch for all quads.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // edges of a turned picture blend
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  verts.reserve(count * 4);
  idx.reserve(count * 6);
  for (size_t i = 0; i < count; ++i) {
    const Quad& q = quads[i];
    if (q.local.w <= 0.f || q.local.h <= 0.f) continue;
    // Taken from verts rather than from i * 4, since empty quads are skipped and add no vertices.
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

void Renderer::DrawPixels(uint64_t id, uint64_t version, const uint32_t* pixels, int width, int height,
                          const Affine2& world, const Rect& local, Color color) {
  // The id names the picture and the version its content: pixels are uploaded only when the
  // version differs from the stored one, so a caller has to change it whenever the pixels change.
  // Rows are expected without padding, width values each.
  if (!pixels || width <= 0 || height <= 0 || color.a <= 0.f) return;
  PixelsEntry& e = m_pixelPictures[id];
  e.lastUsed = m_frame;
  if (e.texture && (e.w != width || e.h != height)) {
    SDL_DestroyTexture(e.texture);
    SDL_FreeSurface(e.pixels);
    e = PixelsEntry{};
    e.lastUsed = m_frame;
  }
  if (!e.texture) {
    e.pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!e.pixels) return;
    e.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!e.texture) {
      SDL_FreeSurface(e.pixels);
      e.pixels = nullptr;
      return;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    e.w = width;
    e.h = height;
    e.version = version + 1;  // never equal: the first draw uploads
  }
  if (e.version != version) {
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<Uint8*>(e.pixels->pixels) + y * e.pixels->pitch, pixels + static_cast<size_t>(y) * width,
                  static_cast<size_t>(width) * 4);
    SDL_UpdateTexture(e.texture, nullptr, e.pixels->pixels, e.pixels->pitch);
    e.version = version;
  }
  const Quad quad{local, Rect{0.f, 0.f, 1.f, 1.f}};
  DrawTextureQuads(e.texture, m_surface ? e.pixels : nullptr, true, {static_cast<float>(width), static_cast<float>(height)},
                   world, &quad, 1, color);
}

void Renderer::DrawQuads(const Sprite& sprite, float pixelsPerUnit, const Affine2& world, const Quad* quads,
                         size_t count, Color color) {
  if (!sprite.IsValid()) {
    DrawTextureQuads(nullptr, nullptr, false, {}, world, quads, count, color);
    return;
  }
  const SpriteEntry* e = SpriteTexture(sprite, pixelsPerUnit, Unscaled(world));
  if (!e || !e->texture) return;  // a missing picture draws nothing rather than a block
  DrawTextureQuads(e->texture, e->pixels, e->opaque, {static_cast<float>(e->w), static_cast<float>(e->h)}, world,
                   quads, count, color);
}

void Renderer::DrawTriangles(const Sprite& sprite, float pixelsPerUnit, const Affine2& world,
                             const MeshVertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                             Color color) {
  if (vertexCount == 0 || indexCount == 0 || color.a <= 0.f) return;
  SDL_Texture* texture = nullptr;
  if (sprite.IsValid()) {
    const SpriteEntry* e = SpriteTexture(sprite, pixelsPerUnit, Unscaled(world));
    if (!e || !e->texture) return;
    texture = e->texture;
    // The same cached texture may have been left on SDL_BLENDMODE_NONE by an upright opaque draw
    // in DrawTextureQuads.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  std::vector<SDL_Vertex> verts(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i) {
    const MeshVertex& v = vertices[i];
    const Vector2 p = ToPixels(world.Apply(v.position));
    verts[i] = SDL_Vertex{{p.x, p.y}, ToSdl(Multiply(v.color, color)), {v.uv.x, 1.f - v.uv.y}};
  }
  SDL_RenderGeometry(m_renderer, texture, verts.data(), static_cast<int>(vertexCount), indices,
                     static_cast<int>(indexCount));
  ++m_drawCalls;
}

void Renderer::DrawText(const std::string& text, const TextStyle& style, const Affine2& world, const Rect& rect,
                        Color color) {
  if (text.empty() || color.a <= 0.f) return;
  const Vector2 ps = PixelScale(world);
  const float scale = Unscaled(world) ? ps.y : Bucket(std::max(ps.y, 1e-3f));  // raster pixels per local unit
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * scale)));
  const int wrap = style.wrap ? std::max(1, static_cast<int>(std::floor(rect.w * scale))) : 0;
  const std::string font = style.font.empty() ? Fonts::DEFAULT_FONT : style.font;
  TextEntry* main = TextTexture(text, font, pixelSize, wrap, style.align);
  if (!main || !main->texture) return;
  const float w = main->w / scale, h = main->h / scale;
  // The alignment counts row by row: 5 gives column 2 and row 1, which is right and middle.
  const int col = static_cast<int>(style.align) % 3, row = static_cast<int>(style.align) / 3;
  const float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w;
  // With y pointing up, row 0 puts the text against the upper edge: a rect at 100, 50 high, with
  // text 20 high gives y = 130, 115 or 100 for the three rows.
  const float y = row == 0 ? rect.y + rect.h - h : row == 1 ? rect.y + (rect.h - h) * 0.5f : rect.y;
  const Rect full{0.f, 0.f, 1.f, 1.f};
  // Shadow, outline and text are drawn in this order, so each covers the one before. The alphas of
  // shadow and outline are multiplied by the text's, so all fade together.
  if (style.shadowOffset.x != 0.f || style.shadowOffset.y != 0.f) {
    const Quad q{{x + style.shadowOffset.x, y + style.shadowOffset.y, w, h}, full};
    DrawTextureQuads(main->texture, main->pixels, false, {float(main->w), float(main->h)}, world, &q, 1,
                     style.shadowColor.WithAlpha(style.shadowColor.a * color.a));
  }
  if (style.outline > 0.f) {
    // The text itself, stamped around a circle in the outline colour: even on every side whatever
    // the alignment and wrapping (a stroked font would shift by its stroke in wrapped lines).
    const float o = style.outline;
    // A thicker outline needs more stamps to look round: 2 units at scale 1.5 are 3 pixels and get
    // 16.
    const int stamps = o * scale > 2.5f ? 16 : 8;
    const Color c = style.outlineColor.WithAlpha(style.outlineColor.a * color.a);
    std::vector<Quad> quads;
    quads.reserve(static_cast<size_t>(stamps));
    for (int i = 0; i < stamps; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(stamps);
      quads.push_back({{x + std::cos(a) * o, y + std::sin(a) * o, w, h}, full});
    }
    DrawTextureQuads(main->texture, main->pixels, false, {float(main->w), float(main->h)}, world, quads.data(), quads.size(), c);
  }
  const Quad q{{x, y, w, h}, full};
  DrawTextureQuads(main->texture, main->pixels, false, {float(main->w), float(main->h)}, world, &q, 1, color);
}

namespace {
// SDL_image's PNG writer does not check its writes, so a picture cut short by a full disk would look
// saved: the picture is encoded into memory, then written and closed with every result checked.
bool EncodePng(SDL_Surface* surface, std::string* png) {
  // A stream into memory: data1 points at the caller's string, which has to outlive the stream and
  // grows with each write.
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
  // All three steps run whatever the earlier ones gave, so the file is closed in every case. A
  // full disk may show only at the flush, because fwrite buffers.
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
    // For a window m_surface is null, so the frame is read back from the renderer. After Present
    // its content is no longer defined, so the save belongs between Render and Present.
    shot = SDL_CreateRGBSurfaceWithFormat(0, m_outputW, m_outputH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
      spdlog::error("Renderer: cannot read the frame: {}", SDL_GetError());
      if (shot) SDL_FreeSurface(shot);
      return false;
    }
    owned = true;
  }
  std::string png;
  // Encoding comes before the file is opened, so a failure here leaves an existing file at path
  // untouched.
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
    // symlink_status does not follow links, so a link at path is left in place.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) std::filesystem::remove(path, ec);
    return false;
  }
  return true;
}
