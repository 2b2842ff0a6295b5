#pragma once
// The local advert network: a mediation service that fills every rewarded request with our own
// full-screen house advert (HouseAdView) and reports initialised, loaded, load failed, failed to
// display, reward received, hidden, clicked and revenue paid the way a mediation SDK does, always
// on the game loop and never inside the call that caused the event. Fill, failures, timings and
// the device's connection come from HouseAdSettings and may be changed while it runs.
// Owned by AdsManager (or a test); destroying it closes an advert it still shows, without events:
// what the advert and the debugger call back is bound to the network's lifetime (engine/base/Weak.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Weak.h"
#include "engine/scene/Routine.h"
#include "engine/services/AdMediation.h"
#include "kit/HouseAdSettings.h"

class HouseAdDebugView;
class HouseAdView;
class Node;

class HouseAdNetwork : public AdMediation {
 public:
  // Error codes of the events this network reports.
  static constexpr int ERROR_NO_FILL = 204;
  static constexpr int ERROR_NOT_INITIALIZED = -5;
  static constexpr int ERROR_DISPLAY_FAILED = -23;
  static constexpr int ERROR_NOT_READY = -24;
  static constexpr int ERROR_NETWORK = -1000;
  static constexpr int ERROR_NO_CONNECTION = -1009;

  static constexpr const char* AD_FORMAT = "REWARDED";
  // The local extra keys under which this network takes a bidding partner's answer.
  static constexpr const char* EXTRA_BID_RESPONSE = "house_bid_response";
  static constexpr const char* EXTRA_BID_ERROR = "house_bid_error";

  explicit HouseAdNetwork(HouseAdSettings settings = HouseAdSettings::Load());
  ~HouseAdNetwork() override;
  HouseAdNetwork(const HouseAdNetwork&) = delete;
  HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

  HouseAdSettings& Settings() { return m_settings; }
  const HouseAdSettings& Settings() const { return m_settings; }
  // The network's own generator (fill and failure draws), so adverts never disturb the game's.
  void Seed(uint64_t seed) { m_random.Seed(seed); }

  // --- AdMediation ---
  std::string PlatformName() const override { return m_settings.mediationName; }
  void SetSdkKey(std::string_view key) override { m_sdkKey = key; }
  void SetHasUserConsent(bool consent) override { m_consent = consent; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return m_initialized; }
  void SetMuted(bool muted) override { m_muted = muted; }
  bool IsNetworkReachable() const override { return m_settings.networkAvailable; }
  void LoadRewardedAd(std::string_view adUnitId) override;
  bool IsRewardedAdReady(std::string_view adUnitId) const override;
  void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) override;
  void SetRewardedAdLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                        std::string_view value) override;
  std::string BidResponseExtraKey() const override { return EXTRA_BID_RESPONSE; }
  std::string BidErrorExtraKey() const override { return EXTRA_BID_ERROR; }
  void ShowMediationDebugger() override;

  // --- what it was asked and what it holds (the debugger, tests) ---
  struct LoadRequest {
    std::string adUnitId;
    double realTime = 0.0;  // the loop's real time at the call, seconds
  };
  const std::vector<LoadRequest>& LoadRequests() const { return m_loadRequests; }
  const std::string& SdkKey() const { return m_sdkKey; }
  bool HasUserConsent() const { return m_consent; }
  bool IsMuted() const { return m_muted; }
  bool IsLoading(std::string_view adUnitId) const;
  // The extra value last set for the unit under that key; empty when none.
  std::string LocalExtraParameter(std::string_view adUnitId, std::string_view key) const;
  // The advert on screen, or nullptr.
  HouseAdView* ShowingAdvert() const { return m_view.Get(); }
  // The lines the debugger shows (the SDK key is masked: it is a secret of the build).
  std::vector<std::string> DebugLines() const;

  const Lifetime& GetLifetime() const { return m_life; }

 private:
  struct Unit {
    bool loading = false;
    bool ready = false;
    AdInfo ad;
    std::map<std::string, std::string, std::less<>> extras;
  };
  // Runs `event` on the loop after `seconds` of real time (0: on the next frame).
  void Deliver(float seconds, std::function<void()> event);
  Routine After(float seconds, std::function<void()> event);
  void FinishLoad(const std::string& adUnitId);
  bool Roll(float share);  // true with probability `share`
  AdInfo NewAdInfo(const std::string& adUnitId, const Unit& unit) const;

  HouseAdSettings m_settings;
  Random m_random;
  std::string m_sdkKey;
  bool m_consent = false;
  bool m_initialized = false;
  bool m_muted = false;
  std::map<std::string, Unit, std::less<>> m_units;
  std::vector<LoadRequest> m_loadRequests;
  Weak<HouseAdView> m_view;
  Weak<HouseAdDebugView> m_debugger;
  RoutineOwner m_routines;
  Lifetime m_life;
};
