/*
 * Loading a sprite only records its path and border; the picture is decoded when Size first needs
 * its dimensions, which are then shared by all sprites with that path.
 */
#include "engine/Sprite.h"

#include <unordered_map>

#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include "engine/Resources.h"

Sprite Sprite::Load(std::string artRelativePath, SpriteBorder border) {
  Sprite s;
  s.m_path = std::move(artRelativePath);
  s.m_border = border;
  return s;
}

bool Sprite::IsVector() const {
  return m_path.size() >= 4 && m_path.compare(m_path.size() - 4, 4, ".svg") == 0;
}

Vector2 Sprite::Size() const {
  if (m_path.empty()) return {};
  static std::unordered_map<std::string, Vector2> sizes;
  auto it = sizes.find(m_path);
  if (it != sizes.end()) return it->second;
  Vector2 size{};
  if (auto path = Resources::SpritePath(m_path)) {
    if (SDL_Surface* surface = IMG_Load(path->string().c_str())) {
      size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
      SDL_FreeSurface(surface);
    } else {
      spdlog::error("Sprite '{}' cannot be read: {}", m_path, IMG_GetError());
    }
  } else {
    spdlog::error("Sprite '{}' is missing", m_path);
  }
  // Failures are stored too, as (0, 0), so a missing or unreadable picture is looked up and logged
  // only once per path.
  sizes.emplace(m_path, size);
  return size;
}
