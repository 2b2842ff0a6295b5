/*
 * Drives AdsManager through its advert life cycle on a virtual clock and checks what reaches the
 * network, the bidder, analytics, attribution, the log and the stored player data. A test first
 * adjusts the settings and reinstalls the services if it needs other behaviour, then starts the
 * manager with its first Ads() call, and from there moves time in measured steps. Callbacks and
 * network events arrive while the loop advances, so the length of each step decides what has
 * happened by the next check. The second half restarts the app at chosen dates over one store and
 * checks which retention events each start logs.
 */
#include "kit/AdsManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/Define.h"
#include "data/GameData.h"
#include "data/MissionData.h"
#include "engine/base/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "kit/AdsFixture.h"

namespace {

// One fixed step of the loop. Waits add one or two of these to a nominal duration, so that a timer
// due right at the end of the wait, or an event passed on in the following step, has a step to run
// in.
constexpr double FRAME = GameLoop::DEFAULT_FIXED_FRAME_TIME;

class AdsManagerTest : public AdsFixture {};

// Walks the start-up in three stages: services configured, SDK initialised with the bid under way,
// then the bid answered and the load requested. With the fixture's timings these end at about 0.1,
// 0.3 and 0.8 s.
TEST_F(AdsManagerTest, StartUpSetsUpBothServicesAndTheFirstLoadGoesThroughTheBidder) {
  LogCapture log;
  AdsManager& ads = Ads();
  EXPECT_EQ(m_bidder->AppId(), Define::BidAppId());
  EXPECT_EQ(m_bidder->Policy(), RichMediaPolicy::Custom);
  EXPECT_EQ(m_bidder->MediationNetwork(), m_network->PlatformName());
  EXPECT_EQ(m_bidder->SupportedVersions(), (std::vector<std::string>{"1.0", "2.0", "3.0"}));
  EXPECT_EQ(m_network->SdkKey(), Define::AdsSdkKey());
  EXPECT_TRUE(m_network->HasUserConsent());
  EXPECT_FALSE(m_network->IsMuted()) << "adverts are muted only once the SDK reports it is initialised";
  EXPECT_EQ(ads.LaunchTime(), m_clock.UtcNow());
  EXPECT_TRUE(ads.IsFirstLoadRV());

  // The first-load flag drops as soon as the bid starts, before the network has seen any load
  // request. The two checks below keep these moments apart: one bid is running while the list of
  // loads is still empty.
  Advance(INIT_SECONDS + FRAME);
  EXPECT_TRUE(log.Contains("OnAdsSdkInitializedEvent : True"));
  EXPECT_TRUE(m_network->IsMuted());
  EXPECT_FALSE(ads.IsFirstLoadRV());
  EXPECT_TRUE(ads.IsBidRequestRunning());
  EXPECT_EQ(m_bidder->RequestsStarted(), 1);
  EXPECT_TRUE(m_network->LoadRequests().empty()) << "the first load waits for the bid";

  Advance(BID_SECONDS);
  EXPECT_FALSE(ads.IsBidRequestRunning());
  ASSERT_EQ(m_network->LoadRequests().size(), 1u);
  EXPECT_EQ(m_network->LoadRequests()[0].adUnitId, Define::AdsRewardKey());
  // The bid travels to the network as an extra parameter of the advert unit, stored under a key
  // the network names itself. It has to be there when the load is requested, which is why the load
  // waits for the bidder.
  const std::string bid = m_network->LocalExtraParameter(Define::AdsRewardKey(), m_network->BidResponseExtraKey());
  EXPECT_NE(bid.find(Define::BidRewardId()), std::string::npos) << bid;
  EXPECT_NE(bid.find("\"width\":320"), std::string::npos) << bid;
  EXPECT_NE(bid.find("\"height\":480"), std::string::npos) << bid;

  Advance(LOAD_SECONDS);
  EXPECT_TRUE(ads.IsRewardVideoLoaded());
  EXPECT_TRUE(log.Contains("OnRewardedAdLoadedEventHouse"));
  EXPECT_EQ(m_bidder->RequestsStarted(), 1) << "only the first load of a run is bid for";
}

// A bid that fails must not block the first advert. The error goes to the network under its own
// key, the response key stays empty, and the load follows within the same time as after a
// successful bid.
TEST_F(AdsManagerTest, AFailedBidStillLoadsWithTheErrorAttached) {
  m_settings.bidFailureRate = 1.f;
  // The fixture has already installed services with the default settings. Replacing them works
  // here because Ads() has not been called yet, and the next manager takes whatever was installed
  // last.
  InstallServices();
  AdsManager& ads = StartLoaded();
  EXPECT_TRUE(ads.IsRewardVideoLoaded());
  EXPECT_TRUE(m_network->LocalExtraParameter(Define::AdsRewardKey(), m_network->BidResponseExtraKey()).empty());
  const std::string error = m_network->LocalExtraParameter(Define::AdsRewardKey(), m_network->BidErrorExtraKey());
  EXPECT_NE(error.find("No bid"), std::string::npos) << error;
}

TEST_F(AdsManagerTest, LoadFailuresRetryAfterDoublingDelaysAndASuccessResetsThem) {
  m_settings.fillRate = 0.f;
  InstallServices();
  LogCapture log;
  AdsManager& ads = Ads();
  // Five failures in a row; each retry's load request follows its failure by 2^n seconds.
  Advance(INIT_SECONDS + BID_SECONDS + LOAD_SECONDS + 2 + 4 + 8 + 16 + 5 * LOAD_SECONDS + 1);
  // The first failure falls at 0.1 + 0.2 + 0.5 = 0.8 s. Each later one adds its delay and another
  // 0.5 s of loading: 3.3, 7.8, 16.3 and 32.8 s. The wait ends at 34.3 s, well before the next
  // retry is due, so exactly five are expected.
  ASSERT_EQ(CountOf("load failed"), 5);
  EXPECT_EQ(ads.RewardedAdsRetryCount(), 5);
  EXPECT_EQ(log.Count("OnRewardedAdLoadFailedEvent :: "), 5);
  EXPECT_TRUE(log.Contains("No Fill"));
  // A copy, which stays at five entries, while the list of loads below is a reference and grows as
  // the loop advances. Later checks can therefore reread its size, but the sixth failure needs a
  // new call to TimesOf.
  const auto failures = TimesOf("load failed");
  const auto& loads = m_network->LoadRequests();
  ASSERT_EQ(loads.size(), 5u);
  // Load n is the retry that answers failure n - 1, counting from zero. For n = 3 the gap between
  // the third failure and the fourth load must be 2^3 = 8 s.
  for (int n = 1; n < 5; ++n)
    EXPECT_NEAR(loads[n].realTime - failures[n - 1], std::pow(2.0, n), 1e-4) << "retry after failure " << n;

  // The fifth retry comes 32 s after the fifth failure and now finds an advert.
  m_network->Settings().fillRate = 1.f;
  // Subtracts the time already spent since the fifth failure, so the clock stops 31.5 s after it.
  // The retry must not have come yet; the next second crosses the 32 s mark.
  Advance(31.5 - (Now() - failures[4]));
  EXPECT_EQ(loads.size(), 5u) << "the retry after five failures waits 32 s";
  Advance(1.0);
  ASSERT_EQ(loads.size(), 6u);
  EXPECT_NEAR(loads[5].realTime - failures[4], 32.0, 1e-4);
  Advance(LOAD_SECONDS);
  EXPECT_TRUE(ads.IsRewardVideoLoaded());
  EXPECT_EQ(ads.RewardedAdsRetryCount(), 0);

  // Show and close it; the reload after it fails once more and is retried after 2 s again.
  m_network->Settings().fillRate = 0.f;
  ads.ShowRewardVideo(nullptr, nullptr, "Mail");
  Advance(FRAME);
  ASSERT_NE(Advert(), nullptr);
  Advert()->Close();
  // Covers the fade-out, the steps that report the advert as hidden and the whole reload, which
  // now fails. The successful load had set the count back to zero, so this failure makes it 1 and
  // the delay 2 s, not 64 s.
  Advance(HouseAdView::FADE_SECONDS + 2 * FRAME + LOAD_SECONDS);
  ASSERT_EQ(CountOf("load failed"), 6);
  EXPECT_EQ(ads.RewardedAdsRetryCount(), 1);
  Advance(2.0);
  // Eight requests in all: the first load, five retries, the reload after closing and its own
  // retry. The last one has index 7 and is measured from the sixth failure, index 5.
  ASSERT_EQ(loads.size(), 8u);
  EXPECT_NEAR(loads[7].realTime - TimesOf("load failed")[5], 2.0, 1e-4);
}

TEST_F(AdsManagerTest, RetryDelayHasNoUpperBound) {
  struct Case {
    int failures;
    double seconds;
  };
  // The delay is 2 to the power of the failure count, so 12 failures give 4096 s. Powers of two
  // are exact in floating point, which lets the comparison be exact even at 2^40.
  for (const Case& c : {Case{1, 2}, Case{2, 4}, Case{5, 32}, Case{6, 64}, Case{12, 4096}, Case{40, std::ldexp(1.0, 40)}})
    EXPECT_EQ(AdsManager::RetryDelaySeconds(c.failures), c.seconds) << c.failures;
}

TEST_F(AdsManagerTest, WithoutANetworkNothingIsLoadedAndNothingIsRescheduled) {
  struct Case {
    const char* what;
    bool offlineAtStart;
  };
  // The two cases reach the network check by different paths: in one the very first load is
  // refused, in the other a load has failed and its retry is pending when the network goes away.
  for (const Case& c : {Case{"offline at start-up", true}, Case{"offline when the retry comes due", false}}) {
    SCOPED_TRACE(c.what);
    m_settings.networkAvailable = !c.offlineAtStart;
    m_settings.fillRate = 0.f;
    // A full relaunch, not just new services, because the second round would otherwise go on with
    // the manager of the first.
    Relaunch();
    AdsManager& ads = Ads();
    Advance(INIT_SECONDS + BID_SECONDS + LOAD_SECONDS + FRAME);
    const size_t loadsBefore = m_network->LoadRequests().size();
    EXPECT_EQ(loadsBefore, c.offlineAtStart ? 0u : 1u);
    EXPECT_EQ(ads.IsFirstLoadRV(), c.offlineAtStart) << "an offline start does not even try the bid";
    m_network->Settings().networkAvailable = false;
    // The pending retry is due 2 s after its failure and so falls well inside this wait. Finding
    // no network, it ends the chain of retries, and the second long wait shows that nothing was
    // left scheduled for later.
    Advance(120.0);
    EXPECT_EQ(m_network->LoadRequests().size(), loadsBefore);
    // Coming back online does not bring an advert by itself.
    m_network->Settings().networkAvailable = true;
    m_network->Settings().fillRate = 1.f;
    Advance(120.0);
    EXPECT_EQ(m_network->LoadRequests().size(), loadsBefore);
    EXPECT_FALSE(ads.IsRewardVideoLoaded());
  }
}

// Time never advances here, so the SDK is not initialised and no advert can be ready. The close
// callback runs inside the call itself. The second call passes none, and the count staying at 1
// shows that the earlier callback is not kept and run again.
TEST_F(AdsManagerTest, NotReadyLogsAndClosesAtOnceWithoutRequestingALoad) {
  LogCapture log;
  AdsManager& ads = Ads();
  int closed = 0, rewarded = 0;
  ads.ShowRewardVideo([&] { ++rewarded; }, [&] { ++closed; }, "Game - HintAds");
  EXPECT_TRUE(log.Contains("RewardedAd is Not Ready"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewarded, 0);
  EXPECT_FALSE(ads.IsFullscreenAdsShowing());
  ads.ShowRewardVideo([&] { ++rewarded; }, nullptr, "Game - HintAds");  // callers pass no onClose
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(m_network->LoadRequests().empty());
}

// Fixes the order in which a finished advert is handled: the caller's reward first, then the
// attribution and analytics events and the mission counter.
TEST_F(AdsManagerTest, AWatchedAdvertPaysTheCallerBeforeTheEventsAndTheMission) {
  GameData::Instance().Stage(17);
  LogCapture log;
  AdsManager& ads = StartLoaded();
  const int missionBefore = GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_ADS];

  struct Seen {
    size_t attribution;
    size_t rvComplete;
    int mission;
  };
  // The reward callback stores the counters as they stand at the moment it runs. Checks made after
  // the loop has advanced could not tell whether the reward came before or after the reports.
  std::vector<Seen> seen;
  ads.ShowRewardVideo(
      [&] {
        seen.push_back({m_attribution.Records().size(), m_analytics.EventsNamed("RVComplete").size(),
                        GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_ADS]});
      },
      nullptr, "Game - UndoAds");
  EXPECT_TRUE(ads.IsFullscreenAdsShowing());
  Advance(ADVERT_SECONDS + 2 * FRAME);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].attribution, 0u);
  EXPECT_EQ(seen[0].rvComplete, 0u);
  EXPECT_EQ(seen[0].mission, missionBefore);
  EXPECT_TRUE(log.Contains("OnRewardedAdReceivedRewardEvent [AdInfo"));

  const auto& records = m_attribution.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "af_ad_view");
  EXPECT_EQ(records[1].name, "af_rv_complete");
  for (const auto& r : records) {
    ASSERT_NE(r.Value("af_adrev_ad_type"), nullptr);
    EXPECT_EQ(*r.Value("af_adrev_ad_type"), "Reward");
  }
  EXPECT_EQ(GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_ADS], missionBefore + 1)
      << "the mission counter is stored";
  const auto complete = m_analytics.EventsNamed("RVComplete");
  ASSERT_EQ(complete.size(), 1u);
  ASSERT_EQ(complete[0].params.size(), 2u);
  EXPECT_EQ(complete[0].params[0], (AnalyticsParam{"Placement", "Game - UndoAds"}));
  EXPECT_EQ(complete[0].params[1], (AnalyticsParam{"level", 17}));

  // Still on screen until the player closes it; then hidden, and the next advert is requested.
  EXPECT_TRUE(ads.IsFullscreenAdsShowing());
  // Taken before closing, since it is the hidden event that requests the next advert. Earning the
  // reward alone does not start a load.
  const size_t loads = m_network->LoadRequests().size();
  Advert()->Close();
  Advance(HouseAdView::FADE_SECONDS + 2 * FRAME);
  EXPECT_EQ(CountOf("hidden"), 1);
  EXPECT_TRUE(log.Contains("OnRewardedAdHiddenEvent [AdInfo"));
  EXPECT_FALSE(ads.IsFullscreenAdsShowing());
  EXPECT_EQ(m_network->LoadRequests().size(), loads + 1);
  EXPECT_EQ(seen.size(), 1u) << "the reward is paid once";
  Advance(LOAD_SECONDS);
  EXPECT_TRUE(ads.IsRewardVideoLoaded());
}

