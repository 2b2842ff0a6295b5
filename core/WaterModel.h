#pragma once
// One slot of water in a cup: its colour code, whether the colour is concealed, and the colour
// and height its picture is asked to show. The picture itself is attached through WaterView.

#include <map>
#include <string_view>

#include "engine/Color.h"

// The screen side of one water unit (body, bottom piece, hidden marker). Absent in model-only use.
class WaterView {
 public:
  virtual ~WaterView() = default;
  // Body and bottom move to `color` over `seconds` (0 = at once).
  virtual void ColorTo(const Color& color, float seconds) = 0;
  virtual void ShowHiddenMarker(bool shown) = 0;
  // The picture's vertical scale: 1 for a filled slot, 0 for an empty one (set at once).
  virtual void SetFullHeight(bool full) = 0;
};

class WaterModel {
 public:
  static constexpr int Code_Error = -2;
  static constexpr int Code_Empty = -1;
  static constexpr int Code_Zero = 0;
  static constexpr int Code_One = 1;
  static constexpr int Code_Two = 2;
  static constexpr int Code_Three = 3;
  static constexpr int Code_Four = 4;
  static constexpr int Code_Five = 5;
  static constexpr int Code_Six = 6;
  static constexpr int Code_Seven = 7;
  static constexpr int Code_Eight = 8;
  static constexpr int Code_Nine = 9;
  static constexpr int Code_Hidden = 11;

  static constexpr float REVEAL_TIME = 0.4f;  // seconds a revealed unit fades from dark grey to its colour

  // Code → colour of the picture; built once on first use. Unknown codes read as transparent.
  static const std::map<int, Color>& Water_Color();
  static Color ColorOf(int code);

  // True for the ten playable colours 0 … 9.
  static constexpr bool IsColor(int code) { return code >= Code_Zero && code <= Code_Nine; }

  // Six hex digits RRGGBB (either case) → opaque colour; shorter texts give opaque black.
  static Color HexStrToColor(std::string_view hex);

  // Stores the code; a colour code also recolours body and bottom at once. Code_Empty changes only
  // the code: the picture keeps its colour until the drain animation has scaled it away.
  void SetWaterCode(int code);

  // Conceals or reveals the unit. Revealing a concealed colour fades over REVEAL_TIME; every other
  // change is immediate. The hidden marker shows exactly when `hidden`.
  void SetHidden(bool hidden);

  // Gives the picture its full height (filled slot) or zero height at once.
  void SetFullHeight(bool full);

  int m_waterCode = Code_Empty;
  bool m_isHidden = false;
  int m_waterIdx = 0;  // slot 0 … 3, fixed by the cup

  // What the picture was last asked to show; the view animates toward it.
  Color m_color = Color::Clear();
  float m_colorSeconds = 0.f;  // duration of the last colour request, seconds
  bool m_markerShown = false;
  bool m_fullHeight = false;

  WaterView* m_view = nullptr;  // not owned; set by the cup's screen side
};
