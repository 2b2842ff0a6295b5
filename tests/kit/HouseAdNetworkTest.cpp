/*
 * Drives the house advert network through start-up, loading, showing and destruction on time that
 * the tests advance themselves. Calls return at once and their outcomes arrive later as events, so
 * a test makes a call, advances past the delay and counts events by name. The calls build on each
 * other: key, initialise, load, show. A show uses up the loaded advert, so each further show needs
 * a new load.
 */
#include "kit/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "kit/AdsFixture.h"
#include "kit/HouseAdSettings.h"

namespace {

// Added to a delay so that a check falls just after the event is due and not on its edge.
constexpr double FRAME = GameLoop::DEFAULT_FIXED_FRAME_TIME;
constexpr const char* UNIT = "0123456789abcdef";

// The network on its own, with this fixture as its only listener.
class HouseAdNetworkTest : public AdsFixture {
 protected:
  // Brings the network to the point where loads can succeed. The key has to be set before
  // initialising, and no advert is loaded yet on return.
  HouseAdNetwork& Network() {
    m_network->SetSdkKey("key");
    m_network->InitializeSdk();
    Advance(INIT_SECONDS + FRAME);
    return *m_network;
  }
};

TEST_F(HouseAdNetworkTest, ThePackagedSettingsReadCleanly) {
  // Must exist before the settings are loaded, or it would miss the messages it is meant to catch.
  LogCapture log;
  const HouseAdSettings s = HouseAdSettings::Load();
  EXPECT_FALSE(log.Contains("advert setting"));
  EXPECT_TRUE(s.networkAvailable);
  EXPECT_EQ(s.fillRate, 1.f);
  EXPECT_GT(s.advertSeconds, 0.f);
  EXPECT_FALSE(s.mediationName.empty());
}

TEST_F(HouseAdNetworkTest, SettingsOutOfRangeOrOfTheWrongKindKeepTheirDefaults) {
  struct Case {
    const char* json;
    // A plain function pointer, so the lambdas in the table cannot capture the local defaults and
    // each builds its own HouseAdSettings to compare with.
    bool (*kept)(const HouseAdSettings&);
  };
  const HouseAdSettings d;
  // Covers values out of range, values of the wrong type and text that is not JSON. A number is
  // not taken as a boolean: networkAvailable given as 0 stays true.
  const Case cases[] = {
      {R"({"fillRate": 1.5})", [](const HouseAdSettings& s) { return s.fillRate == HouseAdSettings{}.fillRate; }},
      {R"({"fillRate": "all"})", [](const HouseAdSettings& s) { return s.fillRate == HouseAdSettings{}.fillRate; }},
      {R"({"loadSeconds": -1})", [](const HouseAdSettings& s) { return s.loadSeconds == HouseAdSettings{}.loadSeconds; }},
      {R"({"networkAvailable": 0})", [](const HouseAdSettings& s) { return s.networkAvailable; }},
      {R"({"networkName": ""})", [](const HouseAdSettings& s) { return s.networkName == "House"; }},
      {"not json", [](const HouseAdSettings& s) { return s.advertSeconds == HouseAdSettings{}.advertSeconds; }},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_TRUE(c.kept(HouseAdSettings::Parse(c.json, "test"))) << c.json;
    // The second argument of Parse names the source, and that name is what the log is searched
    // for.
    EXPECT_TRUE(log.Contains("test")) << "a bad setting is logged: " << c.json;
  }
  const HouseAdSettings s = HouseAdSettings::Parse(
      R"({"fillRate": 0.25, "networkAvailable": false, "advertSeconds": 30, "revenueUsd": 0.02})");
  EXPECT_EQ(s.fillRate, 0.25f);
  EXPECT_FALSE(s.networkAvailable);
  EXPECT_EQ(s.advertSeconds, 30.f);
  EXPECT_EQ(s.revenueUsd, 0.02);
  // A field missing from the JSON keeps its default.
  EXPECT_EQ(s.loadSeconds, d.loadSeconds);
}

TEST_F(HouseAdNetworkTest, EventsArriveOnTheLoopAfterTheCall) {
  m_network->SetSdkKey("key");
  m_network->InitializeSdk();
  EXPECT_EQ(CountOf("initialized"), 0);
  // Stops one frame short of the delay; the two frames that follow cross it and end one frame past
  // it.
  Advance(INIT_SECONDS - FRAME);
  EXPECT_EQ(CountOf("initialized"), 0);
  Advance(2 * FRAME);
  EXPECT_EQ(CountOf("initialized"), 1);
  EXPECT_TRUE(m_network->IsInitialized());

  m_network->LoadRewardedAd(UNIT);
  m_network->LoadRewardedAd(UNIT);  // a load while one runs is ignored
  EXPECT_TRUE(m_network->IsLoading(UNIT));
  EXPECT_EQ(CountOf("loaded"), 0);
  Advance(LOAD_SECONDS + FRAME);
  EXPECT_EQ(CountOf("loaded"), 1);
  EXPECT_TRUE(m_network->IsRewardedAdReady(UNIT));
  EXPECT_FALSE(m_network->IsRewardedAdReady("another unit"));
}

TEST_F(HouseAdNetworkTest, WithoutAKeyTheSdkStaysUninitialisedAndLoadsFail) {
  m_network->InitializeSdk();
  Advance(INIT_SECONDS + FRAME);
  EXPECT_FALSE(m_network->IsInitialized());
  m_network->LoadRewardedAd(UNIT);
  // One frame is enough here: without a key the load fails without waiting for the load time.
  Advance(FRAME);
  EXPECT_EQ(CountOf("load failed"), 1);
}

TEST_F(HouseAdNetworkTest, FillAndFailuresFollowTheSettings) {
  struct Case {
    const char* what;
    float fill, loadFailure;
    bool online;
    bool loaded;
  };
  const Case cases[] = {{"filled", 1.f, 0.f, true, true},
                        {"no fill", 0.f, 0.f, true, false},
                        {"network error", 1.f, 1.f, true, false},
                        {"offline", 1.f, 0.f, false, false}};
  HouseAdNetwork& network = Network();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the events of the previous case, so that the counts below belong to this one alone.
    m_events.clear();
    // Settings() gives access to the network's live settings, so the changes apply to the load
    // that follows.
    network.Settings().fillRate = c.fill;
    network.Settings().loadFailureRate = c.loadFailure;
    network.Settings().networkAvailable = c.online;
    EXPECT_EQ(network.IsNetworkReachable(), c.online);
    network.LoadRewardedAd(UNIT);
    Advance(LOAD_SECONDS + FRAME);
    EXPECT_EQ(CountOf("loaded"), c.loaded ? 1 : 0);
    EXPECT_EQ(CountOf("load failed"), c.loaded ? 0 : 1);
    // Shows and closes a loaded advert so that the next case starts with nothing ready and nothing
    // on screen.
    if (network.IsRewardedAdReady(UNIT)) {
      network.ShowRewardedAd(UNIT, "test");
      Advance(FRAME);
      network.ShowingAdvert()->Close();
      Advance(1.0);
    }
  }
  // A share in between: a seeded mixture.
  network.Settings() = m_settings;
  // The last case left the network offline with a fill rate of 1, so the fixture's settings are
  // copied back before the rate is changed.
  network.Settings().fillRate = 0.5f;
  network.Seed(3);
  m_events.clear();
  for (int i = 0; i < 100; ++i) {
    network.LoadRewardedAd(UNIT);
    Advance(LOAD_SECONDS + FRAME);
    if (network.IsRewardedAdReady(UNIT)) {
      network.ShowRewardedAd(UNIT, "test");
      Advance(FRAME);
      network.ShowingAdvert()->Close();
      Advance(0.3);
    }
  }
  // About 50 of 100 loads should fill. The bounds are wide because only a mixture matters, not the
  // exact sequence of the seed.
  EXPECT_GT(CountOf("loaded"), 25);
  EXPECT_LT(CountOf("loaded"), 75);
}

