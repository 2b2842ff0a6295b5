/*
 * Supplies the recording twin as the default service and answers its review requests, either
 * through the main queue or when AnswerReview is called.
 */
#include "engine/StoreReview.h"

#include <spdlog/spdlog.h>

#include "engine/MainQueue.h"

ServiceSlot<StoreReview>& StoreReview::Slot() {
  static ServiceSlot<StoreReview> slot([] { return std::make_unique<RecordingStoreReview>(/*answerAtOnce=*/true); });
  return slot;
}

StoreReview::~StoreReview() { Slot().Forget(this); }

void RecordingStoreReview::RequestReview(ReviewDone done) {
  ++m_requests;
  if (!m_answerAtOnce) {
    m_pending.push_back(std::move(done));
    return;
  }
  spdlog::info("StoreReview: no in-app review on this platform");
  if (done) MainQueue::Instance().Post([done = std::move(done)] { done(false); });
}

bool RecordingStoreReview::AnswerReview(bool ok) {
  if (m_pending.empty()) return false;
  // The request leaves the list before its callback runs, so a callback may ask for another review
  // without disturbing it.
  ReviewDone done = std::move(m_pending.front());
  m_pending.erase(m_pending.begin());
  if (done) done(ok);
  return true;
}