TEST_F(AdsManagerTest, AnAdvertClosedEarlyGrantsNothing) {
  AdsManager& ads = StartLoaded();
  int rewarded = 0, closed = 0;
  ads.ShowRewardVideo([&] { ++rewarded; }, [&] { ++closed; }, "Shop - Free Coin");
  // Closes at 4 s of a 5 s advert. The later wait runs past the point where the reward would have
  // come, to show that closing cancels it and does not merely delay it.
  Advance(ADVERT_SECONDS - 1.0);
  ASSERT_NE(Advert(), nullptr);
  Advert()->Close();
  Advance(HouseAdView::FADE_SECONDS + 2 * FRAME);
  EXPECT_EQ(Advert(), nullptr);
  Advance(ADVERT_SECONDS);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(CountOf("reward"), 0);
  EXPECT_EQ(CountOf("hidden"), 1);
  EXPECT_TRUE(m_attribution.Records().empty());
  EXPECT_TRUE(m_analytics.EventsNamed("RVComplete").empty());
  EXPECT_EQ(GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_ADS], 0);
  EXPECT_FALSE(ads.IsFullscreenAdsShowing());
}

TEST_F(AdsManagerTest, RVStartIsLoggedOnlyWhenThePlayerTapsTheAdvert) {
  GameData::Instance().Stage(4);
  LogCapture log;
  AdsManager& ads = StartLoaded();
  ads.ShowRewardVideo(nullptr, nullptr, "Mail");
  Advance(1.0);
  EXPECT_TRUE(m_analytics.EventsNamed("RVStart").empty()) << "showing is not starting";

  // The tap is handled by the loop, so it needs the following steps before its events exist. The
  // single attribution record is the click: the view and completion records come with the reward,
  // and this advert has not run to its end.
  m_loop->GetInput().Tap(*Advert()->CallToAction());
  Advance(2 * FRAME);
  const auto start = m_analytics.EventsNamed("RVStart");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].params, (std::vector<AnalyticsParam>{{"Placement", "Mail"}, {"level", 4}}));
  ASSERT_EQ(m_attribution.Records().size(), 1u);
  EXPECT_EQ(m_attribution.Records()[0].name, "af_ad_click");
  EXPECT_EQ(*m_attribution.Records()[0].Value("af_adrev_ad_type"), "Reward");
  EXPECT_TRUE(log.Contains("OnRewardedAdClickedEvent [AdInfo"));
  EXPECT_TRUE(Advert() != nullptr) << "a tap on the call to action keeps the advert";
}

