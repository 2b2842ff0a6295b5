/*
 * Runs ConfigManager's settings fetch against a loopback HTTP server, local files and unusable
 * addresses, and checks the resulting values, task state and log lines. A test installs a source,
 * InitAsync starts the fetch, Http::WaitIdle waits for the transfer and RunPending on the main
 * queue delivers the answer. ConfigManager is a singleton, so the fixture destroys it between
 * tests, and a test that runs several fetches restarts in between.
 */
#include "data/ConfigManager.h"

#include <fstream>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "engine/LoopbackServer.h"
#include "engine/base/Log.h"
#include "engine/services/Http.h"

namespace {

class ConfigManagerTest : public DataFixture {
 protected:
  // Runs InitAsync against `source` the way the boot does: frames drain the loop until it is done.
  std::shared_ptr<const ConfigManager::InitTask> Init(RemoteConfigSource source) {
    ConfigManager::Instance().UseSource(std::move(source));
    auto task = ConfigManager::Instance().InitAsync();
    EXPECT_FALSE(task->Done()) << "the fetch answers on a later frame";
    // The wait comes before the drain because an answer must be queued before RunPending can
    // deliver it. The limit of three rounds turns a task that never finishes into a failed check
    // below instead of an endless loop.
    for (int frame = 0; frame < 3 && !task->Done(); ++frame) {
      EXPECT_TRUE(Http::WaitIdle(10.0));
      MainQueue::Current().RunPending();
    }
    EXPECT_TRUE(task->Done());
    return task;
  }

  void ExpectDefaults() {
    const auto& config = ConfigManager::Instance();
    EXPECT_EQ(config.SHOP_ADS_COOLTIME, 30);
    EXPECT_TRUE(config.AUTO_HINT_ENABLED);
    EXPECT_EQ(config.REVIEW_POPUP_LEVEL, 10);
  }

  // TearDown destroys the services before this member's destructor runs, so the server outlives
  // the ConfigManager that fetches from it.
  LoopbackServer m_server;
};

TEST_F(ConfigManagerTest, RemoteValuesReplaceTheDefaults) {
  m_server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
    // Zero is a valid sent value: it must replace the default 10, not count as missing.
    res.set_content(R"({"REVIEW_POPUP_LEVEL":0,"UNKNOWN_KEY":"ignored"})", "application/json");
  });
  ExpectDefaults();
  LogCapture log;
  const auto task = Init({m_server.Url("/config.json"), 5.0});
  EXPECT_EQ(task->state(), ConfigManager::InitTask::State::Succeeded);
  EXPECT_EQ(ConfigManager::Instance().REVIEW_POPUP_LEVEL, 0);  // the review popup is never offered
  EXPECT_EQ(ConfigManager::Instance().SHOP_ADS_COOLTIME, 30);  // not sent: default
  EXPECT_TRUE(ConfigManager::Instance().AUTO_HINT_ENABLED);
  // Compares the whole log, so an extra line about UNKNOWN_KEY would fail too. The time comes from
  // the fixture's fixed clock.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Fetch completed successfully!",
                             "Remote data loaded and ready (last fetch time 2024-05-15 12:00:00).",
                             "Remote config values fetched",
                         }));
}

