/*
 * Checks how RemoteConfig fetches, stores and activates settings, using a loopback HTTP server,
 * local files and the fixture's adjustable clock. A fetch ends in two stages: Http finishes its
 * work, then the main queue delivers the outcome, so the Fetch helper waits for the first and
 * pumps the second before it returns. Fetched values stay apart from those in use until Activate,
 * and a failed fetch leaves the defaults showing. Routes are registered before the first fetch,
 * and some handlers read captured locals so that one route can give different answers.
 */
#include "engine/services/RemoteConfig.h"

#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "engine/LoopbackServer.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace {

// Each row pairs one JSON value with what both readers make of it, where nullopt means the value
// has no reading in that type. Rows may have one reading, both or neither: the string "1" is the
// integer 1 and also true, while 42 in a string is no boolean.
TEST(RemoteConfigValue, ReadsIntegersAndBooleansInTheFormsSourcesSend) {
  using J = nlohmann::json;
  struct Case {
    J value;
    std::optional<int64_t> asLong;
    std::optional<bool> asBool;
  };
  // A string counts only if the whole of it parses, so "4x" gives nothing instead of 4. The last
  // row is 2^64 - 1, which does not fit int64_t; it must come back empty and not wrap round to -1.
  const Case cases[] = {
      {J(0), 0, false},
      {J(1), 1, true},
      {J(-1), -1, std::nullopt},
      {J(5000000000LL), 5000000000LL, std::nullopt},
      {J("42"), 42, std::nullopt},
      {J("-7"), -7, std::nullopt},
      {J("4x"), std::nullopt, std::nullopt},
      {J(""), std::nullopt, std::nullopt},
      {J(true), std::nullopt, true},
      {J("false"), std::nullopt, false},
      {J("1"), 1, true},
      {J(2.5), std::nullopt, std::nullopt},
      {J(nullptr), std::nullopt, std::nullopt},
      {J::array({1}), std::nullopt, std::nullopt},
      {J(18446744073709551615ULL), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const RemoteConfigValue v(c.value, RemoteConfigValue::Source::Remote);
    // Comparing the optionals themselves keeps a missing reading apart from a real 0 or false.
    EXPECT_EQ(v.LongValue(), c.asLong) << c.value.dump();
    EXPECT_EQ(v.BooleanValue(), c.asBool) << c.value.dump();
  }
}

class RemoteConfigTest : public DataFixture {
 protected:
  // Returns the outcome, or nullopt if the callback never ran, so comparing the result with an
  // outcome also proves that the callback arrived. The order matters: pumping the queue before
  // Http is idle could find nothing to run yet. The callback writes to a local by reference, so it
  // has to run within this call.
  std::optional<RemoteFetchOutcome> Fetch(RemoteConfig& config, double cacheSeconds) {
    std::optional<RemoteFetchOutcome> outcome;
    config.FetchAsync(cacheSeconds, [&](RemoteFetchOutcome o) { outcome = o; });
    EXPECT_TRUE(Http::WaitIdle(10.0));
    MainQueue::Current().RunPending();
    return outcome;
  }
  // GoogleTest builds a new fixture object for each test, so routes registered in one test do not
  // reach the next.
  LoopbackServer m_server;
};

TEST_F(RemoteConfigTest, FetchedValuesShowOnlyOnceActivated) {
  // Counted in the server's handler, so it tells real requests from fetches answered out of the
  // cache.
  int calls = 0;
  m_server.Server().Get("/c", [&](const httplib::Request&, httplib::Response& res) {
    ++calls;
    res.set_content(R"({"A":2})", "application/json");
  });
  RemoteConfig config({m_server.Url("/c"), 5.0});
  config.SetDefaults({{"A", 1}, {"B", true}});
  EXPECT_FALSE(config.Info());
  EXPECT_EQ(config.GetValue("A").LongValue(), 1);
  EXPECT_EQ(config.GetValue("A").source(), RemoteConfigValue::Source::Default);
  // "C" has neither a default nor a fetched value, which is what the Static source stands for.
  EXPECT_EQ(config.GetValue("C").source(), RemoteConfigValue::Source::Static);

  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Completed);
  EXPECT_EQ(config.Info()->lastFetchStatus, RemoteFetchStatus::Success);
  EXPECT_EQ(config.Info()->fetchTime, m_clock.NowLocal());
  // The answer {"A":2} has arrived but is not in use yet, so the default 1 still shows.
  EXPECT_EQ(config.GetValue("A").LongValue(), 1);
  EXPECT_TRUE(config.Activate());
  EXPECT_EQ(config.GetValue("A").LongValue(), 2);
  EXPECT_EQ(config.GetValue("A").source(), RemoteConfigValue::Source::Remote);
  // "B" is missing from the answer: activation lays the fetched values over the defaults and does
  // not replace the set.
  EXPECT_EQ(config.GetValue("B").BooleanValue(), true);
  EXPECT_FALSE(config.Activate());  // nothing new

  // A cache lifetime serves the last fetch without asking again; zero always asks.
  m_clock.Advance(30);
  // The last fetch is 30 seconds old, within the lifetime of 60, so the fetch completes while the
  // server's count stays at 1.
  EXPECT_EQ(Fetch(config, 60), RemoteFetchOutcome::Completed);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Completed);
  EXPECT_EQ(calls, 2);
}

