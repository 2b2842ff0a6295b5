// Headless pictures of the cups (kept in CUPLORA_SHOT_DIR for a person to look at), with checks of
// what a player would see in them: the water's colours inside the glass, the stream of a
// pour, the plug and burst of a sealed cup, concealed units, every cup and plug skin.
#include <gtest/gtest.h>


#include <cmath>
#include <cstdlib>

#include "CupBoard.h"
#include "PngPixels.h"
#include "core/CupTemplate.h"
#include "kit/SpritePool.h"

namespace {

// A saved picture read back, addressed in canvas coordinates (y up).
class Picture : public PngPixels {
 public:
  explicit Picture(const std::string& path) : PngPixels(path) {}
  Rgba8 At(Vector2 p) const { return PngPixels::At(p.x, p.y); }
  // Pixels in the box (canvas units) within `tolerance` of a colour.
  int Count(const Rect& box, Color c, int tolerance = 60) const {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y)
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x)
        if (Near(At({static_cast<float>(x), static_cast<float>(y)}), c, tolerance)) ++n;
    return n;
  }
  static bool Near(Rgba8 p, Color c, int tolerance) {
    return std::abs(p.r - static_cast<int>(c.r * 255.f)) + std::abs(p.g - static_cast<int>(c.g * 255.f)) +
               std::abs(p.b - static_cast<int>(c.b * 255.f)) <
           tolerance;
  }
  // The colour as a shaded picture tinted with it shows it (a stream is shaded down to 80 %).
  static bool Tinted(Rgba8 p, Color c) {
    for (float shade : {1.f, 0.9f, 0.8f})
      if (Near(p, Color{c.r * shade, c.g * shade, c.b * shade, 1.f}, 45)) return true;
    return false;
  }
};

// The middle of slot k of a resting cup on the canvas (rows unscaled).
Vector2 SlotCentre(CupScript& cup, int k) {
  return cup.m_cupRect->Position() + Vector2(0.f, -160.f + 50.f + 25.f + 50.f * static_cast<float>(k));
}

const Color BACKGROUND = Color::FromBytes(58, 92, 140);

TEST(CupScreenshot, CupsAtRestShowTheirWaterInsideTheGlass) {
  CupBoard b({4, 3}, {{0, 1, 2, 3}, {5, 5, 5}, {}, {6, 6, 6, 6}, {1, 1}, {4, 7, 8, 9}, {2}});
  b.Advance(1.0);
  Picture pic(b.Screenshot("cup_rest"));
  ASSERT_TRUE(pic.Loaded());
  for (int k = 0; k < 4; ++k) {
    const Color c = WaterModel::ColorOf(b[0].m_Waters[static_cast<size_t>(k)].m_waterCode);
    const Vector2 at = SlotCentre(b[0], k);
    EXPECT_GT(pic.Count({at.x - 20.f, at.y - 10.f, 40.f, 20.f}, c), 500) << "slot " << k;
  }
  // An empty cup shows the background through the glass; a partly filled one stops at its surface.
  const Vector2 empty = SlotCentre(b[2], 1);
  EXPECT_EQ(pic.Count({empty.x - 20.f, empty.y - 10.f, 40.f, 20.f}, WaterModel::ColorOf(5)), 0);
  const Vector2 above = SlotCentre(b[1], 3);
  EXPECT_EQ(pic.Count({above.x - 20.f, above.y - 10.f, 40.f, 20.f}, WaterModel::ColorOf(5)), 0);
  // The round bottom under slot 0 holds slot 0's water.
  const Vector2 bottom = b[0].m_cupRect->Position() + Vector2(0.f, -160.f + 50.f - 15.f);
  EXPECT_GT(pic.Count({bottom.x - 15.f, bottom.y - 5.f, 30.f, 10.f}, WaterModel::ColorOf(0)), 150);
}

