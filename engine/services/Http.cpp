/*
 * Runs HTTP requests on one thread each and hands the answers back through a main queue. Send
 * starts a thread in the pool; there Perform blocks in curl, which calls back into OnHeader,
 * OnBody and OnProgress, and the result is then posted, so the caller's callback runs from the
 * queue. The state shared by the handle, the worker and the posted answer carries the cancel flag,
 * which both stops the transfer and silences the callback. Failures come back as text in the
 * response.
 */
#include "engine/services/Http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include <curl/curl.h>
#include <fmt/format.h>

#include "engine/base/MainQueue.h"

namespace {
// One request's thread. The finished flag is written and read under the pool's lock; once it is
// set the thread never takes that lock again, so joining it there cannot deadlock.
struct Worker {
  std::thread thread;
  std::shared_ptr<HttpHandle::State> state;
  bool finished = false;
};

// Owns the threads. A finished one stays in the list until the next Start or the destructor joins
// it, which is why running requests are counted apart from the list.
class Pool {
 public:
  Pool() {
    // The queue must outlive the workers that post into it: touching it first makes it die later.
    MainQueue::Current();
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~Pool() {
    std::list<Worker> workers;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Running transfers see the flag at curl's next progress call, so the joins below need not
      // wait for full timeouts.
      for (auto& w : m_workers) w.state->cancelled = true;
      workers.swap(m_workers);
    }
    // Joined without the lock, because each worker still has to take it in Finished. Swapping a
    // std::list leaves its entries where they are, so the pointers held by the threads stay valid.
    for (auto& w : workers)
      if (w.thread.joinable()) w.thread.join();
    curl_global_cleanup();
  }

  void Start(std::shared_ptr<HttpHandle::State> state, std::function<void(Worker*)> body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Reap();
    ++m_inFlight;
    m_workers.push_back(Worker{{}, std::move(state)});
    Worker* worker = &m_workers.back();
    // Started with the lock held: a body that ends at once waits in Finished until the thread
    // object is stored, so Reap never meets a finished entry without its thread. The pointer holds
    // because std::list does not move entries when others come or go.
    worker->thread = std::thread([body = std::move(body), worker] { body(worker); });
  }

  void Finished(Worker* worker) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      worker->finished = true;
      --m_inFlight;
    }
    m_idle.notify_all();
  }

  int InFlight() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inFlight;
  }

  // True when the count reached zero in time. The answers have been posted by then, but their
  // callbacks may still be waiting in the queue.
  bool WaitIdle(double maxSeconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::duration<double>(maxSeconds), [this] { return m_inFlight == 0; });
  }

 private:
  // Joins the threads that have finished; called with the lock held.
  void Reap() {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
      if (it->finished) {
        it->thread.join();
        it = m_workers.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_idle;
  std::list<Worker> m_workers;
  int m_inFlight = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// What the curl callbacks share during one transfer. The pointers are not owned and need to stay
// valid only until curl_easy_perform returns. With a file set the reply goes there, otherwise into
// the response body.
struct Transfer {
  const HttpRequest* request;
  HttpHandle::State* state;
  HttpResponse* response;
  std::FILE* file = nullptr;
  bool tooLong = false;
  bool crossHost = false;  // stopped at a redirect to another host
  long status = 0;         // of the answer whose headers are coming
  uintmax_t written = 0;
};

// The host of `url`, or of `reference` resolved against `url`; empty when either does not parse.
std::string HostOf(const std::string& url, const std::string* reference = nullptr) {
  CURLU* u = curl_url();
  std::string host;
  // Setting a second URL on the same handle resolves it against the first: "/z" keeps the first
  // one's host, while a full address replaces it.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      (!reference || curl_url_set(u, CURLUPART_URL, reference->c_str(), 0) == CURLUE_OK)) {
    char* part = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) host = part;
    curl_free(part);
  }
  curl_url_cleanup(u);
  // Host names ignore case, so they are compared in lowercase.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return host;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->file) {
    // A download limit of 0 means no limit. With a limit of 10 and 8 bytes written, a chunk of 3
    // is refused whole, since 11 is over; a chunk of 2 just fits.
    if (t->request->maxDownloadBytes > 0 && t->written + n > t->request->maxDownloadBytes) {
      t->tooLong = true;
      return 0;
    }
    t->written += n;
    return std::fwrite(data, 1, n, t->file);
  }
  if (t->response->body.size() + n > t->request->maxBodyBytes) {
    t->tooLong = true;
    return 0;  // makes curl stop with a write error
  }
  t->response->body.append(data, n);
  return n;
}

