/*
 * Takes push messages from .json files in an inbox folder and shows desktop notifications. While a
 * listener is set and a game loop exists, a routine polls the inbox; each file is removed, parsed,
 * given to the listener, and its notification part passed to the notifier. Messages are delivered
 * only while a valid token is stored, and token answers go out through the main queue.
 * LibnotifyNotifier leaves the slow server calls to one worker thread, with which it shares a
 * Worker block guarded by a mutex.
 */
#include "engine/services/DesktopPush.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>
#include <libnotify/notify.h>
#include <spdlog/spdlog.h>

#include "engine/base/JsonText.h"
#include "engine/base/MainQueue.h"
#include "engine/base/SafeFile.h"
#include "engine/scene/GameLoop.h"

namespace fs = std::filesystem;

// --- notifications -------------------------------------------------------------------------------

std::string DesktopNotifier::EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersand of an inserted entity is not escaped again. The
  // bytes of multi-byte UTF-8 characters match no case and pass unchanged.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// State shared by the notifier and its thread, held by shared_ptr so that it outlives the notifier
// if the thread is detached. The mutex guards jobs and the three flags; appName is set before the
// thread starts and only read afterwards. `wake` announces a job or a stop, `idle` an empty queue
// or the thread's end.
struct LibnotifyNotifier::Worker {
  struct Job {
    std::string title, body;
  };
  std::string appName;
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<Job> jobs;
  bool busy = false, stop = false, finished = false;
};

LibnotifyNotifier::LibnotifyNotifier(std::string appName) : m_worker(std::make_shared<Worker>()) {
  m_worker->appName = std::move(appName);
}

// Asks the thread to stop and waits at most SHUTDOWN_SECONDS, because a call to the notification
// server can block. Jobs still waiting are not shown.
LibnotifyNotifier::~LibnotifyNotifier() {
  if (!m_thread.joinable()) return;
  std::unique_lock lock(m_worker->mutex);
  m_worker->stop = true;
  m_worker->wake.notify_all();
  const bool finished = m_worker->idle.wait_for(lock, std::chrono::duration<double>(SHUTDOWN_SECONDS),
                                                [this] { return m_worker->finished; });
  lock.unlock();
  if (finished) {
    m_thread.join();
  } else {
    spdlog::warn("Notifications: the notification server does not answer; not waiting for it");
    // The detached thread keeps its own shared_ptr to the Worker and uses nothing of this object.
    m_thread.detach();
  }
}

// Looks for an address in the environment first, then for a socket named "bus" in the runtime
// folder. An error while looking counts as no bus.
bool LibnotifyNotifier::HasSessionBus() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  std::error_code ec;
  return fs::is_socket(fs::path(runtime) / "bus", ec);
}

void LibnotifyNotifier::Show(std::string_view title, std::string_view body) {
  if (!HasSessionBus()) {
    if (!m_reportedNoBus) spdlog::info("Notifications: no session bus, so no desktop notifications");
    m_reportedNoBus = true;
    return;
  }
  {
    std::lock_guard lock(m_worker->mutex);
    // When the queue is full the new notification is dropped; the older ones keep their places.
    if (m_worker->jobs.size() >= MAX_WAITING) {
      spdlog::warn("Notifications: {} notifications wait already; one is dropped", m_worker->jobs.size());
      return;
    }
    m_worker->jobs.push_back({std::string(title), std::string(body)});
    // Started by the first job, so a run that shows nothing makes no bus connection here.
    if (!m_thread.joinable()) m_thread = std::thread(Work, m_worker);
  }
  m_worker->wake.notify_one();
}

// Both conditions are needed: a job leaves the queue before it is shown, and only busy tells that
// it is still under way. True at once when nothing was ever queued, false when the time runs out.
bool LibnotifyNotifier::WaitIdle(double maxSeconds) {
  std::unique_lock lock(m_worker->mutex);
  return m_worker->idle.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                 [this] { return m_worker->jobs.empty() && !m_worker->busy; });
}

