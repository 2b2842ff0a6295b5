#pragma once
// Draws the node trees of a GameLoop with SDL2: into a resizable window (portrait, the 720 × 1280
// design canvas letter-boxed and scaled to the window, high-DPI aware, vsync) or into an off-screen
// surface through SDL's software renderer, which needs no display at all (headless runs, tests,
// screenshots). A window takes the accelerated renderer when there is one; without (or when it
// draws on the processor after all, as OpenGL through Mesa's llvmpipe does), the window shows an
// off-screen target of its size through its own surface. The choice is logged. Sprites are
// rasterised at the size they are drawn (cached by file and size), texts through SDL_ttf (cached
// by text and size, tinted at draw time), meshes with SDL_RenderGeometry. Nothing is drawn outside
// the canvas (the bars beside or above a letter-boxed canvas stay black).
//
// The off-screen target has a fast path, on by default:
// - fills, copies, turned pictures and one-colour triangles are written straight into its surface
//   (engine/draw/RendererRaster) instead of going through SDL's per-call intermediate surfaces;
// - a picture drawn at another size than its raster is stretched once, when the same size is
//   asked for on two frames running, and kept instead of being stretched every frame;
// - a stack of plain pictures over one rectangle (a cup's glass) and a text with its outline and
//   shadow are drawn from one composite, made once their layers look the same on two frames;
// - a one-colour mesh that has not moved since the frame before is filled from the runs of pixels
//   it covered then;
// - nothing under the last opaque picture that covers the whole canvas is drawn;
// - only what changed is drawn again. Every frame the walk first notes each drawing call (what it
//   draws, with its picture, transform, colours and clip, and the pixels it may touch) without
//   drawing; the calls are matched with the last drawn frame's in order (past calls added or
//   removed), and the pixels of the calls without a match, before and after, are the frame's
//   damage, less what a later matched call paints opaque. An upright picture is noted by the
//   whole pixels it lands on, a mesh of separate quads (particles) quad by quad, and a mesh given
//   as on the frame before from what was noted then. Nothing is drawn when there is no damage;
//   else the damaged rectangles are cleared and everything is drawn again clipped to them, so
//   every pixel outside stays as the same calls left it. A call whose pixels depend on the clip
//   (a textured mesh, which SDL draws) is never cut by a damaged rectangle: it is redrawn whole.
//   A new layout, clear colour or path, and DrawTree, redraw the next frame whole.
//   Present then shows only the damaged rectangles, and nothing when no pixel changed.
// The pixels are those of the plain path (SDL's renderer for everything) up to rounding;
// SetFastPath(false) draws through the plain path, for comparison. Every cache (rasters, texts,
// stretched pictures, composites, mesh runs) stays within a byte budget, least recently used out
// first (CacheStats). Owned by whoever runs the loop; loop thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/Affine.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/WindowPlace.h"
#include "engine/scene/Graphic.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Vertex;
struct CoverageRun;
struct SDL_Color;
class GameLoop;
class Graphic;
class Node;
class Renderer;

struct MeshVertex {
  Vector2 position;  // local units of the node
  Vector2 uv;        // 0 … 1 across the picture, (0, 0) lower left
  Color color = Color::White();
};

