#include "core/CupScript.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records what a cup asks of its board when it is sealed.
struct RecordingHost : CupHost {
  std::vector<std::string> sounds;
  int sortedCount = 0;
  std::vector<float> vibrations;
  int winChecks = 0;
  void PlayCupSound(std::string_view name) override { sounds.emplace_back(name); }
  void CountSortedCup() override { ++sortedCount; }
  void VibrateWeakAfter(float seconds) override { vibrations.push_back(seconds); }
  void CheckBoardSorted() override { ++winChecks; }
};

// A cup filled bottom first from a short literal; `hidden` conceals the units that land below slot 3.
void Fill(CupScript& cup, std::vector<int> codes, bool hidden = false) {
  for (int code : codes) cup.InitWater(code, hidden);
}

TEST(CupScript, QueriesOnEmptyPartialAndFullCups) {
  CupScript empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.isFull());
  EXPECT_EQ(empty.waterCount(), 0);
  EXPECT_EQ(empty.emptySpace(), 4);
  EXPECT_EQ(empty.PeekWater(), WaterModel::Code_Error);
  EXPECT_EQ(empty.peekWaterModel(), nullptr);
  EXPECT_FALSE(empty.isHidden());
  EXPECT_EQ(empty.waterDepth(), 0);
  EXPECT_FALSE(empty.isSorted());

  CupScript partial;
  Fill(partial, {3, 5, 5});
  EXPECT_EQ(partial.waterCount(), 3);
  EXPECT_EQ(partial.emptySpace(), 1);
  EXPECT_EQ(partial.PeekWater(), 5);
  EXPECT_EQ(partial.waterDepth(), 2);
  EXPECT_EQ(partial.peekWaterModel(), &partial.m_Waters[2]);

  CupScript full;
  Fill(full, {1, 2, 2, 2});
  EXPECT_TRUE(full.isFull());
  EXPECT_FALSE(full.isSorted());
  EXPECT_EQ(full.waterDepth(), 3);
}

TEST(CupScript, TopSlotIsNeverHidden) {
  CupScript cup;
  Fill(cup, {1, 2, 3, 4}, /*hidden=*/true);
  EXPECT_TRUE(cup.m_Waters[0].m_isHidden);
  EXPECT_TRUE(cup.m_Waters[1].m_isHidden);
  EXPECT_TRUE(cup.m_Waters[2].m_isHidden);
  EXPECT_FALSE(cup.m_Waters[3].m_isHidden);
  EXPECT_FALSE(cup.isHidden());

  CupScript pushed;
  Fill(pushed, {1, 2, 3});
  pushed.PushWater(4, /*hidden=*/true);
  EXPECT_FALSE(pushed.m_Waters[3].m_isHidden);
  EXPECT_FALSE(pushed.m_Waters[3].m_markerShown);
}

TEST(CupScript, WaterDepthStopsAtHiddenUnit) {
  CupScript cup;
  cup.InitWater(6, true);
  cup.InitWater(6, true);
  cup.InitWater(6, false);  // top two equal, but the second one down is concealed
  EXPECT_EQ(cup.waterDepth(), 1);
  EXPECT_TRUE(cup.isNotHidden());

  CupScript hiddenTop;
  hiddenTop.InitWater(6, true);
  EXPECT_TRUE(hiddenTop.isHidden());
  EXPECT_EQ(hiddenTop.waterDepth(), 0);
  EXPECT_EQ(hiddenTop.PeekWater(), 6);  // concealment does not hide the real code from the rules
}

TEST(CupScript, PopOnEmptyCupChangesNothing) {
  CupScript cup;
  EXPECT_EQ(cup.PopWater(), WaterModel::Code_Error);
  EXPECT_TRUE(cup.m_popLog.empty());
  EXPECT_TRUE(cup.isEmpty());
}

TEST(CupScript, PopAndPushMoveOneUnitAndLogIt) {
  CupScript from, to;
  Fill(from, {2, 7, 7});
  Fill(to, {7});
  const int code = from.PopWater();
  to.PushWater(code, false);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(from.waterCount(), 2);
  EXPECT_EQ(to.waterCount(), 2);
  ASSERT_EQ(from.m_popLog.size(), 1u);
  EXPECT_EQ(from.m_popLog.front(), &from.m_Waters[2]);
  ASSERT_EQ(to.m_pushLog.size(), 1u);
  EXPECT_EQ(to.m_pushLog.front(), &to.m_Waters[1]);
  // The emptied slot keeps its colour for the drain animation; only the code changes.
  EXPECT_EQ(from.m_Waters[2].m_waterCode, WaterModel::Code_Empty);
  EXPECT_EQ(from.m_Waters[2].m_color, WaterModel::ColorOf(7));

  CupScript full;
  Fill(full, {1, 2, 3, 4});
  full.PushWater(5, false);
  EXPECT_TRUE(full.m_pushLog.empty());
  EXPECT_EQ(full.PeekWater(), 4);
}