TEST_F(AdsManagerTest, RevenueOfAnImpressionIsReportedWithItsSixParameters) {
  m_settings.bidPriceUsd = 0.0125;
  InstallServices();
  AdsManager& ads = StartLoaded();
  ads.ShowRewardVideo(nullptr, nullptr, "Game - CupAdd");
  // Revenue belongs to the impression, so two steps after showing are enough, long before the
  // reward is due at 5 s.
  Advance(2 * FRAME);
  const auto impressions = m_analytics.EventsNamed("ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  const std::vector<AnalyticsParam> expected = {{"ad_platform", m_network->PlatformName()},
                                                {"ad_source", "House"},
                                                {"ad_unit_name", Define::AdsRewardKey()},
                                                {"ad_format", "REWARDED"},
                                                {"value", 0.0125},
                                                {"currency", "USD"}};
  EXPECT_EQ(impressions[0].params, expected);
  // The price has to be sent as a floating-point parameter, not as text, so the stored type is
  // checked as well as the value.
  EXPECT_TRUE(impressions[0].params[4].value.IsDouble());
}

TEST_F(AdsManagerTest, ADisplayFailureRunsTheCloseCallbackAndLoadsAgain) {
  m_settings.displayFailureRate = 1.f;
  InstallServices();
  LogCapture log;
  AdsManager& ads = StartLoaded();
  int rewarded = 0, closed = 0;
  const size_t loads = m_network->LoadRequests().size();
  ads.ShowRewardVideo([&] { ++rewarded; }, [&] { ++closed; }, "Mail");
  EXPECT_TRUE(ads.IsFullscreenAdsShowing());
  EXPECT_EQ(closed, 0) << "the failure is reported on the loop, not inside the call";
  // The failure arrives through the network's event, as a close would: the caller's close callback
  // runs once, the full-screen state ends and a replacement is requested, with no reward.
  Advance(2 * FRAME);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewarded, 0);
  EXPECT_FALSE(ads.IsFullscreenAdsShowing());
  EXPECT_EQ(Advert(), nullptr);
  EXPECT_TRUE(log.Contains("OnRewardedAdFailedToDisplayEvent [AdInfo"));
  EXPECT_EQ(m_network->LoadRequests().size(), loads + 1);
}

