// The boot on the splash scene: what a start stores and reports for each kind of start, the order
// of its log lines, the player's language, the push handling, and the hand-over to the game scene
// two seconds after the service start-up ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "data/Define.h"
#include "data/TWSingleton.h"
#include "engine/LoopbackServer.h"
#include "engine/base/DataDir.h"
#include "engine/base/Log.h"
#include "engine/platform/NodeQuery.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/Analytics.h"
#include "engine/services/Http.h"
#include "engine/services/PushMessaging.h"
#include "engine/store/PreferenceStore.h"
#include "kit/ApiManager.h"
#include "shell/LanguageChoice.h"
#include "shell/NotificationManager.h"
#include "shell/SplashScene.h"

namespace {

class SplashSceneTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    setenv("SDL_PREFERRED_LOCALES", "ko_KR", 1);
    Loop().RegisterScene(Define::SCENE_SPLASH, [](Node& scene) { SplashScene::Template(scene); });
    Loop().RegisterScene(Define::SCENE_GAME, [](Node& scene) { scene.CreateChild("GameStub"); });
  }
  void TearDown() override {
    unsetenv("SDL_PREFERRED_LOCALES");
    ShellFixture::TearDown();
  }
  bool InGame() { return Loop().SceneRoot().FindDeep("GameStub") != nullptr; }
  // Boots to the game scene; the game time at which the service start-up's last line was logged.
  double Boot(LogCapture& log) {
    Loop().LoadScene(Define::SCENE_SPLASH);
    double configured = -1.0;
    EXPECT_TRUE(AdvanceUntil(
        [&] {
          if (configured < 0 && (log.Contains("ager Loaded") || log.Contains("dependencies")))
            configured = Loop().GameTime();
          return InGame();
        },
        10.0, "the game scene"));
    return configured;
  }
  static int IndexOf(const std::vector<std::string>& lines, const std::string& fragment) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  RecordingPushMessaging m_push{true};
  ScopedService<PushMessaging> m_usePush{m_push};
};

