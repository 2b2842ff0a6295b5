// cuplora: the game. Opens on the splash scene, which boots the services and goes on to the game
// screen with the player's current stage.
//   cuplora [--data-dir DIR] [--headless] [--quit-after SECONDS] [--screenshot FILE]
//           [--script FILE] [--now "yyyy-MM-dd HH:mm:ss"] [--server URL] [--stats]
//   cuplora [--data-dir DIR] --export-save FILE | --import-save FILE
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "app/GameScreens.h"
#include "app/MakerServer.h"
#include "core/GameManager.h"
#include "core/GameScreen.h"
#include "data/Define.h"
#include "data/SaveBackup.h"
#include "data/TWSingleton.h"
#include "engine/audio/Audio.h"
#include "engine/base/DataDir.h"
#include "engine/base/Localization.h"
#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/base/Resources.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WindowMemory.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/DesktopPush.h"
#include "engine/services/Haptics.h"
#include "engine/services/StoreReview.h"
#include "engine/store/PreferenceStore.h"
#include "shell/CheatPanel.h"
#include "shell/LanguageChoice.h"
#include "shell/SaveWarningBanner.h"
#include "shell/SplashScene.h"

namespace {

// --export-save / --import-save: exit status 0 done, 1 not done (one line on stderr says why).
int RunBackup(const std::string& exportFile, const std::string& importFile, const std::filesystem::path& data) {
  PreferenceStore& store = PreferenceStore::Current();
  if (!exportFile.empty()) {
    std::string why;
    if (!SaveBackup::ExportToFile(store, exportFile, &why)) {
      std::fprintf(stderr, "cuplora: the save was not exported to %s: %s\n", exportFile.c_str(), why.c_str());
      return 1;
    }
    std::printf("cuplora: %zu stored values of %s written to %s\n", store.Keys().size(), data.c_str(), exportFile.c_str());
    return 0;
  }
  const SaveBackup::Checked done = SaveBackup::ImportFromFile(store, importFile);
  if (!done.ok) {
    std::fprintf(stderr, "cuplora: nothing was changed: %s\n", done.why.c_str());
    return 1;
  }
  std::printf("cuplora: the save in %s was replaced by the %d stored values of %s\n", data.c_str(), done.keys,
              importFile.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Platform::NameWindows(CUPLORA_APP_ID);  // the desktop entry's name (CMakeLists.txt)
  CLI::App app{"Cuplora: a water-sorting puzzle game"};
  std::string dataDir, screenshot;
  bool headless = false, stats = false;
  bool debug = false;
  double quitAfter = -1.0;
  app.add_option("--data-dir", dataDir, "Folder of the save and logs (default $XDG_DATA_HOME/cuplora)")
      ->type_name("DIR");
  app.add_flag("--debug", debug, "Show the testers' panel on the game screen (stages, gold, a new day)");
  app.add_flag("--headless", headless, "Run without a window on the virtual clock, as fast as possible");
  app.add_option("--quit-after", quitAfter, "End after SECONDS (game time headless, real time in a window)")
      ->check(CLI::Validator(
          [](std::string& text) {
            try {
              return std::stod(text) >= 0 ? std::string() : std::string("must be 0 or more seconds");
            } catch (...) {
              return std::string("must be a number of seconds");
            }
          },
          ""))
      ->type_name("SECONDS");
  app.add_option("--screenshot", screenshot, "Save the last frame as a PNG FILE on exit")->type_name("FILE");
  std::string scriptFile, nowText;
  app.add_option("--script", scriptFile, "Follow the commands of FILE, one a line (tap, wait, expect, ...), then end")
      ->type_name("FILE");
  app.add_option("--now", nowText, "Start the wall clock (local time) at this instant")
      ->check(CLI::Validator(
          [](std::string& text) {
            return DateTime::Parse(text) ? std::string() : std::string("must read \"yyyy-MM-dd HH:mm:ss\"");
          },
          ""))
      ->type_name("\"yyyy-MM-dd HH:mm:ss\"");
  std::string server = Define::ServerUrl();
  app.add_option("--server", server,
                 "The maker's server (promotions, feedback, remote configuration), e.g. http://127.0.0.1:8740")
      ->type_name("URL");
  app.add_flag("--stats", stats, "On exit, print the frame count, frame times, frames per second and CPU time");
  std::string exportSave, importSave;
  auto* exportOption = app.add_option("--export-save", exportSave, "Write every stored value of the save to FILE (JSON) and end")
                           ->type_name("FILE");
  app.add_option("--import-save", importSave,
                 "Replace the save with the backup in FILE, checked whole first (a damaged file changes nothing), and end")
      ->type_name("FILE")
      ->excludes(exportOption);
  CLI11_PARSE(app, argc, argv);

  std::optional<Script> script;
  if (!scriptFile.empty()) {
    std::string error;
    script = Script::Load(scriptFile, &error);
    if (!script) {
      std::fprintf(stderr, "cuplora: %s\n", error.c_str());
      return 2;
    }
  }
  std::optional<DateTime> now;
  if (!nowText.empty()) now = DateTime::Parse(nowText);

  // Without a data folder, or with another game on it, the game does not start: one line says why.
  std::string why;
  if (!DataDir::Init(dataDir, &why)) {
    if (DataDir::Path().empty())
      std::fprintf(stderr, "cuplora: no data folder: %s\n", why.c_str());
    else
      std::fprintf(stderr, "cuplora: the data folder %s cannot be used: %s\n", DataDir::Path().c_str(), why.c_str());
    return 1;
  }
  const std::filesystem::path data = DataDir::Path();
  const DataDirLock lock = DataDirLock::Take(data);
  if (lock.GetState() == DataDirLock::State::HeldByAnother) {
    if (!exportSave.empty() || !importSave.empty())
      std::fprintf(stderr, "cuplora: nothing was changed: the game is running with the data folder %s; close it first\n",
                   data.c_str());
    else
      std::fprintf(stderr, "cuplora: the game is already running with the data folder %s\n", data.c_str());
    return 1;
  }
  Log::Init(data.string());
  if (lock.GetState() == DataDirLock::State::Unavailable)
    spdlog::warn("the data folder is not locked: {}", lock.Error());
  std::error_code ec;
  if (std::filesystem::is_directory(Resources::Root(), ec))
    spdlog::info("the packaged files are read from {}", Resources::Root().string());
  else
    spdlog::error("the packaged files are missing: no folder {}", Resources::Root().string());

  // A backup or a restore instead of a game: the save is only read or replaced, nothing starts.
  if (!exportSave.empty() || !importSave.empty()) return RunBackup(exportSave, importSave, data);

  const bool noDisplay = !headless && !Platform::HasDisplay();
  if (noDisplay) std::fprintf(stderr, "cuplora: no display found, running headless\n");
  headless = headless || noDisplay;

  RunOptions options;
  options.headless = headless;
  options.quitAfter = quitAfter;
  options.screenshot = screenshot;
  options.stats = stats;
  options.iconArt = "icons/app.svg";
  options.windowFile = (data / WindowMemory::FILE_NAME).string();
  // Headless without an end of its own: a few seconds, and a picture of them in the data folder.
  if (headless && !script && quitAfter < 0 && screenshot.empty())
    options.screenshot = (data / "screenshot.png").string();

  // Without a window there is nobody to hear or feel: sounds play on the virtual clock, silently,
  // and vibrations are only recorded.
  NullAudioEngine silentAudio;
  RecordingHaptics recordedHaptics;
  ScopedService<AudioEngine> audio(headless ? &silentAudio : nullptr);
  ScopedService<Haptics> haptics(headless ? &recordedHaptics : nullptr);
  // With a window, a store page opens in the browser; headless, the twin only writes it down.
  LinkStoreReview webStore(Define::StorePageUrl());
  ScopedService<StoreReview> store(headless ? nullptr : &webStore);
  // Push messages come through the data folder; they show as desktop notifications in a window.
  std::optional<LibnotifyNotifier> notifier;
  if (!headless) notifier.emplace(Define::DisplayName());
  DesktopPush desktopPush(data / "push", notifier ? &*notifier : nullptr);
  ScopedService<PushMessaging> push(desktopPush);

  Platform::Session platform;
  // One launch of the game (a script's restart makes another on a fresh loop).
  std::optional<GameWiring> wiring;
  GameHooks game;
  game.start = [&wiring, &server, debug](GameLoop& loop) {
    // The player's language before the first text is drawn.
    LanguageChoice::Restore(Localization::Current(), PreferenceStore::Current());
    wiring.emplace();
    ConnectMakerServer(server);
    loop.RegisterScene(Define::SCENE_SPLASH, [](Node& scene) { SplashScene::Template(scene); });
    loop.RegisterScene(Define::SCENE_GAME, [debug](Node& scene) {
      GameManager* gm = BuildGameScreen(scene);
      if (debug && gm) {
        gm->m_testersBuild = true;
        CheatPanel::Attach(*gm->GetNode());
      }
    });
    // The boot starts the advert service and goes on to the game scene.
    loop.LoadScene(Define::SCENE_SPLASH);
    SaveWarningBanner::Attach(loop);
  };
  game.stop = [&wiring] {
    // The services go while the loop still exists, so their routines and views end cleanly.
    TWSingletonRegistry::DestroyAll();
    wiring.reset();
    // A restore asked for in the menu replaces the save only now, after everything the game writes
    // on its way out, so the game that starts next reads nothing but the backup.
    if (SaveBackup::HasPendingRestore()) {
      const SaveBackup::Checked restored = SaveBackup::ApplyPendingRestore(PreferenceStore::Current());
      if (restored.ok)
        spdlog::info("the save was restored from a backup ({} values)", restored.keys);
      else
        spdlog::error("the save was not restored: {}", restored.why);
    }
  };
  const int status = ScriptDriver::Run(options, game, script ? &*script : nullptr, now);
  return status;
}
