/*
 * Turns advert, error, reward and bid-error records into one-line texts, and settles a bid
 * request, where Respond and Fail share one finished flag so that at most one of the two callbacks
 * runs.
 */
#include "engine/services/AdMediation.h"

#include <fmt/format.h>

#include "engine/services/AdBidding.h"

std::string AdInfo::ToString() const {
  return fmt::format("[AdInfo adUnitIdentifier: {}, adFormat: {}, networkName: {}, placement: {}, revenue: {}]",
                     adUnitId, adFormat, networkName, placement, revenue);
}

std::string AdErrorInfo::ToString() const { return fmt::format("[ErrorInfo code: {}, message: {}]", code, message); }

std::string AdReward::ToString() const { return fmt::format("[Reward label: {}, amount: {}]", label, amount); }

std::string BidError::ToString() const { return fmt::format("[BidError code: {}, message: {}]", code, message); }

void AdBidRequest::Respond(const BidResponse& response) {
  if (m_finished) return;
  // Set before the callback runs, so an answer given from inside it is dropped.
  m_finished = true;
  // The callback may release the last hold on this request: keep what it needs on the stack.
  auto callback = std::move(m_onResponse);
  // Frees what the unused callback captured. No member is touched after the call below.
  m_onError = nullptr;
  if (callback) callback(response);
}

void AdBidRequest::Fail(const BidError& error) {
  if (m_finished) return;
  m_finished = true;
  auto callback = std::move(m_onError);
  m_onResponse = nullptr;
  if (callback) callback(error);
}