TEST_F(SplashSceneTest, EachKindOfStartStoresAndReportsWhatItShould) {
  struct Case {
    const char* what;
    bool marker;            // "RESET_1" stored before
    bool oldSave;           // other keys stored before (a save from before the marker)
    bool available;         // the analytics service's dependencies
    bool firstOpenBefore;   // "FirstOpen" stored before
    const char* chosen;     // the language the player chose on an earlier start; nullptr: none
    int launchesBefore;
    // expected
    const char* language;
    bool firstOpenAfter;
    bool pushStarted;
  };
  const Case cases[] = {
      {"the very first start", false, false, true, false, nullptr, 0, "ko", true, true},
      {"a save from before the marker keeps its progress", false, true, true, true, "de", 6, "de", true, true},
      {"a later start keeps the chosen language", true, true, true, true, "de", 4, "de", true, true},
      {"analytics first available after the player chose", true, true, true, false, "fr", 2, "fr", true, true},
      {"analytics unavailable: only the error line", true, true, false, false, nullptr, 1, "ko", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreferenceStore& store = PreferenceStore::Current();
    store.DeleteAll();
    RecordingAnalytics analytics;
    ScopedService<Analytics> useAnalytics(analytics);
    analytics.SetDependencyStatus(c.available ? AnalyticsDependencyStatus::Available
                                                : AnalyticsDependencyStatus::UnavailableOther);
    if (c.marker) store.SetInt(SplashScene::KEY_RESET, 1);
    if (c.oldSave) store.SetInt("stage", 42);
    if (c.firstOpenBefore) store.SetString(SplashScene::KEY_FIRST_OPEN, "638500000000000000");
    if (c.launchesBefore) store.SetInt(Define::KEY_LAUNCH_COUNT, c.launchesBefore);
    if (c.chosen) store.SetString(LanguageChoice::KEY, c.chosen);
    m_push.SetAutoRegistration(false);
    LanguageChoice::Restore(m_localization, store);  // the app does this before the boot

    LogCapture log;
    Boot(log);
    const std::vector<std::string> lines = log.Lines();

    EXPECT_EQ(store.GetInt(SplashScene::KEY_RESET, 0), 1);
    if (c.oldSave) {
      EXPECT_EQ(store.GetInt("stage", 0), 42) << "progress kept";
    }
    EXPECT_EQ(store.GetInt(Define::KEY_LAUNCH_COUNT, 0), c.launchesBefore + 1);
    EXPECT_EQ(m_localization.CurrentCode(), c.language);
    EXPECT_EQ(!store.GetString(SplashScene::KEY_FIRST_OPEN).empty(), c.firstOpenAfter);
    EXPECT_EQ(m_push.Listener() == &NotificationManager::Instance(), c.pushStarted);
    const auto& properties = analytics.UserProperties();
    if (c.available) {
      EXPECT_EQ(properties.at("LaunchCount"), std::to_string(c.launchesBefore + 1));
      EXPECT_EQ(properties.at("Language"), "Korean");
      EXPECT_EQ(properties.at("Locale"), "KR");
      EXPECT_EQ(properties.count("FirstOpenDate"), c.firstOpenBefore ? 0u : 1u);
      if (!c.firstOpenBefore) {
        EXPECT_EQ(properties.at("FirstOpenDate").size(), 8u);
      }
      EXPECT_EQ(m_push.AutoRegistration(), !c.firstOpenBefore) << "switched on on the first start only";
      const int loaded = IndexOf(lines, "NotificationManager Loaded");
      const int begin = IndexOf(lines, "ConfigManager Load Begin");
      int end = -1;  // the boot's own line after the configuration: "ConfigManager Loaded"
      for (int i = begin + 1; i < static_cast<int>(lines.size()) && end < 0; ++i)
        if (lines[static_cast<size_t>(i)].rfind("Config", 0) == 0 && lines[static_cast<size_t>(i)].find(" Loaded") != std::string::npos) end = i;
      ASSERT_GE(loaded, 0);
      EXPECT_LT(loaded, begin);
      EXPECT_LT(begin, end);
      EXPECT_EQ(IndexOf(lines, "dependencies"), -1);
    } else {
      EXPECT_TRUE(properties.empty()) << "no user properties";
      EXPECT_GE(IndexOf(lines, "Could not resolve all analytics dependencies"), 0);
      EXPECT_EQ(IndexOf(lines, "NotificationManager Loaded"), -1);
      EXPECT_EQ(IndexOf(lines, "ConfigManager Load Begin"), -1);
      EXPECT_FALSE(m_push.AutoRegistration());
    }
    const auto views = analytics.EventsNamed(Analytics::SCREEN_VIEW_EVENT);
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(views.back().Param("Splash")->Text(), "Splash");
    m_push.SetListener(nullptr);
    TWSingletonRegistry::DestroyAll();
  }
}

TEST_F(SplashSceneTest, TheGameSceneComesTwoSecondsAfterTheStartUpEnded) {
  LogCapture log;
  const double configured = Boot(log);
  ASSERT_GE(configured, 0.0);
  const double arrived = Loop().GameTime();
  EXPECT_NEAR(arrived - configured, SplashScene::LOGO_SECONDS, 0.05);
}

// The boot asks for the promotion list on its way to the game and never waits for the answer: a
// server that never answers changes nothing of its timing. Without a server address nothing is asked.
TEST_F(SplashSceneTest, ThePromotionListIsAskedForOnTheWayButNeverAwaited) {
  for (const bool withServer : {true, false}) {
    SCOPED_TRACE(withServer ? "a server that never answers" : "no server address");
    LoopbackServer server;
    server.Hang(R"(/JSON/GetCPI/.*)", true);
    ApiManager::Settings settings;
    settings.serverUrl = withServer ? server.Url("") : "";
    settings.platform = "aos";
    settings.package = "com.cuplora.game";
    settings.cacheFolder = DataDir::Path() / ApiManager::CACHE_FOLDER;
    ApiManager::Instance().Configure(settings);

    LogCapture log;
    const double configured = Boot(log);
    ASSERT_TRUE(InGame());
    EXPECT_NEAR(Loop().GameTime() - configured, SplashScene::LOGO_SECONDS, 0.05);
    if (withServer) {
      EXPECT_EQ(server.WaitHung(1, 20.0), 1) << "one list request, still open";
    } else {
      EXPECT_EQ(Http::InFlight(), 0);
      EXPECT_EQ(server.WaitHung(1, 0.0), 0);
    }
    // The service goes first: its open request is cancelled before the server is torn down.
    TWSingletonRegistry::DestroyAll();
  }
}

TEST_F(SplashSceneTest, TheMarkerIsTestedByPresenceSoADamagedValueWipesNothing) {
  PreferenceStore& store = PreferenceStore::Current();
  store.SetString(SplashScene::KEY_RESET, "damaged");  // reads 0 through an int getter
  store.SetInt("stage", 9);
  EXPECT_FALSE(SplashScene::MarkInstall(store));
  EXPECT_EQ(store.GetInt("stage", 0), 9);
}

}  // namespace