TEST_F(HouseAdNetworkTest, AShownAdvertIsUsedUpAndAShowWithoutOneFailsToDisplay) {
  HouseAdNetwork& network = Network();
  network.ShowRewardedAd(UNIT, "early");
  Advance(FRAME);
  EXPECT_EQ(CountOf("display failed"), 1);
  EXPECT_EQ(network.ShowingAdvert(), nullptr);

  network.LoadRewardedAd(UNIT);
  Advance(LOAD_SECONDS + FRAME);
  network.ShowRewardedAd(UNIT, "Mail");
  // The advert counts as used from the call itself, before any frame has run.
  EXPECT_FALSE(network.IsRewardedAdReady(UNIT));
  ASSERT_NE(network.ShowingAdvert(), nullptr);
  Advance(FRAME);
  EXPECT_EQ(CountOf("revenue"), 1) << "the impression is paid when the advert shows";
  // The unit has no advert ready while its last one is on screen, so this show fails and leaves
  // the first advert running.
  network.ShowRewardedAd(UNIT, "again");
  Advance(FRAME);
  EXPECT_EQ(CountOf("display failed"), 2);
  Advance(ADVERT_SECONDS);
  EXPECT_EQ(CountOf("reward"), 1);
  EXPECT_EQ(CountOf("hidden"), 0) << "hidden only when the player closes it";
  network.ShowingAdvert()->Close();
  Advance(HouseAdView::FADE_SECONDS + 2 * FRAME);
  EXPECT_EQ(CountOf("hidden"), 1);
  EXPECT_EQ(network.ShowingAdvert(), nullptr);
}

TEST_F(HouseAdNetworkTest, DestroyingTheNetworkTakesItsAdvertAlongSilently) {
  // Uses a network of its own, so that it can be destroyed in the middle of an advert while the
  // fixture's network stays alive.
  auto own = std::make_unique<HouseAdNetwork>(m_settings);
  own->AddListener(this);
  own->SetSdkKey("key");
  own->InitializeSdk();
  Advance(INIT_SECONDS + FRAME);
  own->LoadRewardedAd(UNIT);
  Advance(LOAD_SECONDS + FRAME);
  own->ShowRewardedAd(UNIT, "x");
  Advance(FRAME);
  // Without an advert on screen here, the empty overlay checked at the end would prove nothing.
  ASSERT_EQ(m_loop->OverlayRoot().ChildCount(), 1);
  // Cleared just before the network goes, so any event found afterwards must come from its
  // destruction.
  m_events.clear();
  own.reset();
  Advance(1.0);
  EXPECT_EQ(m_loop->OverlayRoot().ChildCount(), 0);
  EXPECT_TRUE(m_events.empty());
}

}  // namespace
