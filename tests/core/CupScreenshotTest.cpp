// Headless pictures of the cups (kept in CUPLORA_SHOT_DIR for a person to look at), with checks of
// what a player would see in them: the water's colours inside the glass, the stream of a
// pour, the plug and burst of a sealed cup, concealed units, every cup and plug skin.
#include <gtest/gtest.h>


#include <cstdlib>

#include "CupBoard.h"
#include "PngPixels.h"
#include "shell/kit/SpritePool.h"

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
