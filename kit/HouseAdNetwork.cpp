/*
 * Simulates rewarded adverts per ad unit and tells the listeners about each step. A unit goes from
 * loading to ready in FinishLoad and stops being ready when ShowRewardedAd uses it up. Outcomes
 * are drawn by Roll from the settings, and events go out through Deliver, which starts the After
 * coroutine, so a caller gets its answer on a later frame. Loads succeed only once InitializeSdk
 * has delivered its result with a key set.
 */
#include "kit/HouseAdNetwork.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/JsonText.h"
#include "engine/scene/GameLoop.h"
#include "kit/HouseAdDebugView.h"
#include "kit/HouseAdView.h"

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings) : m_settings(std::move(settings)) {}

HouseAdNetwork::~HouseAdNetwork() {
  // An advert still on screen loses its owner: it goes without reporting anything, as every call
  // back from it is bound to this lifetime.
  m_life.End();
  if (HouseAdView* view = m_view.Get()) view->GetNode()->Destroy();
  if (HouseAdDebugView* debugger = m_debugger.Get()) debugger->GetNode()->Destroy();
}

// A zero delay still goes through the coroutine, so the event cannot run inside the caller.
// Without a game loop the event is logged and lost, and no listener hears of it.
void HouseAdNetwork::Deliver(float seconds, std::function<void()> event) {
  if (!m_routines.Start(After(seconds, std::move(event))))
    spdlog::error("HouseAdNetwork: no game loop to deliver an event on; it is dropped");
}

// `event` is taken by value because the coroutine frame must keep it, with everything it captured,
// until the wait is over.
Routine HouseAdNetwork::After(float seconds, std::function<void()> event) {
  if (seconds > 0.f)
    co_await WaitRealSeconds(seconds);
  else
    co_await NextFrame();
  event();
}

// The two ends are decided without a draw, so a share of 0 or 1 is exact and leaves a seeded
// random sequence where it was.
bool HouseAdNetwork::Roll(float share) {
  if (share <= 0.f) return false;
  if (share >= 1.f) return true;
  return m_random.Range(0.f, 1.f) < share;
}

void HouseAdNetwork::InitializeSdk() {
  Deliver(m_settings.initSeconds, [this] {
    // The key is read when the delay ends, so one set after InitializeSdk but before then still
    // counts. Listeners get the event in both cases and must look at the flag in it.
    m_initialized = !m_sdkKey.empty();
    if (!m_initialized) spdlog::error("HouseAdNetwork: no SDK key was set; the SDK stays uninitialised");
    AdSdkConfiguration config;
    config.isSuccessfullyInitialized = m_initialized;
    Notify([&](AdMediationListener& l) { l.OnSdkInitializedEvent(config); });
  });
}

AdInfo HouseAdNetwork::NewAdInfo(const std::string& adUnitId, const Unit& unit) const {
  AdInfo info;
  info.networkName = m_settings.networkName;
  info.adUnitId = adUnitId;
  info.adFormat = AD_FORMAT;
  info.revenue = m_settings.revenueUsd;
  // A won bid sets the price of the impression it was made for.
  if (const auto it = unit.extras.find(EXTRA_BID_RESPONSE); it != unit.extras.end()) {
    // A bid that does not parse, or has no numeric price, leaves the configured revenue in place.
    // With revenueUsd 0.01, a bid of {"price": 0.05} gives 0.05 and {"price": "0.05"} gives 0.01.
    const auto bid = JsonText::ParseObject(it->second);
    if (bid && bid->contains("price") && (*bid)["price"].is_number()) info.revenue = (*bid)["price"].get<double>();
  }
  return info;
}

