/*
 * Turns relative names into paths under one process-wide root and reads or lists what lies there.
 * Asset lookups pass through PathOf, which refuses names that could climb out, and the callers
 * then test the file system on the result. Most failures come back as an empty optional, false or
 * an empty list. FontPath alone goes on to search folders outside the root.
 */
#include "engine/base/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <SDL.h>

namespace {
std::filesystem::path ExecutableFolder() {
  char* base = SDL_GetBasePath();
  // An empty folder tells ChooseRoot to skip the installed location.
  if (!base) return {};
  std::filesystem::path folder(base);
  SDL_free(base);
  return folder;
}

std::filesystem::path& RootSlot() {
  // Evaluated once, on the first access, so changing the environment variable later has no effect;
  // SetRoot overwrites the stored result.
  static std::filesystem::path root = Resources::ChooseRoot(std::getenv("CUPLORA_ASSETS"), ExecutableFolder());
  return root;
}
}  // namespace

std::filesystem::path Resources::InstalledFromExecutable() { return std::filesystem::path(CUPLORA_INSTALLED_ASSETS); }

std::filesystem::path Resources::ChooseRoot(const char* fromEnvironment, const std::filesystem::path& executableFolder) {
  if (fromEnvironment && *fromEnvironment) return std::filesystem::path(fromEnvironment);
  // An installed game has no source tree; a build tree's executable has no share/ beside it, so a
  // developer's run keeps reading the assets being edited.
  if (!executableFolder.empty()) {
    std::error_code ec;
    // Folds the ".." by text alone: /opt/game/bin/ with ../share/cuplora/assets gives
    // /opt/game/share/cuplora/assets.
    const std::filesystem::path installed = (executableFolder / InstalledFromExecutable()).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return std::filesystem::path(CUPLORA_SOURCE_ASSETS);
}

void Resources::SetRoot(const std::filesystem::path& root) { RootSlot() = root; }

const std::filesystem::path& Resources::Root() { return RootSlot(); }

std::optional<std::filesystem::path> Resources::PathOf(std::string_view relativePath) {
  std::filesystem::path rel(relativePath);
  // Joining an absolute path with operator/ would discard the root, so such paths must be refused
  // before the join below.
  if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  for (const auto& part : rel) {
    // Compares whole components: "a..b" passes, while "a/../b" is refused although it would stay
    // inside the root.
    if (part == "..") return std::nullopt;
  }
  return Root() / rel;
}

bool Resources::Exists(std::string_view relativePath) {
  auto path = PathOf(relativePath);
  std::error_code ec;
  return path && std::filesystem::is_regular_file(*path, ec);
}

std::vector<std::string> Resources::ListFiles(std::string_view folder) {
  std::vector<std::string> names;
  auto path = PathOf(folder);
  std::error_code ec;
  if (!path || !std::filesystem::is_directory(*path, ec)) return names;
  // The error_code overloads end the loop on a failure instead of throwing, and the names gathered
  // so far are still returned.
  for (std::filesystem::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> Resources::LoadText(std::string_view relativePath) {
  auto path = PathOf(relativePath);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Tests the input stream, not the buffer: inserting an empty file sets failbit on the buffer
  // only, so it loads as an empty string.
  if (in.bad()) return std::nullopt;
  return std::move(buffer).str();
}

std::optional<std::filesystem::path> Resources::SpritePath(std::string_view artRelativePath) {
  auto path = PathOf(std::string("art/") + std::string(artRelativePath));
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> Resources::FontPath(std::string_view name) {
  // The system folders below are joined without PathOf, so the name must be proved free of
  // separators here.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
    return std::nullopt;
  const std::string file = std::string(name) + ".ttf";
  std::error_code ec;
  if (auto packaged = PathOf("fonts/" + file); packaged && std::filesystem::is_regular_file(*packaged, ec))
    return packaged;
  static const char* const SYSTEM_FOLDERS[] = {
      "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/nanum", "/usr/share/fonts/truetype",
      "/usr/local/share/fonts"};
  for (const char* folder : SYSTEM_FOLDERS) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / file;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  // Other packagings put fonts one folder deeper (truetype/<family>/).
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/truetype", ec)) {
    // An entry that is a plain file yields a candidate that does not exist and is passed over.
    const std::filesystem::path candidate = entry.path() / file;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}