// The settings come from the configured host: a redirect to another host is a failed fetch, and
// the defaults stay.
TEST_F(RemoteConfigTest, ARedirectToAnotherHostIsAFailedFetch) {
  const std::string url = m_server.Url("/c");
  // Keeps the port and changes only the host name: from an address ending in ":8080/c" the substr
  // takes ":8080". The target is thus the same running server under another name.
  const std::string elsewhere = "http://localhost" + url.substr(url.rfind(':'), url.find("/c") - url.rfind(':')) + "/other";
  m_server.Server().Get("/c", [elsewhere](const httplib::Request&, httplib::Response& res) { res.set_redirect(elsewhere); });
  // The target gives valid settings on purpose. If the redirect were followed, the fetch would
  // complete and A would become 9, so a failure can't be blamed on an unreachable page.
  m_server.Server().Get("/other", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"A":9})", "application/json");
  });
  RemoteConfig config({url, 5.0});
  config.SetDefaults({{"A", 1}});
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Failed);
  config.Activate();
  EXPECT_EQ(config.GetValue("A").LongValue(), 1);
}

TEST_F(RemoteConfigTest, AConfigDestroyedWhileFetchingNeverCallsBack) {
  m_server.Server().Get("/c", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"A":2})", "application/json");
  });
  const std::string file = (m_folder.Path() / "remote.json").string();
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // fetch reads it.
  std::ofstream(file) << R"({"A":3})";
  for (const std::string& address : {m_server.Url("/c"), file, std::string("file://") + file}) {
    bool called = false;
    auto config = std::make_unique<RemoteConfig>(RemoteConfigSource{address, 5.0});
    config->FetchAsync(0.0, [&](RemoteFetchOutcome) { called = true; });
    // Destroyed after the fetch began and before this thread pumps the queue, so an outcome still
    // on its way has no config left to report to.
    config.reset();
    EXPECT_TRUE(Http::WaitIdle(10.0));
    // Gives a queued callback its chance to run; without this the check below would pass even if
    // one were waiting.
    MainQueue::Current().RunPending();
    EXPECT_FALSE(called) << address;
  }
}

TEST_F(RemoteConfigTest, AThrottledSourceIsLeftAloneUntilItsTimeIsUp) {
  int calls = 0;
  m_server.Server().Get("/c", [&](const httplib::Request&, httplib::Response& res) {
    // Only the first request is throttled. A second one would succeed, so a request sent too early
    // would show both in the outcome and in the count.
    if (++calls == 1) {
      res.status = 503;
      res.set_header("Retry-After", "90");
      return;
    }
    res.set_content(R"({"A":3})", "application/json");
  });
  RemoteConfig config({m_server.Url("/c"), 5.0});
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Failed);
  EXPECT_EQ(config.Info()->failureReason, RemoteFetchFailure::Throttled);
  EXPECT_EQ(config.Info()->throttledEndTime, m_clock.NowLocal() + 90 * TICKS_PER_SECOND);
  // One second before the end the fetch fails without reaching the server, even with a cache
  // lifetime of 0. At exactly 90 seconds the source is asked again, so the end time itself is no
  // longer throttled.
  m_clock.Advance(89);
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Failed);
  EXPECT_EQ(calls, 1);
  m_clock.Advance(1);
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Completed);
  EXPECT_EQ(calls, 2);
}

TEST_F(RemoteConfigTest, CredentialsInTheAddressStayOutOfTheLog) {
  m_server.Server().Get("/c", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  const std::string url = m_server.Url("/c");
  const std::string withUser = "http://player:s3cr3t@" + url.substr(std::string("http://").size());
  // The secret sits in the query, in the fragment or in the user part. The plain address has to
  // appear in the log each time, which also shows that the failure was logged at all.
  for (const std::string& address : {url + "?token=s3cr3t", url + "#access_token=s3cr3t", withUser}) {
    SCOPED_TRACE(address);
    RemoteConfig config({address, 5.0});
    LogCapture log;
    EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Failed);
    EXPECT_TRUE(log.Contains("HTTP 500"));
    EXPECT_TRUE(log.Contains(url));
    EXPECT_FALSE(log.Contains("s3cr3t"));
    EXPECT_FALSE(log.Contains("player"));
  }
}