TEST_F(ConfigManagerTest, EveryFailureLeavesTheDefaults) {
  m_server.Server().Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  m_server.Server().Get("/html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>maintenance</html>", "text/html");
  });
  m_server.Server().Get("/busy", [](const httplib::Request&, httplib::Response& res) {
    // The 120 seconds count from the fixed clock: 12:00:00 becomes the 12:02:00 expected in the
    // log.
    res.status = 429;
    res.set_header("Retry-After", "120");
  });
  m_server.Hang("/silent");
  struct Case {
    const char* name;
    RemoteConfigSource source;
    std::vector<std::string> lines;
  };
  const std::string unknown = "Fetch failed for unknown reason";
  const std::string error = "Fetch encountered an error.";
  const Case cases[] = {
      {"server error", {m_server.Url("/broken"), 5.0}, {error, unknown}},
      {"not a JSON object", {m_server.Url("/html"), 5.0}, {error, unknown}},
      {"never answers", {m_server.Url("/silent"), 0.3}, {error, unknown}},
      {"no network", {"http://127.0.0.1:1/config.json", 2.0}, {error, unknown}},
      {"throttled", {m_server.Url("/busy"), 5.0}, {error, "Fetch throttled until 2024-05-15 12:02:00"}},
      {"no address", {"", 5.0}, {"Fetch canceled.", "Remote config fetch info is missing."}},
      {"missing file", {"file:///nonexistent/cuplora/config.json", 5.0}, {error, unknown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new ConfigManager per case keeps the values and fetch state of the previous case out of
    // this one.
    Restart();
    LogCapture log;
    const auto task = Init(c.source);
    // A failed fetch still ends as Succeeded, so a caller cannot tell from this state that the
    // defaults are in use; the log lines show it.
    EXPECT_EQ(task->state(), ConfigManager::InitTask::State::Succeeded);
    ExpectDefaults();
    for (const auto& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_TRUE(log.Contains("Remote config values fetched"));
    EXPECT_FALSE(log.Contains("Fetch completed successfully!"));
  }
}

TEST_F(ConfigManagerTest, TheBuildSettingsGiveTheSourceAndNoAddressMeansDefaults) {
  EXPECT_EQ(ConfigManager::Instance().Source().address, Define::RemoteConfigUrl());
  EXPECT_EQ(ConfigManager::Instance().Source().timeoutSeconds, Define::RemoteConfigTimeoutSeconds());
  // With neither UseSource nor Http::WaitIdle, the task must finish from the queue alone, which
  // needs test settings that name no address.
  auto task = ConfigManager::Instance().InitAsync();
  MainQueue::Current().RunPending();
  EXPECT_TRUE(task->Done());
  ExpectDefaults();
}

TEST_F(ConfigManagerTest, ALocalFileServesDevelopmentValuesOfEveryForm) {
  const auto file = m_folder.Path() / "remote.json";
  // The temporary stream closes at the end of the statement, so the file is complete before Init
  // reads it. The quoted 45 must still arrive as an integer.
  std::ofstream(file) << R"({"SHOP_ADS_COOLTIME":"45","AUTO_HINT_ENABLED":false,"REVIEW_POPUP_LEVEL":-1})";
  Init({"file://" + file.string(), 5.0});
  EXPECT_EQ(ConfigManager::Instance().SHOP_ADS_COOLTIME, 45);
  EXPECT_FALSE(ConfigManager::Instance().AUTO_HINT_ENABLED);
  EXPECT_EQ(ConfigManager::Instance().REVIEW_POPUP_LEVEL, -1);
  EXPECT_FALSE(GameData::Instance().IsHintOn());  // a player who has not chosen follows the remote setting
}

TEST_F(ConfigManagerTest, AValueOfTheWrongTypeKeepsItsDefault) {
  const auto file = m_folder.Path() / "remote.json";
  // Each key is judged alone: two unusable texts do not stop the valid 5 from being applied.
  std::ofstream(file) << R"({"SHOP_ADS_COOLTIME":"soon","AUTO_HINT_ENABLED":"maybe","REVIEW_POPUP_LEVEL":5})";
  LogCapture log;
  Init({file.string(), 5.0});
  EXPECT_EQ(ConfigManager::Instance().SHOP_ADS_COOLTIME, 30);
  EXPECT_TRUE(ConfigManager::Instance().AUTO_HINT_ENABLED);
  EXPECT_EQ(ConfigManager::Instance().REVIEW_POPUP_LEVEL, 5);
  EXPECT_TRUE(log.Contains("SHOP_ADS_COOLTIME"));
  EXPECT_TRUE(log.Contains("AUTO_HINT_ENABLED"));
}

TEST_F(ConfigManagerTest, AnIntegerBeyondTheSettingsRangeKeepsItsDefault) {
  const auto file = m_folder.Path() / "remote.json";
  // 4294967301 is 2^32 + 5, so cutting it to 32 bits would give a believable 5, and the smallest
  // 64-bit integer would become 0. Both must be refused instead.
  std::ofstream(file) << R"({"SHOP_ADS_COOLTIME":-9223372036854775808,"REVIEW_POPUP_LEVEL":4294967301})";
  LogCapture log;
  Init({file.string(), 5.0});
  ExpectDefaults();
  EXPECT_TRUE(log.Contains("REVIEW_POPUP_LEVEL"));
}

TEST_F(ConfigManagerTest, ASecondInitWhileTheFirstIsFetchingReportsItPending) {
  m_server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"SHOP_ADS_COOLTIME":15})", "application/json");
  });
  auto& config = ConfigManager::Instance();
  config.UseSource({m_server.Url("/config.json"), 5.0});
  LogCapture log;
  auto first = config.InitAsync();
  auto second = config.InitAsync();
  MainQueue::Current().RunPending();  // the second call answers at once
  EXPECT_TRUE(second->Done());
  EXPECT_TRUE(log.Contains("Latest Fetch call still pending."));
  EXPECT_EQ(config.SHOP_ADS_COOLTIME, 30);
  ASSERT_TRUE(Http::WaitIdle(10.0));
  MainQueue::Current().RunPending();
  EXPECT_TRUE(first->Done());
  EXPECT_EQ(config.SHOP_ADS_COOLTIME, 15);
}

TEST_F(ConfigManagerTest, DestroyingTheServiceMidFetchCallsNothingBack) {
  m_server.Hang("/silent");
  bool called = false;
  ConfigManager::Instance().UseSource({m_server.Url("/silent"), 0.3});
  auto task = ConfigManager::Instance().InitAsync([&] { called = true; });
  TWSingletonRegistry::DestroyAll();
  // Waits out the 0.3 second timeout, so that a late callback would have its chance to run before
  // the checks.
  ASSERT_TRUE(Http::WaitIdle(10.0));
  MainQueue::Current().RunPending();
  EXPECT_FALSE(called);
  // The shared pointer keeps the task readable after the service is gone, but it stays unfinished:
  // a loop waiting for Done() would not end.
  EXPECT_FALSE(task->Done());
}

}  // namespace
