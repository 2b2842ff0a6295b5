#pragma once
// The remote configuration service: a JSON object of key -> value fetched from an http(s) address
// (libcurl, through Http) or read from a local file during development, layered over registered
// defaults. A fetch fills the "fetched" set; Activate() makes it the one GetValue reads. Results come
// back on the game loop. Owned by its user (ConfigManager); destroying it cancels a fetch in flight,
// and every reply and posted step is bound to its lifetime (engine/base/Weak.h), so no callback runs
// afterwards.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Clock.h"
#include "engine/base/Weak.h"
#include "engine/services/Http.h"

struct RemoteConfigSource {
  // "http://…" or "https://…" is fetched; "file://PATH" or any other non-empty text is a local file
  // path; empty means there is no remote configuration.
  std::string address;
  double timeoutSeconds = 10.0;  // whole fetch, seconds
};

// How a fetch call ended.
enum class RemoteFetchOutcome { Completed, Failed, Canceled };
// The state of the newest fetch.
enum class RemoteFetchStatus { Success, Failure, Pending };
enum class RemoteFetchFailure { None, Error, Throttled };

struct RemoteConfigInfo {
  RemoteFetchStatus lastFetchStatus = RemoteFetchStatus::Pending;
  RemoteFetchFailure failureReason = RemoteFetchFailure::None;
  Ticks fetchTime = 0;         // local ticks of the last successful fetch, 0 when none
  Ticks throttledEndTime = 0;  // local ticks until which the source asked not to be called again
};

// One value as the service holds it: what the source sent, or the registered default.
class RemoteConfigValue {
 public:
  enum class Source { Static, Default, Remote };
  RemoteConfigValue() = default;
  RemoteConfigValue(nlohmann::json value, Source source) : m_value(std::move(value)), m_source(source) {}

  Source source() const { return m_source; }
  // A JSON integer, or a text of decimal digits; nothing for anything else.
  std::optional<int64_t> LongValue() const;
  // A JSON boolean, the numbers 0 and 1, or the texts "true"/"false"/"1"/"0"; nothing otherwise.
  std::optional<bool> BooleanValue() const;
  const nlohmann::json& Json() const { return m_value; }

 private:
  nlohmann::json m_value;
  Source m_source = Source::Static;
};

class RemoteConfig {
 public:
  // Seconds a throttled source is left alone when its answer does not say how long.
  static constexpr double DEFAULT_THROTTLE_SECONDS = 60.0;
  // The longest wait a source may ask for (Retry-After), seconds; a longer one is cut to this.
  static constexpr int64_t MAX_THROTTLE_SECONDS = 24 * 60 * 60;

  using Values = std::map<std::string, nlohmann::json, std::less<>>;

  // The keys and values of a source's answer; nothing (the reason in `why`) when the answer is not one
  // JSON object within the limits of every outside text (JsonText).
  static std::optional<Values> ReadAnswer(std::string_view body, std::string* why = nullptr);
  // Seconds to leave a throttled source alone: its Retry-After in whole seconds, cut to
  // MAX_THROTTLE_SECONDS; DEFAULT_THROTTLE_SECONDS when there is none or it is not a number.
  static int64_t ThrottleSeconds(const std::string* retryAfter);

  explicit RemoteConfig(RemoteConfigSource source);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  void SetDefaults(std::vector<std::pair<std::string, nlohmann::json>> defaults);

  // Fetches anew unless the last successful fetch is younger than `cacheSeconds`; `done` runs on the
  // loop with how the call ended:
  // - Completed: values arrived (status Success);
  // - Failed: an error, a refused or damaged answer, a time-out (status Failure, reason Error), or
  //   the source asked to be left alone (HTTP 429, or 503 with Retry-After: reason Throttled; later
  //   calls then fail at once until the throttle ends);
  // - Canceled: there is no source, or a fetch is already running (that one stays Pending).
  void FetchAsync(double cacheSeconds, std::function<void(RemoteFetchOutcome)> done);

  // Nothing before the first fetch was started.
  std::optional<RemoteConfigInfo> Info() const { return m_info; }
  // Makes the fetched values the active ones; false when nothing new was fetched.
  bool Activate();
  RemoteConfigValue GetValue(std::string_view key) const;

  const RemoteConfigSource& Source() const { return m_source; }
  const Lifetime& GetLifetime() const { return m_life; }

 private:
  void Finish(const std::string& body, int status, const std::string& error, const std::string* retryAfter,
              std::function<void(RemoteFetchOutcome)>& done);
  void Post(std::function<void()> fn);

  RemoteConfigSource m_source;
  Values m_defaults;
  Values m_fetched;
  Values m_active;
  bool m_hasFetched = false;
  bool m_fetching = false;
  std::optional<RemoteConfigInfo> m_info;
  HttpHandle m_request;
  Lifetime m_life;
};
