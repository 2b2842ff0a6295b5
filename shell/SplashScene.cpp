#include "shell/SplashScene.h"

#include <cstdio>

#include <spdlog/spdlog.h>

#include "data/ConfigManager.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/StoredCount.h"
#include "engine/base/Clock.h"
#include "engine/base/Localization.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Tween.h"
#include "engine/services/Analytics.h"
#include "engine/services/PushMessaging.h"
#include "engine/store/PreferenceStore.h"
#include "kit/AdsManager.h"
#include "kit/ApiManager.h"
#include "kit/CrossPromotion.h"
#include "kit/SFXManager.h"
#include "kit/TWNative.h"
#include "kit/UiKit.h"
#include "shell/LanguageChoice.h"
#include "shell/NotificationManager.h"

using UiKit::Place;

namespace {
constexpr const char* JINGLE = "Sort";  // the splash's chime, at the player's effect volume
}  // namespace

void SplashScene::Template(Node& root) {
  root.SetName("Splash");
  root.SetStretch();
  UiKit::AttachImage(*UiKit::AddNode(root, "Background"), "ui/background.svg");
  Node* logo = UiKit::AddPicture(root, "Logo", Place::Box({0.5f, 0.5f}, {360.f, 360.f}, {0.f, 90.f}),
                                 "ui/splash_logo.svg")
                   ->GetNode();
  UiKit::AddText(root, "Title", Place::Box({0.5f, 0.5f}, {600.f, 120.f}, {0.f, -160.f}), "Cuplora",
                 {.size = 96.f, .latin = true, .outline = 4.f, .outlineColor = Color::FromBytes(20, 40, 110, 220),
                  .shadow = {0.f, -6.f}});
  auto* splash = root.AddComponent<SplashScene>();
  splash->m_logo = logo;
  logo->SetScale(0.6f);
}

bool SplashScene::MarkInstall(PreferenceStore& store) {
  // The key's presence, never a getter's 0: a damaged value must not cost a whole save.
  if (store.HasKey(KEY_RESET)) return false;
  const std::vector<std::string> keys = store.Keys();
  if (keys.empty())
    store.DeleteAll();  // a new install: nothing to lose
  else
    spdlog::info("a save from before the install marker: its {} keys are kept", keys.size());
  store.SetInt(KEY_RESET, 1);
  return true;
}

int SplashScene::CountLaunch(PreferenceStore& store) {
  const int count = StoredCount::Add(store.GetInt(Define::KEY_LAUNCH_COUNT, 0), 1);
  store.SetInt(Define::KEY_LAUNCH_COUNT, count);
  return count;
}

std::string SplashScene::DeviceLanguageName(const Localization& localization) {
  const std::string code = Localization::SystemLanguageCode();
  const std::vector<std::string> codes = localization.LanguageCodes();
  const std::vector<std::string> names = localization.Languages();
  for (size_t i = 0; i < codes.size() && i < names.size(); ++i)
    if (codes[i] == code) return names[i];
  return code.empty() ? std::string("English") : code;
}

Routine SplashScene::CheckAnalytics(std::shared_ptr<bool> done) {
  // A1
  const std::string language = DeviceLanguageName(Localization::Current());
  const std::string country = TWNative::Instance().UserLocaleCountryCode();
  // A2, A3
  Analytics& analytics = Analytics::Current();
  const AnalyticsDependencyStatus status = analytics.CheckDependencies();
  if (status != AnalyticsDependencyStatus::Available) {
    spdlog::error("Could not resolve all analytics dependencies: {}", static_cast<int>(status));
    *done = true;
    co_return;
  }
  co_await WaitSeconds(0.001f);  // A4
  // A5
  PreferenceStore& store = PreferenceStore::Current();
  analytics.SetUserProperty("LaunchCount", std::to_string(store.GetInt(Define::KEY_LAUNCH_COUNT, 0)));
  analytics.SetUserProperty("Language", language);
  analytics.SetUserProperty("Locale", country);
  // A6
  NotificationManager::Instance().Init();
  spdlog::error("NotificationManager Loaded");
  // A7
  const Clock& clock = Clock::Current();
  if (store.GetString(KEY_FIRST_OPEN).empty()) {
    // The device's language only for a player who never chose one (the boot runs after the
    // language was restored, so a choice made on an earlier start stays).
    if (!LanguageChoice::WasChosen(store)) Localization::Current().UseSystemLanguage();
    const DateTime utc = clock.UtcNow();
    store.SetString(KEY_FIRST_OPEN, std::to_string(utc.ToTicks()));
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", utc.year, utc.month, utc.day);
    analytics.SetUserProperty("FirstOpenDate", date);
    PushMessaging::Current().SetAutoRegistration(true);
  }
  // A8
  spdlog::error("ConfigManager Load Begin");
  const auto task = ConfigManager::Instance().InitAsync();
  // The wait holds a plain pointer: GCC 12 destroys a lambda's captures twice when the lambda is a
  // temporary of a co_await, which would drop the task's last reference twice.
  const ConfigManager::InitTask* loading = task.get();
  co_await WaitUntil([loading] { return loading->Done(); });
  // A9
  co_await WaitSeconds(0.001f);
  spdlog::error("ConfigManager Loaded");
  *done = true;
}

Routine SplashScene::Boot() {
  GameLoop& loop = *GameLoop::CurrentOrNull();
  loop.SetTargetFrameRate(60);  // 1; one touch only is the input's way already
  PreferenceStore& store = PreferenceStore::Current();
  MarkInstall(store);           // 3
  CountLaunch(store);           // 4
  // 5, 6: the start-up runs as a task of its own; the boot looks once a frame whether it ended.
  auto done = std::make_shared<bool>(false);
  StartRoutine(CheckAnalytics(done));
  while (!*done) co_await NextFrame{};
  Analytics::Current().LogScreenView({{"Splash", "Splash"}});  // 7
  // 8: the logo grows in and the chime plays, then two seconds of it.
  SFXManager::Instance().PlayEffect(JINGLE, 0.f);
  if (m_logo) m_logo->TweenScale({1.f, 1.f}, 0.6f).SetEase(Ease::OutBack);
  co_await WaitSeconds(LOGO_SECONDS);
  AdsManager::Instance();  // 9: the advert service starts after the wipe, never before
  RequestPromotions();     // 10
  m_finished = true;
  loop.LoadScene(Define::SCENE_GAME);  // 11
}

void SplashScene::RequestPromotions() {
  // Without the maker's server there is nobody to ask; the cards stay empty.
  ApiManager& api = ApiManager::Instance();
  if (api.GetSettings().serverUrl.empty()) return;
  // Ahead of the cards, for what they show (so the list holds their kinds of media); nobody waits.
  api.LoadPromotion(CrossPromotion::LOAD_TYPE, nullptr, nullptr, nullptr, nullptr);
}

void SplashScene::Start() { StartRoutine(Boot()); }
