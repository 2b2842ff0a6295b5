/*
 * Draws a node tree or a whole loop through one helper, which takes the drawing step as a callback
 * and reads the finished target back. A failure on the way gives an empty optional.
 */
#include "engine/draw/Capture.h"

#include <functional>
#include <memory>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"

namespace {
// The size is checked before a target is made; the unique_ptr then releases the target on every
// return path.
std::optional<RgbPicture> DrawAndRead(int width, int height, const std::function<void(Renderer&)>& draw) {
  if (width <= 0 || height <= 0 || width > Capture::MAX_SIDE || height > Capture::MAX_SIDE) {
    spdlog::error("Capture: a picture of {} x {} pixels is not made", width, height);
    return std::nullopt;
  }
  const std::unique_ptr<Renderer> target = Renderer::CreateOffscreen(width, height);
  if (!target) return std::nullopt;
  draw(*target);
  RgbPicture picture(width, height);
  // Rows are packed without padding, so the pitch is width * 3: 720 pixels take 2160 bytes.
  if (SDL_RenderReadPixels(target->Sdl(), nullptr, SDL_PIXELFORMAT_RGB24, picture.rgb.data(), width * 3) != 0) {
    spdlog::error("Capture: cannot read the picture back: {}", SDL_GetError());
    return std::nullopt;
  }
  return picture;
}
}  // namespace

std::optional<RgbPicture> Capture::Tree(const Node& root, int width, int height) {
  return DrawAndRead(width, height, [&root](Renderer& r) { r.DrawTree(root); });
}

std::optional<RgbPicture> Capture::Scene(const GameLoop& loop, int width, int height) {
  return DrawAndRead(width, height, [&loop](Renderer& r) { r.Render(loop); });
}
