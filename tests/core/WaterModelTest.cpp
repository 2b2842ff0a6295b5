/*
 * Checks how water codes and hex strings become colours, and how a WaterModel's colour, fade time
 * and marker follow its code and hidden flag. Each test reads the fields straight after the calls,
 * with no scene or frames.
 */
#include "core/WaterModel.h"

#include <gtest/gtest.h>

namespace {

TEST(WaterModel, ColourTableMatchesTheTenColours) {
  struct Case {
    int code;
    Color color;
  };
  const Case cases[] = {
      {-2, Color::Clear()},
      {-1, Color::Clear()},
      {0, Color::FromBytes(0xC7, 0x28, 0x45)},
      {4, Color::FromBytes(0xF0, 0xEA, 0xF2)},
      {9, Color::FromBytes(0xFC, 0x92, 0xE0)},
      {11, Color(0.1f, 0.1f, 0.1f)},
  };
  // Only sample codes are compared, so an entry added or lost elsewhere shows up in the size check
  // alone.
  for (const auto& c : cases) EXPECT_EQ(WaterModel::ColorOf(c.code), c.color) << "code " << c.code;
  EXPECT_EQ(WaterModel::Water_Color().size(), 13u);
}

TEST(WaterModel, HexStrToColor) {
  struct Case {
    const char* hex;
    Color color;
  };
  const Case cases[] = {
      {"D1232A", Color::FromBytes(0xD1, 0x23, 0x2A)},
      {"d1232a", Color::FromBytes(0xD1, 0x23, 0x2A)},
      {"FFFFFF99", Color::White()},  // only the first six digits count
      {"FFF", Color::Black()},
      {"", Color::Black()},
  };
  for (const auto& c : cases) EXPECT_EQ(WaterModel::HexStrToColor(c.hex), c.color) << c.hex;
}

// The code becomes empty at once, but m_color must still be that of code 3.
TEST(WaterModel, EmptyCodeKeepsTheOldColour) {
  WaterModel w;
  w.SetWaterCode(3);
  w.SetWaterCode(WaterModel::Code_Empty);
  EXPECT_EQ(w.m_waterCode, WaterModel::Code_Empty);
  EXPECT_EQ(w.m_color, WaterModel::ColorOf(3));
}

TEST(WaterModel, HidingIsImmediateAndRevealingFades) {
  WaterModel w;
  w.SetWaterCode(5);
  w.SetHidden(true);
  EXPECT_EQ(w.m_color, WaterModel::ColorOf(WaterModel::Code_Hidden));
  EXPECT_FLOAT_EQ(w.m_colorSeconds, 0.f);
  EXPECT_TRUE(w.m_markerShown);
  w.SetHidden(false);
  EXPECT_EQ(w.m_color, WaterModel::ColorOf(5));
  // m_color already holds the revealed colour; the fade shows only as this duration, which a
  // repeated SetHidden(false) resets to 0.
  EXPECT_FLOAT_EQ(w.m_colorSeconds, 0.4f);
  EXPECT_FALSE(w.m_markerShown);
  w.SetHidden(false);  // already visible: nothing to fade
  EXPECT_FLOAT_EQ(w.m_colorSeconds, 0.f);
}

}  // namespace
