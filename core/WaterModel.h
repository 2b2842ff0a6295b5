#pragma once
// One slot of water in a cup: its colour code, whether the colour is concealed, and its picture (a
// rippling body, the glass's round bottom piece for slot 0, the marker over a concealed unit). The
// screen parts come from the cup template; without them (the solver, the level maker's batch mode)
// the unit is a plain model and every presentation call only records what it was asked to show.
// Owned by its CupScript; per-frame work runs from the cup's LateUpdate (Tick).

#include <map>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"
#include "levels/BoardRules.h"

class Image;
class MeshWidget;
class Node;
class WavyImage;

class WaterModel {
 public:
  // The water codes of the board rules (levels/BoardRules.h), under the names the cups use.
  static constexpr int Code_Error = CODE_ERROR;
  static constexpr int Code_Empty = CODE_EMPTY;
  static constexpr int Code_Zero = CODE_FIRST_COLOR;
  static constexpr int Code_One = 1;
  static constexpr int Code_Two = 2;
  static constexpr int Code_Three = 3;
  static constexpr int Code_Four = 4;
  static constexpr int Code_Five = 5;
  static constexpr int Code_Six = 6;
  static constexpr int Code_Seven = 7;
  static constexpr int Code_Eight = 8;
  static constexpr int Code_Nine = CODE_LAST_COLOR;
  static constexpr int Code_Hidden = CODE_HIDDEN;

  static constexpr float REVEAL_TIME = 0.4f;        // seconds a revealed unit fades from dark grey to its colour
  static constexpr float MARKER_TIME = 0.2f;        // seconds the hidden marker takes to shrink or grow back
  static constexpr float UNIT_HEIGHT = 50.f;        // layout units of one unit of water
  static constexpr float WAVE_RISE_RATE = 200.f;    // ripple strength per second while on (full in 0.05 s)
  static constexpr float WAVE_FALL_RATE = 10.f;     // ripple strength per second while off (gone in 1 s)

  // Code → colour of the picture (the board rules' table as a map); built once on first use.
  static const std::map<int, Color>& Water_Color();
  // The colour of `code`; unknown codes read as transparent.
  static constexpr Color ColorOf(int code) { return WaterColor(code); }

  // True for the ten playable colours 0 … 9.
  static constexpr bool IsColor(int code) { return IsColorCode(code); }

  // Six hex digits RRGGBB (either case) → opaque colour; shorter texts give opaque black.
  static Color HexStrToColor(std::string_view hex) { return ::HexStrToColor(hex); }

  // The signed tilt t (−1 … 1) of a frame turned by `degrees` (0 … 360): positive when turned
  // counter-clockwise, reaching ±1 at a quarter turn.
  static float TiltOf(float degrees);

  // Stores the code; a colour code also recolours body and bottom at once. Code_Empty changes only
  // the code: the picture keeps its colour until the drain animation has scaled it away.
  void SetWaterCode(int code);

  // Conceals or reveals the unit. Revealing a concealed colour fades over REVEAL_TIME; every other
  // change is immediate. The hidden marker shows exactly when `hidden`.
  void SetHidden(bool hidden);

  // Gives the picture its full height (filled slot) or zero height at once.
  void SetFullHeight(bool full);
  // Scales the picture (and slot 0's bottom piece with it) vertically to `to` over `seconds`; the
  // tween targets the body's node, so it dies with the cup.
  Tween ScalePicture(float to, float seconds);
  float PictureScale() const;  // the body's vertical scale now (1 in model-only use when full)

  // The ripple: on grows it to full strength (at once when `immediate`) and restarts its phase; off
  // lets it die away (at once when `immediate`).
  void SetWaterWaveOn(bool immediate);
  void SetWaterWaveOff(bool immediate);
  float WaveStrength() const;

  // Level-keeping of the surface while the cup tilts, run every frame while on; switching it shrinks
  // the hidden marker away (on) or grows it back (off) over MARKER_TIME.
  void SetWaterAngleOn();
  void SetWaterAngleOff();
  // One step of level-keeping: reshapes (and for slot 0 places and counter-rotates) the water
  // rectangle for the frame's present rotation. Also squares the shape after animations were cut short.
  void AngleCheck();

  // The frame's work: level-keeping if on, then the ripple strength moves at its rate; the colour
  // mark follows the setting.
  void Tick(const FrameTime& time);

  // Whether every unit of water on screen carries the symbol of its colour (the colour-blind
  // setting); units follow a change on their next frame. Off until the game screen applies the
  // stored choice.
  static void ShowColourMarks(bool shown) { s_colourMarks = shown; }
  static bool ColourMarksShown() { return s_colourMarks; }
  // The mark shows now: the setting is on and the unit shows a colour that is not concealed.
  bool MarkShown() const;

  int m_waterCode = Code_Empty;
  bool m_isHidden = false;
  int m_waterIdx = 0;  // slot 0 … 3, fixed by the cup

  // What the picture was last asked to show (also kept in model-only use).
  Color m_color = Color::Clear();
  float m_colorSeconds = 0.f;  // duration of the last colour request, seconds
  bool m_markerShown = false;
  bool m_fullHeight = false;

  // Screen parts from the cup template (not owned; nodes of the cup's subtree). All null without a screen.
  WavyImage* m_image = nullptr;    // the body; its node's vertical scale is the unit's height
  Image* m_imgBottom = nullptr;    // the round bottom piece (slot 0 of round-bottomed skins only)
  // A strip of the same colour behind the body across the line where it meets the bottom piece
  // (slot 0 of round-bottomed skins only). The piece, a picture, snaps its edge to the nearest pixel
  // row; the body, a mesh, to the row above; without the strip the row between them shows the glass,
  // a line across the unit. A mesh itself, its sides meet the body's pixel for pixel.
  MeshWidget* m_imgBottomJoin = nullptr;
  Node* m_objHidden = nullptr;     // the marker over a concealed unit
  Image* m_imgMark = nullptr;      // the colour-blind mark, on the body (so it rises and drains with it)
  Node* m_rectFrame = nullptr;     // the cup frame, read for its rotation
  Node* m_rectWater = nullptr;     // the rectangle reshaped while tilting; the next slot's sits on top of it
  bool m_isWaveOn = false;
  bool m_isAngleOn = false;

 private:
  void ColorTo(const Color& color, float seconds);
  void ApplyPictureScale(float scale);
  void RefreshMark();
  static inline bool s_colourMarks = false;
  int m_shownColour = Code_Empty;  // the colour code the picture was last given (kept while it drains)
  int m_markArt = Code_Empty;      // the code whose symbol m_imgMark holds
  Tween m_colorTween;  // the fade running now, if any
};
