#pragma once
// Small file helpers for what the game writes into its data folder under names that come from
// elsewhere (a caller, a spool folder): the one shape of name accepted, and a write that never
// leaves a half-written file in place. Nothing here throws.

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

class SafeFile {
 public:
  static constexpr size_t MAX_NAME = 100;

  // A plain file name: 1 … MAX_NAME characters of A–Z, a–z, 0–9, '_', '-' and '.', not starting
  // with '.' (so never ".", "..", a hidden file or a path: no '/').
  static bool IsSafeName(std::string_view name);

  // Writes `bytes` to a new file beside `path` (same folder, so the rename cannot cross file
  // systems) with permissions `mode`, flushes it to the disk and renames it over `path`, replacing
  // what was there. On failure the beside file is removed, `path` is as it was, and `why` says what
  // went wrong.
  static bool WriteReplacing(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                             std::string* why = nullptr);

  SafeFile() = delete;
};
