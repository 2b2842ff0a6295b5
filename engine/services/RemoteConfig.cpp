/*
 * Fetches a JSON object of settings from a web address or a local file and keeps it apart until
 * Activate() makes it current. FetchAsync() first settles the cases that need no transfer, then
 * both sources end in Finish(), which records the outcome, stores the values and calls back.
 * GetValue() looks in the activated values first and in the defaults second, so a fetch alone
 * changes nothing a reader sees. Callbacks go through the main queue and are bound to this
 * object's life.
 */
#include "engine/services/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include <spdlog/spdlog.h>

#include "engine/base/JsonText.h"
#include "engine/base/LogText.h"
#include "engine/base/MainQueue.h"

namespace {
bool IsWebAddress(std::string_view address) {
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

std::optional<int64_t> ParseInt(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12" gives 12, while "12ab", " 12", "+12" and values beyond
  // 64 bits give nothing.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<int64_t> RemoteConfigValue::LongValue() const {
  if (m_value.is_number_integer()) {
    // JSON integers above INT64_MAX are held as unsigned and would turn negative in the conversion
    // below.
    if (m_value.is_number_unsigned() && m_value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return m_value.get<int64_t>();
  }
  if (m_value.is_string()) return ParseInt(m_value.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<bool> RemoteConfigValue::BooleanValue() const {
  if (m_value.is_boolean()) return m_value.get<bool>();
  if (m_value.is_number_integer()) {
    const auto v = m_value.get<int64_t>();
    if (v == 0 || v == 1) return v == 1;
    return std::nullopt;
  }
  if (m_value.is_string()) {
    const auto& text = m_value.get_ref<const std::string&>();
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
  }
  return std::nullopt;
}

RemoteConfig::RemoteConfig(RemoteConfigSource source) : m_source(std::move(source)) {}

RemoteConfig::~RemoteConfig() {
  m_life.End();
  m_request.Cancel();  // the reply would be dropped anyway; this also stops the transfer
}

void RemoteConfig::SetDefaults(std::vector<std::pair<std::string, nlohmann::json>> defaults) {
  // The new list replaces the old one entirely. When a key occurs twice, the later entry wins.
  m_defaults.clear();
  for (auto& [key, value] : defaults) m_defaults.insert_or_assign(std::move(key), std::move(value));
}

void RemoteConfig::Post(std::function<void()> fn) { MainQueue::Current().Post(BindAlive(this, std::move(fn))); }

void RemoteConfig::FetchAsync(double cacheSeconds, std::function<void(RemoteFetchOutcome)> done) {
  // Moves the caller's callback out, so it may be used once at most; each use below returns at
  // once.
  auto report = [this, &done](RemoteFetchOutcome outcome) {
    Post([done = std::move(done), outcome] {
      if (done) done(outcome);
    });
  };
  // Leaves m_info alone, so the state of a fetch already under way is not overwritten.
  if (m_fetching || m_source.address.empty()) return report(RemoteFetchOutcome::Canceled);

  const Ticks now = Clock::Current().NowLocal();
  // Comes before the cache test: while the throttle lasts, even a recent successful fetch is
  // reported as failed.
  if (m_info && m_info->throttledEndTime > now) {
    m_info->lastFetchStatus = RemoteFetchStatus::Failure;
    m_info->failureReason = RemoteFetchFailure::Throttled;
    return report(RemoteFetchOutcome::Failed);
  }
  // With cacheSeconds = 60, a fetch 59 seconds old completes without a transfer and one 60 seconds
  // old is fetched again. Zero always goes on to a fetch, and a fetchTime of 0 means none has
  // succeeded yet.
  if (cacheSeconds > 0 && m_info && m_info->fetchTime > 0 &&
      now - m_info->fetchTime < static_cast<Ticks>(cacheSeconds * TICKS_PER_SECOND)) {
    m_info->lastFetchStatus = RemoteFetchStatus::Success;
    m_info->failureReason = RemoteFetchFailure::None;
    return report(RemoteFetchOutcome::Completed);
  }

  // Finish() uses m_info without a check and relies on this. An existing record keeps its fetch
  // and throttle times.
  if (!m_info) m_info.emplace();
  m_info->lastFetchStatus = RemoteFetchStatus::Pending;
  m_info->failureReason = RemoteFetchFailure::None;
  // Only Finish() clears this, so each path below has to end there.
  m_fetching = true;

  if (IsWebAddress(m_source.address)) {
    HttpRequest request;
    request.url = m_source.address;
    request.timeoutSeconds = m_source.timeoutSeconds;
    request.maxBodyBytes = JsonText::MAX_BYTES;  // a longer answer would be refused anyway
    request.redirectsAcrossHosts = false;        // the settings come from the address given, nowhere else
    m_request = Http::Send(std::move(request),
                           BindAlive(this, [this, done = std::move(done)](const HttpResponse& response) mutable {
                             std::string error = response.error;
                             Finish(response.body, response.status, error, response.Header("retry-after"), done);
                           }));
    return;
  }

  std::string path = m_source.address;
  if (path.rfind("file://", 0) == 0) path.erase(0, 7);
  std::ifstream in(path, std::ios::binary);
  std::string body;
  if (in) {
    // One byte past the limit is enough to refuse the file as too long.
    body.resize(JsonText::MAX_BYTES + 1);
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    body.resize(static_cast<size_t>(in.gcount()));
  }
  // A file shorter than the buffer sets both the fail and the end-of-file bits, which is a normal
  // read. A file that did not open has the fail bit alone.
  std::string error = in || in.eof() ? std::string() : "cannot read " + path;
  // The file has been read by now, but the result is posted so that the callback runs after
  // FetchAsync() returns, as with a web reply. Status 200 sends it down the success path.
  Post([this, body = std::move(body), error = std::move(error), done = std::move(done)]() mutable {
    Finish(body, error.empty() ? 200 : 0, error, nullptr, done);
  });
}

void RemoteConfig::Finish(const std::string& body, int status, const std::string& error, const std::string* retryAfter,
                          std::function<void(RemoteFetchOutcome)>& done) {
  // Cleared first, so that the callback can start the next fetch. On each path the callback comes
  // last, once the members are settled.
  m_fetching = false;
  const Ticks now = Clock::Current().NowLocal();
  // Touches neither the stored values nor fetchTime, so what an earlier fetch brought stays
  // usable.
  auto fail = [&](RemoteFetchFailure reason, const std::string& why) {
    spdlog::error("remote configuration from {} not fetched: {}", LogText::Address(m_source.address), why);
    m_info->lastFetchStatus = RemoteFetchStatus::Failure;
    m_info->failureReason = reason;
    if (done) done(RemoteFetchOutcome::Failed);
  };

  if (!error.empty()) return fail(RemoteFetchFailure::Error, error);
  // A 503 counts as throttling only when it carries a Retry-After header; without one it is a
  // plain error.
  if (status == 429 || (status == 503 && retryAfter)) {
    m_info->throttledEndTime = now + ThrottleSeconds(retryAfter) * TICKS_PER_SECOND;
    return fail(RemoteFetchFailure::Throttled, "HTTP " + std::to_string(status));
  }
  if (status < 200 || status >= 300) return fail(RemoteFetchFailure::Error, "HTTP " + std::to_string(status));

  std::string why;
  auto values = ReadAnswer(body, &why);
  if (!values) return fail(RemoteFetchFailure::Error, why);

  // Replaces a fetched set that was never activated; the two are not merged.
  m_fetched = std::move(*values);
  m_hasFetched = true;
  m_info->lastFetchStatus = RemoteFetchStatus::Success;
  m_info->failureReason = RemoteFetchFailure::None;
  m_info->fetchTime = now;
  if (done) done(RemoteFetchOutcome::Completed);
}

int64_t RemoteConfig::ThrottleSeconds(const std::string* retryAfter) {
  if (retryAfter)
    if (const auto parsed = ParseInt(*retryAfter); parsed && *parsed >= 0) return std::min(*parsed, MAX_THROTTLE_SECONDS);
  return static_cast<int64_t>(DEFAULT_THROTTLE_SECONDS);
}

std::optional<RemoteConfig::Values> RemoteConfig::ReadAnswer(std::string_view body, std::string* why) {
  JsonText::Error error = JsonText::Error::None;
  auto doc = JsonText::ParseObject(body, {}, &error);
  if (!doc) {
    if (why) *why = "the answer is " + JsonText::Describe(error);
    return std::nullopt;
  }
  Values values;
  // The values can be moved out because the parsed document is local and ends here.
  for (auto& [key, value] : doc->items()) values.insert_or_assign(key, std::move(value));
  return values;
}

bool RemoteConfig::Activate() {
  // A flag rather than a test for emptiness, since "{}" is a valid answer: activating it removes
  // every remote value and lets the defaults show again.
  if (!m_hasFetched) return false;
  m_active = std::move(m_fetched);
  // A moved-from container is in an unspecified state, so it is emptied explicitly.
  m_fetched.clear();
  m_hasFetched = false;
  return true;
}

RemoteConfigValue RemoteConfig::GetValue(std::string_view key) const {
  // A remote entry hides the default even if its type does not suit the caller; the conversion
  // then gives nothing instead of falling back.
  if (const auto it = m_active.find(key); it != m_active.end())
    return RemoteConfigValue(it->second, RemoteConfigValue::Source::Remote);
  if (const auto it = m_defaults.find(key); it != m_defaults.end())
    return RemoteConfigValue(it->second, RemoteConfigValue::Source::Default);
  return {};
}