// Takes the shared_ptr by value, so the state lives as long as the thread. Without a bus or
// libnotify the loop still runs and discards jobs, so that WaitIdle and the destructor get their
// answer.
void LibnotifyNotifier::Work(std::shared_ptr<Worker> worker) {
  // libnotify and GDBus deliver the server's signals through this thread's own context, which is
  // drained after every call, so nothing piles up where no loop runs.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  // The process's one session bus connection, which libnotify uses as well. A bus that goes away
  // (the session ends) would otherwise end the game with it.
  GError* busError = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &busError);
  if (bus) {
    g_dbus_connection_set_exit_on_close(bus, FALSE);
  } else {
    spdlog::error("Notifications: cannot reach the session bus: {}", busError ? busError->message : "no reason");
    if (busError) g_error_free(busError);
  }
  const bool ready = bus && notify_init(worker->appName.c_str());
  if (bus && !ready) spdlog::error("Notifications: libnotify cannot start; no desktop notifications");
  // Only a server that lists this capability reads the body as markup; elsewhere escaping would
  // put the entities on screen.
  bool bodyMarkup = false;
  if (ready) {
    GList* caps = notify_get_server_caps();
    for (GList* c = caps; c; c = c->next)
      if (c->data && std::strcmp(static_cast<const char*>(c->data), "body-markup") == 0) bodyMarkup = true;
    g_list_free_full(caps, g_free);
  }
  bool reportedFailure = false;
  for (;;) {
    Worker::Job job;
    {
      std::unique_lock lock(worker->mutex);
      // Reached at the start and after each job, so here the previous job is done and, with none
      // left, WaitIdle can be woken.
      worker->busy = false;
      if (worker->jobs.empty()) worker->idle.notify_all();
      // The condition is checked before sleeping, so a job queued before this point is found even
      // though its wake-up has passed.
      worker->wake.wait(lock, [&worker] { return worker->stop || !worker->jobs.empty(); });
      // A stop wins over waiting jobs, which are cleared at the end.
      if (worker->stop) break;
      job = std::move(worker->jobs.front());
      worker->jobs.pop_front();
      worker->busy = true;
    }
    // The mutex is free again by now, so Show can queue more while the server is being called.
    if (!ready) continue;
    const std::string summary = job.title.empty() ? worker->appName : job.title;
    const std::string body = bodyMarkup ? EscapeMarkup(job.body) : job.body;
    NotifyNotification* note = notify_notification_new(summary.c_str(), body.c_str(), nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(note, &error)) {
      // The server's reason, never the message.
      if (!reportedFailure)
        spdlog::error("Notifications: the notification server refused: {}", error ? error->message : "no reason");
      reportedFailure = true;
    }
    if (error) g_error_free(error);
    g_object_unref(note);
    while (g_main_context_iteration(context, FALSE)) {
    }
  }
  if (ready) notify_uninit();
  // Gives up only this thread's reference to the shared connection.
  if (bus) g_object_unref(bus);
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  // The last step, under the mutex: once the destructor sees finished, the join has nothing but
  // the return to wait for.
  std::lock_guard lock(worker->mutex);
  worker->jobs.clear();
  worker->busy = false;
  worker->finished = true;
  worker->idle.notify_all();
}

// --- the service ---------------------------------------------------------------------------------

namespace {
// Read and write for the owner, nothing for others; used for the token and the switch.
constexpr mode_t PRIVATE_FILE = 0600;
constexpr size_t MAX_SMALL_FILE = 256;

// A small file of ours (the token, the switch): none when it is missing, not a plain file or large.
std::optional<std::string> ReadSmall(const fs::path& path) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps open
  // from hanging on a pipe without a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> text;
  // The checks use the open descriptor, so they apply to the same file that is read below.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= MAX_SMALL_FILE) {
    // One byte over the limit: a file that grew after fstat yields 257 bytes and is refused, not
    // cut short.
    char buffer[MAX_SMALL_FILE + 1];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n >= 0 && static_cast<size_t>(n) <= MAX_SMALL_FILE) text.emplace(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

// Accepts exactly the form NewToken makes, two lower-case hex digits per byte; even a closing line
// break fails.
bool IsToken(std::string_view text) {
  return text.size() == DesktopPush::TOKEN_BYTES * 2 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// getrandom may give fewer bytes than asked or be interrupted, so the loop continues from `done`.
// If it fails, the whole buffer is filled afresh from /dev/urandom. After false, the content of
// `out` must not be used.
bool FillRandom(unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = getrandom(out + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done == size) return true;
  std::ifstream urandom("/dev/urandom", std::ios::binary);
  return urandom.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size)) && urandom.gcount() == static_cast<std::streamsize>(size);
}

// The outcome of reading a message file, by which Poll chooses its log line; Poll tries to remove
// the file whatever the outcome.
enum class Taken { Message, TooLarge, NotAFile, Unreadable };

// Reads a message file of at most `cap` bytes without following a link or waiting on a pipe.
Taken ReadMessageFile(const fs::path& path, size_t cap, std::string* text) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // ELOOP is how O_NOFOLLOW reports a symbolic link.
  if (fd < 0) return errno == ELOOP ? Taken::NotAFile : Taken::Unreadable;
  struct stat info {};
  Taken result = Taken::Message;
  if (fstat(fd, &info) != 0) {
    result = Taken::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    result = Taken::NotAFile;
  } else if (static_cast<uint64_t>(info.st_size) > cap) {
    result = Taken::TooLarge;
  } else {
    // Room for one byte over the cap: with a cap of 100, reading 100 bytes is still a message and
    // 101 is too large.
    text->resize(cap + 1);
    size_t got = 0;
    while (got < text->size()) {
      const ssize_t n = read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = Taken::Unreadable;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    text->resize(got);
    if (result == Taken::Message && got > cap) result = Taken::TooLarge;  // grew while read
  }
  close(fd);
  return result;
}