// What a widget's Draw gets: where its node is and how opaque the groups above it make it.

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Renderer {
 public:
  // An off-screen target of width × height pixels showing the whole canvas.
  static std::unique_ptr<Renderer> CreateOffscreen(int width = 720, int height = 1280);
  struct WindowOptions {
    std::string title = "Cuplora";
    // Where it opens; nothing: portrait, as tall as the first display comfortably allows, centred.
    std::optional<WindowPlace> place;
    std::string iconArt;  // a picture under art/ the window system shows as the window's icon; empty: none
  };
  // A window; nullptr (logged) when none can be opened, e.g. without a display.
  static std::unique_ptr<Renderer> CreateWindow(const WindowOptions& options);
  // The window's place now (its frame's corner, its inside's size, maximised, full screen); the
  // target's size at 0, 0 for an off-screen target.
  WindowPlace CurrentWindowPlace() const;
  // Between full screen (the desktop's resolution) and the window it was; false (logged) when the
  // window system refuses.
  bool ToggleFullScreen();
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
  // The SDL renderer drawing ("software" when a window shows the off-screen target through its
  // surface), and whether presenting waits for the display's refresh.
  const std::string& RendererName() const { return m_rendererName; }
  bool VSync() const { return m_vsync; }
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
  // The point of the node's local space nearest `local` that lands on a whole output pixel: a
  // small thing drifting slowly, placed there, changes the picture only when it moves a pixel.
  Vector2 SnapToPixel(const Affine2& world, Vector2 local) const;

  // Clipping for RectMask: the axis-aligned canvas box, intersected with the clip already set.
  void PushClip(const Rect& canvasRect);
  void PopClip();

  // The fast path of the off-screen target (see above); a window with an accelerated renderer
  // always draws through SDL.
  void SetFastPath(bool on) { m_fast = on; }
  bool FastPath() const { return m_fast; }

  // Drawing only what changed (above), on by default; off, every frame is drawn whole.
  void SetPartialRedraw(bool on);
  bool PartialRedraw() const { return m_partial; }
  // The next frame is drawn and shown whole (the window's contents were lost, a test wants it).
  void Invalidate();
  // How the frames went since the renderer was made: Render calls, frames that changed a pixel
  // (drawn), of those the ones drawn in part, and frames a window was shown (Present did work).
  struct FrameCounts {
    int64_t rendered = 0, drawn = 0, partial = 0, shown = 0;
  };
  FrameCounts Frames() const { return m_counts; }
  // The rectangles (output pixels) the last Render drew: none when nothing changed, the whole
  // output when it drew everything.
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) × [y0, y1)
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
  };
  const std::vector<PixelBox>& LastDamage() const { return m_damage; }
  // Whether this target and `other` hold the same pixels, byte for byte (tests: a frame drawn in
  // part against the frame drawn whole). False when either has no target of its own or the sizes differ.
  bool SamePixels(const Renderer& other) const;

  // Counters of the last Draw, for benchmarks and tests.
  int DrawCalls() const { return m_drawCalls; }
  int CachedTextures() const { return static_cast<int>(m_sprites.size() + m_texts.size()); }

  // What the caches hold (bytes of pixels, counting a texture and the software target's copy of
  // it) and the budgets they are kept within at the end of every frame. A cache may go over its
  // budget only by what the frame in progress uses.
  struct CacheStats {
    size_t spriteBytes = 0, textBytes = 0, stretchedBytes = 0, compositeBytes = 0, meshBytes = 0;
    size_t spriteBudget = 0, textBudget = 0, stretchedBudget = 0, compositeBudget = 0, meshBudget = 0;
    int sprites = 0, texts = 0, stretched = 0, composites = 0, meshes = 0;
    int64_t stretchHits = 0, stretchMisses = 0;  // fast-path draws of a picture at another size, since start
    int64_t compositeHits = 0;                   // fast-path draws of a composite instead of its layers
    int64_t meshHits = 0;                        // fast-path draws of a mesh from the pixels it covered before
  };
  CacheStats Caches() const;
  static constexpr size_t DEFAULT_SPRITE_BUDGET = 64u << 20;
  static constexpr size_t DEFAULT_TEXT_BUDGET = 16u << 20;
  static constexpr size_t DEFAULT_STRETCHED_BUDGET = 16u << 20;
  static constexpr size_t DEFAULT_COMPOSITE_BUDGET = 16u << 20;
  static constexpr size_t DEFAULT_MESH_BUDGET = 4u << 20;
  // Budgets in bytes (tests set small ones to see the eviction).
  void SetCacheBudgets(size_t spriteBytes, size_t textBytes, size_t stretchedBytes, size_t compositeBytes,
                       size_t meshBytes = DEFAULT_MESH_BUDGET);

 private:
  Renderer() = default;
  void BeginFrame(bool clear = true);
  void EndFrame();
  void DrawNode(const Node& node, const Affine2& parentWorld, float parentAlpha);
  // The last node, in drawing order, with a picture that covers the whole canvas opaquely (no
  // clipping, no transparency on the way): m_occluder, or nullptr. Nothing before it is drawn.
  void FindOccluder(const Node& node, const Affine2& parentWorld, float parentAlpha);
  bool HidesCanvas(const Graphic& graphic, const DrawContext& context);

  // A picture or a text rasterised once: its texture and, on the software target, the ARGB8888
  // copy turned quads and the fast path read from.
  struct Raster {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // no translucent texel: drawn as a copy, not a blend
    uint64_t id = 0;      // names it in the cache of stretched pictures
    int64_t lastUsed = 0;
    size_t bytes = 0;
  };
  // `raster` nullptr: solid quads of `color`.
  void DrawTextureQuads(const Raster* raster, const Affine2& world, const Quad* quads, size_t count, Color color);
  // Fills a Raster from a freshly rasterised surface (and takes the surface).
  void FillRaster(SDL_Surface* surface, Raster& raster, bool measureOpacity);
  void FreeRaster(Raster& raster);
  Raster* SpriteTexture(const Sprite& sprite, float pixelsPerUnit, bool exact);
  Raster* TextTexture(const std::string& text, const std::string& font, int pixelSize, float size, int wrapWidth,
                      TextAlign align);
  // `source`'s texels in `sourceRect` stretched to w × h as SDL stretches them, once the same
  // stretch has settled; nullptr until then (or when too large for the budget).
  const SDL_Surface* Stretched(const Raster& source, const SDL_Rect& sourceRect, int w, int h);
  Vector2 ToPixels(Vector2 canvasPoint) const {
    return {m_offsetX + canvasPoint.x * m_scale, m_offsetY + (m_canvasHeight - canvasPoint.y) * m_scale};
  }
  bool Direct() const { return m_fast && m_surface != nullptr; }
  // A window without an accelerated renderer: an off-screen target of the window's size, copied to
  // the window's surface by Present.
  bool AttachWindowSurface();
  void SetWindowIcon(const std::string& art);
  void DropCaches();
  void ApplyClip();
  SDL_Rect CanvasPixels() const;  // the canvas in output pixels
  SDL_Rect MaskPixels() const;    // the masks' clip in output pixels (the canvas when none)
  SDL_Rect ClipPixels() const;    // that, within the damaged rectangle being drawn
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
  bool m_fast = true;
  const Node* m_occluder = nullptr;  // during a frame's walk: not yet reached, so what is drawn is hidden
  bool m_windowSurface = false;
  bool m_vsync = false;
  std::string m_rendererName = "software";
  uint64_t m_nextRasterId = 1;

  // Keys of the caches; lookups go through the views, so a frame builds no key strings.
  struct SpriteKeyView {
    std::string_view path;
    int w, h;
  };
  struct SpriteKey {
    std::string path;
    int w, h;
  };
  // A text's raster: drawn at `size` pixels in the lines it breaks into at `measure` pixels and
  // `wrap` canvas units (0: one line per line break).
  struct TextKeyView {
    std::string_view font, text;
    int size, measure, wrap, align;
  };
  struct TextKey {
    std::string font, text;
    int size, measure, wrap, align;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const SpriteKeyView& k) const;
    size_t operator()(const SpriteKey& k) const { return (*this)(SpriteKeyView{k.path, k.w, k.h}); }
    size_t operator()(const TextKeyView& k) const;
    size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.font, k.text, k.size, k.measure, k.wrap, k.align}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static SpriteKeyView View(const SpriteKey& k) { return {k.path, k.w, k.h}; }
    static SpriteKeyView View(const SpriteKeyView& k) { return k; }
    static TextKeyView View(const TextKey& k) { return {k.font, k.text, k.size, k.measure, k.wrap, k.align}; }
    static TextKeyView View(const TextKeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const auto x = View(a);
      const auto y = View(b);
      if constexpr (std::is_same_v<decltype(x), const SpriteKeyView>)
        return x.w == y.w && x.h == y.h && x.path == y.path;
      else
        return x.size == y.size && x.measure == y.measure && x.wrap == y.wrap && x.align == y.align && x.font == y.font && x.text == y.text;
    }
  };
  std::unordered_map<SpriteKey, Raster, KeyHash, KeyEqual> m_sprites;
  std::unordered_map<TextKey, Raster, KeyHash, KeyEqual> m_texts;
  size_t m_spriteBytes = 0, m_textBytes = 0;

  struct StretchKey {
    uint64_t source;
    int x, y, sw, sh, w, h;
    friend bool operator==(const StretchKey&, const StretchKey&) = default;
  };
  struct StretchHash {
    size_t operator()(const StretchKey& k) const;
  };
  struct StretchEntry {
    SDL_Surface* pixels = nullptr;
    int64_t lastUsed = 0;
  };
  struct PixelsEntry {
    Raster raster;  // the uploaded copy (software target: also what is sampled)
    uint64_t version = 0;
  };
  std::unordered_map<uint64_t, PixelsEntry> m_pixelPictures;
  std::unordered_map<StretchKey, StretchEntry, StretchHash> m_stretched;
  size_t m_stretchedBytes = 0;
  int64_t m_stretchHits = 0, m_stretchMisses = 0;

  // What the derived caches were asked for on this frame and on the one before, by hash: what is
  // asked for on two frames running has settled (is at rest, not in a tween) and is kept. Nothing
  // is stored for what is asked for once, so a moving scene allocates nothing here.
  class SettleWatch {
   public:
    void NextFrame();
    // Notes `hash` for this frame; true when it was asked for on the frame before too.
    bool Settled(uint64_t hash);

   private:
    std::vector<uint64_t> m_before, m_now;  // m_before sorted
  };
  SettleWatch m_settle;

  // Pictures made once from layers drawn over each other (a stack of pictures over one rectangle,
  // a text with its outline and shadow), kept like stretched pictures and drawn instead of their
  // layers: same pixels up to rounding, one blend instead of many.
  static constexpr int MAX_COMPOSITE_LAYERS = 20;
  static constexpr int MAX_STACK_LAYERS = 4;
  struct CompositeLayer {
    uint64_t raster = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;  // texels of the raster
    int tx = 0, ty = 0, tw = 0, th = 0;  // pixels of the composite (stretched when the sizes differ)
    uint32_t color = 0;                  // ARGB modulation
    friend bool operator==(const CompositeLayer&, const CompositeLayer&) = default;
  };
  struct CompositeKey {
    int w = 0, h = 0, count = 0;
    CompositeLayer layers[MAX_COMPOSITE_LAYERS];
    bool operator==(const CompositeKey& o) const;
  };
  struct CompositeHash {
    size_t operator()(const CompositeKey& k) const;
  };
  struct CompositeEntry {
    Raster picture;  // pixels only (the fast path is the only one that draws it)
  };
  // The composite of `key` (layers from `rasters`, in order), once it has settled.
  const Raster* Composite(const CompositeKey& key, const Raster* const* rasters);
  // Draws children [first, first + n) of `parent` as one composite when they are a stack of plain
  // pictures over one rectangle; returns n, or 0 when they are not (or it is not ready).
  int DrawPictureStack(const Node& parent, int first, const Affine2& parentWorld, float alpha);
  // The text's layers as one composite when every one is a whole-pixel copy; false when not.
  bool DrawTextComposite(const Raster& text, const Affine2& world, const Quad* quads, const Color* colors,
                         size_t count);
  std::unordered_map<CompositeKey, CompositeEntry, CompositeHash> m_composites;
  size_t m_compositeBytes = 0;
  int64_t m_compositeHits = 0;

  // One-colour meshes kept as the runs of pixels they cover while they do not move (a cup's water
  // at rest), keyed by a hash of their shape: the clip, the corners as the fill places them and
  // the indices. Kept with the shape, which a hit must match.
  // What the noting walk found for a mesh, by a hash of everything it was given (MeshNoteKey).
  struct MeshNote {
    uint64_t hash = 0;
    PixelBox bounds;
    bool exact = true;
    std::vector<PixelBox> pieces;
    int64_t lastUsed = 0;  // Render count
  };
  uint64_t MeshNoteKey(uint64_t textureId, const Affine2& world, const MeshVertex* vertices, size_t vertexCount,
                       const int* indices, size_t indexCount, Color color, const SDL_Rect& clip) const;
  void ForgetStaleMeshNotes();
  std::unordered_map<uint64_t, MeshNote> m_meshNotes;
  // Whether no two pairs of triangles (six indices each) share a corner.
  bool SeparatePieces(const int* indices, size_t indexCount, size_t vertexCount);
  std::vector<int> m_scratchOwners;
  void FillMesh(const SDL_Rect& clip, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                size_t indexCount, const SDL_Color& color);
  struct MeshEntry {
    std::vector<int32_t> shape;
    std::vector<CoverageRun> runs;
    int64_t lastUsed = 0;
    size_t bytes = 0;
  };
  std::unordered_map<uint64_t, MeshEntry> m_meshes;
  size_t m_meshBytes = 0;
  int64_t m_meshHits = 0;

  size_t m_spriteBudget = DEFAULT_SPRITE_BUDGET, m_textBudget = DEFAULT_TEXT_BUDGET,
         m_stretchedBudget = DEFAULT_STRETCHED_BUDGET, m_compositeBudget = DEFAULT_COMPOSITE_BUDGET,
         m_meshBudget = DEFAULT_MESH_BUDGET;

  // --- drawing only what changed ---
  // One drawing call as the noting walk saw it.
  struct DrawRecord {
    uint64_t hash = 0;  // everything its pixels depend on
    PixelBox bounds;    // every pixel it may touch, within its clip
    bool exact = true;  // its pixels are the same whatever the clip (else its pieces are never cut by damage)
    // A mesh's pieces (every pair of triangles, which SDL draws one by one) in its frame's boxes:
    // each is drawn whole or not at all. None: the bounds are its one piece.
    uint32_t firstPiece = 0, pieces = 0;
    // Pixels it paints opaque whatever lies under them (an opaque picture or fill): nothing drawn
    // before it shows there. Empty when there are none, or they are not worth knowing.
    PixelBox cover;
  };
  // The noting walk: the frame's calls into m_records, nothing drawn.
  void RecordFrame(const GameLoop& loop);
  void Record(uint64_t hash, PixelBox bounds, bool exact, const PixelBox* pieces = nullptr, size_t pieceCount = 0);
  // The damage a record stands for: its pieces, or its bounds.
  void AddRecordDamage(const DrawRecord& r, const std::vector<PixelBox>& pieces);
  // Compares m_records with the last drawn frame's into m_damage; false when all is to be drawn.
  bool FindDamage();
  // The damage of a call that differs between the frames (index `at` of `records`, the frame that
  // holds it): its pieces, less what a later call that both frames share covers opaquely.
  void AddChangedDamage(const std::vector<DrawRecord>& records, const std::vector<PixelBox>& pieces,
                        const std::vector<uint8_t>& shared, size_t at);
  // Whether `raster`'s texels in `source` (grown by one texel, for a stretch's reach) are all opaque.
  bool OpaqueTexels(const Raster& raster, const SDL_Rect& source);
  void AddDamage(PixelBox box);
  void MergeDamage();
  // The quads' calls as DrawTextureQuads would make them, noted instead.
  void RecordQuads(const Raster* raster, const Affine2& world, const Quad* quads, size_t count, Color color);
  // Where an axis-aligned quad lands (whole pixels) and the texels it takes; false when it covers none.
  bool PlaceQuad(const Quad& q, const Affine2& world, Vector2 textureSize, SDL_FRect& dst, SDL_Rect& to,
                 SDL_Rect& src) const;
  bool m_partial = true;
  bool m_recording = false;     // the noting walk is on: primitives note, draw nothing
  bool m_recorded = false;      // this frame was noted (its settle watch and occluder are found)
  const Node* m_frameOccluder = nullptr;
  bool m_wholeNext = true;      // the target does not hold the last noted frame
  bool m_presentWhole = true;   // the window shows nothing of the target yet
  std::vector<DrawRecord> m_records, m_lastRecords;
  std::vector<uint8_t> m_sharedBefore, m_sharedNow;  // per record: the other frame has it too
  std::vector<size_t> m_coverScratch;
  std::vector<PixelBox> m_coverBoxes;
  // Answers of OpaqueTexels by raster and texels.
  struct TexelsKey {
    uint64_t raster;
    int x, y, w, h;
    friend bool operator==(const TexelsKey&, const TexelsKey&) = default;
  };
  struct TexelsHash {
    size_t operator()(const TexelsKey& k) const;
  };
  std::unordered_map<TexelsKey, bool, TexelsHash> m_opaqueTexels;
  std::vector<PixelBox> m_pieces, m_lastPieces, m_scratchPieces;
  std::vector<PixelBox> m_damage;                 // the last Render's
  std::vector<PixelBox> m_unshown;                // drawn since the last Present
  const std::vector<PixelBox>* m_damageRects = nullptr;  // while drawing in part: the rectangles
  const PixelBox* m_damageClip = nullptr;                 // and the one a call is drawn in now
  // `draw(clip)` once with the clip, or while drawing in part once for every damaged rectangle.
  // Defined in Renderer.cpp, the one place it is used, where SDL_Rect is a complete type.
  template <class DrawFn>
  void ForEachDamage(const DrawFn& draw);
  uint64_t m_layoutHash = 0;                      // of what else the pixels depend on
  FrameCounts m_counts;

  std::vector<Rect> m_clipStack;  // in output pixels
  // Reused by every draw, so the walk allocates nothing once warm.
  std::vector<Quad> m_scratchQuads;
  std::vector<Color> m_scratchColors;
  CompositeKey m_scratchComposite;
  std::vector<SDL_Vertex> m_scratchVertices;
  std::vector<int> m_scratchIndices;
  std::vector<Vector2> m_scratchPoints;
  std::vector<int32_t> m_scratchShape;
  std::vector<CoverageRun> m_scratchRuns;
  std::vector<std::pair<int64_t, const void*>> m_scratchEvict;
};