void HouseAdNetwork::LoadRewardedAd(std::string_view adUnitId) {
  // The events below run after this call has returned, when the caller's string_view may no longer
  // be valid, so they capture an owned copy.
  const std::string unitId(adUnitId);
  const GameLoop* loop = GameLoop::CurrentOrNull();
  // Recorded before any check, so refused and repeated requests count too. Without a loop the time
  // is 0.
  m_loadRequests.push_back({unitId, loop ? loop->NowReal() : 0.0});
  Unit& unit = m_units[unitId];
  if (!m_initialized) {
    Deliver(0.f, [this, unitId] {
      const AdErrorInfo error{ERROR_NOT_INITIALIZED, "SDK not initialized"};
      Notify([&](AdMediationListener& l) { l.OnRewardedAdLoadFailedEvent(unitId, error); });
    });
    return;
  }
  // A second request during a load starts nothing: the one report from FinishLoad answers both.
  if (unit.loading) return;
  if (unit.ready) {
    Deliver(0.f, [this, unitId] {
      // Looked up again on delivery, because the advert may have been shown since the request;
      // then nothing is reported.
      const auto it = m_units.find(unitId);
      if (it == m_units.end() || !it->second.ready) return;
      const AdInfo info = it->second.ad;
      Notify([&](AdMediationListener& l) { l.OnRewardedAdLoadedEvent(unitId, info); });
    });
    return;
  }
  unit.loading = true;
  Deliver(m_settings.loadSeconds, [this, unitId] { FinishLoad(unitId); });
}

// Ends a load with exactly one event, loaded or failed. `loading` is cleared before listeners are
// told, so a listener may request the next load from inside its callback.
void HouseAdNetwork::FinishLoad(const std::string& adUnitId) {
  Unit& unit = m_units[adUnitId];
  unit.loading = false;
  AdErrorInfo error;
  // The connection is looked at when the answer would come, as a real request would find it.
  if (!m_settings.networkAvailable)
    error = {ERROR_NO_CONNECTION, "No internet connection"};
  else if (Roll(m_settings.loadFailureRate))
    error = {ERROR_NETWORK, "Network request failed"};
  else if (!Roll(m_settings.fillRate))
    error = {ERROR_NO_FILL, "No Fill"};
  // The draws are chained, so the fill rate applies only to loads that did not fail. With a
  // failure rate of 0.2 and a fill rate of 0.5, 20% end in a network error, 40% in no fill and 40%
  // in an advert.
  if (error.code != 0) {
    Notify([&](AdMediationListener& l) { l.OnRewardedAdLoadFailedEvent(adUnitId, error); });
    return;
  }
  unit.ready = true;
  unit.ad = NewAdInfo(adUnitId, unit);
  // A copy, since a listener that shows or reloads the unit can change `unit.ad` while the others
  // are still being told.
  const AdInfo info = unit.ad;
  Notify([&](AdMediationListener& l) { l.OnRewardedAdLoadedEvent(adUnitId, info); });
}

bool HouseAdNetwork::IsRewardedAdReady(std::string_view adUnitId) const {
  // The map's transparent comparison finds a string_view without building a string, and asking
  // about an unknown unit does not create it.
  const auto it = m_units.find(adUnitId);
  return it != m_units.end() && it->second.ready;
}

bool HouseAdNetwork::IsLoading(std::string_view adUnitId) const {
  const auto it = m_units.find(adUnitId);
  return it != m_units.end() && it->second.loading;
}

void HouseAdNetwork::ShowRewardedAd(std::string_view adUnitId, std::string_view placement) {
  const std::string unitId(adUnitId);
  Unit& unit = m_units[unitId];
  // Taken before `ready` is cleared, so every event of this show carries the same info. A unit
  // with no advert gets a fresh one, as the failure event needs it too.
  AdInfo info = unit.ready ? unit.ad : NewAdInfo(unitId, unit);
  info.placement = placement;

  auto failToDisplay = [this, unitId, info](int code, const char* message) {
    Deliver(0.f, [this, unitId, info, code, message] {
      const AdErrorInfo error{code, message};
      Notify([&](AdMediationListener& l) { l.OnRewardedAdFailedToDisplayEvent(unitId, error, info); });
    });
  };
  if (!unit.ready) return failToDisplay(ERROR_NOT_READY, "Ad not ready");
  GameLoop* loop = GameLoop::CurrentOrNull();
  // Both refusals up to here leave the unit as it was, so an advert turned away because another is
  // showing can still be shown later. The display failure drawn further down costs the unit its
  // advert.
  if (m_view || !loop) return failToDisplay(ERROR_DISPLAY_FAILED, "Another advert is on screen");
  // A shown advert is used up whether or not it manages to display.
  unit.ready = false;
  if (Roll(m_settings.displayFailureRate)) return failToDisplay(ERROR_DISPLAY_FAILED, "Failed to display ad");

  HouseAdView::Callbacks callbacks;
  // Two steps guard each view callback: BindAlive drops it once the network is gone, and Deliver
  // moves the event out of the view's own call, so a listener does not run in the middle of the
  // view's work.
  callbacks.onRewarded = BindAlive(this, [this, unitId, info] {
    Deliver(0.f, [this, unitId, info] {
      const AdReward reward;
      Notify([&](AdMediationListener& l) { l.OnRewardedAdReceivedRewardEvent(unitId, reward, info); });
    });
  });
  callbacks.onClicked = BindAlive(this, [this, unitId, info] {
    Deliver(0.f, [this, unitId, info] {
      Notify([&](AdMediationListener& l) { l.OnRewardedAdClickedEvent(unitId, info); });
    });
  });
  callbacks.onClosed = BindAlive(this, [this, unitId, info] {
    Deliver(0.f, [this, unitId, info] {
      Notify([&](AdMediationListener& l) { l.OnRewardedAdHiddenEvent(unitId, info); });
    });
  });
  m_view = HouseAdView::Open(loop->OverlayRoot(), m_settings.advertSeconds, m_muted, std::move(callbacks));
  // The impression is paid for as soon as the advert is on screen.
  Deliver(0.f, [this, unitId, info] {
    Notify([&](AdMediationListener& l) { l.OnAdRevenuePaidEvent(unitId, info); });
  });
}

