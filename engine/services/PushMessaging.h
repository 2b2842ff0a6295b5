#pragma once
// The push messaging service the notification switch talks to: an automatic token registration
// switch (kept by the service across starts), an asynchronous request for the registration token and
// an asynchronous deletion of it, and the token-received and message-received events. A service
// (engine/base/Service.h). Its default is the recording twin, answering every request at once (through the
// main queue) as a service without messages would; the game installs the desktop one
// (engine/services/DesktopPush.h). Loop thread only; answers and events arrive on the loop.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Service.h"

// A message as it arrives: its sender and, when it has one, its notification part.
struct PushMessage {
  struct Notification {
    std::string title;
    std::string body;
  };
  std::string from;
  std::optional<Notification> notification;
};

class PushListener {
 public:
  virtual ~PushListener() = default;
  virtual void OnTokenReceived(const std::string& token) = 0;
  virtual void OnMessageReceived(const PushMessage& message) = 0;
};

class PushMessaging {
 public:
  using TokenDone = std::function<void(std::optional<std::string> token)>;  // nothing: the request failed
  using DeleteDone = std::function<void(bool ok)>;

  PushMessaging() = default;
  virtual ~PushMessaging();
  PushMessaging(const PushMessaging&) = delete;
  PushMessaging& operator=(const PushMessaging&) = delete;

  // Whether the device registers for a token by itself at start-up.
  virtual void SetAutoRegistration(bool on) = 0;
  virtual bool AutoRegistration() const = 0;
  // `done` (may be empty) runs once on the loop.
  virtual void RequestToken(TokenDone done) = 0;
  virtual void DeleteToken(DeleteDone done) = 0;

  // Not owned; nullptr for none. A listener removes itself before it dies.
  void SetListener(PushListener* listener) {
    m_listener = listener;
    ListenerChanged();
  }
  PushListener* Listener() const { return m_listener; }

  static PushMessaging& Current() { return Slot().Current(); }
  static ServiceSlot<PushMessaging>& Slot();

 protected:
  // After every SetListener (a service that delivers by itself starts or stops here).
  virtual void ListenerChanged() {}

 private:
  PushListener* m_listener = nullptr;
};

// The twin: records every call. Requests wait until a test answers them (AnswerToken, AnswerDelete),
// unless `answerAtOnce`, when a token request gets LOCAL_TOKEN and a deletion succeeds, each through
// the main queue. FailNextRequest makes the next request of either kind fail (through the main
// queue) however the twin answers. ReceiveToken and ReceiveMessage play the service's events to the
// listener.
class RecordingPushMessaging final : public PushMessaging {
 public:
  static constexpr const char* LOCAL_TOKEN = "local-device";

  explicit RecordingPushMessaging(bool answerAtOnce = false) : m_answerAtOnce(answerAtOnce) {}

  void SetAutoRegistration(bool on) override;
  bool AutoRegistration() const override { return m_autoRegistration; }
  void RequestToken(TokenDone done) override;
  void DeleteToken(DeleteDone done) override;

  // Every call in order: "auto on", "auto off", "token", "delete".
  const std::vector<std::string>& Calls() const { return m_calls; }
  int PendingTokenRequests() const { return static_cast<int>(m_tokenRequests.size()); }
  int PendingDeletions() const { return static_cast<int>(m_deletions.size()); }
  // The next RequestToken or DeleteToken fails, answered through the main queue; once.
  void FailNextRequest() { m_failNext = true; }
  // Answer the oldest waiting request; false when none waits.
  bool AnswerToken(std::optional<std::string> token);
  bool AnswerDelete(bool ok);
  // The service's events, delivered to the listener (if any).
  void ReceiveToken(const std::string& token);
  void ReceiveMessage(const PushMessage& message);

 private:
  bool m_answerAtOnce;
  bool m_failNext = false;
  bool m_autoRegistration = false;
  std::vector<std::string> m_calls;
  std::vector<TokenDone> m_tokenRequests;
  std::vector<DeleteDone> m_deletions;
};
