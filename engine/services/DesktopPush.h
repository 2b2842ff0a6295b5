#pragma once
// Push messages on the desktop: the push service the game installs (engine/services/PushMessaging.h), kept in
// a folder of the data folder ("push/"), and the desktop notifications that show them.
//
//   push/auto-registration  "on" or "off": whether a token is registered by itself at start-up
//   push/token              the registration token: 64 hex digits from the system's random source,
//                           made on the first registration or request, readable by the player
//                           alone (0600); deleting the token removes the file
//   push/inbox/NAME.json    a message: {"from": "...", "title": "...", "body": "..."} (title and
//                           body are the notification part; a message with neither has none)
//
// Whatever delivers messages (a sync job, a tool) writes NAME.json.part and renames it to NAME.json
// when it is whole. While a listener is set and a game loop runs, the inbox is looked at every
// POLL_SECONDS of the loop's real time (a routine: nothing sleeps, no thread waits): each message file
// is taken out of the folder, raised as the message-received event, and its notification part shown
// through the notifier, while the device is registered (a token is stored). Without a token
// (notifications switched off: the token deleted) a message is taken out, logged by its file name and
// dropped: it is neither raised nor shown, then or later. A file above MAX_MESSAGE_BYTES, one that is not a message, a name of another
// shape than SafeFile::IsSafeName and anything that is not a plain file are removed and logged
// without their content. Files not ending in ".json" are left alone (not yet whole).
//
// The token-received event comes from the registration: at start-up (the first listener of a run)
// while the switch is on, and when the switch is turned on. A token request only answers. Answers and
// events come through the main queue, never inside the call. Loop thread only.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/base/Weak.h"
#include "engine/scene/Routine.h"
#include "engine/services/PushMessaging.h"

// Shows a message's notification part on the desktop.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  virtual void Show(std::string_view title, std::string_view body) = 0;

  // Text for the notification interface's markup: & < > ' " as entities, everything else as it is.
  static std::string EscapeMarkup(std::string_view text);
};

// The twin: writes down what it was asked to show.
class RecordingNotifier final : public DesktopNotifier {
 public:
  struct Shown {
    std::string title, body;
  };
  void Show(std::string_view title, std::string_view body) override { m_shown.push_back({std::string(title), std::string(body)}); }
  const std::vector<Shown>& Notifications() const { return m_shown; }

 private:
  std::vector<Shown> m_shown;
};

// Desktop notifications through the freedesktop notification interface (libnotify). The calls on
// the session bus wait for the notification server's answer, so they run on a thread of this
// object that waits for work (never on the loop); at most MAX_WAITING wait, more are dropped. The
// summary is sent as plain text, as the interface defines it; the body is escaped (EscapeMarkup)
// when the server reads markup in bodies (its "body-markup" capability), as it is otherwise.
// Without a session bus (HasSessionBus) nothing is shown; that, and a server that fails, is logged
// once. libnotify keeps one connection per process: make one of these per process.
class LibnotifyNotifier final : public DesktopNotifier {
 public:
  static constexpr size_t MAX_WAITING = 32;
  // How long going away waits for a call the server has not answered yet; after that the thread is
  // left to end by itself, so a hung server never holds up the game's exit.
  static constexpr double SHUTDOWN_SECONDS = 2.0;

  // `appName` names the game to the server, and stands in for an empty summary.
  explicit LibnotifyNotifier(std::string appName);
  ~LibnotifyNotifier() override;
  LibnotifyNotifier(const LibnotifyNotifier&) = delete;
  LibnotifyNotifier& operator=(const LibnotifyNotifier&) = delete;

  void Show(std::string_view title, std::string_view body) override;
  // Blocks until every notification handed in has been answered by the server (or dropped), or
  // `maxSeconds` passed; true when none is left. For tests and shutdown.
  bool WaitIdle(double maxSeconds);

  // A session bus is named (DBUS_SESSION_BUS_ADDRESS) or at its usual place ($XDG_RUNTIME_DIR/bus).
  // Without one nothing connects, so no bus is ever started on the game's behalf.
  static bool HasSessionBus();

 private:
  struct Worker;  // shared with the thread, which may outlive this object (a hung server)
  static void Work(std::shared_ptr<Worker> worker);

  bool m_reportedNoBus = false;
  std::shared_ptr<Worker> m_worker;
  std::thread m_thread;  // started with the first notification
};

class DesktopPush final : public PushMessaging {
 public:
  static constexpr double POLL_SECONDS = 2.0;
  static constexpr size_t MAX_MESSAGE_BYTES = 16 * 1024;
  static constexpr int MAX_MESSAGE_DEPTH = 8;  // nesting inside a message (a data part)
  static constexpr int MAX_MESSAGES_PER_POLL = 16;
  static constexpr size_t TOKEN_BYTES = 32;  // random bytes; the token is twice as many hex digits

  // `folder` is the service's folder (the data folder's "push"), made (0700) with its inbox when
  // missing; `notifier` (not owned, may be null) shows the notifications.
  DesktopPush(std::filesystem::path folder, DesktopNotifier* notifier);
  ~DesktopPush() override;

  void SetAutoRegistration(bool on) override;
  bool AutoRegistration() const override { return m_autoRegistration; }
  void RequestToken(TokenDone done) override;
  void DeleteToken(DeleteDone done) override;

  // Takes up to MAX_MESSAGES_PER_POLL messages out of the inbox (by name) and, while a token is
  // stored, raises each to the listener and shows its notification. Returns how many were delivered. The poll routine calls
  // it; tests may call it directly.
  int Poll();

  const std::filesystem::path& Folder() const { return m_folder; }
  std::filesystem::path Inbox() const { return m_folder / "inbox"; }
  std::filesystem::path TokenPath() const { return m_folder / "token"; }
  std::filesystem::path AutoRegistrationPath() const { return m_folder / "auto-registration"; }
  // The stored token, if there is a well-formed one.
  std::optional<std::string> StoredToken() const;
  // Whether the inbox is being looked at (a listener is set and the routine runs on the loop).
  bool Polling() const { return m_routines.RunningCount() > 0; }

  // A message file's text as a message; none when it is not one (not a JSON object within
  // MAX_MESSAGE_BYTES and MAX_MESSAGE_DEPTH, with nothing after it; "from", "title" or "body" there
  // but not a text; no "from").
  static std::optional<PushMessage> ParseMessage(std::string_view json);
  // TOKEN_BYTES from the system's random source (getrandom, else /dev/urandom) as lowercase hex;
  // none when neither gives them.
  static std::optional<std::string> NewToken();

  const Lifetime& GetLifetime() const { return m_life; }

 protected:
  void ListenerChanged() override;

 private:
  // The stored token, else a new one stored; none (logged) when it cannot be stored.
  std::optional<std::string> EnsureToken();
  // The registration: the token (made when missing) raised to the listener, on the loop.
  void PostRegistration();
  void Deliver(const PushMessage& message);
  Routine PollEvery();

  Lifetime m_life;
  std::filesystem::path m_folder;
  DesktopNotifier* m_notifier;
  bool m_autoRegistration = false;
  bool m_registeredOnce = false;
  RoutineOwner m_routines;  // last: the routine stops before the rest goes
};