TEST(CupScreenshot, PoursFromEitherSideShowTheStreamIntoTheTarget) {
  struct Case {
    size_t from, to;
    const char* name;
    int left;  // the colour left in the source
  };
  const Case cases[] = {{2, 3, "cup_pour_tilting_right", 3}, {1, 0, "cup_pour_tilting_left", 1}};
  for (const auto& c : cases) {
    std::vector<std::vector<int>> codes = {{1, 5}, {1, 5, 5}, {3, 5, 5}, {5}};
    CupBoard b({4}, codes);
    ASSERT_EQ(b.Pour(c.from, c.to), 2);
    b.Advance(CupScript::ANI_TIME + 0.2);  // mid-pour
    Picture pic(b.Screenshot(c.name));
    ASSERT_TRUE(pic.Loaded());
    // Orange falls through the empty upper half of the target.
    const Vector2 mouth = SlotCentre(b[c.to], 3);
    EXPECT_GT(pic.Count({mouth.x - 40.f, mouth.y - 20.f, 80.f, 60.f}, WaterModel::ColorOf(5)), 30) << c.name;
    // The tilted source above the target still holds the unit that stays, level, in its glass.
    const Rect source = b[c.from].m_cupFrame->WorldBounds();
    EXPECT_GT(pic.Count(source, WaterModel::ColorOf(c.left)), 2500) << c.name;
    EXPECT_GT(source.Center().y, b[c.to].m_cupRect->Position().y + 50.f) << "held above the target";
  }
}

// A frame's picture and the canvas: picture points are units from its left and its bottom edge.
class FramePicture {
 public:
  explicit FramePicture(const Node* frame)
      : m_toCanvas(frame->WorldMatrix()), m_toPicture(m_toCanvas.Inverse()), m_rect(frame->LocalRect()) {}
  Vector2 Canvas(Vector2 picture) const { return m_toCanvas.Apply({picture.x + m_rect.x, picture.y + m_rect.y}); }
  Vector2 Picture(Vector2 canvas) const {
    const Vector2 local = m_toPicture.Apply(canvas);
    return {local.x - m_rect.x, local.y - m_rect.y};
  }
  bool Covers(Vector2 canvas) const {
    const Vector2 f = Picture(canvas);
    return f.x >= 0.f && f.x <= m_rect.w && f.y >= 0.f && f.y <= m_rect.h;
  }

 private:
  Affine2 m_toCanvas, m_toPicture;
  Rect m_rect;
};

constexpr float MOUTH_LINE = CupTemplate::FRAME_SIZE.y - CupTemplate::MOUTH_FROM_TOP;  // above the bottom edge

// The stream of a pour as a player sees it, for every cup skin, within a row from either side and
// between the rows, a quarter, half and three quarters through the pour: the tilted cup's lip (the
// end of its mouth line the skin's pivot shift names) is held over the receiving cup's water column
// and clear of its rim, the stream hangs from that lip into the receiving cup, and no water shows
// outside the tilted glass. The frames are kept in CUPLORA_SHOT_DIR as cup_pour_skin<k>_*.png.
class CupPourPicture : public ::testing::TestWithParam<int> {};

