// The stage list's blocks and the two claims of the stage select: the block count from MaxStage
// (a damaged huge value included), the bonus table, and claims that pay exactly once.
#include <climits>

#include "data/DataFixture.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "data/StageBonusData.h"

namespace {

class StageBonusTest : public DataFixture {
 protected:
  GameData& Data() { return GameData::Instance(); }
  void Stars(int from, int to, int score) {
    OrderedMap<int, int> scores = Data().StageScore();
    for (int s = from; s <= to; ++s) scores.Set(s, score);
    Data().StageScore(scores);
  }
  void Trophies(int year, int month, int score) {
    OrderedMap<std::string, int> scores = Data().ChallengeScore();
    for (int d = 1; d <= DaysInMonth(year, month); ++d) scores.Set(DateTime{year, month, d}.ToShortDateString(), score);
    Data().ChallengeScore(scores);
  }
};

TEST_F(StageBonusTest, TheBlockCountFollowsMaxStageAndADamagedHugeValueIsClamped) {
  struct Case {
    int maxStage;
    int blocks;
  };
  const Case cases[] = {
      {0, 500},       {45, 500},        {9980, 500},   {9981, 501},
      {10000, 501},   {10020, 502},     {10039, 502},  {10040, 503},
      {-5, 500},      {1'000'000, 50001}, {INT_MAX, 50001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxStage);
    Store().SetInt(Define::KEY_MAX_STAGE, c.maxStage);
    EXPECT_EQ(Data().StageBlockCount(), c.blocks);
    EXPECT_LE(Data().MaxStage(), GameData::MAX_STAGE_CEILING);
    EXPECT_GE(Data().MaxStage(), 0);
  }
  // The dot's walk over the blocks neither overflows nor runs over a hundred million rows.
  Store().SetInt(Define::KEY_MAX_STAGE, INT_MAX);
  EXPECT_FALSE(Data().hasStageClaim());
}

TEST_F(StageBonusTest, TheBonusTableCyclesAfterTheFourthBlock) {
  struct Case {
    int block, type, reward;
  };
  using B = StageBonusData;
  const Case cases[] = {
      {1, B::REWARD_COIN, 100}, {2, B::REWARD_COIN, 200}, {3, B::REWARD_COIN, 300},  {4, B::REWARD_COIN, 400},
      {5, B::REWARD_COIN, 500}, {6, B::REWARD_UNDO, 10},  {7, B::REWARD_HINT, 5},    {8, B::REWARD_COIN, 500},
      {9, B::REWARD_UNDO, 10},  {500, B::REWARD_COIN, 500}, {0, B::REWARD_NULL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(B::GetRewardType(c.block), c.type);
    EXPECT_EQ(B::GetReward(c.block), c.reward);
  }
}

// The stage tab's dot and the block's row follow one rule: 60 stars or more (a damaged score above 3
// counts as it reads), not yet claimed.
TEST_F(StageBonusTest, TheDotAndTheRowAgreeOnEveryBlockTotal) {
  struct Case {
    int lastScore;  // the score of stage 20, the 19 before it at 3
    bool claimable;
  };
  for (const Case c : {Case{2, false}, Case{3, true}, Case{4, true}, Case{9, true}}) {
    SCOPED_TRACE(c.lastScore);
    Data().StageBonusClaim({});
    Data().Stage(40);
    Stars(1, 19, 3);
    Stars(20, 20, c.lastScore);
    EXPECT_EQ(Data().IsStageBonusClaimable(1), c.claimable);
    EXPECT_EQ(Data().hasStageClaim(), c.claimable);
  }
}

TEST_F(StageBonusTest, ABlockPaysOnceWhenAllSixtyStarsAreEarned) {
  Data().Stage(60);
  Stars(1, 19, 3);
  Stars(20, 20, 2);
  EXPECT_EQ(Data().BlockStars(1), 59);
  EXPECT_FALSE(Data().IsStageBonusClaimable(1));
  const int gold = Data().userData().m_Gold;
  EXPECT_FALSE(Data().ClaimStageBonus(1));
  EXPECT_EQ(Data().userData().m_Gold, gold);

  Stars(20, 20, 3);
  EXPECT_TRUE(Data().hasStageClaim());
  m_analytics.Clear();
  EXPECT_TRUE(Data().ClaimStageBonus(1));
  EXPECT_FALSE(Data().ClaimStageBonus(1));  // a second tap, a second caller: nothing more
  EXPECT_EQ(Data().userData().m_Gold, gold + 100);
  EXPECT_EQ(Data().StageBonusClaim(), std::vector<int>{1});
  EXPECT_FALSE(Data().hasStageClaim());
  const auto events = m_analytics.EventsNamed("GetGold");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].params,
            (std::vector<AnalyticsParam>{{"value", 100}, {"Placement", "StageBonus1-20"}, {"level", 60}}));

