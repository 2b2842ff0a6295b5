#pragma once
// A picture of what the game shows, made apart from the window: the tree is drawn once into an
// off-screen target of the size asked for (the whole 720 × 1280 canvas scaled to it, as a headless
// run draws), read back as 24-bit RGB, and the target is released. Loop thread only.

#include <optional>

#include "engine/draw/RgbPicture.h"

class GameLoop;
class Node;

class Capture {
 public:
  // The largest side accepted (a capture is a picture to save or share, not a poster).
  static constexpr int MAX_SIDE = 4096;

  // `root` and everything under it that is switched on; none (logged) for a size of 0 or less or
  // above MAX_SIDE, or when no off-screen target can be made.
  static std::optional<RgbPicture> Tree(const Node& root, int width, int height);
  // The loop's scene and its overlay, as a frame shows them.
  static std::optional<RgbPicture> Scene(const GameLoop& loop, int width, int height);

  Capture() = delete;
};