TEST_P(CupPourPicture, StreamFallsFromTheLipIntoTheMiddleOfTheTarget) {
  const int skin = GetParam();
  // Four cups above (x 156, 292, 428, 564), three below (224, 360, 496). A source on the left of
  // its target tilts right, one on its right tilts left.
  struct Case {
    size_t from, to;
    bool tiltsRight;
    const char* name;
  };
  const Case cases[] = {
      {0, 2, true, "row_from_left"},
      {3, 1, false, "row_from_right"},
      {0, 5, true, "down_a_row_from_left"},
      {6, 1, false, "up_a_row_from_right"},
  };
  const Color poured = WaterModel::ColorOf(5), kept = WaterModel::ColorOf(1);
  for (const auto& c : cases) {
    std::vector<std::vector<int>> codes(7);
    // A full cup pours three units from 33 degrees on; a half cup two units, ending level.
    codes[c.from] = c.tiltsRight ? std::vector<int>{1, 5, 5, 5} : std::vector<int>{5, 5};
    CupBoard b({4, 3}, codes, false, 1.f, skin);
    const int count = b.Pour(c.from, c.to);
    ASSERT_GT(count, 0);
    CupScript& source = b[c.from];
    CupScript& target = b[c.to];
    const float side = c.tiltsRight ? 1.f : -1.f;  // the way the water leaves the lip
    const float pivot = source.CupSkin().cupPivot;
    double now = 0.0;
    for (int quarter = 1; quarter <= 3; ++quarter) {
      const double at = CupScript::ANI_TIME * (1.0 + count * quarter / 4.0);  // the fly takes the first step
      b.Advance(at - now);
      now = at;
      const std::string shot = "cup_pour_skin" + std::to_string(skin) + "_" + c.name + "_q" + std::to_string(quarter);
      Picture pic(b.Screenshot(shot));
      ASSERT_TRUE(pic.Loaded());
      const FramePicture tilted(source.m_cupFrame);
      const FramePicture receiving(target.m_cupFrame);
      const Vector2 lip = tilted.Canvas({CupTemplate::FRAME_SIZE.x * (0.5f + side * pivot), MOUTH_LINE});
      const Vector2 mouth = receiving.Canvas({CupTemplate::FRAME_SIZE.x / 2.f, MOUTH_LINE});
      const float surface = receiving.Canvas({0.f, target.SurfaceHeight()}).y;

      // The lip is over the receiving cup's water column, on the pouring side, clear of its rim.
      EXPECT_GT(side * (mouth.x - lip.x), 0.f) << shot;
      EXPECT_LT(std::fabs(lip.x - mouth.x), CupTemplate::COLUMN_WIDTH / 2.f - 10.f) << shot;
      EXPECT_GT(lip.y - mouth.y, 30.f) << shot;

      // Row by row from the lip down towards the receiving water, every drop of the poured colour
      // outside the tilted cup hangs in a column under the lip (the stream and the droplets it
      // throws off on the outer side), and the column is there in every row the tilted cup leaves
      // bare. Not down to the rising water: a unit on its way up and its ripple reach a unit and
      // more above the surface the cup counts.
      const float inner = lip.x - side * 8.f, outer = lip.x + side * 16.f;
      const float streamX = lip.x + side * 3.f;
      int rows = 0, drops = 0;
      double sumX = 0.0;
      for (float y = lip.y - 2.f; y > surface + WaterModel::UNIT_HEIGHT + 25.f; y -= 1.f) {
        if (y < mouth.y + 14.f && y > mouth.y - 20.f) continue;  // the receiving rim and collar
        int n = 0;
        for (float x = mouth.x - 70.f; x < mouth.x + 70.f; x += 1.f) {
          if (tilted.Covers({x, y}) || !Picture::Tinted(pic.At({x, y}), poured)) continue;
          EXPECT_TRUE(x >= std::min(inner, outer) && x <= std::max(inner, outer))
              << shot << ": poured colour at " << x << ", " << y << " away from the lip at " << lip.x;
          ++n;
          sumX += x;
        }
        drops += n;
        if (!tilted.Covers({streamX, y})) {
          EXPECT_GE(n, 3) << shot << ": no stream under the lip at height " << y;
          ++rows;
        }
      }
      EXPECT_GT(rows, 20) << shot;
      ASSERT_GT(drops, 0) << shot;
      EXPECT_NEAR(sumX / drops, streamX, 4.0) << shot << ": the stream's column against the lip";

      // No water beyond the tilted cup's mouth, nor in the shoulders of a narrow neck.
      const bool neck = source.CupSkin().cupNeck.IsValid();
      const Rect bounds = source.m_cupFrame->WorldBounds();
      int outside = 0;
      for (float y = bounds.y; y < bounds.y + bounds.h; y += 1.f)
        for (float x = bounds.x; x < bounds.x + bounds.w; x += 1.f) {
          const Vector2 f = tilted.Picture({x, y});
          const float fromTop = CupTemplate::FRAME_SIZE.y - f.y;
          const bool beyondMouth = fromTop > CupTemplate::MOUTH_FROM_TOP - 15.f &&
                                   fromTop < CupTemplate::MOUTH_FROM_TOP - 3.f && f.x > 24.f && f.x < 96.f;
          const bool shoulder = neck && fromTop > 48.f && fromTop < 56.f &&
                                ((f.x > 20.5f && f.x < 24.5f) || (f.x > 95.5f && f.x < 99.5f));
          const bool stream = y < lip.y && std::fabs(x - streamX) < 12.f;
          if (!(beyondMouth || shoulder) || stream) continue;
          const Rgba8 px = pic.At({x, y});
          if (Picture::Tinted(px, poured) || Picture::Tinted(px, kept)) ++outside;
        }
      EXPECT_EQ(outside, 0) << shot << ": water outside the tilted glass";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCupSkin, CupPourPicture,
                         ::testing::Range(0, static_cast<int>(SpritePool::Instance().CupSkins.size())));

TEST(CupScreenshot, SealedCupWearsItsPlugAndBurst) {
  CupBoard b({3}, {{2, 7}, {7, 7, 7}, {}});
  ASSERT_EQ(b.Pour(0, 1), 1);
  b.Advance(CupScript::ANI_TIME * 2 + 0.15);  // sealed a moment ago
  ASSERT_TRUE(b[1].IsPlugClosed());
  Picture pic(b.Screenshot("cup_sealed_burst"));
  ASSERT_TRUE(pic.Loaded());
  const Vector2 plug = b[1].m_cupRect->Position() + Vector2(0.f, 160.f - 32.f);
  const int background = pic.Count({plug.x - 50.f, plug.y - 20.f, 100.f, 40.f}, BACKGROUND, 20);
  EXPECT_LT(background, 1200) << "the plug covers the mouth";
  auto* burst = b[1].m_cupParticle->GetComponent<SkinEffect>();
  EXPECT_GT(burst->ParticleCount(), 0);
  b.Advance(1.0);
  b.Screenshot("cup_sealed_later");
}

TEST(CupScreenshot, ConcealedUnitsAreDarkWithTheirMarker) {
  CupBoard b({3}, {{0, 1, 2, 3}, {4, 4, 9}, {}}, /*hidden=*/true);
  b.Advance(1.0);
  Picture pic(b.Screenshot("cup_hidden"));
  ASSERT_TRUE(pic.Loaded());
  const Color dark = WaterModel::ColorOf(WaterModel::Code_Hidden);
  for (int k = 0; k < 3; ++k) {
    const Vector2 at = SlotCentre(b[0], k);
    EXPECT_GT(pic.Count({at.x - 38.f, at.y - 22.f, 76.f, 44.f}, dark), 900) << "slot " << k;
    EXPECT_GT(pic.Count({at.x - 10.f, at.y - 18.f, 20.f, 36.f}, Color::White()), 20) << "the marker of slot " << k;
  }
  const Vector2 top = SlotCentre(b[0], 3);
  EXPECT_GT(pic.Count({top.x - 20.f, top.y - 10.f, 40.f, 20.f}, WaterModel::ColorOf(3)), 500);
  EXPECT_EQ(pic.Count({top.x - 20.f, top.y - 10.f, 40.f, 20.f}, dark), 0);
}

TEST(CupScreenshot, EverySkinOfCupAndPlug) {
  const int cups = static_cast<int>(SpritePool::Instance().CupSkins.size());
  const int plugs = static_cast<int>(SpritePool::Instance().PlugSkins.size());
  for (int plug = 0; plug < plugs; ++plug) {
    // The upper row sealed (plugs on), the lower row partly filled (water and bottoms at rest).
    std::vector<std::vector<int>> codes;
    for (int i = 0; i < cups; ++i) codes.push_back({i, i, i, i});
    for (int i = 0; i < cups; ++i) codes.push_back({9 - i, 3, 5});
    CupBoard b({cups, cups}, codes, false, 0.85f);
    const SpritePool& pool = SpritePool::Instance();  // the board starts with fresh services
    for (int i = 0; i < 2 * cups; ++i) {
      b[static_cast<size_t>(i)].ChangeCupSkin(pool.CupSkin(i % cups));
      b[static_cast<size_t>(i)].ChangePlugSkin(pool.PlugSkin(plug));
    }
    b.Advance(1.5);  // bursts over, plugs seated
    Picture pic(b.Screenshot("cup_skins_plug" + std::to_string(plug)));
    ASSERT_TRUE(pic.Loaded());
    for (int i = 0; i < cups; ++i) {
      CupScript& lower = b[static_cast<size_t>(cups + i)];
      const Vector2 slot0 = lower.m_cupRect->Position() + Vector2(0.f, (-160.f + 75.f) * 0.85f);
      const Color c = WaterModel::ColorOf(9 - i);
      EXPECT_GT(pic.Count({slot0.x - 15.f, slot0.y - 8.f, 30.f, 16.f}, c), 200) << "skin " << i;
      CupScript& upper = b[static_cast<size_t>(i)];
      EXPECT_EQ(upper.m_cupPlugImg->m_sprite, pool.PlugSkin(plug).Picture(pool.CupSkin(i).cupPlugSize));
    }
  }
}

}  // namespace
