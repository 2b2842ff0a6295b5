// cuplora-maker: the level maker. Without --generate it opens the maker's window on the stage texts
// of a folder (the packaged assets/stages by default); the batch mode needs no window:
//   cuplora-maker [--stages DIR] [--language CODE] [--headless] [--quit-after SECONDS] [--screenshot FILE]
//   cuplora-maker --generate FROM-TO --out DIR [--seed N]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "data/TWSingleton.h"
#include "engine/audio/Audio.h"
#include "engine/base/Localization.h"
#include "engine/base/Random.h"
#include "engine/base/Resources.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/Haptics.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "levels/StageBatch.h"
#include "maker/MakerWindow.h"

namespace {
constexpr int EXIT_BAD_INPUT = 2;

int Fail(const std::string& message, int status = EXIT_BAD_INPUT) {
  std::fprintf(stderr, "cuplora-maker: %s\n", message.c_str());
  return status;
}

// Decimal digits only: no sign (a negative seed once wrapped round), no hexadecimal or octal, nothing
// out of range.
std::optional<uint64_t> ParseSeed(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The window on the stage texts of `stages`. The maker keeps its settings in a store of its own that
// lives in memory only: nothing it does reaches a player's save.
int OpenWindow(const std::filesystem::path& stages, RunOptions options, const std::string& language) {
  std::error_code ec;
  if (!std::filesystem::is_directory(stages, ec))
    return Fail("the stage folder " + stages.string() + " is not a folder");
  // The maker speaks Korean: its messages are Korean, and so is every button unless another
  // language is asked for, which the buttons the game has a word for then follow.
  Localization localization;
  localization.LoadFolder();
  if (!localization.SetCurrentLanguage(language)) return Fail("--language: the game has no language " + language);
  PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
  Localization::SetCurrent(&localization);

  const bool noDisplay = !options.headless && !Platform::HasDisplay();
  if (noDisplay) std::fprintf(stderr, "cuplora-maker: no display found, running headless\n");
  options.headless = options.headless || noDisplay;
  NullAudioEngine silentAudio;
  RecordingHaptics recordedHaptics;
  ScopedService<AudioEngine> audio(options.headless ? &silentAudio : nullptr);
  ScopedService<Haptics> haptics(options.headless ? &recordedHaptics : nullptr);

  int status = 0;
  {
    Platform::Session platform;
    GameLoop loop;
    MakerWindow::Build(loop.SceneRoot(), stages);
    status = Platform::Run(loop, options);
    TWSingletonRegistry::DestroyAll();
  }
  Localization::SetCurrent(nullptr);
  PreferenceStore::Install(nullptr);
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The level maker. Without --generate it opens the window that edits, tests and saves the stage "
               "texts of a folder. --generate fills every missing stage text of a range with a generated "
               "board that the budgeted solver decides and the complete search proves winnable, with its shortest "
               "solution recorded in proofs.txt."};
  std::string range;
  std::string out;
  std::string seedText;
  app.add_option("--generate", range, "stage numbers FROM-TO to fill where no text exists");
  app.add_option("--out", out, "the folder of the stage texts");
  std::string stagesDir;
  std::string language = "ko";
  app.add_option("--language", language,
                 "language of the buttons the game has a word for (a code such as en or ja; default ko, Korean); "
                 "the messages stay Korean")
      ->type_name("CODE");
  app.add_option("--stages", stagesDir,
                 "the folder of the stage texts the window edits (default: the packaged assets/stages)")
      ->type_name("DIR");
  RunOptions window;
  window.title = "Cuplora Maker";
  app.add_flag("--headless", window.headless, "Run the window without showing it, on the virtual clock");
  app.add_option("--quit-after", window.quitAfter, "Close the window after SECONDS (game time headless)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("SECONDS");
  app.add_option("--screenshot", window.screenshot, "Save the window's last frame as a PNG FILE on exit")
      ->type_name("FILE");
  app.add_option("--seed", seedText, "seed of the generator, 0 to 18446744073709551615 in decimal (default: from the system)")
      ->type_name("N");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(e.what());
  }

  std::optional<uint64_t> seed;
  if (app.count("--seed")) {
    seed = ParseSeed(seedText);
    if (!seed) return Fail("--seed takes a whole number, 0 to 18446744073709551615 in decimal digits");
  }

  if (range.empty()) {
    if (app.count("--out")) return Fail("--out belongs to --generate; the window takes --stages DIR");
    // --seed makes the window's random boards repeatable.
    std::optional<Random> seeded;
    if (seed) Random::SetCurrent(&seeded.emplace(*seed));
    const int status =
        OpenWindow(stagesDir.empty() ? Resources::Root() / "stages" : std::filesystem::path(stagesDir), window, language);
    Random::SetCurrent(nullptr);
    return status;
  }
  if (app.count("--stages") || window.headless || window.quitAfter >= 0 || !window.screenshot.empty())
    return Fail("--stages, --headless, --quit-after and --screenshot belong to the window, not to --generate");
  const auto stages = ParseStageRange(range);
  if (!stages) return Fail("--generate takes FROM-TO, two stage numbers from 1 up, FROM not above TO");
  if (out.empty()) return Fail("--generate needs --out DIR");

  Random random = seed ? Random(*seed) : Random();
  const StageBatchResult result = GenerateMissingStages(*stages, out, random);
  if (!result.error.empty()) return Fail(result.error, 1);
  std::printf("cuplora-maker: wrote %zu stage texts to %s (%d already there)\n", result.written.size(), out.c_str(),
              result.existing);
  return 0;
}
