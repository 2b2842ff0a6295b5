// Every stored count the game raises, started from the int32 limits (a damaged or very old save):
// raised the way play raises it, it stops at the limit instead of wrapping round (and a damaged
// negative count moves up without wrapping either).
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "data/Define.h"
#include "data/GameData.h"
#include "data/MissionData.h"
#include "e2e/GameFixture.h"
#include "meta/DailyCheck.h"
#include "meta/ShopPopup.h"
#include "shell/SplashScene.h"

namespace {

class StoredCountLimitsTest : public GameFixture {};

struct Counter {
  const char* name;
  std::function<void(int)> store;  // puts the count into the save
  std::function<void()> raise;     // what the game does that raises it once
  std::function<int()> read;
  std::vector<std::pair<int, int>> cases;  // stored → after the raise
};

const std::vector<std::pair<int, int>> AT_THE_LIMITS = {
    {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN + 1}, {-1, 0}};

TEST_F(StoredCountLimitsTest, EveryRaisedCountStopsAtTheInt32Limits) {
  // A pour that wins nothing (no clear screen comes over the board); laid out again before each.
  const std::vector<std::string> board = {"R", "B", "", ""};
  Play(3, board, 10);
  GameData& data = GameData::Instance();
  const DateTime yesterday = Start().AddDays(-1);
  const DateTime challengeDay{2024, 5, 14};
  const auto startYesterday = [&] { data.LoginTime(std::to_string(yesterday.ToTicks())); };
  const auto setMission = [&](int mission, int count, int all) {
    GameData::DailyMissionData record;
    record.m_missionCounts[static_cast<size_t>(mission)] = count;
    record.m_missionCounts[MissionData::MISSION_ALL] = all;
    data.DailyMission(record);
  };
  const auto pour = [&] {
    data.BoardMoves(false, {});  // the board from its start, not resumed after the last case's pour
    Play(3, board, 10);
    Pour(0, 2);
    EXPECT_EQ(Moves(), 1);
  };
  const int moveTarget = MissionData::GetTarget(MissionData::MISSION_MOVE);

  const Counter counters[] = {
      {"launch count", [&](int v) { Store().SetInt(Define::KEY_LAUNCH_COUNT, v); },
       [&] { SplashScene::CountLaunch(Store()); }, [&] { return Store().GetInt(Define::KEY_LAUNCH_COUNT); },
       AT_THE_LIMITS},
      {"login count",
       [&](int v) {
         data.LoginCount(v);
         startYesterday();
       },
       [] { DailyCheck::CheckLogin(); }, [&] { return data.LoginCount(); }, AT_THE_LIMITS},
      // The count only gives the bonus day (count mod 7): at the top it is folded down to the next
      // day of the cycle, Day 2 → Day 3, never wrapped negative.
      {"login bonus count",
       [&](int v) {
         data.LoginBonusCount(v);
         data.LoginClaim(true);
         startYesterday();
       },
       [] { DailyCheck::CheckLogin(); }, [&] { return data.LoginBonusCount(); },
       {{INT_MAX - 8, INT_MAX - 7}, {INT_MAX, 2}, {INT_MIN, INT_MIN + 1}}},
      {"a mission's counter", [&](int v) { setMission(MissionData::MISSION_MOVE, v, 0); }, pour,
       [&] { return data.DailyMission().m_missionCounts[MissionData::MISSION_MOVE]; }, AT_THE_LIMITS},
      {"the all-missions counter", [&](int v) { setMission(MissionData::MISSION_MOVE, moveTarget - 1, v); }, pour,
       [&] { return data.DailyMission().m_missionCounts[MissionData::MISSION_ALL]; }, AT_THE_LIMITS},
      // Starts of a date count up to 2 and no further.
      {"a challenge's start count",
       [&](int v) {
         OrderedMap<std::string, int> counts;
         counts.Set(challengeDay.ToShortDateString(), v);
         data.ChallengeCount(counts);
       },
       [&] {
         data.Challenge(challengeDay);
         Gm().LoadChallenge();
         Loop().Advance(1.5);
       },
       [&] { return data.GetChallengeCount(challengeDay); },
       {{INT_MAX - 1, INT_MAX - 1}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN + 1}, {1, 2}}},
      {"a skin's advert count", [&](int v) { data.SetAdsCount("BG5", v); }, [] { ShopRules::SkinAdvertReward(ShopRules::ItemType::BG, 5); },
       [&] { return data.GetAdsCount("BG5"); }, AT_THE_LIMITS},
      {"the stage number", [&](int v) { data.Stage(v); }, [&] { Gm().NextStage(); }, [&] { return data.Stage(); },
       {{INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}}},
  };
  for (const Counter& counter : counters) {
    for (const auto& [stored, expected] : counter.cases) {
      SCOPED_TRACE(std::string(counter.name) + " from " + std::to_string(stored));
      counter.store(stored);
      counter.raise();
      EXPECT_EQ(counter.read(), expected);
    }
  }
}

}  // namespace
