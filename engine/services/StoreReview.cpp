/*
 * Answers review requests and turns package ids into store page links. Where there is no review
 * flow the answer is a posted false, so the callback does not run inside RequestReview itself; the
 * recorder can instead queue callbacks for AnswerReview.
 */
#include "engine/services/StoreReview.h"

#include <spdlog/spdlog.h>

#include "engine/base/MainQueue.h"
#include "engine/services/LinkOpener.h"

ServiceSlot<StoreReview>& StoreReview::Slot() {
  static ServiceSlot<StoreReview> slot([] { return std::make_unique<RecordingStoreReview>(/*answerAtOnce=*/true); });
  return slot;
}

StoreReview::~StoreReview() { Slot().Forget(this); }

void RecordingStoreReview::RequestReview(ReviewDone done) {
  ++m_requests;
  if (!m_answerAtOnce) {
    // An empty callback is queued too, so it still counts as a waiting request.
    m_pending.push_back(std::move(done));
    return;
  }
  spdlog::info("StoreReview: no in-app review on this platform");
  if (done) MainQueue::Current().Post([done = std::move(done)] { done(false); });
}

bool RecordingStoreReview::AnswerReview(bool ok) {
  if (m_pending.empty()) return false;
  // Taken out of the list before the call, so a callback that requests another review cannot
  // disturb the element being run.
  ReviewDone done = std::move(m_pending.front());
  m_pending.erase(m_pending.begin());
  if (done) done(ok);
  return true;
}

void LinkStoreReview::RequestReview(ReviewDone done) {
  spdlog::info("StoreReview: no in-app review on this platform");
  if (done) MainQueue::Current().Post([done = std::move(done)] { done(false); });
}

bool LinkStoreReview::IsPackageId(std::string_view appId) {
  if (appId.empty() || appId.size() > 255 || appId.front() == '.' || appId.back() == '.') return false;
  for (const char c : appId) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (!ok) return false;
  }
  // Empty segments are refused: "a..b" fails, while "game" without a dot passes.
  return appId.find("..") == std::string_view::npos;
}

void LinkStoreReview::OpenStorePage(std::string_view appId) {
  const auto slot = m_pageUrl.find("{0}");
  if (!IsPackageId(appId) || slot == std::string::npos) {
    spdlog::warn("StoreReview: no store page for that app id");
    return;
  }
  std::string url = m_pageUrl;
  // 3 is the length of "{0}"; only the first placeholder is filled.
  url.replace(slot, 3, appId);
  LinkOpener::Current().Open(url);
}