// The wait a source asks for is cut to a day: a huge Retry-After once overflowed into a date
// thousands of years before the first fetch.
TEST_F(RemoteConfigTest, AHugeRetryAfterIsCutToADay) {
  struct Case {
    const char* retryAfter;
    int64_t seconds;
  };
  // Waits above 86400 seconds are cut to that limit, and 86400 itself is kept. Text that is
  // negative or too large for int64_t gives no usable wait, so the default one applies.
  const Case cases[] = {
      {"9223372036854775807", RemoteConfig::MAX_THROTTLE_SECONDS},
      {"922337203685477", RemoteConfig::MAX_THROTTLE_SECONDS},
      {"86401", RemoteConfig::MAX_THROTTLE_SECONDS},
      {"86400", 86400},
      {"99999999999999999999", static_cast<int64_t>(RemoteConfig::DEFAULT_THROTTLE_SECONDS)},  // past int64
      {"-5", static_cast<int64_t>(RemoteConfig::DEFAULT_THROTTLE_SECONDS)},
  };
  std::string retryAfter;
  m_server.Server().Get("/c", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_header("Retry-After", retryAfter);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retryAfter);
    retryAfter = c.retryAfter;
    // Every row needs its own config, because one that is already throttled would not send the
    // next request.
    RemoteConfig config({m_server.Url("/c"), 5.0});
    EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Failed);
    EXPECT_EQ(config.Info()->failureReason, RemoteFetchFailure::Throttled);
    EXPECT_EQ(config.Info()->throttledEndTime, m_clock.NowLocal() + c.seconds * TICKS_PER_SECOND);
  }
}

// Answers that are not one JSON object within the limits are refused whole; none crashes the game.
TEST_F(RemoteConfigTest, DeepOrTrailingAnswersAreRefused) {
  struct Case {
    const char* what;
    std::string body;
  };
  // The enclosing object counts as a level: 64 arrays inside it make 65 and are refused, while the
  // 63 used at the end make 64 and are read. The NUL row passes its length, 7 + 1 + 7 = 15, since
  // a string built from the bare literal would stop at the NUL. In the last row the text alone
  // fills MAX_BYTES, so the JSON around it goes over.
  const Case cases[] = {
      // The probe's answer: 200,000 nested arrays, 400 KB.
      {"nested 200,000 deep", R"({"A":)" + std::string(200000, '[') + std::string(200000, ']') + "}"},
      {"nested 65 deep", R"({"A":)" + std::string(64, '[') + std::string(64, ']') + "}"},
      {"a NUL and garbage after it", std::string("{\"A\":2}\0garbage", 15)},
      {"garbage after it", R"({"A":2} trailing)"},
      {"over a megabyte", R"({"A":")" + std::string(JsonText::MAX_BYTES, 'x') + "\"}"},
  };
  std::string body;
  m_server.Server().Get("/c", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    body = c.body;
    RemoteConfig config({m_server.Url("/c"), 5.0});
    config.SetDefaults({{"A", 1}});
    EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Failed);
    EXPECT_FALSE(config.Activate());
    EXPECT_EQ(config.GetValue("A").LongValue(), 1);
  }
  // The deepest answer still read.
  body = R"({"A":2,"B":)" + std::string(63, '[') + std::string(63, ']') + "}";
  RemoteConfig config({m_server.Url("/c"), 5.0});
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Completed);
  EXPECT_TRUE(config.Activate());
  EXPECT_EQ(config.GetValue("A").LongValue(), 2);
}

TEST_F(RemoteConfigTest, ALocalFileOverTheLimitIsRefused) {
  const auto path = m_folder.Path() / "config.json";
  std::ofstream(path) << R"({"A":")" << std::string(JsonText::MAX_BYTES, 'x') << R"("})";
  RemoteConfig config({path.string(), 5.0});
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Failed);
  // The same config reads the same path again with the clock unmoved, so a refused file neither
  // sticks nor starts a throttle.
  std::ofstream(path, std::ios::trunc) << R"({"A":7})";
  EXPECT_EQ(Fetch(config, 0), RemoteFetchOutcome::Completed);
  EXPECT_TRUE(config.Activate());
  EXPECT_EQ(config.GetValue("A").LongValue(), 7);
}

}  // namespace
