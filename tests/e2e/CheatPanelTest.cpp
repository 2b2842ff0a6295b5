// The testers' panel, tapped on the game screen as a tester would.
#include "shell/CheatPanel.h"

#include "data/Define.h"
#include "data/GameData.h"
#include "e2e/GameFixture.h"
#include "engine/base/Clock.h"
#include "engine/services/Analytics.h"

namespace {

// Presses the panel's buttons by node name on a running game and reads the outcome from GameData.
// Scores and stage are stored before the game opens; OpenWithPanel then attaches the panel, which
// has to be there before Press can find a button.
class CheatPanelTest : public GameFixture {
 protected:
  void OpenWithPanel(int stage) {
    GameData::Instance().Stage(stage);
    Open();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(CheatPanel::Attach(*Gm().GetNode()), nullptr);
    Loop().StepFrames(1);
  }
  void Press(const char* name) {
    const Node* button = Gm().GetNode()->Find(std::string("CheatPanel/") + name);
    ASSERT_NE(button, nullptr) << name;
    TapNode(*button);
    Loop().Advance(1.5);
  }
  static void Scores(std::initializer_list<std::pair<int, int>> scores) {
    // Starts from an empty map, so it replaces all stored scores.
    OrderedMap<int, int> map;
    for (const auto& [stage, stars] : scores) map.Set(stage, stars);
    GameData::Instance().StageScore(map);
  }
};

TEST_F(CheatPanelTest, PreviousStageLandsOnTheOneBeforeWithBothScoresRemoved) {
  Scores({{5, 3}, {6, 2}, {7, 1}});
  OpenWithPanel(7);
  Press("PrevStage");
  GameData& data = GameData::Instance();
  EXPECT_EQ(data.Stage(), 6);
  EXPECT_EQ(data.GetStageScore(5), 3);
  // Stage 6 loses its score as well as stage 7, while stage 5 keeps its three stars.
  EXPECT_EQ(data.GetStageScore(6), 0);
  EXPECT_EQ(data.GetStageScore(7), 0);
}

TEST_F(CheatPanelTest, PreviousStageOnStageOneStaysOnStageOne) {
  OpenWithPanel(1);
  for (int press = 0; press < 2; ++press) {
    Press("PrevStage");
    EXPECT_EQ(GameData::Instance().Stage(), 1);
  }
  EXPECT_EQ(Gm().m_textStage->m_text, "Stage 1");
}

TEST_F(CheatPanelTest, NextStageSkipsEveryStageAlreadyAtThreeStars) {
  // Leaving 9 gives it three stars, 10 already has them and is passed over, and 11 with two is
  // where it stops.
  Scores({{10, 3}, {11, 2}});
  OpenWithPanel(9);
  Press("NextStage");
  EXPECT_EQ(GameData::Instance().GetStageScore(9), 3);
  EXPECT_EQ(GameData::Instance().Stage(), 11);
}

TEST_F(CheatPanelTest, AddGoldAddsExactlyThreeThousandWithoutAnEvent) {
  OpenWithPanel(4);
  const int before = GameData::Instance().userData().m_Gold;
  const size_t events = m_analytics.Events().size();
  Press("AddGold");
  EXPECT_EQ(GameData::Instance().userData().m_Gold, before + CheatPanel::GOLD);
  EXPECT_TRUE(m_analytics.EventsNamed("GetGold").empty());
  EXPECT_EQ(m_analytics.Events().size(), events);
}

TEST_F(CheatPanelTest, ResetLoginStartsANewDayAndEndsTheAdvertWaitsSoon) {
  OpenWithPanel(4);
  GameData& data = GameData::Instance();
  data.LoginTime("{}");
  // A full day's wait, so the upper bound below holds only if the reset shortened it.
  data.SetAdsCooltime(Define::ADS_FREE_GOLD, Clock::Current().Now().AddDays(1));
  Press("ResetLogin");
  // The login check ran again and recorded today as the day started.
  ASSERT_TRUE(data.LoginDay());
  EXPECT_EQ(*data.LoginDay(), Clock::Current().Today());
  for (const char* name : {Define::ADS_FREE_GOLD, "CUP1", "BG1", "PLUG1"}) {
    // The wait is cut short but not removed: its end must still lie ahead.
    EXPECT_GT(data.GetAdsCooltime(name), Clock::Current().Now()) << name;
    EXPECT_LE(data.GetAdsCooltime(name), Clock::Current().Now().AddSeconds(CheatPanel::ADS_WAIT_SECONDS)) << name;
  }
}

}  // namespace