bool EndsWith(std::string_view text, std::string_view end) {
  // The size is compared first, since the subtraction would wrap around for a text shorter than
  // `end`.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
}  // namespace

DesktopPush::DesktopPush(fs::path folder, DesktopNotifier* notifier)
    : m_folder(std::move(folder)), m_notifier(notifier) {
  std::error_code ec;
  for (const fs::path& dir : {m_folder, Inbox()}) {
    // create_directories returns true only when it made a folder, so the permissions of an
    // existing one stay as they are.
    if (fs::create_directories(dir, ec)) fs::permissions(dir, fs::perms::owner_all, ec);
    if (ec) spdlog::error("Push: cannot make the folder {}: {}", dir.string(), ec.message());
  }
  // Anything but exactly "on", a missing file included, leaves registration off.
  m_autoRegistration = ReadSmall(AutoRegistrationPath()).value_or("") == "on";
}

DesktopPush::~DesktopPush() {
  m_life.End();
  m_routines.StopAll();
}

void DesktopPush::SetAutoRegistration(bool on) {
  const bool was = m_autoRegistration;
  // Holds for this run even if storing it fails below; the next start goes by the file.
  m_autoRegistration = on;
  std::string why;
  if (!SafeFile::WriteReplacing(AutoRegistrationPath(), on ? "on" : "off", PRIVATE_FILE, &why))
    spdlog::error("Push: cannot store the registration switch: {}", why);
  // Switched on while running: the device registers now, as it would at the next start.
  if (on && !was) PostRegistration();
}

// A file with other content counts as no token, so EnsureToken replaces it and Poll treats the
// device as unregistered.
std::optional<std::string> DesktopPush::StoredToken() const {
  std::optional<std::string> token = ReadSmall(TokenPath());
  if (token && !IsToken(*token)) token.reset();
  return token;
}

std::optional<std::string> DesktopPush::NewToken() {
  unsigned char bytes[TOKEN_BYTES];
  if (!FillRandom(bytes, sizeof bytes)) return std::nullopt;
  static constexpr char HEX[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    // High half first: the byte 0x2f gives "2f".
    token += HEX[b >> 4];
    token += HEX[b & 15];
  }
  return token;
}

// Reuses the stored token, so it stays the same until it is deleted. A new one is returned only
// once it is on disk; otherwise the next call would make a different one and Poll, which goes by
// the file, would drop messages.
std::optional<std::string> DesktopPush::EnsureToken() {
  if (std::optional<std::string> token = StoredToken()) return token;
  std::optional<std::string> token = NewToken();
  if (!token) {
    spdlog::error("Push: the system's random source gave nothing; no token");
    return std::nullopt;
  }
  std::string why;
  if (!SafeFile::WriteReplacing(TokenPath(), *token, PRIVATE_FILE, &why)) {
    spdlog::error("Push: cannot store the token: {}", why);
    return std::nullopt;
  }
  return token;
}

// Posted, so the listener is not called from inside SetAutoRegistration or ListenerChanged. By the
// time it runs the service may be gone, the switch off or the listener removed, so each is looked
// up then. The token is made even if no listener is left to hear of it.
void DesktopPush::PostRegistration() {
  MainQueue::Current().Post([self = Weak<DesktopPush>(this)] {
    DesktopPush* push = self.Get();
    if (!push || !push->m_autoRegistration) return;
    if (const std::optional<std::string> token = push->EnsureToken())
      if (PushListener* listener = push->Listener()) listener->OnTokenReceived(*token);
  });
}

// The token is settled at once and only the answer is posted. The posted function captures no
// `this`, so it does not depend on the service still existing. Failure arrives as an empty
// optional.
void DesktopPush::RequestToken(TokenDone done) {
  const std::optional<std::string> token = EnsureToken();
  MainQueue::Current().Post([token, done = std::move(done)] {
    if (done) done(token);
  });
}

