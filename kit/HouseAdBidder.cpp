/*
 * Turns started bid requests into delayed outcomes: a priced JSON bid or an error. A request's
 * Start passes a shared pointer to itself to the bidder, whose routine holds it through the wait
 * and then calls Fail or Respond. The application id is checked only after that wait, so
 * Initialize may still come after Start.
 */
#include "kit/HouseAdBidder.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

class HouseAdBidder::Request : public AdBidRequest, public std::enable_shared_from_this<Request> {
 public:
  Request(HouseAdBidder* bidder, std::string slotId, int width, int height)
      : AdBidRequest(std::move(slotId), width, height), m_bidder(bidder) {}
  // A request whose bidder is gone never answers.
  void Start() override {
    HouseAdBidder* bidder = m_bidder.Get();
    // A repeated Start does nothing, so one request is queued at most once.
    if (m_started || !bidder) return;
    m_started = true;
    bidder->Answer(shared_from_this());
  }
  using AdBidRequest::Fail;
  using AdBidRequest::Respond;

 private:
  Weak<HouseAdBidder> m_bidder;
};

HouseAdBidder::HouseAdBidder(HouseAdSettings settings)
    : m_settings(std::move(settings)) {}

void HouseAdBidder::Initialize(std::string_view appId) {
  m_appId = appId;
  if (m_appId.empty()) spdlog::error("HouseAdBidder: no application id; every bid request will fail");
}

std::shared_ptr<AdBidRequest> HouseAdBidder::CreateVideoRequest(std::string_view slotId, int width, int height) {
  return std::make_shared<Request>(this, std::string(slotId), width, height);
}

void HouseAdBidder::Answer(std::shared_ptr<Request> request) {
  ++m_requestsStarted;
  if (!m_routines.Start(AnswerLater(std::move(request), m_settings.bidSeconds)))
    spdlog::error("HouseAdBidder: no game loop to answer on; the bid request is dropped");
}

Routine HouseAdBidder::AnswerLater(std::shared_ptr<Request> request, float seconds) {
  // Even with no delay the answer waits a frame, so it does not arrive inside the caller's Start.
  if (seconds > 0.f)
    co_await WaitRealSeconds(seconds);
  else
    co_await NextFrame();
  if (!IsInitialized()) {
    request->Fail({ERROR_NOT_INITIALIZED, "Bidder not initialized"});
    co_return;
  }
  const float failure = m_settings.bidFailureRate;
  // No number is drawn at a rate of 0 or below, or of 1 and above. At 0.25, a draw of 0.2 fails
  // and 0.3 gets a bid.
  if (failure >= 1.f || (failure > 0.f && m_random.Range(0.f, 1.f) < failure)) {
    request->Fail({ERROR_NO_BID, "No bid"});
    co_return;
  }
  BidResponse response;
  response.slotId = request->SlotId();
  response.priceUsd = m_settings.bidPriceUsd;
  nlohmann::ordered_json payload;
  payload["bidder"] = "House Bidder";
  payload["slot"] = response.slotId;
  payload["width"] = request->Width();
  payload["height"] = request->Height();
  payload["price"] = response.priceUsd;
  response.payload = payload.dump();
  request->Respond(response);
}