void HouseAdNetwork::SetRewardedAdLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                                      std::string_view value) {
  // Creates the unit if needed, so extras can be set before the first load. A repeated key
  // replaces the old value. NewAdInfo reads the bid when a load finishes, so one set during the
  // load still prices the advert.
  m_units[std::string(adUnitId)].extras[std::string(key)] = std::string(value);
}

std::string HouseAdNetwork::LocalExtraParameter(std::string_view adUnitId, std::string_view key) const {
  const auto unit = m_units.find(adUnitId);
  if (unit == m_units.end()) return {};
  const auto it = unit->second.extras.find(key);
  return it == unit->second.extras.end() ? std::string() : it->second;
}

std::vector<std::string> HouseAdNetwork::DebugLines() const {
  std::vector<std::string> lines;
  // At most the first four characters are shown, with the full length beside them: "abcdefghij"
  // reads "abcd… (10 characters)".
  const std::string maskedKey =
      m_sdkKey.empty() ? "(none)" : m_sdkKey.substr(0, std::min<size_t>(4, m_sdkKey.size())) + "…";
  lines.push_back(fmt::format("Mediation: {}", m_settings.mediationName));
  lines.push_back(fmt::format("SDK initialised: {}", m_initialized ? "yes" : "no"));
  lines.push_back(fmt::format("SDK key: {} ({} characters)", maskedKey, m_sdkKey.size()));
  lines.push_back(fmt::format("User consent: {}   Muted: {}", m_consent ? "yes" : "no", m_muted ? "yes" : "no"));
  lines.push_back(fmt::format("Network: {}", m_settings.networkAvailable ? "online" : "offline"));
  lines.push_back(fmt::format("Fill {:.0f}%  load failures {:.0f}%  display failures {:.0f}%",
                              m_settings.fillRate * 100.f, m_settings.loadFailureRate * 100.f,
                              m_settings.displayFailureRate * 100.f));
  lines.push_back(fmt::format("Advert length: {:g} s   Loads requested: {}", m_settings.advertSeconds,
                              m_loadRequests.size()));
  for (const auto& [id, unit] : m_units) {
    const char* state = unit.ready ? "ready" : unit.loading ? "loading" : "not loaded";
    // A bid response is looked for first, so a unit holding both extras is listed as "bid
    // attached".
    lines.push_back(fmt::format("Unit {}: {}{}", id, state,
                                unit.extras.count(EXTRA_BID_RESPONSE)  ? ", bid attached"
                                : unit.extras.count(EXTRA_BID_ERROR) ? ", bid failed"
                                                                      : ""));
  }
  return lines;
}

void HouseAdNetwork::ShowMediationDebugger() {
  GameLoop* loop = GameLoop::CurrentOrNull();
  if (!loop) return;
  // An open debugger is refreshed in place, so repeated calls do not stack views. The lines are a
  // snapshot and change only on such a call.
  if (HouseAdDebugView* debugger = m_debugger.Get()) {
    debugger->SetLines(DebugLines());
    return;
  }
  m_debugger = HouseAdDebugView::Open(loop->OverlayRoot(), DebugLines(), {});
}