// Called by curl once per header line, with no terminating zero. Names are stored in lowercase,
// and repeated headers are kept in the order they came.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.rfind("HTTP/", 0) == 0) {
    t->response->headers.clear();  // a redirect or "100 Continue": keep the final answer's headers only
    const size_t space = line.find(' ');
    // For "HTTP/1.1 302 Found" the space is at 8, so the three characters from 9 give 302. A line
    // without a space counts as status 0, which the redirect check below ignores.
    t->status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
    return n;
  }
  const auto colon = line.find(':');
  // The blank line that ends the headers lands here too; returning n tells curl to go on.
  if (colon == std::string_view::npos) return n;
  std::string name(line.substr(0, colon));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  if (!t->request->redirectsAcrossHosts && name == "location" && t->status >= 300 && t->status < 400) {
    // Checked before curl follows it: a relative reference stays on the host, and each hop is
    // compared with the host first asked (a redirect chain cannot wander off step by step).
    const std::string location(value);
    // Resolving against the first address is enough even after several hops, because each earlier
    // hop was on the same host. Only the host is compared, so going from http to https on it is
    // allowed.
    const std::string target = HostOf(t->request->url, &location);
    if (target.empty() || target != HostOf(t->request->url)) {
      t->crossHost = true;
      return 0;  // makes curl stop with a write error
    }
  }
  t->response->headers.emplace_back(std::move(name), std::string(value));
  return n;
}

// A nonzero result makes curl abort the transfer; this is how Cancel reaches a running request.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->state->cancelled ? 1 : 0;
}

// The match is exact, so a scheme in capitals is refused.
bool AllowedScheme(std::string_view url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Does one request from start to end on the calling thread. Problems found before curl starts
// return early with only the error text set.
HttpResponse Perform(const HttpRequest& request, HttpHandle::State& state) {
  HttpResponse response;
  if (!AllowedScheme(request.url)) {
    response.error = "only http and https addresses are fetched";
    return response;
  }
  if (request.method != "GET" && request.method != "POST") {
    response.error = "unsupported method " + request.method;
    return response;
  }
  Transfer t{&request, &state, &response};
  std::filesystem::path partial;
  if (!request.downloadTo.empty()) {
    std::error_code ec;
    if (request.downloadTo.has_parent_path()) std::filesystem::create_directories(request.downloadTo.parent_path(), ec);
    partial = request.downloadTo;
    // The state's address makes the name differ between requests running at once, so two downloads
    // to the same place do not write into one partial file. It sits beside the target, so the
    // rename stays within one folder.
    partial += fmt::format(".part-{}", static_cast<const void*>(&state));
    t.file = std::fopen(partial.c_str(), "wb");
    if (!t.file) {
      response.error = "cannot write " + partial.string();
      return response;
    }
  }

  CURL* curl = curl_easy_init();
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  if (!request.contentType.empty())
    headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
  // At least 1 ms, because curl reads 0 as no time limit: 0.0004 seconds would otherwise be cut to
  // 0. The limit covers the whole transfer, downloads included.
  const long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.0));

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  // Without this curl never calls the progress function, and a cancel would go unnoticed.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Cuplora");
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the request must outlive the transfer. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  // An answer such as 404 is also CURLE_OK here: the status tells it apart, not the error text.
  if (rc == CURLE_OK) {
    response.status = static_cast<int>(status);
  } else {
    response.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    response.tooLong = t.tooLong;
    // Both stops made by the callbacks reach curl as the same write error, so the flags are asked
    // before its own message.
    if (t.crossHost)
      response.error = "a redirect to another host was not followed";
    else if (t.tooLong)
      response.error = fmt::format("reply longer than {} bytes",
                                   t.file ? request.maxDownloadBytes : static_cast<uintmax_t>(request.maxBodyBytes));
    else
      response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
    // A body cut short is not handed on.
    response.body.clear();
  }
  if (t.file) {
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    const bool written = std::fclose(t.file) == 0;
    std::error_code ec;
    if (response.Ok() && written) {
      // The target name appears only once the file is whole.
      std::filesystem::rename(partial, request.downloadTo, ec);
      if (ec) response.error = "cannot place " + request.downloadTo.string() + ": " + ec.message();
    }
    if (!response.Ok() || !written || ec) std::filesystem::remove(partial, ec);
    if (!written && response.error.empty()) response.error = "cannot write " + request.downloadTo.string();
  }
  return response;
}
}  // namespace