void DesktopPush::DeleteToken(DeleteDone done) {
  bool ok = true;
  // A token file that is already absent counts as deleted.
  if (unlink(TokenPath().c_str()) != 0 && errno != ENOENT) {
    spdlog::error("Push: cannot delete the token: {}", std::strerror(errno));
    ok = false;
  }
  MainQueue::Current().Post([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

void DesktopPush::ListenerChanged() {
  // Stopping first keeps a change of listener from leaving two polling routines running.
  m_routines.StopAll();
  if (!Listener()) return;
  if (GameLoop::CurrentOrNull()) m_routines.Start(PollEvery());
  // The start-up registration, once per run.
  if (m_autoRegistration && !m_registeredOnce) PostRegistration();
  // Set even with the switch off; switching it on later registers through SetAutoRegistration
  // instead.
  m_registeredOnce = true;
}

// Waits before each poll, so the first one comes POLL_SECONDS after the listener was set. The loop
// has no end of its own and runs until StopAll.
Routine DesktopPush::PollEvery() {
  for (;;) {
    co_await WaitRealSeconds(static_cast<float>(POLL_SECONDS));
    Poll();
  }
}

// Needs an object with a text `from`. Either of `title` and `body` is enough for a notification,
// with the other left empty: a title "Hi" alone gives "Hi" and an empty body. With neither, the
// message has no notification part. Other keys are ignored.
std::optional<PushMessage> DesktopPush::ParseMessage(std::string_view json) {
  const std::optional<nlohmann::json> parsed =
      JsonText::ParseObject(json, {.maxBytes = MAX_MESSAGE_BYTES, .maxDepth = MAX_MESSAGE_DEPTH});
  if (!parsed) return std::nullopt;
  const nlohmann::json& doc = *parsed;
  // A missing key is fine and leaves `out` empty, but a key of another type, such as a title of 5,
  // rejects the whole message.
  const auto text = [&doc](const char* key, std::optional<std::string>& out) {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  std::optional<std::string> from, title, body;
  if (!text("from", from) || !text("title", title) || !text("body", body) || !from) return std::nullopt;
  PushMessage message;
  message.from = *from;
  if (title || body) message.notification = PushMessage::Notification{title.value_or(""), body.value_or("")};
  return message;
}

// Lists the inbox, puts the names in order, then reads, removes and delivers file by file. Returns
// how many messages were delivered, not how many files were removed.
int DesktopPush::Poll() {
  std::error_code ec;
  std::vector<std::string> names;
  // Errors come back through `ec` and end the walk without an exception; the names gathered so far
  // are still handled.
  for (fs::directory_iterator it(Inbox(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!EndsWith(name, ".json")) continue;  // still being written, or not a message
    // Looks at a link itself, not its target, so a link to a folder is not skipped here but later
    // removed as not a plain file.
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_directory(status)) continue;
    if (!SafeFile::IsSafeName(name)) {
      std::error_code removed;
      fs::remove(it->path(), removed);
      spdlog::warn("Push: a message file with a name of another shape was removed");
      continue;
    }
    names.push_back(name);
  }
  // Names are compared as text, so "10.json" comes before "9.json". Files beyond the limit stay in
  // the inbox for the next poll.
  std::sort(names.begin(), names.end());
  if (names.size() > static_cast<size_t>(MAX_MESSAGES_PER_POLL)) names.resize(MAX_MESSAGES_PER_POLL);

  // A device without a registration token has switched notifications off (or never had them): its
  // messages would not reach it, so they are taken out and dropped, not kept to surprise the player
  // when the switch comes on again.
  const bool registered = !names.empty() && StoredToken().has_value();
  int delivered = 0;
  for (const std::string& name : names) {
    const fs::path path = Inbox() / name;
    std::string text;
    const Taken taken = ReadMessageFile(path, MAX_MESSAGE_BYTES, &text);
    std::optional<PushMessage> message;
    if (taken == Taken::Message) message = ParseMessage(text);
    // Taken out before it is delivered, so a message that upsets a listener comes once.
    std::error_code removed;
    fs::remove(path, removed);
    // Each `continue` here moves the outer loop on to the next file, so only a message that was
    // read gets past the switch.
    switch (taken) {
      case Taken::TooLarge:
        spdlog::warn("Push: message {} is larger than {} bytes; removed", name, MAX_MESSAGE_BYTES);
        continue;
      case Taken::NotAFile:
        spdlog::warn("Push: message {} is not a plain file; removed", name);
        continue;
      case Taken::Unreadable:
        spdlog::warn("Push: message {} cannot be read; removed", name);
        continue;
      case Taken::Message: break;
    }
    if (!message) {
      spdlog::warn("Push: message {} is not a message; removed", name);
      continue;
    }
    if (!registered) {
      spdlog::info("Push: message {} came while notifications are off (no registration); dropped", name);
      continue;
    }
    Deliver(*message);
    ++delivered;
  }
  return delivered;
}

// The listener is looked up for each message, so one removed while handling a message gets none of
// the rest. The notification is shown after the listener's call and does not depend on there being
// a listener.
void DesktopPush::Deliver(const PushMessage& message) {
  if (PushListener* listener = Listener()) listener->OnMessageReceived(message);
  if (message.notification && m_notifier) m_notifier->Show(message.notification->title, message.notification->body);
}
