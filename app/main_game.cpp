// cuplora: the game. Opens straight on the game screen with the player's current stage.
//   cuplora [--data-dir DIR] [--headless] [--quit-after SECONDS] [--screenshot FILE] [--stats]
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "app/GameWiring.h"
#include "core/GameScreen.h"
#include "data/Define.h"
#include "data/TWSingleton.h"
#include "engine/Audio.h"
#include "engine/DataDir.h"
#include "engine/GameLoop.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "shell/AdsManager.h"
#include "shell/ExitPopup.h"

int main(int argc, char** argv) {
  CLI::App app{"Cuplora: a water-sorting puzzle game"};
  std::string dataDir, screenshot;
  bool headless = false, stats = false;
  double quitAfter = -1.0;
  app.add_option("--data-dir", dataDir, "Folder of the save and logs (default $XDG_DATA_HOME/cuplora)")
      ->type_name("DIR");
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
  app.add_flag("--stats", stats, "On exit, print the frame count, frame times, frames per second and CPU time");
  CLI11_PARSE(app, argc, argv);

  const bool haveData = DataDir::Init(dataDir);
  const std::filesystem::path data = DataDir::Path();
  Log::Init(haveData ? data.string() : std::string());

  const bool noDisplay = !headless && !Platform::HasDisplay();
  if (noDisplay) std::fprintf(stderr, "cuplora: no display found, running headless\n");
  headless = headless || noDisplay;

  RunOptions options;
  options.headless = headless;
  options.quitAfter = quitAfter;
  options.screenshot = screenshot;
  options.stats = stats;
  // Headless without an end of its own: a few seconds, and a picture of them in the data folder.
  if (headless && quitAfter < 0 && screenshot.empty() && haveData) options.screenshot = (data / "screenshot.png").string();

  // Without a window there is nobody to hear or feel: sounds play on the virtual clock, silently,
  // and vibrations are only recorded.
  if (headless) AudioEngine::SetDefaultMode(AudioEngine::Mode::Null);
  Haptics headlessHaptics(Haptics::Mode::Record);
  if (headless) Haptics::SetCurrent(&headlessHaptics);

  SDL_SetMainReady();
  int status = 0;
  {
    GameLoop loop;
    WireGameScreen();
    ExitPopup::SetQuitHook([&loop] { loop.RequestQuit(); });
    loop.RegisterScene(Define::SCENE_GAME, [](Node& scene) { BuildGameScreen(scene); });
    loop.LoadScene(Define::SCENE_GAME);
    // The advert service starts with the app, so a rewarded advert is loaded before it is asked for.
    AdsManager::Instance();
    status = Platform::Run(loop, options);
    ExitPopup::SetQuitHook({});
    UnwireGameScreen();
    // The services go while the loop still exists, so their routines and views end cleanly.
    TWSingletonRegistry::DestroyAll();
  }
  if (headless) Haptics::SetCurrent(nullptr);
  SDL_Quit();
  return status;
}