TEST_F(AdsManagerTest, ANewShowReplacesTheCallbacksOfTheLastOne) {
  AdsManager& ads = StartLoaded();
  int first = 0, second = 0;
  ads.ShowRewardVideo([&] { ++first; }, nullptr, "Mail");  // not ready yet? it is: this one shows
  // Closed at once, so the first reward is never earned. If its callback outlived this show, the
  // complete viewing of the second advert would run it too, and the first count would not stay at
  // zero.
  Advert()->Close();
  Advance(HouseAdView::FADE_SECONDS + 2 * FRAME + LOAD_SECONDS);
  ASSERT_TRUE(ads.IsRewardVideoLoaded());
  ads.ShowRewardVideo([&] { ++second; }, nullptr, "Mail");
  Advance(ADVERT_SECONDS + 2 * FRAME);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// --- the retention check -----------------------------------------------------------------------

class RetentionTest : public AdsFixture {
 protected:
  // Starts the app at this local time (the fixture's clock is UTC+9) and returns the retention
  // events logged by that start.
  std::vector<std::string> LaunchAt(DateTime local) {
    // The clock must be set before the manager is created, because the retention check runs during
    // its start. Clearing the analytics between the relaunch and Ads() leaves just the events of
    // that start to be collected.
    m_clock.Set(local);
    Relaunch();
    m_analytics.Clear();
    Ads();
    std::vector<std::string> names;
    for (const auto& e : m_analytics.Events())
      if (e.name.rfind("StrictRetentionDay", 0) == 0) names.push_back(e.name);
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(RetentionTest, TheFirstStartStoresTheUtcDateOfInstallation) {
  EXPECT_TRUE(LaunchAt({2024, 5, 15, 8, 30}).empty());  // 23:30 UTC on the 14th
  // What is stored is the UTC date at midnight as a decimal tick count, without the time of day,
  // so later starts compare whole days.
  EXPECT_EQ(Store().GetString(AdsManager::KEY_FIRST_INSTALL), std::to_string(DateTime{2024, 5, 14}.ToTicks()));
}

TEST_F(RetentionTest, EachDayIsLoggedOnceAndOnlyOnItsOwnDay) {
  struct Case {
    DateTime local;
    Names logged;
  };
  // The rows depend on their order: each start sees the install date and the flags left in the
  // store by the rows before it. Noon local time is 03:00 UTC, so here both calendars show the
  // same date.
  const Case cases[] = {
      {{2024, 5, 15, 12, 0}, {}},                       // D: installation
      {{2024, 5, 16, 12, 0}, {"StrictRetentionDay1"}},  // D + 1
      {{2024, 5, 16, 20, 0}, {}},                       // the same day again
      {{2024, 5, 17, 12, 0}, {"StrictRetentionDay2"}},
      {{2024, 5, 18, 12, 0}, {"StrictRetentionDay3"}},
      {{2024, 5, 19, 12, 0}, {}},                       // D + 4 is no retention day
      {{2024, 5, 22, 12, 0}, {"StrictRetentionDay7"}},
      {{2024, 5, 22, 13, 0}, {}},
      {{2024, 5, 23, 12, 0}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LaunchAt(c.local), c.logged) << c.local.ToString();
  for (const auto& day : AdsManager::RETENTION_DAYS) EXPECT_EQ(Store().GetInt(day.key), 1) << day.key;
}

TEST_F(RetentionTest, AFirstStartAfterAMissedDayDoesNotCatchUp) {
  EXPECT_TRUE(LaunchAt({2024, 5, 15, 12, 0}).empty());
  EXPECT_TRUE(LaunchAt({2024, 5, 19, 12, 0}).empty());  // D + 4
  EXPECT_EQ(LaunchAt({2024, 5, 22, 12, 0}), Names{"StrictRetentionDay7"});
  // The day's flag is written when its event is logged, so a missed day leaves no key behind.
  EXPECT_FALSE(Store().HasKey("StrictRetentionDay1"));
}

TEST_F(RetentionTest, DaysAreCountedBetweenUtcDates) {
  // Local 08:30 and 09:10 of the same local day lie on two UTC dates (UTC+9).
  EXPECT_TRUE(LaunchAt({2024, 5, 15, 8, 30}).empty());
  // The first start is at 23:30 UTC on the 14th and the second at 00:10 UTC on the 15th: forty
  // minutes apart, yet one day by date.
  EXPECT_EQ(LaunchAt({2024, 5, 15, 9, 10}), Names{"StrictRetentionDay1"});
}

TEST_F(RetentionTest, AnUnreadableInstallDateSkipsTheCheckOnEveryStart) {
  for (const char* damaged : {"yesterday", "638512992000000000x", "", "1e18"}) {
    SCOPED_TRACE(damaged);
    Store().DeleteAll();
    Store().SetString(AdsManager::KEY_FIRST_INSTALL, damaged);
    // Nine consecutive days include the distances 1, 2, 3 and 7 that would log an event if the
    // damaged text were taken for the first day. The store is emptied for each text, so no flag
    // from an earlier round can hide one.
    for (int day = 0; day <= 8; ++day) EXPECT_TRUE(LaunchAt(DateTime{2024, 5, 15, 12, 0}.AddDays(day)).empty());
    EXPECT_EQ(Store().GetString(AdsManager::KEY_FIRST_INSTALL), damaged) << "the damaged value is left alone";
  }
  // A number where the text belongs reads as unreadable too.
  Store().DeleteAll();
  Store().SetInt(AdsManager::KEY_FIRST_INSTALL, 5);
  EXPECT_TRUE(LaunchAt({2024, 5, 16, 12, 0}).empty());
}

}  // namespace
