#pragma once
// The local header bidder: answers a video bid request after HouseAdSettings::bidSeconds with a bid
// at bidPriceUsd (a small JSON text the house network reads its price from), or, at
// bidFailureRate, with an error. Answers come on the game loop. Owned by AdsManager (or a test);
// destroying it drops the answers still to come.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Weak.h"
#include "engine/scene/Routine.h"
#include "engine/services/AdBidding.h"
#include "kit/HouseAdSettings.h"

class HouseAdBidder : public AdBidding {
 public:
  static constexpr int ERROR_NO_BID = 204;
  static constexpr int ERROR_NOT_INITIALIZED = -1;

  explicit HouseAdBidder(HouseAdSettings settings = HouseAdSettings::Load());
  HouseAdBidder(const HouseAdBidder&) = delete;
  HouseAdBidder& operator=(const HouseAdBidder&) = delete;

  HouseAdSettings& Settings() { return m_settings; }
  void Seed(uint64_t seed) { m_random.Seed(seed); }

  // --- AdBidding ---
  void Initialize(std::string_view appId) override;
  bool IsInitialized() const override { return !m_appId.empty(); }
  void SetRichMediaPolicy(RichMediaPolicy policy) override { m_policy = policy; }
  void SetMediationNetwork(std::string_view name) override { m_mediation = name; }
  void SetSupportedRichMediaVersions(std::vector<std::string> versions) override { m_versions = std::move(versions); }
  std::shared_ptr<AdBidRequest> CreateVideoRequest(std::string_view slotId, int width, int height) override;

  // --- what it was told (tests) ---
  const std::string& AppId() const { return m_appId; }
  RichMediaPolicy Policy() const { return m_policy; }
  const std::string& MediationNetwork() const { return m_mediation; }
  const std::vector<std::string>& SupportedVersions() const { return m_versions; }
  int RequestsStarted() const { return m_requestsStarted; }

  const Lifetime& GetLifetime() const { return m_life; }  // requests hold it weakly

 private:
  class Request;
  void Answer(std::shared_ptr<Request> request);
  Routine AnswerLater(std::shared_ptr<Request> request, float seconds);

  HouseAdSettings m_settings;
  Random m_random;
  std::string m_appId;
  RichMediaPolicy m_policy = RichMediaPolicy::Default;
  std::string m_mediation;
  std::vector<std::string> m_versions;
  int m_requestsStarted = 0;
  RoutineOwner m_routines;
  Lifetime m_life;
};
