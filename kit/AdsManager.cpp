/*
 * Keeps a rewarded advert loaded and turns the mediation service's events into rewards, reports
 * and the next load. The constructor takes the services left by UseServices, or the house ones;
 * OnCreated then sets up the bidder and starts the mediation, whose initialized event requests the
 * first advert. ShowRewardVideo stores the caller's two callbacks; the reward event runs one, the
 * hidden and failed-to-display events run the other and request the following advert. A failed
 * load is repeated by a delayed routine. Only the first load of a run goes through a bid.
 */
#include "kit/AdsManager.h"

#include <charconv>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include <spdlog/spdlog.h>

#include "data/Define.h"
#include "data/GameData.h"
#include "data/MissionData.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/store/PreferenceStore.h"
#include "kit/HouseAdBidder.h"
#include "kit/HouseAdNetwork.h"

namespace {

constexpr const char* CURRENCY = "USD";
constexpr const char* AD_TYPE_KEY = "af_adrev_ad_type";
constexpr const char* AD_TYPE_REWARD = "Reward";

// Holds the services between UseServices and the constructor. The constructor moves both pointers
// out and leaves them null, so a later instance gets the house services unless UseServices is
// called again.
struct PendingServices {
  std::unique_ptr<AdMediation> mediation;
  std::unique_ptr<AdBidding> bidding;
};
PendingServices& Pending() {
  // A function-local static is made on first use, so UseServices does not depend on the order in
  // which globals of other files are initialized.
  static PendingServices pending;
  return pending;
}

// A whole signed 64-bit number, nothing else (surrounding blanks allowed).
std::optional<int64_t> ParseInt64(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // std::from_chars accepts a leading minus but no plus, so the plus is taken off first: "+42"
  // reads as 42.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the parse to end at the end of the text refuses "12x" instead of reading it as 12. A
  // number too large for 64 bits comes back as an error in ec.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// Has to run before the instance is created, since only the constructor reads these. A null
// argument selects the house service for that half.
void AdsManager::UseServices(std::unique_ptr<AdMediation> mediation, std::unique_ptr<AdBidding> bidding) {
  Pending().mediation = std::move(mediation);
  Pending().bidding = std::move(bidding);
}

AdsManager::AdsManager() {
  m_mediation = std::move(Pending().mediation);
  m_bidding = std::move(Pending().bidding);
  if (!m_mediation) m_mediation = std::make_unique<HouseAdNetwork>();
  if (!m_bidding) m_bidding = std::make_unique<HouseAdBidder>();
}

AdsManager::~AdsManager() {
  // Events and waiting retries both run on this object, so the listener is removed and the
  // routines are stopped before any member is destroyed.
  m_mediation->RemoveListener(this);
  m_routines.StopAll();
  rewardedVideoAdRequest.reset();
}

void AdsManager::OnCreated() {
  // The bidder is set up before the mediation starts, because the initialized event leads to
  // LoadRewardVideo, which asks the bidder first.
  m_bidding->Initialize(Define::BidAppId());
  m_bidding->SetRichMediaPolicy(RichMediaPolicy::Custom);
  m_bidding->SetMediationNetwork(m_mediation->PlatformName());
  m_bidding->SetSupportedRichMediaVersions({"1.0", "2.0", "3.0"});

  // Listening begins before InitializeSdk, so an initialized event sent from inside that call
  // still arrives; the first load is requested from that event.
  m_mediation->AddListener(this);
  m_mediation->SetSdkKey(Define::AdsSdkKey());
  m_mediation->SetHasUserConsent(true);
  m_mediation->InitializeSdk();

  launchTime = Clock::Current().UtcNow();
  CheckRetention();
}

// Logs an event when this start falls exactly 1, 2, 3 or 7 calendar days after the first one. Both
// times are cut to midnight, so an installation at 23:00 and a start at 01:00 the next day are one
// day apart. A start on day 5 logs nothing, and a missed day is not made up later.
void AdsManager::CheckRetention() {
  PreferenceStore& store = PreferenceStore::Current();
  const DateTime today = launchTime.Date();
  if (!store.HasKey(KEY_FIRST_INSTALL)) {
    store.SetString(KEY_FIRST_INSTALL, std::to_string(today.ToTicks()));
    return;
  }
  const auto installTicks = ParseInt64(store.GetString(KEY_FIRST_INSTALL));
  // The unreadable value stays in the store; writing today's date over it would restart the day
  // count.
  if (!installTicks) {
    spdlog::error("AdsManager: {} is unreadable; no retention event this start", KEY_FIRST_INSTALL);
    return;
  }
  const Ticks installDay = DateTime::FromTicks(*installTicks).Date().ToTicks();
  const Ticks diff = today.ToTicks() - installDay;
  // Negative when the clock has been set back to before the installation day.
  if (diff < 0) return;
  const int64_t days = diff / TICKS_PER_DAY;
  for (const RetentionDay& day : RETENTION_DAYS) {
    if (day.days != days) continue;
    // The event's name doubles as a preference key that marks it as sent, so a second start on the
    // same day does not log it again.
    if (!store.HasKey(day.key)) {
      Analytics::Current().LogEvent(day.key);
      store.SetInt(day.key, 1);
    }
    return;
  }
}

// One failure gives 2 seconds, five give 32; zero or a negative count gives 1.
double AdsManager::RetryDelaySeconds(int failures) {
  // No upper bound; the exponent is only kept where a double still holds the power.
  return std::ldexp(1.0, std::clamp(failures, 0, 1023));
}

// Runs under m_routines, which the destructor stops, so a retry does not wake up on a destroyed
// service.
Routine AdsManager::RetryAfter(double seconds) {
  co_await WaitRealSeconds(static_cast<float>(seconds));
  LoadRewardVideo();
}

void AdsManager::ShowRewardVideo(Callback onSuccess, Callback onClose, std::string_view placementName) {
  onRewardAdsRewarded = std::move(onSuccess);
  onRewardAdsClosed = std::move(onClose);
  if (m_mediation->IsRewardedAdReady(Define::AdsRewardKey())) {
    // Set before the call, so that a hidden or failed event sent from inside ShowRewardedAd clears
    // it and is not overwritten afterwards.
    isFullscreenAdsShowing = true;
    m_placement = placementName;
    m_mediation->ShowRewardedAd(Define::AdsRewardKey(), placementName);
    return;
  }
  spdlog::error("RewardedAd is Not Ready");
  // The close callback runs before this method returns, and the reward callback does not run. It
  // is called through a copy because it may call ShowRewardVideo again, which assigns
  // onRewardAdsClosed while the function would still be executing. The event handlers below copy
  // for the same reason.
  if (onRewardAdsClosed) {
    const Callback onClosed = onRewardAdsClosed;
    onClosed();
  }
}

bool AdsManager::IsRewardVideoLoaded() const { return m_mediation->IsRewardedAdReady(Define::AdsRewardKey()); }

void AdsManager::LoadRewardVideo() {
  if (!m_mediation->IsNetworkReachable()) return;
  const std::string& unit = Define::AdsRewardKey();
  if (!isFirstLoadRV) {
    m_mediation->LoadRewardedAd(unit);
    return;
  }
  // Cleared before the bid is answered, so a call made meanwhile loads straight from the mediation
  // and does not start a second bid.
  isFirstLoadRV = false;
  rewardedVideoAdRequest = m_bidding->CreateVideoRequest(Define::BidRewardId(), BID_VIDEO_WIDTH, BID_VIDEO_HEIGHT);
  // The bidder may answer after this service is gone (a request outlives whoever dropped it).
  rewardedVideoAdRequest->SetListener(
      BindAlive(this,
                [this](const BidResponse& response) {
                  const std::string unitId = Define::AdsRewardKey();
                  // The bid has to be attached to the unit before LoadRewardedAd, which makes the
                  // request it belongs to.
                  m_mediation->SetRewardedAdLocalExtraParameter(unitId, m_mediation->BidResponseExtraKey(),
                                                                response.payload);
                  rewardedVideoAdRequest.reset();
                  m_mediation->LoadRewardedAd(unitId);
                }),
      BindAlive(this, [this](const BidError& error) {
        // A failed bid does not stop the load: the error is passed on in place of the payload and
        // the advert is requested all the same.
        const std::string unitId = Define::AdsRewardKey();
        m_mediation->SetRewardedAdLocalExtraParameter(unitId, m_mediation->BidErrorExtraKey(), error.ToString());
        rewardedVideoAdRequest.reset();
        m_mediation->LoadRewardedAd(unitId);
      }));
  // Keep the request alive across Start, whatever its callbacks do.
  const auto request = rewardedVideoAdRequest;
  request->Start();
}

void AdsManager::ShowMediationDebugger() { m_mediation->ShowMediationDebugger(); }

std::string AdsManager::PlacementOf(const AdInfo& adInfo) const {
  return adInfo.placement.empty() ? m_placement : adInfo.placement;
}

void AdsManager::OnSdkInitializedEvent(const AdSdkConfiguration& sdkConfiguration) {
  spdlog::error("OnAdsSdkInitializedEvent : {}", sdkConfiguration.isSuccessfullyInitialized ? "True" : "False");
  m_mediation->SetMuted(true);
  LoadRewardVideo();
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo& adInfo) {
  spdlog::error("OnRewardedAdLoadedEvent{}", adInfo.networkName);
  // The next failure after a successful load waits 2 seconds again, not the last, longer delay.
  rewardedAdsRetryCount = 0;
}

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdErrorInfo& errorInfo) {
  spdlog::error("OnRewardedAdLoadFailedEvent :: {}", errorInfo.ToString());
  // Counted before the delay is worked out, so failures in a row wait 2, 4, then 8 seconds.
  ++rewardedAdsRetryCount;
  if (!m_routines.Start(RetryAfter(RetryDelaySeconds(rewardedAdsRetryCount))))
    spdlog::error("AdsManager: no game loop to schedule the next load on");
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo& adInfo) {
  spdlog::error("OnRewardedAdReceivedRewardEvent {}", adInfo.ToString());
  // The caller's reward comes first, so it is granted even if anything after it goes wrong.
  if (onRewardAdsRewarded) {
    const Callback onRewarded = onRewardAdsRewarded;
    onRewarded();
  }
  Attribution::Current().SendEvent("af_ad_view", {{AD_TYPE_KEY, AD_TYPE_REWARD}});
  Attribution::Current().SendEvent("af_rv_complete", {{AD_TYPE_KEY, AD_TYPE_REWARD}});
  GameData& data = GameData::Instance();
  data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_ADS, 1));
  Analytics::Current().LogEvent("RVComplete", {{"Placement", PlacementOf(adInfo)}, {"level", data.Stage()}});
}

void AdsManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo& adInfo) {
  spdlog::error("OnRewardedAdClickedEvent {}", adInfo.ToString());
  Attribution::Current().SendEvent("af_ad_click", {{AD_TYPE_KEY, AD_TYPE_REWARD}});
  Analytics::Current().LogEvent("RVStart", {{"Placement", PlacementOf(adInfo)}, {"level", GameData::Instance().Stage()}});
}

void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo& adInfo) {
  spdlog::error("OnRewardedAdHiddenEvent {}", adInfo.ToString());
  if (onRewardAdsClosed) {
    const Callback onClosed = onRewardAdsClosed;
    onClosed();
  }
  isFullscreenAdsShowing = false;
  LoadRewardVideo();
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo& adInfo) {
  spdlog::error("OnRewardedAdFailedToDisplayEvent {}", adInfo.ToString());
  if (onRewardAdsClosed) {
    const Callback onClosed = onRewardAdsClosed;
    onClosed();
  }
  isFullscreenAdsShowing = false;
  LoadRewardVideo();
}

void AdsManager::OnAdRevenuePaidEvent(const std::string&, const AdInfo& impressionData) {
  // The revenue is passed on as the mediation gives it, without conversion, next to the fixed
  // currency code.
  Analytics::Current().LogEvent("ad_impression", {{"ad_platform", m_mediation->PlatformName()},
                                        {"ad_source", impressionData.networkName},
                                        {"ad_unit_name", impressionData.adUnitId},
                                        {"ad_format", impressionData.adFormat},
                                        {"value", impressionData.revenue},
                                        {"currency", CURRENCY}});
}
