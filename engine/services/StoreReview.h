#pragma once
// The app store as the game reaches it: the platform's in-app review flow and an app's store page.
// A service (engine/base/Service.h). The desktop build has no store, so its default is the recording twin,
// which writes down what was asked and answers a review request only when told to (tests) or, as the
// default, at once with "not shown". Loop thread only; callbacks run on the loop.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Service.h"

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

// The desktop one: there is no in-app review flow (a request is answered with `false` on the next
// frame), and a store page is the web page `pageUrl` with "{0}" replaced by the package id, opened
// through the LinkOpener service. Only an id of package shape (letters, digits, '_' and '.', as
// "com.maker.game") is put into the link; anything else opens nothing.
class LinkStoreReview final : public StoreReview {
 public:
  explicit LinkStoreReview(std::string pageUrl) : m_pageUrl(std::move(pageUrl)) {}

  void RequestReview(ReviewDone done) override;
  void OpenStorePage(std::string_view appId) override;

  static bool IsPackageId(std::string_view appId);

 private:
  std::string m_pageUrl;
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