  // Item blocks pay their items.
  Data().Stage(200);
  Stars(101, 140, 3);
  const GameData::UserData before = Data().userData();
  EXPECT_TRUE(Data().ClaimStageBonus(6));
  EXPECT_TRUE(Data().ClaimStageBonus(7));
  EXPECT_EQ(Data().userData().m_undoItem, before.m_undoItem + 10);
  EXPECT_EQ(Data().userData().m_hintItem, before.m_hintItem + 5);
  // A block off the list is never claimable.
  EXPECT_FALSE(Data().ClaimStageBonus(0));
  EXPECT_FALSE(Data().ClaimStageBonus(Data().StageBlockCount() + 1));

  // What was claimed is what the next launch finds.
  Restart();
  EXPECT_EQ(Data().StageBonusClaim(), (std::vector<int>{1, 6, 7}));
  EXPECT_FALSE(Data().ClaimStageBonus(1));
}

TEST_F(StageBonusTest, AMonthOfGoldTrophiesPaysOnceInsideTheWindow) {
  const DateTime today{2024, 5, 15};
  Trophies(2024, 3, 3);
  Trophies(2024, 2, 3);  // outside the window of May
  Trophies(2024, 4, 3);
  OrderedMap<std::string, int> scores = Data().ChallengeScore();
  scores.Set("2024-04-30", 2);
  Data().ChallengeScore(scores);

  const GameData::UserData before = Data().userData();
  EXPECT_FALSE(Data().ClaimTrophyBonus({2024, 2, 1}, today));
  EXPECT_FALSE(Data().ClaimTrophyBonus({2024, 4, 1}, today));  // one day silver
  EXPECT_FALSE(Data().ClaimTrophyBonus({2024, 6, 1}, today));  // a future month
  m_analytics.Clear();
  EXPECT_TRUE(Data().ClaimTrophyBonus({2024, 3, 17}, today));
  EXPECT_FALSE(Data().ClaimTrophyBonus({2024, 3, 1}, today));
  EXPECT_EQ(Data().userData().m_Gold, before.m_Gold + 1500);
  EXPECT_EQ(Data().userData().m_hintItem, before.m_hintItem + 10);
  EXPECT_EQ(Data().ChallengeBonusClaim(), std::vector<std::string>{"2024-03-01"});
  const auto events = m_analytics.EventsNamed("GetGold");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].params[1], (AnalyticsParam{"Placement", "Challenge Bonus 2024/3"}));
}

TEST_F(StageBonusTest, AChallengeDateIsStoredAtMidnight) {
  Data().Challenge(DateTime{2024, 5, 3, 17, 45, 12});
  EXPECT_EQ(Data().Challenge(), (DateTime{2024, 5, 3}));
  EXPECT_EQ(Store().GetString(Define::KEY_CHALLENGE), std::to_string(DateTime{2024, 5, 3}.ToTicks()));
  // An older save holding a time part reads as its day, so its saved board is found.
  Store().SetString(Define::KEY_CHALLENGE, std::to_string(DateTime{2024, 5, 4, 9, 0, 0}.ToTicks()));
  EXPECT_EQ(Data().Challenge(), (DateTime{2024, 5, 4}));
}

}  // namespace
