#pragma once
// Web requests over libcurl. Each request runs on a worker thread of its own; its result is handed
// to the game loop through MainQueue, so the callback runs on the loop thread and may touch game
// objects. Only http:// and https:// addresses are fetched (redirects included), peers are verified,
// and every request has a time-out. A request may keep its redirects on the host it was sent to. Send from the loop thread; the callback may send again.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MainQueue;

struct HttpRequest {
  std::string method = "GET";           // "GET" or "POST"
  std::string url;                      // http:// or https://
  std::string body;                     // POST body
  std::string contentType;              // POST content type
  std::vector<std::string> headers;     // extra "Name: value" lines
  double timeoutSeconds = 30.0;         // the whole exchange, seconds
  size_t maxBodyBytes = 8u << 20;       // a longer reply fails (in-memory replies only), bytes
  std::filesystem::path downloadTo;     // when set, the reply body goes to this file instead
  uintmax_t maxDownloadBytes = 0;       // a download that grows past this fails while it streams; 0 = no cap
  bool redirectsAcrossHosts = true;     // false: a redirect to another host ends the request unanswered
};

struct HttpResponse {
  int status = 0;                       // HTTP status; 0 when no answer came
  std::string body;                     // empty for downloads
  std::string error;                    // empty when an answer came
  bool timedOut = false;
  bool tooLong = false;                 // stopped at the reply or download cap
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case

  // An answer with a 2xx status.
  bool Ok() const { return error.empty() && status >= 200 && status < 300; }
  // The first header of that (lower-case) name.
  const std::string* Header(std::string_view name) const;
};

// The caller's hold on a request in flight. Cancel() stops the transfer and guarantees the callback
// will not run. A callback that reaches an object which may die first is bound to it as well
// (BindAlive, engine/base/Weak.h), so a reply that comes late finds nothing to call.
class HttpHandle {
 public:
  HttpHandle() = default;
  void Cancel();
  // The callback has run, or the request was cancelled.
  bool Done() const;
  bool Valid() const { return m_state != nullptr; }

  struct State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
  };
  explicit HttpHandle(std::shared_ptr<State> state) : m_state(std::move(state)) {}

 private:
  std::shared_ptr<State> m_state;
};

class Http {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // Starts the request; `done` runs on the loop (drained from `queue`) exactly once unless cancelled.
  // A request that cannot start (bad address) reports its error through the same path.
  static HttpHandle Send(HttpRequest request, Callback done);
  static HttpHandle Send(HttpRequest request, Callback done, MainQueue& queue);
  static HttpHandle Get(std::string url, double timeoutSeconds, Callback done);
  // A form POST (application/x-www-form-urlencoded) of the fields in order.
  static HttpHandle PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                             double timeoutSeconds, Callback done);
  // Downloads into `file`; the file appears only complete (written next to it, renamed on success).
  static HttpHandle Download(std::string url, std::filesystem::path file, double timeoutSeconds, Callback done);

  static std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);

  // Requests whose result has not been handed to the queue yet.
  static int InFlight();
  // Blocks until no request is in flight or `maxSeconds` passed; true when idle. For tests and shutdown.
  static bool WaitIdle(double maxSeconds);
};
