#pragma once
// The advertising mediation service as the game needs it: set up with a key and the player's
// consent, load and show rewarded adverts by ad unit id, report what happened through listeners.
// The engine only fixes the shape; the shell supplies the implementation (on desktop a local house
// network, on a phone the platform's SDK behind the same calls). Implementations deliver every event
// on the game loop, never from inside the call that caused it, so a listener may call back into the
// service. Loop thread only.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// What an advert reports about itself with every event.
struct AdInfo {
  std::string networkName;  // the network that filled the request ("House")
  std::string adUnitId;
  std::string adFormat;     // "REWARDED"
  std::string placement;    // the placement name given when it was shown; empty before
  double revenue = 0.0;     // US dollars for this impression

  // One line for the platform log.
  std::string ToString() const;
};

struct AdErrorInfo {
  int code = 0;
  std::string message;
  std::string ToString() const;
};

struct AdReward {
  std::string label = "Reward";
  int amount = 1;
  std::string ToString() const;
};

struct AdSdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;  // two letters, upper case; empty when unknown
};

// Everything the service reports. Every handler has an empty default, so a listener overrides only
// what it uses.
class AdMediationListener {
 public:
  virtual ~AdMediationListener() = default;
  virtual void OnSdkInitializedEvent(const AdSdkConfiguration&) {}
  virtual void OnRewardedAdLoadedEvent(const std::string& /*adUnitId*/, const AdInfo&) {}
  virtual void OnRewardedAdLoadFailedEvent(const std::string& /*adUnitId*/, const AdErrorInfo&) {}
  virtual void OnRewardedAdFailedToDisplayEvent(const std::string& /*adUnitId*/, const AdErrorInfo&, const AdInfo&) {}
  virtual void OnRewardedAdReceivedRewardEvent(const std::string& /*adUnitId*/, const AdReward&, const AdInfo&) {}
  virtual void OnRewardedAdHiddenEvent(const std::string& /*adUnitId*/, const AdInfo&) {}
  virtual void OnRewardedAdClickedEvent(const std::string& /*adUnitId*/, const AdInfo&) {}
  virtual void OnAdRevenuePaidEvent(const std::string& /*adUnitId*/, const AdInfo&) {}
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // The name of the mediation platform, as revenue reports name it.
  virtual std::string PlatformName() const = 0;

  // --- start-up ---
  virtual void SetSdkKey(std::string_view key) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  // Reports OnSdkInitializedEvent when done.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetMuted(bool muted) = 0;

  // Whether the device can reach the advert servers now.
  virtual bool IsNetworkReachable() const = 0;

  // --- rewarded adverts ---
  // Reports loaded or load failed. A load while one is running for the same unit is ignored.
  virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
  virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
  // Puts the loaded advert on screen, or reports failed to display.
  virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) = 0;
  // A named value handed to the unit's next load (a bidding partner's answer, for instance).
  virtual void SetRewardedAdLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                                std::string_view value) = 0;
  // The local extra keys under which this service expects a bidding partner's response and error.
  virtual std::string BidResponseExtraKey() const = 0;
  virtual std::string BidErrorExtraKey() const = 0;

  // The service's own diagnostic screen.
  virtual void ShowMediationDebugger() = 0;

  // --- listeners (not owned; a listener removes itself before it dies) ---
  void AddListener(AdMediationListener* listener) {
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
      m_listeners.push_back(listener);
  }
  void RemoveListener(AdMediationListener* listener) { std::erase(m_listeners, listener); }
  int ListenerCount() const { return static_cast<int>(m_listeners.size()); }

 protected:
  // Calls `event` on every listener, skipping any that a handler removed meanwhile.
  template <class F>
  void Notify(F event) {
    const auto snapshot = m_listeners;
    for (AdMediationListener* l : snapshot)
      if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) event(*l);
  }

 private:
  std::vector<AdMediationListener*> m_listeners;
};
