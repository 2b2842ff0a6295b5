/*
 * Checks the GameData accessors against a real preference store: defaults, stored text, claim
 * rules, mail draws, gold changes and damaged values. Setters write through to the store, while
 * collection getters hand out a cached object that later calls see again. Store() lets a test read
 * or plant raw values behind GameData, and Restart() drops the caches so that the next read comes
 * from the store. Clock, random generator and analytics are the fixture's own, which makes dates,
 * draws and logged events exact.
 */
#include "data/GameData.h"

#include <algorithm>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "data/ConfigManager.h"
#include "data/DataFixture.h"
#include "data/Define.h"
#include "engine/base/Log.h"

namespace {

class GameDataTest : public DataFixture {
 protected:
  // Looks the instance up on each call because Restart() destroys it. A reference kept from before
  // a restart must not be used afterwards.
  GameData& Data() { return GameData::Instance(); }
};

TEST_F(GameDataTest, EmptyStoreReadsTheDefaultsAndStoresOnlyTheUserRecord) {
  auto& data = Data();
  const UserData user = data.userData();
  EXPECT_EQ(user.m_Gold, 100);
  EXPECT_EQ(user.m_undoItem, 10);
  EXPECT_EQ(user.m_cupAddItem, 2);
  EXPECT_EQ(user.m_hintItem, 5);
  EXPECT_EQ(user.m_OwnBGs, std::vector<int>{0});
  EXPECT_EQ(user.m_OwnCups, std::vector<int>{0});
  EXPECT_EQ(user.m_OwnPlugs, (std::vector<int>{0, 2}));
  EXPECT_EQ(user.m_CurBlack, 1);
  EXPECT_EQ(user.m_CurBg + user.m_CurCup + user.m_CurPlug, 0);

  EXPECT_EQ(data.Stage(), 0);
  EXPECT_EQ(data.MaxStage(), 0);
  EXPECT_TRUE(data.IsHapticOn());
  EXPECT_TRUE(data.IsBGParticleOn());
  EXPECT_FALSE(data.IsNotificationOn());
  EXPECT_TRUE(data.IsHintOn());
  EXPECT_EQ(data.SoundFxVolumn(), 100);
  // The default challenge is today at midnight, whereas the default advert time on the next line
  // is the present instant, 12:00.
  EXPECT_EQ(data.Challenge(), DateTime(2024, 5, 15));
  EXPECT_EQ(data.GetAdsCooltime(Define::ADS_FREE_GOLD), m_clock.Now());
  EXPECT_EQ(data.LoginTime(), "{}");
  EXPECT_EQ(data.DailyMission(), DailyMissionData());
  EXPECT_TRUE(data.StageScore().empty());
  EXPECT_TRUE(data.MailList().empty());
  EXPECT_FALSE(data.hasMissionClaim());
  EXPECT_FALSE(data.hasPassClaim());
  EXPECT_FALSE(data.hasStageClaim());
  EXPECT_FALSE(data.hasChallengeClaim());
  EXPECT_FALSE(data.hasMailClaim());
  EXPECT_FALSE(data.LoadStageData());
  EXPECT_EQ(data.screenRate, 1.0f);
  EXPECT_TRUE(data.m_moveLog.empty());

  // Reading is free of writes, except that the user record is created on its first read.
  EXPECT_EQ(Store().Keys(), std::vector<std::string>{"user_data"});
  // The literal fixes the order of the fields as well as their values, so reordering them in the
  // record's writer breaks this check.
  EXPECT_EQ(Store().GetString("user_data"),
            R"({"m_Gold":100,"m_OwnBGs":[0],"m_OwnCups":[0],"m_OwnPlugs":[0,2],"m_CurBg":0,"m_CurBlack":1,)"
            R"("m_CurCup":0,"m_CurPlug":0,"m_undoItem":10,"m_cupAddItem":2,"m_hintItem":5})");
}

// The highest stage is stored separately from the current one: going from 5 back to 3 leaves 5,
// and both numbers survive a restart.
TEST_F(GameDataTest, StageRaisesMaxStageButNeverLowersIt) {
  Data().Stage(5);
  Data().Stage(3);
  EXPECT_EQ(Data().Stage(), 3);
  EXPECT_EQ(Data().MaxStage(), 5);
  Restart();
  EXPECT_EQ(Data().Stage(), 3);
  EXPECT_EQ(Data().MaxStage(), 5);
}

// Each of these flags is stored as its own number instead of 1, and a different nonzero number
// reads as false. Changing a mark would therefore make flags already stored as true read as false.
TEST_F(GameDataTest, MarkedFlagsReadTrueOnlyForTheirOwnNumber) {
  struct Case {
    std::string key;
    int mark;
    std::function<bool()> get;
    std::function<void(bool)> set;
  };
  auto& d = Data();
  const std::vector<Case> cases = {
      {"challenge_play", 234, [&] { return d.hasChallengePlay(); }, [&](bool v) { d.hasChallengePlay(v); }},
      {"login_claim", 135, [&] { return d.LoginClaim(); }, [&](bool v) { d.LoginClaim(v); }},
      {"free_gold_claim", 888, [&] { return d.hasFreeGoldClaim(); }, [&](bool v) { d.hasFreeGoldClaim(v); }},
      {"free_gold_ads", 888, [&] { return d.hasFreeGoldAds(); }, [&](bool v) { d.hasFreeGoldAds(v); }},
      {"mail_claim_3", 258, [&] { return d.GetMailClaim(3); }, [&](bool v) { d.SetMailClaim(3, v); }},
      {"mail_delete_6", 135, [&] { return d.GetMailDelete(6); }, [&](bool v) { d.SetMailDelete(6, v); }},
      {"is_review", 357, [&] { return d.isReview(); }, [&](bool v) { d.isReview(v); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(c.get());
    // Writes to the store directly. The getter must see the new number at once, so these flags
    // cannot be cached in GameData.
    Store().SetInt(c.key, 1);
    EXPECT_FALSE(c.get());
    Store().SetInt(c.key, c.mark + 1);
    EXPECT_FALSE(c.get());
    Store().SetInt(c.key, c.mark);
    EXPECT_TRUE(c.get());
    c.set(false);
    // The fallback -1 tells a stored 0 from a missing key: clearing a flag writes 0 and does not
    // delete the entry.
    EXPECT_EQ(Store().GetInt(c.key, -1), 0);
    c.set(true);
    EXPECT_EQ(Store().GetInt(c.key, -1), c.mark);
  }
}

TEST_F(GameDataTest, PlainFlagsReadTrueOnlyForOne) {
  struct Case {
    std::string key;
    // What the getter returns while the key is missing. It plays no part once a number is stored,
    // so even a flag that defaults to true reads 2 as false.
    bool fallback;
    std::function<bool()> get;
  };
  auto& d = Data();
  const std::vector<Case> cases = {
      {"noti", false, [&] { return d.IsNotificationOn(); }},
      {"haptic", true, [&] { return d.IsHapticOn(); }},
      {"bg_particle", true, [&] { return d.IsBGParticleOn(); }},
      {"bg_hint", true, [&] { return d.IsHintOn(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.get(), c.fallback);
    Store().SetInt(c.key, 2);
    EXPECT_FALSE(c.get());
    Store().SetInt(c.key, 1);
    EXPECT_TRUE(c.get());
    Store().SetInt(c.key, 0);
    EXPECT_FALSE(c.get());
  }
}

TEST_F(GameDataTest, HintSettingFollowsTheRemoteDefaultUntilThePlayerChooses) {
  // Sets the public field directly, which stands in for a fetched value without a fetch.
  ConfigManager::Instance().AUTO_HINT_ENABLED = false;
  EXPECT_FALSE(Data().IsHintOn());
  ConfigManager::Instance().AUTO_HINT_ENABLED = true;
  EXPECT_TRUE(Data().IsHintOn());
  Data().IsHintOn(false);
  EXPECT_FALSE(Data().IsHintOn());
  // Choosing the value that the remote setting already has still counts as a choice: it is stored,
  // so turning the remote setting off on the next line no longer changes the answer.
  Data().IsHintOn(true);
  ConfigManager::Instance().AUTO_HINT_ENABLED = false;
  EXPECT_TRUE(Data().IsHintOn());
}

TEST_F(GameDataTest, SoundVolumeSetterTellsTheSoundPlayer) {
  std::vector<int> heard;
  Connection listening = Data().soundVolumeChanged.Connect([&](int v) { heard.push_back(v); });
  Data().SoundFxVolumn(40);
  Data().SoundFxVolumn(0);
  // Resetting the connection ends the notifications but not the setter's work: 70 is missing from
  // the heard values and is still stored.
  listening.Reset();
  Data().SoundFxVolumn(70);
  EXPECT_EQ(heard, (std::vector<int>{40, 0}));
  EXPECT_EQ(Data().SoundFxVolumn(), 70);
}

// Using 3 of an item when 2 are owned stops at 0 instead of reaching -1. The event is logged even
// though the full amount was not there.
TEST_F(GameDataTest, UsingMoreItemsThanOwnedLeavesZeroAndStillLogs) {
  struct Case {
    const char* event;
    std::function<void(UserData&)> use;
    std::function<int(const UserData&)> count;
  };
  const std::vector<Case> cases = {
      {"UseHint", [](UserData& u) { u.UseItem_Hint(3); }, [](const UserData& u) { return u.m_hintItem; }},
      {"UseUndo", [](UserData& u) { u.UseItem_Undo(3); }, [](const UserData& u) { return u.m_undoItem; }},
      {"UseCupAdd", [](UserData& u) { u.UseItem_CupAdd(3); }, [](const UserData& u) { return u.m_cupAddItem; }},
  };
  Data().Stage(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    UserData user = Data().userData();
    // All three counts start at 2 in every case, whatever the previous case used up. The analytics
    // are cleared only after this setup, so the count below covers just the use and the
    // write-back.
    user.m_hintItem = user.m_undoItem = user.m_cupAddItem = 2;
    Data().userData(user);
    m_analytics.Clear();

    UserData changed = Data().userData();
    c.use(changed);
    Data().userData(changed);
    EXPECT_EQ(c.count(Data().userData()), 0);
    const auto events = m_analytics.EventsNamed(c.event);
    ASSERT_EQ(events.size(), 1u);
    // The event carries the current stage, 7, as its level and does not report the amount used.
    EXPECT_EQ(events[0].params, (std::vector<AnalyticsParam>{{"level", 7}}));
  }
}

// The userData() getter returns a copy, and the record's methods change only the object they are
// called on. A change has to be passed to the userData setter to last, and of two copies written
// back one after the other the later would overwrite the earlier.
TEST_F(GameDataTest, RecordChangesAreLostUnlessWrittenBack) {
  UserData first = Data().userData();
  UserData second = Data().userData();
  first.GetGold(50).AddCup(4);
  EXPECT_EQ(second.m_Gold, 100);
  EXPECT_EQ(second.m_OwnCups, std::vector<int>{0});
  EXPECT_EQ(Data().userData().m_Gold, 100);

  // The methods return the record they changed, so reading, changing and writing back fit in one
  // expression: 5 hints plus 1 gives 6.
  Data().userData(Data().userData().GetItem_Hint(1).SetCup(3));
  EXPECT_EQ(Data().userData().m_hintItem, 6);
  EXPECT_EQ(Data().userData().m_CurCup, 3);
}

TEST_F(GameDataTest, MissionCountCrossingItsTargetCountsTowardAllOnce) {
  DailyMissionData missions = Data().DailyMission();
  // Mission 3 has the target 54. Starting at 50, the first 5 crosses it and raises counter 7 to 1;
  // the second 5 goes from 55 to 60, which is already past the target, and leaves counter 7 alone.
  missions.m_missionCounts[MissionData::MISSION_MOVE] = 50;
  Data().DailyMission(missions);

  Data().DailyMission(Data().DailyMission().AddMissionCount(3, 5));
  EXPECT_EQ(Data().DailyMission().m_missionCounts[3], 55);
  EXPECT_EQ(Data().DailyMission().m_missionCounts[7], 1);
  Data().DailyMission(Data().DailyMission().AddMissionCount(3, 5));
  EXPECT_EQ(Data().DailyMission().m_missionCounts[3], 60);
  EXPECT_EQ(Data().DailyMission().m_missionCounts[7], 1);

  // Exactly reaching a target counts; starting at it does not.
  DailyMissionData day;
  // The login target is 1. The first call goes from 0 to 1 and counts toward counter 7; the second
  // starts at the target and only raises its own counter to 2.
  day.AddMissionCount(MissionData::MISSION_LOGIN, 1).AddMissionCount(MissionData::MISSION_LOGIN, 1);
  EXPECT_EQ(day.m_missionCounts[7], 1);
  day.AddMissionCount(MissionData::MISSION_STAR, 10);
  EXPECT_EQ(day.m_missionCounts[7], 2);
  // Valid indexes run from 0 to 7. Both calls must return the record unchanged, and must still
  // return it, because they are chained.
  day.AddMissionCount(-1, 5).AddMissionCount(8, 5);  // outside the table: nothing
  EXPECT_EQ(day.m_missionCounts, (std::vector<int>{2, 0, 0, 0, 10, 0, 0, 2}));

  EXPECT_TRUE(Data().hasMissionClaim());  // mission 3 at 60 of 54
  // Claiming takes mission 3 out of the check although its count stays above the target.
  Data().DailyMission(Data().DailyMission().ClaimMission(3));
  EXPECT_FALSE(Data().hasMissionClaim());  // counter 7 (1 of 6) is not claimable yet
}

// Pass level n opens when the highest stage exceeds 10 * n, so stage 10 opens nothing and stage 11
// opens level 1. Each level has three tracks, and one unclaimed track is enough for hasPassClaim
// to be true.
TEST_F(GameDataTest, PassLevelCountsOnlyOnceTheStageIsAboveIt) {
  Data().Stage(10);
  EXPECT_FALSE(Data().hasPassClaim());
  Data().Stage(11);
  EXPECT_TRUE(Data().hasPassClaim());
  Data().PassClaimNormal({1});
  Data().PassClaimLow({1});
  EXPECT_TRUE(Data().hasPassClaim());  // the high track is still open
  Data().PassClaimHigh({1});
  EXPECT_FALSE(Data().hasPassClaim());

  // Above the last pass level nothing new opens.
  std::vector<int> all;
  // There are 20 pass levels. By the step of ten, stage 900 would reach level 89, so without an
  // upper limit the check would find unclaimed levels above 20.
  for (int i = 1; i <= 20; ++i) all.push_back(i);
  Data().PassClaimNormal(all);
  Data().PassClaimLow(all);
  Data().PassClaimHigh(all);
  Data().Stage(900);
  EXPECT_FALSE(Data().hasPassClaim());
}

TEST_F(GameDataTest, PassClaimsFollowTheHighestStageWhileAnEarlierOneIsReplayed) {
  // Stage 101 opens levels 1 to 10. Replaying stage 5 would open none if the check used the
  // current stage, so the expected true depends on MaxStage.
  Data().Stage(101);
  Data().Stage(5);
  ASSERT_EQ(Data().MaxStage(), 101);
  EXPECT_TRUE(Data().hasPassClaim());
  std::vector<int> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(i);
  Data().PassClaimNormal(ten);
  Data().PassClaimLow(ten);
  Data().PassClaimHigh(ten);
  EXPECT_FALSE(Data().hasPassClaim());  // level 11 needs stage 111
}

// Bonus group 1 covers stages 1 to 20. All twenty have three stars from the start, so between the
// first two checks only reaching stage 20 makes the difference.
TEST_F(GameDataTest, StageBonusNeedsTheWholeGroupReachedAndThreeStarsEach) {
  OrderedMap<int, int> scores;
  for (int s = 1; s <= 20; ++s) scores[s] = 3;
  Data().StageScore(scores);
  Data().Stage(19);
  EXPECT_FALSE(Data().hasStageClaim());
  Data().Stage(20);
  EXPECT_TRUE(Data().hasStageClaim());

  Data().StageScore()[7] = 2;  // changed in place: the cached map is the one the getters see
  // A single stage at two stars withholds the bonus of the whole group.
  EXPECT_FALSE(Data().hasStageClaim());
  Data().StageScore()[7] = 3;
  Data().StageBonusClaim({1});
  EXPECT_FALSE(Data().hasStageClaim());
}

TEST_F(GameDataTest, MailOpensAtEightAndTheSecondOneAtSix) {
  // The position in the list sets the opening time and the value names the mail: mail 3 at
  // position 1 opens at 8:00, mail 5 at position 2 at 18:00.
  Data().MailList({0, 3, 5});
  struct Case {
    int hour, minute;
    bool claimed3;
    bool expected;
  };
  const Case cases[] = {
      {7, 59, false, false}, {8, 0, false, true},  {8, 0, true, false},
      {17, 59, true, false}, {18, 0, true, true},  {23, 59, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " claimed3=" << c.claimed3);
    m_clock.Set(DateTime{2024, 5, 15, c.hour, c.minute});
    // Mail 5 is left unclaimed throughout. With mail 3 claimed, the answer is thus false at 17:59
    // and true from 18:00 on, because of mail 5 alone.
    Data().SetMailClaim(3, c.claimed3);
    EXPECT_EQ(Data().hasMailClaim(), c.expected);
  }
  // The clock still stands at 23:59 and mail 3 is claimed, so deleting mail 5 removes the last
  // open one: a deleted mail no longer counts even if it was never claimed.
  Data().SetMailDelete(5, true);
  EXPECT_FALSE(Data().hasMailClaim());

  // Position 0 is never counted.
  Data().ResetMailState();
  Data().MailList({0});
  EXPECT_FALSE(Data().hasMailClaim());
  // Mail 2 is unclaimed here but sits at position 0, while mail 0 at position 1 is claimed. It is
  // the position that exempts a mail, not the id 0.
  Data().MailList({2, 0});
  Data().SetMailClaim(0, true);
  EXPECT_FALSE(Data().hasMailClaim());
}

TEST_F(GameDataTest, ResetMailStateClearsEveryMailMark) {
  // Marks every id first, so that a reset which misses the first or the last one shows up by its
  // id in the failure.
  for (int id = 0; id < Define::KEY_MAIL_COUNT; ++id) {
    Data().SetMailClaim(id, true);
    Data().SetMailDelete(id, true);
  }
  Data().ResetMailState();
  for (int id = 0; id < Define::KEY_MAIL_COUNT; ++id) {
    EXPECT_FALSE(Data().GetMailClaim(id)) << id;
    EXPECT_FALSE(Data().GetMailDelete(id)) << id;
  }
}

TEST_F(GameDataTest, MailDrawFollowsTheWeekday) {
  struct Case {
    int day;  // May 2024: the 12th is a Sunday
    std::set<int> pool;
    // How many different ordered pairs can follow the leading 0. Two different mails out of three
    // give 3 * 2 = 6; on Sunday 7 is fixed in last place and only 4 or 5 can precede it, which
    // leaves 2.
    size_t combinations;
  };
  const Case cases[] = {
      {12, {7, 4, 5}, 2},  {13, {1, 2, 3}, 6}, {14, {1, 2, 3}, 6}, {15, {1, 2, 3}, 6},
      {16, {1, 2, 3}, 6},  {17, {4, 5, 6}, 6}, {18, {4, 5, 6}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    m_clock.Set(DateTime{2024, 5, c.day, 9});
    std::set<std::pair<int, int>> seen;
    // The seeds are fixed, so the 200 draws are the same on each run. They have to be enough to
    // produce every pair at least once, since the set size is compared for equality below.
    for (uint64_t seed = 0; seed < 200; ++seed) {
      m_random.Seed(seed);
      Data().SetMailList();
      // Takes a copy, because the getter returns the cached list, which the next draw changes.
      const std::vector<int> list = Data().MailList();
      // Stops the test on a wrong size, since the checks below index up to element 2.
      ASSERT_EQ(list.size(), 3u);
      EXPECT_EQ(list[0], 0);
      EXPECT_NE(list[1], list[2]);
      EXPECT_TRUE(c.pool.count(list[1]) && c.pool.count(list[2])) << list[1] << "," << list[2];
      if (c.day == 12) {
        EXPECT_EQ(list[2], 7);
      }
      seen.emplace(list[1], list[2]);
    }
    EXPECT_EQ(seen.size(), c.combinations);
  }
  m_random.Seed(3);
  Data().SetMailList();
  Restart();
  EXPECT_EQ(Data().MailList().size(), 3u);  // the draw is stored, not only cached
}

TEST_F(GameDataTest, GoldChangesFollowTheirLogType) {
  using LT = GameData::LogType;
  // Each case starts from the default 100 gold and moves 30: 130 or 70 when the balance is
  // changed, 100 when the type only logs.
  struct Case {
    bool use;
    LT log;
    int goldAfter;
    bool logged;
  };
  const Case cases[] = {
      {false, LT::ModAndLog, 130, true}, {false, LT::ModOnly, 130, false}, {false, LT::LogOnly, 100, true},
      {true, LT::ModAndLog, 70, true},   {true, LT::ModOnly, 70, false},   {true, LT::LogOnly, 100, true},
  };
  Data().Stage(12);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.use ? "UseGold " : "GetGold ") << static_cast<int>(c.log));
    // Puts a default record back, so the amounts do not add up from one case to the next.
    Data().userData(UserData());
    m_analytics.Clear();
    if (c.use)
      Data().UseGold(30, "Shop", c.log);
    else
      Data().GetGold(30, "Game Clear", c.log);
    EXPECT_EQ(Data().userData().m_Gold, c.goldAfter);
    const auto& events = m_analytics.Events();
    ASSERT_EQ(events.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_EQ(events[0].name, c.use ? "UseGold" : "GetGold");
      // The parameters are compared as a vector, so their order matters as well: value, Placement,
      // level.
      const std::vector<AnalyticsParam> expected = {
          {"value", 30}, {"Placement", c.use ? "Shop" : "Game Clear"}, {"level", 12}};
      EXPECT_EQ(events[0].params, expected);
    }
  }
  // Spending is not checked here: the balance may go negative.
  Data().UseGold(500, "Debug", LT::ModOnly);
  // The last case only logged, so the balance was still 100 before 500 was spent.
  EXPECT_EQ(Data().userData().m_Gold, -400);
}

TEST_F(GameDataTest, MonthTrophyNeedsEveryDayOfARecentMonthAtThree) {
  auto fill = [&](int year, int month, int score) {
    // Works on a copy and hands it to the setter, so scores from earlier calls stay in and the
    // whole map is stored again.
    auto scores = Data().ChallengeScore();
    for (int d = 1; d <= DaysInMonth(year, month); ++d) scores[DateTime(year, month, d).ToShortDateString()] = score;
    Data().ChallengeScore(scores);
  };
  fill(2024, 2, 3);  // three months back: never offered
  EXPECT_FALSE(Data().hasChallengeClaim());
  fill(2024, 4, 3);
  // Scores are keyed by the short date text, such as 2024-04-30. One day at 2 is enough to
  // withhold the trophy of a month whose other 29 days are at 3.
  Data().ChallengeScore()["2024-04-30"] = 2;
  EXPECT_FALSE(Data().hasChallengeClaim());
  Data().ChallengeScore()["2024-04-30"] = 3;
  EXPECT_TRUE(Data().hasChallengeClaim());
  // A claimed month is recorded by the date of its first day.
  Data().ChallengeBonusClaim({"2024-04-01"});
  EXPECT_FALSE(Data().hasChallengeClaim());
  EXPECT_EQ(Data().GetChallengeScore(DateTime(2024, 4, 9, 15, 30)), 3);  // any time of the day
}

TEST_F(GameDataTest, SavedBoardsAreKeptPerStageAndPerChallengeDate) {
  Data().Stage(7);
  Data().Challenge(DateTime(2024, 5, 3));
  // NewStageData stamps the record with the current stage and challenge date, so both have to be
  // set before this call.
  const StageData record = Data().NewStageData({1, 1, 1, 1, -1}, 12, 4, true);
  EXPECT_EQ(record.m_stageNumber, 7);
  EXPECT_EQ(record.m_challengeDate, DateTime(2024, 5, 3).ToTicks());
  Data().SavedStageData(record);
  Data().SavedChallengeData(record);
  EXPECT_EQ(Store().GetString("saved_stage_7"), record.ToRecordText());
  // The key holds the date with its time part, unlike the short dates that key the challenge
  // scores. Another format would make boards saved earlier unreachable.
  EXPECT_EQ(Store().GetString("saved_challenge_2024-05-03 00:00:00"), record.ToRecordText());
  EXPECT_EQ(Store().GetString("challenge"), std::to_string(DateTime(2024, 5, 3).ToTicks()));

  Restart();
  Data().Stage(7);
  ASSERT_TRUE(Data().LoadStageData());
  EXPECT_EQ(Data().SavedStageData().m_waters, record.m_waters);
  // The challenge date is missing from the record text, so it comes back as 0. A loaded record
  // therefore does not equal the saved one, and the fields are compared singly.
  EXPECT_EQ(Data().SavedStageData().m_challengeDate, 0);  // not stored
  ASSERT_TRUE(Data().LoadChallengeData());
  EXPECT_TRUE(Data().SavedChallengeData().m_hidden);

  Data().Stage(8);
  EXPECT_FALSE(Data().LoadStageData());
  // Loading for a stage with no saved board must also replace the record of stage 7 with an empty
  // one, or stage 8 would start from the wrong board.
  EXPECT_EQ(Data().SavedStageData(), StageData());
  Data().Challenge(DateTime(2024, 5, 4));
  EXPECT_FALSE(Data().LoadChallengeData());

  // A damaged record is no record: the loader then builds the board anew.
  Store().SetString("saved_stage_8", R"({"m_waters":"oops"})");
  EXPECT_FALSE(Data().LoadStageData());
}

// A value that cannot be decoded reads as its default, is logged once and is replaced by the next
// setter; no accessor throws.
TEST_F(GameDataTest, DamagedStoredValuesReadAsDefaultsUntilOverwritten) {
  // One stored value that cannot be decoded, with a check for the default and a write that repairs
  // it. The table covers wrong types, broken JSON, a mission list of the wrong length, a number
  // with trailing text and an integer too large for 32 bits. The write must store something other
  // than the default, or the last check could not tell it apart.
  struct Case {
    const char* key;
    PreferenceValue stored;
    std::function<bool()> readsDefault;
    std::function<void()> write;
  };
  // Data() each time: Restart() replaces the instance.
  const std::vector<Case> cases = {
      {"user_data", R"({"m_Gold":"lots"})", [&] { return Data().userData() == UserData(); },
       [&] { Data().userData(UserData().GetGold(1)); }},
      {"mission", R"({"m_missionCounts":[1,2],"m_missionClaimed":[]})",
       [&] { return Data().DailyMission() == DailyMissionData(); },
       [&] { Data().DailyMission(DailyMissionData().AddMissionCount(0, 1)); }},
      {"stage_score", R"({"keys":[1],"values":"x"})", [&] { return Data().StageScore().empty(); },
       [&] {
         OrderedMap<int, int> scores;
         scores[1] = 3;
         Data().StageScore(scores);
       }},
      {"mail_list", "{not json", [&] { return Data().MailList().empty(); }, [&] { Data().MailList({0, 1, 2}); }},
      {"challenge_bonus_claim_1", R"({"target":[1,2]})", [&] { return Data().ChallengeBonusClaim().empty(); },
       [&] { Data().ChallengeBonusClaim({"2024-05-01"}); }},
      {"challenge", "yesterday", [&] { return Data().Challenge() == DateTime(2024, 5, 15); },
       [&] { Data().Challenge(DateTime(2024, 5, 1)); }},
      {"ads_cooltime_BG1", "12x", [&] { return Data().GetAdsCooltime("BG1") == m_clock.Now(); },
       [&] { Data().SetAdsCooltime("BG1", DateTime(2024, 5, 1)); }},
      {"stage", std::string("5"), [&] { return Data().Stage() == 0; }, [&] { Data().Stage(4); }},
      {"pass_claim_low", R"({"target":[99999999999]})", [&] { return Data().PassClaimLow().empty(); },
       [&] { Data().PassClaimLow({1}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Restart();  // empty caches
    // Planted after the restart and before the first read; a collection already in the cache would
    // hide it.
    Store().Set(c.key, c.stored);
    LogCapture log;
    EXPECT_TRUE(c.readsDefault());
    // The second read must give the default again without a second log line, so the count below is
    // 1 and not 2.
    EXPECT_TRUE(c.readsDefault());
    EXPECT_EQ(log.Count(c.key), 1);
    c.write();
    Restart();
    // A fresh instance reads the repaired value from the store, which shows that the setter
    // replaced the damaged text and not only a cached copy. The log count stays at 1 for the same
    // reason.
    EXPECT_FALSE(c.readsDefault());
    EXPECT_EQ(log.Count(c.key), 1);
  }
}

// A damaged value is outside text: its log line shows it escaped and cut short, so a newline in it
// cannot forge a line and an escape sequence never reaches the terminal.
TEST_F(GameDataTest, DamagedValuesAreLoggedEscapedAndCutShort) {
  // Combines a newline, a terminal escape sequence and 5000 filler characters in one broken
  // record, so escaping and shortening are tested together.
  const std::string stored = "{\"m_Gold\":\"x\n[error] forged line\x1b[2J\"," + std::string(5000, 'y') + "}";
  Store().Set("user_data", stored);
  LogCapture log;
  EXPECT_EQ(Data().userData(), UserData());
  const auto lines = log.Lines();
  ASSERT_EQ(log.Count("user_data"), 1);
  for (const std::string& line : lines) {
    if (line.find("user_data") == std::string::npos) continue;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    // The doubled backslashes stand for the visible characters \n and \x1b, so the value stays
    // readable in the log.
    EXPECT_NE(line.find("x\\n[error] forged line\\x1b[2J"), std::string::npos) << line;
    // The stored text is over 5000 characters long, so a line below 300 proves that it was cut.
    EXPECT_LT(line.size(), 300u);
  }
}

// What the game reads and writes back unchanged must be stored exactly as it was.
TEST_F(GameDataTest, StoredValuesReadBackByteForByte) {
  // A stored text and a read followed by a write of the same value. The texts include unsorted
  // keys such as 12, 3, 7, a repeated cup id and negative gold, so sorting, removing duplicates or
  // clamping during the round trip would change them.
  struct Case {
    const char* key;
    std::string text;
    std::function<void()> readAndWriteBack;
  };
  // Each case reads the instance of its own launch: Restart() below replaces the one there was.
  const std::vector<Case> cases = {
      {"stage_score", R"({"keys":[12,3,7],"values":[3,1,2]})", [&] { GameData& d = Data(); d.StageScore(d.StageScore()); }},
      {"challenge_score", R"({"keys":["2024-05-02","2024-04-30"],"values":[3,2]})",
       [&] { GameData& d = Data(); d.ChallengeScore(d.ChallengeScore()); }},
      {"challenge_count", R"({"keys":["2024-05-02"],"values":[2]})", [&] { GameData& d = Data(); d.ChallengeCount(d.ChallengeCount()); }},
      {"challenge_bonus_claim_1", R"({"target":["2024-04-01","2024-03-01"]})",
       [&] { GameData& d = Data(); d.ChallengeBonusClaim(d.ChallengeBonusClaim()); }},
      {"stage_bonus_claim", R"({"target":[2,1]})", [&] { GameData& d = Data(); d.StageBonusClaim(d.StageBonusClaim()); }},
      {"pass_claim_normal", R"({"target":[3,1,2]})", [&] { GameData& d = Data(); d.PassClaimNormal(d.PassClaimNormal()); }},
      {"mail_list", R"({"target":[0,7,4]})", [&] { GameData& d = Data(); d.MailList(d.MailList()); }},
      {"user_data",
       R"({"m_Gold":-5,"m_OwnBGs":[0,3],"m_OwnCups":[0,1,1],"m_OwnPlugs":[0,2,4],"m_CurBg":3,"m_CurBlack":0,)"
       R"("m_CurCup":1,"m_CurPlug":4,"m_undoItem":0,"m_cupAddItem":7,"m_hintItem":1})",
       [&] { GameData& d = Data(); d.userData(d.userData()); }},
      {"mission",
       R"({"m_missionCounts":[1,2,20,60,3,0,1,3],"m_missionClaimed":[true,false,true,false,false,false,false,false]})",
       [&] { GameData& d = Data(); d.DailyMission(d.DailyMission()); }},
      {"saved_stage_0",
       R"({"m_stageNumber":0,"m_waters":[3,-1,2,2],"m_targetMove":9,"m_cupCount":3,"m_hidden":false,"m_cupAdded":true})",
       [&] { GameData& d = Data(); d.SavedStageData(d.SavedStageData()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Restart();
    Store().SetString(c.key, c.text);
    // For the collections, the getter returns the cached object, which goes straight to the setter
    // of the same value. A setter that emptied its cache before using the argument could store an
    // empty collection.
    c.readAndWriteBack();
    EXPECT_EQ(Store().GetString(c.key), c.text);
  }
}

TEST_F(GameDataTest, CachedCollectionsAreOneObjectAndIgnoreWritesBehindTheirBack) {
  // Keeps a reference on purpose, so that the change below goes into the cache itself. It is valid
  // only until Restart().
  auto& first = Data().MailList();
  first.push_back(4);
  EXPECT_EQ(&Data().MailList(), &first);
  EXPECT_EQ(Data().MailList(), std::vector<int>{4});
  EXPECT_FALSE(Store().HasKey("mail_list"));  // changing in place stores nothing

  Store().SetString("mail_list", R"({"target":[0,1,2]})");
  // The cache wins over a later direct write to the store. Code that changes the store behind
  // GameData has to restart it before the new value is seen.
  EXPECT_EQ(Data().MailList(), std::vector<int>{4});
  Restart();
  EXPECT_EQ(Data().MailList(), (std::vector<int>{0, 1, 2}));
}

TEST_F(GameDataTest, WipeOfTheWholeStoreLeavesEveryDefault) {
  Data().Stage(40);
  Data().GetGold(900, "Test", GameData::LogType::ModOnly);
  Data().StageScore({});
  Data().isReview(true);
  // Deleting the entries leaves the caches of the living instance alone, so the defaults are
  // checked only after the restart.
  ASSERT_TRUE(Store().DeleteAll());
  Restart();
  EXPECT_EQ(Data().Stage(), 0);
  EXPECT_EQ(Data().MaxStage(), 0);
  EXPECT_EQ(Data().userData().m_Gold, 100);
  EXPECT_FALSE(Data().isReview());
}

}  // namespace
