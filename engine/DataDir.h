#pragma once
// The folder that holds everything the game writes (the save, the service logs, cached downloads).
// Chosen once by the game's main: `--data-dir DIR`, else CUPLORA_DATA_DIR, else
// $XDG_DATA_HOME/cuplora, else ~/.local/share/cuplora. Loop thread only.

#include <filesystem>
#include <string_view>

class DataDir {
 public:
  // The folder the rules above pick for a command-line value (empty when the option was not given).
  // Reads the environment; creates nothing.
  static std::filesystem::path Choose(std::string_view commandLineDir);

  // Chooses, creates the folder when missing and makes it current. False (and logged) when the
  // folder cannot be created; the path is current anyway, so writes fail loudly rather than elsewhere.
  static bool Init(std::string_view commandLineDir);

  // Makes `dir` current and creates it when missing (tests point this at a temporary folder).
  static bool Set(const std::filesystem::path& dir);

  // The current folder; on first use without Init or Set, the one Choose("") picks, created.
  static const std::filesystem::path& Path();
};
