#pragma once
// Draws the node trees of a GameLoop with SDL2: into a resizable window (portrait, the 720 × 1280
// design canvas letter-boxed and scaled to the window, high-DPI aware, vsync) or into an off-screen
// surface through SDL's software renderer, which needs no display at all (headless runs, tests,
// screenshots). Sprites are rasterised at the size they are drawn (cached by file and size), texts
// through SDL_ttf (cached by text and size, tinted at draw time), meshes with SDL_RenderGeometry.
// Owned by whoever runs the loop; loop thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Affine.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"
#include "engine/Vector.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
class GameLoop;
class Node;
class Renderer;

struct MeshVertex {
  Vector2 position;  // local units of the node
  Vector2 uv;        // 0 … 1 across the picture, (0, 0) lower left
  Color color = Color::White();
};

// What a widget's Draw gets: where its node is and how opaque the groups above it make it.
struct DrawContext {
  Renderer& renderer;
  Affine2 world;      // the node's local → canvas transform
  float alpha = 1.f;  // product of the GroupAlpha values above (and on) the node
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Renderer {
 public:
  // An off-screen target of width × height pixels showing the whole canvas.
  static std::unique_ptr<Renderer> CreateOffscreen(int width = 720, int height = 1280);
  // A window; nullptr (logged) when none can be opened, e.g. without a display.
  static std::unique_ptr<Renderer> CreateWindow(const std::string& title);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears, draws the scene root then the overlay root, and shows the frame in a window
  // (Render then Present; a window's screenshot is taken between the two).
  void Draw(const GameLoop& loop);
  void Render(const GameLoop& loop);
  void Present();
  // Draws one subtree only (benchmarks, thumbnails).
  void DrawTree(const Node& root);
  // Saves the last drawn frame as PNG. False (logged) on failure.
  bool SavePng(const std::string& path);

  bool IsWindow() const { return m_window != nullptr; }
  SDL_Window* Window() const { return m_window; }
  SDL_Renderer* Sdl() const { return m_renderer; }
  void SetClearColor(Color c) { m_clearColor = c; }

  // Output pixels per canvas unit, and the canvas's place in the output.
  float CanvasScale() const { return m_scale; }
  // A point in window coordinates (as SDL mouse events give them) → the canvas (y up).
  Vector2 WindowToCanvas(float x, float y) const;
  // Re-reads the output size after a resize (called by Draw).
  void UpdateLayout();

  // --- primitives for widgets; positions in the node's local units, `world` its transform ---
  struct Quad {
    Rect local;
    Rect uv;  // 0 … 1, (0, 0) lower left
  };
  // Textured quads of `sprite` rasterised at `pixelsPerUnit` output pixels per picture unit, or
  // solid `color` quads for an invalid sprite.
  void DrawQuads(const Sprite& sprite, float pixelsPerUnit, const Affine2& world, const Quad* quads, size_t count,
                 Color color);
  void DrawTriangles(const Sprite& sprite, float pixelsPerUnit, const Affine2& world, const MeshVertex* vertices,
                     size_t vertexCount, const int* indices, size_t indexCount, Color color);
  // One block of text laid out in `rect` (local units) with the font's pixel size given in canvas
  // units; `wrap` breaks lines at the rectangle's width.
  struct TextStyle {
    std::string font;
    float size = 32.f;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;
    float outline = 0.f;  // canvas units; 0 = none
    Color outlineColor = Color::Black();
    Vector2 shadowOffset;  // canvas units; (0, 0) = no shadow
    Color shadowColor = Color(0.f, 0.f, 0.f, 0.5f);
  };
  void DrawText(const std::string& text, const TextStyle& style, const Affine2& world, const Rect& rect, Color color);

  // A picture made in memory (a video frame): width × height pixels of 0xAARRGGBB, rows top first,
  // stretched over `local`. The renderer keeps one texture per `id` and uploads the pixels again
  // only when `version` changes; a texture not drawn for a while is freed.
  void DrawPixels(uint64_t id, uint64_t version, const uint32_t* pixels, int width, int height, const Affine2& world,
                  const Rect& local, Color color);

  // Output pixels per local unit along the node's x and y axes.
  Vector2 PixelScale(const Affine2& world) const;

  // Clipping for RectMask: the axis-aligned canvas box, intersected with the clip already set.
  void PushClip(const Rect& canvasRect);
  void PopClip();

  // Counters of the last Draw, for benchmarks and tests.
  int DrawCalls() const { return m_drawCalls; }
  int CachedTextures() const { return static_cast<int>(m_sprites.size() + m_texts.size()); }

 private:
  Renderer() = default;
  void BeginFrame();
  void EndFrame();
  void DrawNode(const Node& node, const Affine2& parentWorld, float parentAlpha);
  // `pixels` is the texture's ARGB8888 copy (software target only; else nullptr) and `opaque` says
  // that it has no translucent texel.
  void DrawTextureQuads(SDL_Texture* texture, const SDL_Surface* pixels, bool opaque, Vector2 textureSize,
                        const Affine2& world, const Quad* quads, size_t count, Color color);
  struct SpriteEntry;
  SpriteEntry* SpriteTexture(const Sprite& sprite, float pixelsPerUnit, bool exact);
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // software target: what turned quads are sampled from
    int w = 0, h = 0;
    int64_t lastUsed = 0;
  };
  // Makes the texture of a freshly rasterised surface (and takes the surface).
  void FillEntry(SDL_Surface* surface, SDL_Texture*& texture, SDL_Surface*& pixels, int& w, int& h, bool& opaque);
  TextEntry* TextTexture(const std::string& text, const std::string& font, int pixelSize, int wrapPixels,
                         TextAlign align);
  Vector2 ToPixels(Vector2 canvasPoint) const {
    return {m_offsetX + canvasPoint.x * m_scale, m_offsetY + (m_canvasHeight - canvasPoint.y) * m_scale};
  }
  void ApplyClip();
  SDL_Rect ClipPixels() const;  // the clip in output pixels (the whole output when none)
  void EvictUnused();

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Surface* m_surface = nullptr;  // the off-screen target
  Color m_clearColor = Color::FromBytes(24, 26, 38);
  float m_scale = 1.f;
  float m_offsetX = 0.f, m_offsetY = 0.f;
  float m_canvasHeight = 1280.f;
  int m_outputW = 0, m_outputH = 0;
  int m_windowW = 0, m_windowH = 0;
  int m_drawCalls = 0;
  int64_t m_frame = 0;

  struct SpriteEntry {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // software target: what turned quads are sampled from
    int w = 0, h = 0;
    bool opaque = false;  // no translucent texel: drawn as a copy, not a blend
    int64_t lastUsed = 0;
  };
  std::unordered_map<std::string, SpriteEntry> m_sprites;  // "path@scale"
  std::unordered_map<std::string, TextEntry> m_texts;
  struct PixelsEntry {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // the uploaded copy (software target: sampled for turned quads)
    int w = 0, h = 0;
    uint64_t version = 0;
    int64_t lastUsed = 0;
  };
  std::unordered_map<uint64_t, PixelsEntry> m_pixelPictures;
  std::vector<Rect> m_clipStack;  // in output pixels
  std::vector<float> m_scratchXY;
  std::vector<int> m_scratchIdx;
};
