/*
 * Turns a link into a started child process, after checking it character by character. Open() runs
 * IsAllowed() first, then spawns the program with the link as its one argument and leaves the wait
 * for the child to a detached thread. Opener and threads share one counted record under a mutex,
 * which Running() and WaitIdle() read. The recording variant applies the same check but only
 * stores the outcome.
 */
#include "engine/services/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <spdlog/spdlog.h>

extern char** environ;

namespace {
// Lower case is required here, because StartsWithNoCase() lowers only the text it tests and not
// the prefix.
constexpr std::string_view SCHEMES[] = {"https:", "http:", "mailto:"};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Unreserved, reserved (gen-delims and sub-delims) and '%' of RFC 3986.
bool IsLinkCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  // strchr also matches the terminating zero of its string, so a NUL byte would pass as a link
  // character without the second test.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// The link with its query cut off, for the log: queries may carry personal data.
std::string_view Printable(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }
}  // namespace

std::string LinkOpener::PercentEncode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned, so that bytes from 0x80 up give an index of 8 to 15 into HEX rather than a
  // negative one. The byte 0xC3 becomes "%C3".
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::string LinkOpener::MailLink(std::string_view address, std::string_view subject, std::string_view body) {
  std::string to;
  // Encodes the pieces between the '@' signs and puts each sign back unencoded: "a b@c" gives
  // "a%20b", "@", "c". An address without '@' is a single piece, and one ending in '@' adds an
  // empty last piece.
  for (size_t start = 0;;) {
    const size_t at = address.find('@', start);
    to += PercentEncode(address.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    to += '@';
    start = at + 1;
  }
  return "mailto:" + to + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

ServiceSlot<LinkOpener>& LinkOpener::Slot() {
  static ServiceSlot<LinkOpener> slot([] { return std::make_unique<XdgLinkOpener>(); });
  return slot;
}

LinkOpener::~LinkOpener() { Slot().Forget(this); }

bool LinkOpener::IsAllowed(std::string_view url) {
  for (std::string_view scheme : SCHEMES) {
    if (!StartsWithNoCase(url, scheme)) continue;
    // A bare scheme such as "mailto:" names nothing to open. No link can match two of the schemes,
    // so the first match settles the answer.
    if (url.size() == scheme.size()) return false;
    for (char c : url)
      if (!IsLinkCharacter(c)) return false;
    return true;
  }
  return false;
}

// --- XdgLinkOpener ----------------------------------------------------------------------------

struct XdgLinkOpener::Children {
  // Guards the running count; idle is signalled after each decrement.
  mutable std::mutex mutex;
  mutable std::condition_variable idle;
  int running = 0;
};

XdgLinkOpener::XdgLinkOpener(std::string program)
    : m_program(std::move(program)), m_children(std::make_shared<Children>()) {}

XdgLinkOpener::~XdgLinkOpener() = default;

bool XdgLinkOpener::Open(std::string_view url) {
  if (!IsAllowed(url)) {
    spdlog::error("LinkOpener: refused a link that is not an http(s) or mailto address ({} characters)", url.size());
    return false;
  }
  // Own copies, since the argument vector needs writable, zero-terminated strings and a
  // string_view promises neither.
  std::string program = m_program;
  std::string link(url);
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns its error code directly, so the check below reads the result and not
  // errno.
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    spdlog::error("LinkOpener: cannot run {} ({})", m_program, std::strerror(error));
    return false;
  }
  spdlog::info("LinkOpener: opening {}", Printable(url));
  {
    // Counted before the reaping thread exists, so its decrement cannot come first, and a
    // WaitIdle() right after Open() already sees this child.
    std::lock_guard<std::mutex> lock(m_children->mutex);
    ++m_children->running;
  }
  // The reaper holds the shared record, not this object, so it may finish after the opener is gone.
  std::thread([children = m_children, pid] {
    int status = 0;
    // Retried only when a signal interrupts the wait. Any other failure ends the loop too, so the
    // count still goes down. The exit status is not looked at.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
      std::lock_guard<std::mutex> lock(children->mutex);
      --children->running;
    }
    children->idle.notify_all();
  }).detach();
  return true;
}

int XdgLinkOpener::Running() const {
  std::lock_guard<std::mutex> lock(m_children->mutex);
  return m_children->running;
}

bool XdgLinkOpener::WaitIdle(double maxSeconds) const {
  std::unique_lock<std::mutex> lock(m_children->mutex);
  // The predicate is tested before waiting and again at the time-out, so the result tells whether
  // the count is zero at that moment, and a limit of zero merely asks.
  return m_children->idle.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                   [this] { return m_children->running == 0; });
}

// --- RecordingLinkOpener ----------------------------------------------------------------------

bool RecordingLinkOpener::Open(std::string_view url) {
  const bool allowed = IsAllowed(url);
  // Refused links are recorded as well, with opened = false; Opened() filters them out.
  m_requests.push_back({std::string(url), allowed});
  return allowed;
}

std::vector<std::string> RecordingLinkOpener::Opened() const {
  std::vector<std::string> opened;
  for (const auto& r : m_requests)
    if (r.opened) opened.push_back(r.url);
  return opened;
}
