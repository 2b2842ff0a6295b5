// The pass as a player reaches it from the game screen: the pass button and its dot, the popup it
// opens, claims on each track and claim-all, and what stays after a new launch.
#include <string>

#include "e2e/GameFixture.h"
#include "meta/GetGoldPopup.h"
#include "meta/PassPopup.h"
#include "meta/PassReward.h"

namespace {

class PassPlayTest : public GameFixture {
 protected:
  Node* PassButton() { return Loop().SceneRoot().FindDeep("PassButton"); }
  bool Dot() { return m_gm->m_passAlarm->ActiveSelf(); }
  PassPopup* OpenPass() { return OpenPopupBy<PassPopup>("PassButton"); }
  Node* Cell(PassPopup* pass, int level, int track) {
    return pass->Row(level)->m_rewards[static_cast<size_t>(track)].m_btnReward->GetNode();
  }
};

TEST_F(PassPlayTest, TheDotFollowsTheHighestStageAndGoesOutWhenAllIsClaimed) {
  SaveBoard(11, {"RRRB", "B", "BBR", ""}, 10);
  Open();
  ASSERT_NE(PassButton(), nullptr);
  EXPECT_TRUE(Dot());  // level 1 reached at stage 11

  // Replaying stage 5 keeps the pass as the highest stage left it.
  Play(5, {"RRRB", "B", "BBR", ""}, 10);
  Gm().CheckAlarm();
  EXPECT_TRUE(Dot());

  PassPopup* pass = OpenPass();
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_maxLevel, 1);
  EXPECT_TRUE(pass->m_btnClaimAll->IsInteractable());
  const GameData::UserData before = User();
  TapNode(*pass->m_btnClaimAll->GetNode());
  EXPECT_EQ(User().m_hintItem, before.m_hintItem + 2 + 6);
  EXPECT_EQ(User().m_cupAddItem, before.m_cupAddItem + 4);
  ClosePopup(pass);
  EXPECT_FALSE(Dot());  // every popup's close refreshes the screen's dots
}

TEST_F(PassPlayTest, ClaimOneOnEachTrackThenClaimAllTheRest) {
  GameData::Instance().Stage(101);
  SaveBoard(101, {"RRRB", "B", "BBR", ""}, 10);
  Open();
  PassPopup* pass = OpenPass();
  ASSERT_NE(pass, nullptr);
  const int gold = User().m_Gold;
  // The list opens on level 1; its three tracks are in view.
  TapNode(*Cell(pass, 1, PassReward::REWARD_NORMAL));
  TapNode(*Cell(pass, 1, PassReward::REWARD_LOW));
  TapNode(*Cell(pass, 1, PassReward::REWARD_HIGH));
  TapNode(*Cell(pass, 1, PassReward::REWARD_HIGH));  // a second tap on a claimed cell
  EXPECT_EQ(GameData::Instance().PassClaimNormal(), std::vector<int>{1});
  EXPECT_EQ(GameData::Instance().PassClaimLow(), std::vector<int>{1});
  EXPECT_EQ(GameData::Instance().PassClaimHigh(), std::vector<int>{1});
  EXPECT_EQ(User().m_Gold, gold);  // level 1 gives items only

  TapNode(*pass->m_btnClaimAll->GetNode());
  EXPECT_EQ(User().m_Gold, gold + 3100);
  EXPECT_TRUE(m_analytics.EventsNamed("GetGold").empty());
  EXPECT_FALSE(pass->m_btnClaimAll->IsInteractable());
  Loop().Advance(4.0);
  EXPECT_EQ(pass->m_aniGold->m_goldText->GetText(), std::to_string(gold + 3100));
  ClosePopup(pass);
  EXPECT_FALSE(Dot());
  EXPECT_EQ(std::stoi(Gm().m_txtGold->m_text), gold + 3100);

  // A new launch keeps every claim: the pass offers nothing more.
  m_gm->GetNode()->Destroy();
  m_gm = nullptr;
  Loop().StepFrames(1);
  m_wiring.reset();
  Restart();
  m_wiring = std::make_unique<GameWiring>();
  Open();
  EXPECT_FALSE(Dot());
  pass = OpenPass();
  ASSERT_NE(pass, nullptr);
  EXPECT_FALSE(pass->m_btnClaimAll->IsInteractable());
  EXPECT_TRUE(pass->Row(10)->m_rewards[2].m_objClaimed->ActiveSelf());
}

// The game screen with its pass button lit, and the pass over it.
TEST_F(PassPlayTest, Pictures) {
  GameData::Instance().Stage(101);
  SaveBoard(101, {"RRRB", "B", "BBR", ""}, 10);
  OpenFor(2.0);
  Picture screen(Loop(), "game_pass_button");
  ASSERT_TRUE(screen.Loaded());
  PassPopup* pass = OpenPass();
  ASSERT_NE(pass, nullptr);
  TapNode(*Cell(pass, 1, PassReward::REWARD_LOW));
  Loop().Advance(0.4);
  Picture shot(Loop(), "game_pass_claiming");
  ASSERT_TRUE(shot.Loaded());
}

}  // namespace
