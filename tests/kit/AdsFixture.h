#pragma once
// A world for the advert tests: the data fixture (temporary store, fixed clock, seeded random), a
// game loop on the virtual clock, and the local house network and bidder with short, fixed timings,
// handed to the next AdsManager. Every event the network reports is also recorded here with the
// loop's real time, so a test can read the order and the timing of what happened.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AdvanceUntil.h"
#include "data/DataFixture.h"
#include "engine/scene/GameLoop.h"
#include "kit/AdsManager.h"
#include "kit/HouseAdBidder.h"
#include "kit/HouseAdNetwork.h"
#include "kit/HouseAdView.h"

class AdsFixture : public DataFixture, public AdMediationListener {
 protected:
  static constexpr float INIT_SECONDS = 0.1f;
  static constexpr float LOAD_SECONDS = 0.5f;
  static constexpr float BID_SECONDS = 0.2f;
  static constexpr float ADVERT_SECONDS = 5.f;

  struct Event {
    std::string name;
    double time;  // the loop's real time, seconds
  };

  void SetUp() override {
    DataFixture::SetUp();
    m_loop = std::make_unique<GameLoop>();
    m_settings.initSeconds = INIT_SECONDS;
    m_settings.loadSeconds = LOAD_SECONDS;
    m_settings.bidSeconds = BID_SECONDS;
    m_settings.advertSeconds = ADVERT_SECONDS;
    m_settings.fillRate = 1.f;
    m_settings.loadFailureRate = 0.f;
    m_settings.displayFailureRate = 0.f;
    m_settings.networkAvailable = true;
    m_settings.bidFailureRate = 0.f;
    InstallServices();
  }

  void TearDown() override {
    if (m_network) m_network->RemoveListener(this);
    AdsManager::UseServices(nullptr, nullptr);
    DataFixture::TearDown();
    m_loop.reset();
  }

  // Hands a new network and bidder made from m_settings to the next AdsManager.
  void InstallServices() {
    auto network = std::make_unique<HouseAdNetwork>(m_settings);
    auto bidder = std::make_unique<HouseAdBidder>(m_settings);
    network->Seed(1);
    bidder->Seed(2);
    m_network = network.get();
    m_bidder = bidder.get();
    m_network->AddListener(this);
    AdsManager::UseServices(std::move(network), std::move(bidder));
  }

  // A new launch of the app with fresh advert services.
  void Relaunch() {
    m_network = nullptr;
    m_bidder = nullptr;
    Restart();
    InstallServices();
  }

  AdsManager& Ads() { return AdsManager::Instance(); }
  void Advance(double seconds) { m_loop->Advance(seconds); }
  double Now() const { return m_loop->RealTime(); }

  // Starts the service and waits until the first advert is loaded.
  AdsManager& StartLoaded() {
    AdsManager& ads = Ads();
    EXPECT_TRUE(AdvanceUntil([&] { return ads.IsRewardVideoLoaded(); }, INIT_SECONDS + BID_SECONDS + LOAD_SECONDS + 0.1,
                             "the first advert to load"));
    return ads;
  }
  ::testing::AssertionResult AdvanceUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what) {
    return ::AdvanceUntil(*m_loop, done, maxSeconds, what);
  }

  HouseAdView* Advert() const { return m_network->ShowingAdvert(); }

  std::vector<double> TimesOf(const std::string& name) const {
    std::vector<double> out;
    for (const auto& e : m_events)
      if (e.name == name) out.push_back(e.time);
    return out;
  }
  int CountOf(const std::string& name) const { return static_cast<int>(TimesOf(name).size()); }

  // --- AdMediationListener: the record of the network's events ---
  void OnSdkInitializedEvent(const AdSdkConfiguration&) override { Record("initialized"); }
  void OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) override { Record("loaded"); }
  void OnRewardedAdLoadFailedEvent(const std::string&, const AdErrorInfo&) override { Record("load failed"); }
  void OnRewardedAdFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo&) override {
    Record("display failed");
  }
  void OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) override {
    Record("reward");
  }
  void OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) override { Record("hidden"); }
  void OnRewardedAdClickedEvent(const std::string&, const AdInfo&) override { Record("clicked"); }
  void OnAdRevenuePaidEvent(const std::string&, const AdInfo&) override { Record("revenue"); }

  std::unique_ptr<GameLoop> m_loop;
  HouseAdSettings m_settings;
  HouseAdNetwork* m_network = nullptr;
  HouseAdBidder* m_bidder = nullptr;
  std::vector<Event> m_events;

 private:
  void Record(const char* name) { m_events.push_back({name, m_loop->NowReal()}); }
};