TEST(CupScript, CupSealedAtSetUpIsSilent) {
  RecordingHost host;
  CupScript cup;
  cup.m_host = &host;
  Fill(cup, {4, 4, 4});
  EXPECT_FALSE(cup.IsPlugClosed());
  EXPECT_EQ(host.winChecks, 0);
  cup.InitWater(4, false);
  EXPECT_TRUE(cup.isSorted());
  EXPECT_TRUE(cup.IsPlugClosed());
  EXPECT_TRUE(host.sounds.empty());
  EXPECT_TRUE(host.vibrations.empty());
  EXPECT_EQ(host.sortedCount, 1);
  EXPECT_EQ(host.winChecks, 1);
  EXPECT_TRUE(cup.m_pushLog.empty());
}

TEST(CupScript, SealAfterRisePlaysSortAndVibratesLater) {
  RecordingHost host;
  CupScript cup;
  cup.m_host = &host;
  cup.SealCup(/*afterRise=*/true);
  ASSERT_EQ(host.sounds, std::vector<std::string>{"Sort"});
  ASSERT_EQ(host.vibrations.size(), 1u);
  EXPECT_FLOAT_EQ(host.vibrations[0], 0.5f);

  cup.isSkipAni = true;  // four times faster: a quarter of the delay
  cup.SealCup(true);
  EXPECT_FLOAT_EQ(host.vibrations[1], 0.125f);
  EXPECT_EQ(host.winChecks, 2);
}

TEST(CupScript, CheckHiddenRevealsTheTopRunOnly) {
  struct Case {
    std::vector<int> codes;       // bottom first, all but the top concealed
    std::vector<bool> hiddenAfter;
  };
  const Case cases[] = {
      {{2, 5, 5, 5}, {true, false, false, false}},  // run of three equal codes comes out
      {{5, 2, 5, 5}, {true, true, false, false}},   // different code stops the reveal
      {{5, 5, 5}, {false, false, false}},           // three-unit cup: top was hidden, all revealed
  };
  for (const auto& c : cases) {
    CupScript cup;
    Fill(cup, c.codes, true);
    cup.CheckHidden();
    for (size_t i = 0; i < c.hiddenAfter.size(); ++i) {
      EXPECT_EQ(cup.m_Waters[i].m_isHidden, c.hiddenAfter[i]) << "slot " << i;
    }
  }
}

TEST(CupScript, RevealFadesFromDarkGreyOverPointFourSeconds) {
  CupScript cup;
  Fill(cup, {3, 8, 8}, true);
  cup.PopWater();  // the hidden 8 below becomes the top
  EXPECT_EQ(cup.m_Waters[1].m_color, WaterModel::ColorOf(WaterModel::Code_Hidden));
  cup.CheckHidden();
  EXPECT_EQ(cup.m_Waters[1].m_color, WaterModel::ColorOf(8));
  EXPECT_FLOAT_EQ(cup.m_Waters[1].m_colorSeconds, WaterModel::REVEAL_TIME);
  EXPECT_FALSE(cup.m_Waters[1].m_markerShown);
  EXPECT_TRUE(cup.m_Waters[0].m_isHidden);  // the 3 below differs
}

TEST(CupScript, ResetAndClearBringTheCupToRest) {
  CupScript cup;
  Fill(cup, {1, 1, 1, 1});
  cup.m_popReady = cup.m_pushReady = cup.isSkipAni = true;
  cup.SetTarget(true);
  cup.ResetCup();
  EXPECT_FALSE(cup.m_popReady || cup.m_pushReady || cup.isSkipAni || cup.isTarget);
  EXPECT_FALSE(cup.IsPlugClosed());  // only ResetCup opens the plug again
  EXPECT_EQ(cup.waterCount(), 4);

  cup.ClearCup();
  EXPECT_TRUE(cup.isEmpty());
  for (const auto& w : cup.m_Waters) {
    EXPECT_FALSE(w.m_isHidden);
    EXPECT_FALSE(w.m_fullHeight);
  }
}

}  // namespace
