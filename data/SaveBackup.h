#pragma once
// A backup of the player's progress as one JSON file: every key of the preference store with its
// value, a format name and version, and a checksum of the values. Importing checks the whole file
// before anything changes, then replaces the store's contents in one transaction, so a damaged or
// foreign file changes nothing and a restore that ends half way is impossible. Loop thread only.
//
//   {"format":"cuplora-save","version":1,"app":"1.4.0","keys":{"gold":"...","stage":12},"crc32":"1a2b3c4d"}
//
// Numbers are the store's int32 values, texts its string values; the checksum is CRC-32 (IEEE) of
// the "keys" object written compactly with its keys in sorted order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class PreferenceStore;

namespace SaveBackup {

inline constexpr const char* FORMAT = "cuplora-save";
inline constexpr int VERSION = 1;
inline constexpr const char* FILE_NAME = "cuplora-save.json";

// Every key of `store` as the backup text.
std::string Export(const PreferenceStore& store);

struct Checked {
  // Why a file was not restored, for a message in the player's language.
  enum class Problem { None, Unreadable, NotOurs, Damaged, Newer, NotWritten };
  bool ok = false;
  Problem problem = Problem::None;
  std::string why;  // a short English phrase when not ok ("the file is not a Cuplora save")
  int keys = 0;     // how many keys the file holds
};
// Whether `text` is a whole, undamaged backup this version can restore; nothing is changed.
Checked Check(std::string_view text);
// Checks `text` and, only when it passes, replaces every key of `store` with the file's in one
// transaction. Not ok (store unchanged) for a file that fails the check or a commit that fails.
Checked Import(PreferenceStore& store, std::string_view text);

// Writes the backup of `store` to `path` (a whole-file replace: never half a file). False with `why`.
bool ExportToFile(const PreferenceStore& store, const std::filesystem::path& path, std::string* why);
// The text of the backup at `path`; nothing, with `failure` set, when it cannot be read or is far
// too large to be one.
std::optional<std::string> ReadBackup(const std::filesystem::path& path, Checked* failure);
// Reads `path` and imports it; a file that cannot be read is not ok with the reason.
Checked ImportFromFile(PreferenceStore& store, const std::filesystem::path& path);

// --- a restore from inside the running game ---
// The game cannot replace its save under its own services: the menu checks the file, keeps its text
// here and asks for a relaunch; the program applies it once the game has ended (ApplyPendingRestore,
// after every service wrote what it writes on the way out) and before it starts again.
void RestoreAtRelaunch(std::string text);
bool HasPendingRestore();
// Imports the kept text into `store` and forgets it; nothing (not ok, empty why) without one.
Checked ApplyPendingRestore(PreferenceStore& store);

// The file the menu backs up to and restores from: cuplora-save.json in the user's documents folder
// (XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of ~/.config/user-dirs.dirs, else ~/Documents).
std::filesystem::path DocumentsFile();

// CRC-32 (IEEE 802.3, the one of zip and PNG) of `bytes`.
uint32_t Crc32(std::string_view bytes);

}  // namespace SaveBackup
