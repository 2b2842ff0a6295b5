// End to end: the colour-blind marks. With the setting on, every unit of water carries the symbol of
// its colour (one symbol per colour), large enough to read on the smallest board, also on a unit
// revealed from concealment and in the cup that is pouring; with it off, none shows. Set
// CUPLORA_SHOT_DIR to keep the pictures.
#include <set>

#include "e2e/GameFixture.h"
#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"

namespace {

class ColourMarksTest : public GameFixture {
 protected:
  // Every unit of the board that shows a colour, and whether its mark shows.
  struct Seen {
    int units = 0, marked = 0;
    std::set<std::string> art;  // the symbols shown, one per colour
    float smallest = 1e9f;       // on-screen height of the smallest mark, pixels
  };
  Seen Look() {
    Seen seen;
    for (int k = 0; k < Gm().ActiveCupCount(); ++k)
      for (const WaterModel& unit : Cup(k).m_Waters) {
        if (unit.m_waterCode < 0 || unit.PictureScale() < 1.f) continue;
        ++seen.units;
        const Node* mark = unit.m_imgMark->GetNode();
        if (!mark->ActiveInHierarchy()) continue;
        ++seen.marked;
        seen.art.insert(unit.m_imgMark->m_sprite.Path());
        seen.smallest = std::min(seen.smallest, mark->WorldBounds().h);
      }
    return seen;
  }
  static void MarksOn(bool on) {
    GameData::Instance().IsColourMarksOn(on);
    WaterModel::ShowColourMarks(on);
  }
};

TEST_F(ColourMarksTest, ATwelveCupChallengeAtTheSmallestScaleShowsOneSymbolPerColour) {
  MarksOn(true);
  SaveBoard(7, {"RRB", "B", "", ""}, 10);  // past the teaching stages, whose guide would cover the board
  Open();
  Gm().LoadChallenge();
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the challenge laid out"));
  ASSERT_EQ(Gm().ActiveCupCount(), 12);
  std::set<int> colours;
  for (int k = 0; k < 12; ++k)
    for (const WaterModel& unit : Cup(k).m_Waters)
      if (unit.m_waterCode >= 0) colours.insert(unit.m_waterCode);
  const Seen seen = Look();
  EXPECT_GT(seen.units, 30);
  EXPECT_EQ(seen.marked, seen.units);
  EXPECT_EQ(seen.art.size(), colours.size());  // a symbol of its own for each colour on the board
  EXPECT_GE(seen.smallest, 16.f);               // of the 1280-pixel-tall canvas
  Picture shot(Loop(), "colour_marks_challenge");
  ASSERT_TRUE(shot.Loaded());

  MarksOn(false);
  Loop().StepFrames(1);
  EXPECT_EQ(Look().marked, 0);
}

TEST_F(ColourMarksTest, ThePouringCupAndARevealedUnitCarryTheirMarks) {
  MarksOn(true);
  Play(5, {"RRBB", "B", "", ""}, 10);
  PourFor(0, 1, 0.5);  // B B onto B: cup 0 is tilted over cup 1, pouring
  ASSERT_TRUE(Cup(0).m_popReady);
  EXPECT_NE(Cup(0).m_cupFrame->Rotation(), 0.f);
  for (int slot : {0, 1}) EXPECT_TRUE(Cup(0).m_Waters[static_cast<size_t>(slot)].m_imgMark->GetNode()->ActiveInHierarchy());
  Picture shot(Loop(), "colour_marks_mid_pour");
  ASSERT_TRUE(shot.Loaded());
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the pour to end"));

  // On a concealed board only the top slot shows its colour; the pour uncovers the run below it.
  Play(6, {"GRRB", "B", "", ""}, 10, /*hidden=*/true);
  const auto shown = [this](int slot) { return Cup(0).m_Waters[static_cast<size_t>(slot)].MarkShown(); };
  EXPECT_TRUE(shown(3));
  EXPECT_FALSE(shown(2));
  Pour(0, 1);
  EXPECT_TRUE(shown(2));
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(0));  // G stays concealed under the revealed R R
  EXPECT_TRUE(Cup(0).m_Waters[2].m_imgMark->GetNode()->ActiveInHierarchy());
}

}  // namespace
