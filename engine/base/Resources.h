#pragma once
// Read-only access to the packaged files under assets/ (stage texts, settings, term tables, art, sounds).
// The root is, in order: SetRoot(), the CUPLORA_ASSETS environment variable, the installed assets
// beside the executable (share/cuplora/assets next to its bin/), the assets/ folder of the source
// tree the program was built from.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Resources {
 public:
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();

  // The root a program starts with, from the value of CUPLORA_ASSETS (null or empty when unset) and
  // the folder the executable lies in (empty when unknown), by the order above.
  static std::filesystem::path ChooseRoot(const char* fromEnvironment, const std::filesystem::path& executableFolder);
  // Where an installed program's assets lie, relative to its executable's folder
  // ("../share/cuplora/assets" for bin/cuplora; fixed by the install rules of the build).
  static std::filesystem::path InstalledFromExecutable();

  // The full path of a packaged file, or nothing when the relative path tries to leave the root
  // (absolute paths, ".." parts).
  static std::optional<std::filesystem::path> PathOf(std::string_view relativePath);

  static bool Exists(std::string_view relativePath);

  // The names of the regular files directly inside a packaged folder, sorted; empty when the folder
  // is missing or the path tries to leave the root.
  static std::vector<std::string> ListFiles(std::string_view folder);

  // The whole file as bytes, or nothing when it is missing or unreadable.
  static std::optional<std::string> LoadText(std::string_view relativePath);

  // A picture under art/ ("ui/panel.svg" → <root>/art/ui/panel.svg), or nothing when it is missing.
  static std::optional<std::filesystem::path> SpritePath(std::string_view artRelativePath);

  // A font file by name without extension ("DejaVuSans-Bold", "NanumGothic"): the packaged fonts/
  // folder first, then the system's TrueType folders (fonts are found on the system, never copied
  // into the repository). Nothing when no such font is installed.
  static std::optional<std::filesystem::path> FontPath(std::string_view name);
};
