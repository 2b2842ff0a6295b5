// End to end: reduced motion changes only the pictures. The same moves, played with the setting on
// and off, leave the same stored state (the save, key by key) and the same board; with it on a pour
// still tilts and streams but the cup does not fly, a refused pour does not shake, and no bubbles or
// bursts play. Set CUPLORA_SHOT_DIR to keep the picture of a calm pour.
#include <filesystem>
#include <map>

#include "core/ClearPopup.h"
#include "e2e/GameFixture.h"
#include "engine/store/PreferenceStore.h"
#include "engine/draw/Image.h"
#include "kit/SpritePoolEffect.h"

namespace {

using Snapshot = std::map<std::string, PreferenceValue>;

class ReducedMotionTest : public GameFixture {
 protected:
  // Plays a board to its clear screen through a refused pour, an undo and a sealing pour, takes
  // Next (the gold flies in) and plays one pour of the next board.
  std::pair<Snapshot, std::vector<std::string>> PlayThrough(bool calm) {
    GameData::Instance().IsReducedMotionOn(calm);
    Play(7, {"RRB", "B", "BB", "RR"}, 10);
    TapCup(0);
    TapCup(3);  // B onto R: the selection moves to cup 3
    TapCup(3);  // down again
    Pour(0, 1);
    TapButton(Gm().m_undoBtn);
    EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the undo to settle"));
    Pour(0, 2);   // B onto B B: three
    Pour(1, 2);   // the fourth B seals cup 2
    Pour(0, 3);   // R R onto R R seals cup 3: the board is won
    EXPECT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<ClearPopup>() != nullptr; }, 5.0, "the clear screen"));
    Loop().Advance(1.5);
    TWPopup::FindPopup<ClearPopup>()->OnClickNext();
    EXPECT_TRUE(AdvanceUntil([this] { return TWPopup::GetPopupCount() == 0 && BoardAtRest(); }, 8.0, "the next board"));
    Pour(0, Gm().ActiveCupCount() - 1);
    Snapshot save;
    PreferenceStore& store = PreferenceStore::Current();
    for (const std::string& key : store.Keys())
      if (key != Define::KEY_REDUCED_MOTION) save[key] = *store.Get(key);
    return {save, Contents()};
  }
};

TEST_F(ReducedMotionTest, TheSameMovesLeaveTheSameStoredStateWithItOnOrOff) {
  const auto moving = PlayThrough(false);
  // A fresh install for the second run: the same folder, emptied.
  TearDown();
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) std::filesystem::remove_all(entry.path());
  m_random = Random(12345);  // and the same seeded generator, from its start
  SetUp();
  const auto calm = PlayThrough(true);
  EXPECT_GT(moving.first.size(), 10u);
  for (const auto& [key, value] : moving.first) {
    const auto other = calm.first.find(key);
    ASSERT_NE(other, calm.first.end()) << key;
    EXPECT_EQ(other->second, value) << key;
  }
  EXPECT_EQ(calm.first.size(), moving.first.size());
  EXPECT_EQ(calm.second, moving.second);
}

TEST_F(ReducedMotionTest, APourTiltsAndStreamsWithoutFlyingAndNothingShakesOrBubbles) {
  GameData::Instance().IsReducedMotionOn(true);
  Play(7, {"RRB", "B", "", "RBBB"}, 10);
  const Vector2 beside = Cup(1).m_cupRect->Position();
  TapCup(0);
  TapCup(1);
  Loop().Advance(0.05);  // a moving pour is still on its way here
  const Vector2 at = Cup(0).m_cupFrame->Position();
  EXPECT_LT(std::fabs(at.x - beside.x), 40.f) << "the cup stands beside its target at once";
  Loop().Advance(0.35);
  EXPECT_NE(Cup(0).m_cupFrame->Rotation(), 0.f);  // tilted
  EXPECT_TRUE(Cup(1).m_cupWaterfallL->GetNode()->ActiveSelf() || Cup(1).m_cupWaterfallR->GetNode()->ActiveSelf());
  EXPECT_FALSE(Cup(1).m_cupBubblePar && Cup(1).m_cupBubblePar->IsPlaying());
  Picture shot(Loop(), "reduced_motion_mid_pour");
  ASSERT_TRUE(shot.Loaded());
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the pour to end"));

  // A refused pour, B onto a full cup showing B: no shake.
  TapCup(1);
  const Vector2 rest = Cup(3).m_cupMom->AnchoredPosition();
  TapCup(3);
  Loop().Advance(0.1);
  EXPECT_EQ(Cup(3).m_cupMom->AnchoredPosition(), rest);
  EXPECT_FALSE(Gm().m_objBGParticle->ActiveSelf());
}

}  // namespace
