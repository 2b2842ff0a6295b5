/*
 * Picks the data folder and remembers it for the rest of the program. Choose only works out a
 * path, Set stores and creates it, and Init joins the two. Path does the same by itself when
 * nothing was set before.
 */
#include "engine/DataDir.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include <spdlog/spdlog.h>

namespace {
// An empty optional means that no folder has been chosen yet.
std::optional<std::filesystem::path>& Slot() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

// An unset variable and an empty one look the same to Choose, which then moves on to its next
// rule.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

bool Create(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    spdlog::error("data folder {} cannot be created: {}", dir.string(), ec ? ec.message() : "not a folder");
    return false;
  }
  return true;
}
}  // namespace

std::filesystem::path DataDir::Choose(std::string_view commandLineDir) {
  if (!commandLineDir.empty()) return std::filesystem::path(commandLineDir);
  if (const auto env = Env("CUPLORA_DATA_DIR"); !env.empty()) return std::filesystem::path(env);
  // XDG_DATA_HOME counts only when absolute (the XDG base directory rules).
  if (const auto xdg = Env("XDG_DATA_HOME"); !xdg.empty() && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "cuplora";
  if (const auto home = Env("HOME"); !home.empty()) return std::filesystem::path(home) / ".local" / "share" / "cuplora";
  // Last resort when no variable helps: a folder under the working directory.
  return std::filesystem::current_path() / "cuplora-data";
}

bool DataDir::Init(std::string_view commandLineDir) { return Set(Choose(commandLineDir)); }

bool DataDir::Set(const std::filesystem::path& dir) {
  Slot() = dir;
  return Create(dir);
}

const std::filesystem::path& DataDir::Path() {
  // Set fills the slot even when creation fails, so this runs once and the dereference below is
  // valid.
  if (!Slot()) Set(Choose({}));
  return *Slot();
}
