/*
 * Stands in for a push service by logging each call and answering it in one of three ways: a
 * forced failure, an immediate success, or a wait in a list until AnswerToken() or AnswerDelete()
 * is called. The first two answer through the main queue, so the callback never runs inside the
 * request itself.
 */
#include "engine/services/PushMessaging.h"

#include "engine/base/MainQueue.h"

ServiceSlot<PushMessaging>& PushMessaging::Slot() {
  static ServiceSlot<PushMessaging> slot([] { return std::make_unique<RecordingPushMessaging>(/*answerAtOnce=*/true); });
  return slot;
}

PushMessaging::~PushMessaging() { Slot().Forget(this); }

void RecordingPushMessaging::SetAutoRegistration(bool on) {
  m_autoRegistration = on;
  m_calls.emplace_back(on ? "auto on" : "auto off");
}

void RecordingPushMessaging::RequestToken(TokenDone done) {
  m_calls.emplace_back("token");
  // Tested before the answer mode, so a forced failure wins in both modes and never joins the
  // waiting list. The flag is shared with DeleteToken(): whichever request comes first uses it up.
  if (m_failNext) {
    m_failNext = false;
    if (done) MainQueue::Current().Post([done = std::move(done)] { done(std::nullopt); });
    return;
  }
  if (!m_answerAtOnce) {
    // An empty callback is stored too, so that the pending count and the order of answers match
    // the requests made.
    m_tokenRequests.push_back(std::move(done));
    return;
  }
  if (done) MainQueue::Current().Post([done = std::move(done)] { done(std::string(LOCAL_TOKEN)); });
}

void RecordingPushMessaging::DeleteToken(DeleteDone done) {
  m_calls.emplace_back("delete");
  if (m_failNext) {
    m_failNext = false;
    if (done) MainQueue::Current().Post([done = std::move(done)] { done(false); });
    return;
  }
  if (!m_answerAtOnce) {
    m_deletions.push_back(std::move(done));
    return;
  }
  if (done) MainQueue::Current().Post([done = std::move(done)] { done(true); });
}

bool RecordingPushMessaging::AnswerToken(std::optional<std::string> token) {
  if (m_tokenRequests.empty()) return false;
  TokenDone done = std::move(m_tokenRequests.front());
  // Removed before the callback runs, because the callback may request a token again and so change
  // this list. Here it runs directly, not through the main queue.
  m_tokenRequests.erase(m_tokenRequests.begin());
  if (done) done(std::move(token));
  return true;
}

bool RecordingPushMessaging::AnswerDelete(bool ok) {
  if (m_deletions.empty()) return false;
  DeleteDone done = std::move(m_deletions.front());
  m_deletions.erase(m_deletions.begin());
  if (done) done(ok);
  return true;
}

void RecordingPushMessaging::ReceiveToken(const std::string& token) {
  if (PushListener* listener = Listener()) listener->OnTokenReceived(token);
}

void RecordingPushMessaging::ReceiveMessage(const PushMessage& message) {
  if (PushListener* listener = Listener()) listener->OnMessageReceived(message);
}
