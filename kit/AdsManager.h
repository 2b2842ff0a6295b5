#pragma once
// The one front to the advertising services: starts the mediation and bidding services, keeps one
// rewarded advert loaded (retrying after 2^n real seconds when n loads in a row failed), shows it on
// request, hands the reward to the caller, and reports advert actions and revenue to analytics and
// attribution. On creation it also runs the retention check (days since installation, UTC).
// A single instance (TWSingleton), created at boot, alive until the app quits. Loop thread only;
// the services' events arrive on the loop, and a reward or close callback may call ShowRewardVideo
// again.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/TWSingleton.h"
#include "engine/base/Clock.h"
#include "engine/scene/Routine.h"
#include "engine/services/AdBidding.h"
#include "engine/services/AdMediation.h"

class AdsManager : public TWSingleton<AdsManager>, public AdMediationListener {
 public:
  using Callback = std::function<void()>;
  ~AdsManager() override;

  static constexpr int BID_VIDEO_WIDTH = 320;
  static constexpr int BID_VIDEO_HEIGHT = 480;
  // Preference keys of the retention check (kept by this service, not by GameData).
  static constexpr const char* KEY_FIRST_INSTALL = "FirstInstall";
  struct RetentionDay {
    int days;
    const char* key;  // also the analytics event
  };
  static constexpr std::array<RetentionDay, 4> RETENTION_DAYS = {{{1, "StrictRetentionDay1"},
                                                                  {2, "StrictRetentionDay2"},
                                                                  {3, "StrictRetentionDay3"},
                                                                  {7, "StrictRetentionDay7"}}};

  // The services the next instance starts (a phone's SDKs, or a test's configured house network).
  // Without this call the instance makes the local house network and bidder from ads.json.
  static void UseServices(std::unique_ptr<AdMediation> mediation, std::unique_ptr<AdBidding> bidding);

  // Shows the loaded rewarded advert. `onSuccess` runs when the reward is granted, `onClose` when
  // the advert is closed or fails to display, or at once when none is ready. Either may be empty;
  // both replace those of any earlier call.
  void ShowRewardVideo(Callback onSuccess, Callback onClose, std::string_view placementName);
  bool IsRewardVideoLoaded() const;
  // Requests a rewarded advert; the first request of a run goes through the bidder. Nothing
  // without a network connection (and nothing then schedules another).
  void LoadRewardVideo();
  void ShowMediationDebugger();

  // --- the mediation service's events ---
  void OnSdkInitializedEvent(const AdSdkConfiguration& sdkConfiguration) override;
  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo) override;
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const AdErrorInfo& errorInfo) override;
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdErrorInfo& errorInfo,
                                        const AdInfo& adInfo) override;
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward,
                                       const AdInfo& adInfo) override;
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo) override;
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo) override;
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) override;

  // --- state ---
  int RewardedAdsRetryCount() const { return rewardedAdsRetryCount; }
  bool IsFirstLoadRV() const { return isFirstLoadRV; }
  bool IsBidRequestRunning() const { return rewardedVideoAdRequest != nullptr; }
  // An advert was put on screen and has not yet reported hidden or failed to display. While it
  // is set the advert owns the screen and the back key.
  bool IsFullscreenAdsShowing() const { return isFullscreenAdsShowing; }
  const DateTime& LaunchTime() const { return launchTime; }  // UTC
  AdMediation& Mediation() { return *m_mediation; }
  AdBidding& Bidding() { return *m_bidding; }

  // Seconds before the next load after `failures` loads in a row failed: 2^failures.
  static double RetryDelaySeconds(int failures);
  // The name the mediation platform gives for itself in revenue events.
  std::string PlatformName() const { return m_mediation->PlatformName(); }

 private:
  friend class TWSingleton<AdsManager>;
  AdsManager();
  void OnCreated() override;
  void CheckRetention();
  Routine RetryAfter(double seconds);
  std::string PlacementOf(const AdInfo& adInfo) const;

  std::unique_ptr<AdMediation> m_mediation;
  std::unique_ptr<AdBidding> m_bidding;

  Callback onRewardAdsRewarded;
  Callback onRewardAdsClosed;
  int rewardedAdsRetryCount = 0;
  bool isFirstLoadRV = true;
  std::shared_ptr<AdBidRequest> rewardedVideoAdRequest;
  bool isFullscreenAdsShowing = false;
  DateTime launchTime;
  std::string m_placement;  // given to the last show, for events whose advert does not carry it

  RoutineOwner m_routines;
};