// The name must be given in lowercase, as stored. Of repeated headers the first is returned; the
// pointer is valid as long as the header list is unchanged.
const std::string* HttpResponse::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return &v;
  return nullptr;
}

// Only sets the flag, without waiting for the thread. An answer already posted but not yet run is
// silenced as well.
void HttpHandle::Cancel() {
  if (m_state) m_state->cancelled = true;
}

// Also true after a cancel, when no callback will come; false for a handle without a request.
bool HttpHandle::Done() const { return m_state && (m_state->done || m_state->cancelled); }

HttpHandle Http::Send(HttpRequest request, Callback done) { return Send(std::move(request), std::move(done), MainQueue::Current()); }

// The queue is held by reference and must outlive the transfer.
HttpHandle Http::Send(HttpRequest request, Callback done, MainQueue& queue) {
  auto state = std::make_shared<HttpHandle::State>();
  auto& pool = ThePool();
  pool.Start(state, [request = std::move(request), done = std::move(done), state, &queue, &pool](Worker* worker) mutable {
    HttpResponse response = Perform(request, *state);
    queue.Post([state, done = std::move(done), response = std::move(response)] {
      if (state->cancelled) return;
      // Set before the callback, so Done is already true inside it.
      state->done = true;
      if (done) done(response);
    });
    // Comes after the post, so an idle pool means that every answer is in its queue.
    pool.Finished(worker);
  });
  return HttpHandle(state);
}

HttpHandle Http::Get(std::string url, double timeoutSeconds, Callback done) {
  HttpRequest request;
  request.url = std::move(url);
  request.timeoutSeconds = timeoutSeconds;
  return Send(std::move(request), std::move(done));
}

HttpHandle Http::PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                          double timeoutSeconds, Callback done) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = FormEncode(fields);
  request.contentType = "application/x-www-form-urlencoded";
  request.timeoutSeconds = timeoutSeconds;
  return Send(std::move(request), std::move(done));
}

HttpHandle Http::Download(std::string url, std::filesystem::path file, double timeoutSeconds, Callback done) {
  HttpRequest request;
  request.url = std::move(url);
  request.downloadTo = std::move(file);
  request.timeoutSeconds = timeoutSeconds;
  return Send(std::move(request), std::move(done));
}

// Works byte by byte: "a b&c" becomes "a%20b%26c", and a two-byte UTF-8 letter becomes two
// escapes. The unsigned type keeps bytes above 127 from turning negative.
std::string Http::FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  auto encode = [](std::string& out, std::string_view text) {
    for (unsigned char c : text) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
        out.push_back(static_cast<char>(c));
      else
        out += fmt::format("%{:02X}", c);
    }
  };
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each pair adds at least "=", so the text is empty only before the first pair, even when
    // names are empty.
    if (!out.empty()) out.push_back('&');
    encode(out, name);
    out.push_back('=');
    encode(out, value);
  }
  return out;
}

int Http::InFlight() { return ThePool().InFlight(); }

bool Http::WaitIdle(double maxSeconds) { return ThePool().WaitIdle(maxSeconds); }
