#pragma once
// The cup template: builds one cup's screen subtree and its CupScript. The tree, back to front:
//
//   Cup<k>            m_cupRect: the cup's place in a row (FRAME_SIZE), CupScript, GroupAlpha
//     CupMom          m_cupMom: stretched over the place; shaken and punched on touch
//       CupFrame      m_cupFrame: lifts, flies and tilts; its pivot lies on the mouth line, so a
//                     pouring cup (its pivot shifted out to the lip) turns about its lip
//         CupGlass, CupInside, CupWaterfallL/R, the places the water is cut to (WaterClip, the
//         column; WaterNeckClip and WaterBottomClip, shown through the skin's neck and bottom
//         masks), WaterBottomJoin (the strip behind slot 0 where it meets the round bottom), the
//         water column (WaterRect0 … 3 stacked, each with its Water<k> body and WaterHidden<k>
//         marker), WaterBottom0, CupFrameFront, CupFront,
//         CupBubbleRect/CupBubblePar, CupPlug, CupTarget
//     CupButton       the tap area over the cup (a little taller, so a lifted cup is still hit)
//     CupAudio        the pour sound
//
// Geometry is that of the art (art/README.md): a 120 × 320 frame, the water column 80 wide from 50
// above the frame's bottom edge, units of 50, the mouth 47 below the top edge, plugs 120 × 64 on
// the top edge, streams reaching from the frame's bottom up to where a pouring cup's lip is held.
// Node names carry "Cup", "Water", "Frame" or "Par" so the speed-up finds every tween.

#include <string>

#include "core/CupScript.h"
#include "engine/base/Vector.h"
#include "kit/SpritePool.h"

class Node;

// What a newly built cup is dressed in.
struct CupLook {
  SpritePool::CupSkinSet cupSkin;
  SpritePool::PlugSkinSet plugSkin;
  ParticleTemplate bubbles;  // the bubbles at a rising water surface
};

struct CupTemplate {
  static constexpr Vector2 FRAME_SIZE{120.f, 320.f};
  static constexpr float COLUMN_WIDTH = 80.f;        // the water column, centred
  static constexpr float WATER_BOTTOM = 50.f;        // the column's floor above the frame's bottom edge
  static constexpr float MOUTH_FROM_TOP = 47.f;      // where every plug seats
  // A full cup's surface above the frame's bottom edge, and from there up to the mouth.
  static constexpr float FULL_LINE = WATER_BOTTOM + CupScript::CAPACITY * WaterModel::UNIT_HEIGHT;
  static constexpr float NECK_HEIGHT = FRAME_SIZE.y - MOUTH_FROM_TOP - FULL_LINE;
  // The frame's pivot height: its mouth line. A pour holds the frame's pivot LIFT above the
  // target's and shifts the pivot sideways out to the lip, so the lip stays in one place over the
  // target while the cup tilts.
  static constexpr float PIVOT_Y = (FRAME_SIZE.y - MOUTH_FROM_TOP) / FRAME_SIZE.y;
  // The streams reach above the frame's top edge up to the pouring lip, LIFT above the mouth.
  static constexpr float STREAM_ABOVE_TOP = CupScript::LIFT - MOUTH_FROM_TOP;
  static constexpr Vector2 PLUG_SIZE{120.f, 64.f};
  static constexpr float PLUG_DROP = 70.f;           // how far above its seat an open plug waits
  // The water bodies reach this far beyond their rectangles (the column's width, one unit high):
  // cut to the glass, a level surface in a tilted cup still meets both walls and fills the low corner.
  static constexpr float WATER_REACH = 320.f;
  static constexpr float BUTTON_EXTRA_TOP = 70.f;    // the tap area reaches this far above the place
  static constexpr int WAVE_SEGMENTS = 8;
  static constexpr int WAVE_MULTIPLIER = 2;          // half waves across the column
  static constexpr float WAVE_SPEED = 1.6f;

  // Builds a cup named `name` (keep the "Cup" in it: the speed-up's filter reads it) as the last
  // child of `parent`, dressed in `look`, and returns its CupScript (owned by the new node).
  static CupScript* Build(Node* parent, const std::string& name, const CupLook& look);
  // The same dressed in the sprite pool's skins of these (checked) numbers.
  static CupScript* Build(Node* parent, const std::string& name, int cupSkin = 0, int plugSkin = 0);
  static CupLook LookOf(int cupSkin, int plugSkin);
};
