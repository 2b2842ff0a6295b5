/*
 * Builds sprites from a path and a border without touching the picture itself, and measures a
 * picture when its size is first asked for. Borders come from a table parsed on the first load
 * that names none. Sizes are kept per path for the whole run, shared by equal paths whatever their
 * borders.
 */
#include "engine/draw/Sprite.h"

#include <unordered_map>

#include <SDL_image.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/Resources.h"

namespace {
// art/slices.json: {"panels/popup.svg": [left, top, right, bottom], ...}, read once.
const std::unordered_map<std::string, SpriteBorder>& SliceTable() {
  static const std::unordered_map<std::string, SpriteBorder> table = [] {
    std::unordered_map<std::string, SpriteBorder> t;
    const auto text = Resources::LoadText("art/slices.json");
    if (!text) return t;
    // With exceptions off, a syntax error gives a discarded value, which the object check below
    // turns away.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
      spdlog::error("Sprite: art/slices.json is not a JSON object; no picture has a border");
      return t;
    }
    for (const auto& [name, v] : json.items()) {
      if (!v.is_array() || v.size() != 4 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number() ||
          !v[3].is_number()) {
        spdlog::error("Sprite: art/slices.json entry '{}' is not [left, top, right, bottom]", name);
        continue;
      }
      // The file's order differs from the struct's: [1, 2, 3, 4] becomes left 1, bottom 4, right
      // 3, top 2.
      t[name] = SpriteBorder{v[0].get<float>(), v[3].get<float>(), v[2].get<float>(), v[1].get<float>()};
    }
    return t;
  }();
  return table;
}
}  // namespace

Sprite Sprite::Load(std::string artRelativePath) {
  const auto& table = SliceTable();
  auto it = table.find(artRelativePath);
  return Load(std::move(artRelativePath), it == table.end() ? SpriteBorder{} : it->second);
}

Sprite Sprite::Load(std::string artRelativePath, SpriteBorder border) {
  Sprite s;
  s.m_path = std::move(artRelativePath);
  s.m_border = border;
  return s;
}

bool Sprite::IsVector() const {
  // The length test comes first because size() - 4 would wrap on a shorter path and compare would
  // throw.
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
  // Failures are stored too, as (0, 0), so a bad path isn't read again.
  sizes.emplace(m_path, size);
  return size;
}
