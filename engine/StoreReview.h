#pragma once
// The app store as the game reaches it: the platform's in-app review flow and an app's store page.
// A service (engine/Service.h). The desktop build has no store, so its default is the recording twin,
// which writes down what was asked and answers a review request only when told to (tests) or, as the
// default, at once with "not shown". Loop thread only; callbacks run on the loop.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Service.h"

class StoreReview {
 public:
  using ReviewDone = std::function<void(bool ok)>;

  StoreReview() = default;
  virtual ~StoreReview();
  StoreReview(const StoreReview&) = delete;
  StoreReview& operator=(const StoreReview&) = delete;

  // Runs the platform's in-app review flow; `done(ok)` (may be empty) runs once on the loop, ok true
  // when the flow ran without error (not that the player wrote a review).
  virtual void RequestReview(ReviewDone done) = 0;
  // Shows the store page of the app with that package id.
  virtual void OpenStorePage(std::string_view appId) = 0;

  static StoreReview& Current() { return Slot().Current(); }
  static ServiceSlot<StoreReview>& Slot();
};

// The twin: records every call. Review requests wait in Pending() until AnswerReview(), unless
// answerAtOnce is set, when each is answered with `false` through the main queue (the next frame).
class RecordingStoreReview final : public StoreReview {
 public:
  explicit RecordingStoreReview(bool answerAtOnce = false) : m_answerAtOnce(answerAtOnce) {}

  void RequestReview(ReviewDone done) override;
  void OpenStorePage(std::string_view appId) override { m_storePages.emplace_back(appId); }

  int ReviewRequests() const { return m_requests; }
  int Pending() const { return static_cast<int>(m_pending.size()); }
  // Answers the oldest waiting request; false when none waits.
  bool AnswerReview(bool ok);
  const std::vector<std::string>& StorePages() const { return m_storePages; }

 private:
  bool m_answerAtOnce;
  int m_requests = 0;
  std::vector<ReviewDone> m_pending;
  std::vector<std::string> m_storePages;
};
