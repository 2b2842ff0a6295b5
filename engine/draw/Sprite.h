#pragma once
// A picture from assets/art/ (SVG or PNG) with its nine-slice border. A plain value: copying is
// cheap, the pixels live in the renderer's cache (SVG is rasterised at the size it is drawn).

#include <string>

#include "engine/base/Vector.h"

// Widths of a nine-slice border, in the picture's own units (SVG user units, PNG pixels). Note the
// order of the fields; art/slices.json lists them as [left, top, right, bottom].
struct SpriteBorder {
  float left = 0.f;
  float bottom = 0.f;
  float right = 0.f;
  float top = 0.f;
  friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

class Sprite {
 public:
  Sprite() = default;
  // "panels/popup.svg" under assets/art/, with the nine-slice border art/slices.json gives it (none
  // when it is not listed). The file is read when first measured or drawn.
  static Sprite Load(std::string artRelativePath);
  // The same with a border of the caller's.
  static Sprite Load(std::string artRelativePath, SpriteBorder border);

  Sprite WithBorder(SpriteBorder border) const {
    Sprite s = *this;
    s.m_border = border;
    return s;
  }

  bool IsValid() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  const SpriteBorder& Border() const { return m_border; }
  bool IsVector() const;  // SVG: drawn crisp at any size
  // The natural size in picture units; (0, 0) when the file is missing or unreadable (logged once).
  Vector2 Size() const;

  friend bool operator==(const Sprite&, const Sprite&) = default;

 private:
  std::string m_path;
  SpriteBorder m_border;
};
