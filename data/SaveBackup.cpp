/*
 * Turns the preference store into one checksummed JSON text and back. Reading goes through Check
 * first, which tests format, version, keys and checksum in that order and reports the first that
 * fails; Import then swaps the store's contents in one transaction. The file functions only add
 * reading and writing around these two. A restore asked for during play is parked as text in
 * Pending() by RestoreAtRelaunch and applied later by ApplyPendingRestore, so both must run in the
 * same process.
 */
#include "data/SaveBackup.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/Define.h"
#include "engine/base/JsonText.h"
#include "engine/base/SafeFile.h"
#include "engine/store/PreferenceStore.h"

namespace SaveBackup {

namespace {

// A save of many years of play stays far below this; a larger file is not one of ours.
constexpr size_t MAX_FILE_BYTES = size_t{16} << 20;

// The padding keeps eight digits, so a sum of 0x1a2b becomes "00001a2b". Export and Check both
// come through here, and nlohmann::json sorts object keys, so equal contents give equal text
// whatever order they were inserted in.
std::string CheckText(const nlohmann::json& keys) { return fmt::format("{:08x}", Crc32(keys.dump())); }

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    // Bitwise, low bit first: the subtraction gives all ones when the low bit is set and zero
    // otherwise, so the polynomial is mixed in without a branch. Empty input leaves the start
    // value, which the final inversion turns into 0.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string Export(const PreferenceStore& store) {
  nlohmann::json keys = nlohmann::json::object();
  for (const std::string& key : store.Keys()) {
    const auto value = store.Get(key);
    if (!value) continue;
    if (const auto* number = std::get_if<int32_t>(&*value))
      keys[key] = *number;
    else
      keys[key] = std::get<std::string>(*value);
  }
  nlohmann::ordered_json file;
  file["format"] = FORMAT;
  file["version"] = VERSION;
  file["app"] = Define::AppVersion();
  file["keys"] = keys;
  file["crc32"] = CheckText(keys);
  return file.dump(1, '\t') + "\n";
}

Checked Check(std::string_view text) {
  Checked result;
  JsonText::Error error = JsonText::Error::None;
  const JsonText::Limits limits{.maxBytes = MAX_FILE_BYTES, .maxDepth = 4};
  const auto file = JsonText::ParseObject(text, limits, &error);
  if (!file) {
    result.problem = error == JsonText::Error::TooLarge ? Checked::Problem::NotOurs : Checked::Problem::Damaged;
    result.why = error == JsonText::Error::TooLarge ? "the file is too large to be a Cuplora save"
                                                    : "the file is damaged or not a Cuplora save (not a whole JSON object)";
    return result;
  }
  const auto format = file->find("format");
  // Tested before the other fields, so that some other program's JSON is called foreign rather
  // than damaged.
  if (format == file->end() || !format->is_string() || format->get<std::string>() != FORMAT) {
    result.problem = Checked::Problem::NotOurs;
    result.why = "the file is not a Cuplora save";
    return result;
  }
  const auto version = file->find("version");
  if (version == file->end() || !version->is_number_integer()) {
    result.problem = Checked::Problem::Damaged;
    result.why = "the file is damaged: it has no format version";
    return result;
  }
  // Comes before the keys and the checksum, since a newer format may lay those out differently:
  // version 2 is reported as Newer whatever else the file holds.
  if (version->get<int64_t>() > VERSION) {
    result.problem = Checked::Problem::Newer;
    result.why = fmt::format("the save was made by a newer version of the game (format {}; this one reads {})",
                             version->get<int64_t>(), VERSION);
    return result;
  }
  if (version->get<int64_t>() < 1) {
    result.problem = Checked::Problem::Damaged;
    result.why = "the file is damaged: its format version is not one there ever was";
    return result;
  }
  const auto keys = file->find("keys");
  if (keys == file->end() || !keys->is_object()) {
    result.problem = Checked::Problem::Damaged;
    result.why = "the file is damaged: it holds no stored keys";
    return result;
  }
  for (const auto& [key, value] : keys->items()) {
    // The type test comes first because get would throw on a text. 12 passes; 12.5 and 12.0 are
    // floats to the parser and are refused, as are true, null and nested objects.
    const bool number = value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                        value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (key.empty() || (!number && !value.is_string())) {
      result.problem = Checked::Problem::Damaged;
      result.why = fmt::format("the file is damaged: the value of \"{}\" is neither a whole number nor a text", key);
      return result;
    }
  }
  const auto crc = file->find("crc32");
  // Computed again from the parsed values, so re-indenting the file or reordering its keys does no
  // harm, while a changed value shows.
  if (crc == file->end() || !crc->is_string() || crc->get<std::string>() != CheckText(*keys)) {
    result.problem = Checked::Problem::Damaged;
    result.why = "the file is damaged: its values do not match its checksum";
    return result;
  }
  result.ok = true;
  result.keys = static_cast<int>(keys->size());
  return result;
}

Checked Import(PreferenceStore& store, std::string_view text) {
  Checked result = Check(text);
  if (!result.ok) return result;
  // The second parse can be dereferenced unchecked because Check accepted the same text under the
  // same limits; loosening the limits in Check alone would break that.
  const nlohmann::json keys = (*JsonText::ParseObject(text, {.maxBytes = MAX_FILE_BYTES, .maxDepth = 4}))["keys"];
  const bool committed = store.Transact([&] {
    // Key by key rather than DeleteAll, so that a store which must play on in memory half way
    // still ends with exactly the file's keys.
    for (const std::string& key : store.Keys())
      if (!keys.contains(key)) store.DeleteKey(key);
    for (const auto& [key, value] : keys.items()) {
      // Check let through only texts and integers, so whatever is not a text goes in as a number.
      if (value.is_string())
        store.SetString(key, value.get<std::string>());
      else
        store.SetInt(key, static_cast<int32_t>(value.get<int64_t>()));
    }
  });
  if (!committed || store.Problem() != SaveProblem::None) {
    result.ok = false;
    result.problem = Checked::Problem::NotWritten;
    result.why = fmt::format("the save could not be written ({})", SaveProblemText(store.Problem()));
  }
  return result;
}

bool ExportToFile(const PreferenceStore& store, const std::filesystem::path& path, std::string* why) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Owner only: the file is the player's own data.
  return SafeFile::WriteReplacing(path, Export(store), 0600, why);
}

std::optional<std::string> ReadBackup(const std::filesystem::path& path, Checked* failure) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    *failure = {.ok = false, .problem = Checked::Problem::Unreadable,
                .why = fmt::format("{} cannot be read: {}", path.string(), ec.message())};
    return std::nullopt;
  }
  if (size > MAX_FILE_BYTES) {
    *failure = {.ok = false, .problem = Checked::Problem::NotOurs, .why = "the file is too large to be a Cuplora save"};
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Catches a file that exists but could not be opened, such as one without read permission: the
  // stream is then neither good nor at its end.
  if (!in.good() && !in.eof()) {
    *failure = {.ok = false, .problem = Checked::Problem::Unreadable, .why = fmt::format("{} cannot be read", path.string())};
    return std::nullopt;
  }
  return bytes.str();
}

Checked ImportFromFile(PreferenceStore& store, const std::filesystem::path& path) {
  Checked failure;
  const auto text = ReadBackup(path, &failure);
  return text ? Import(store, *text) : failure;
}

namespace {
std::optional<std::string>& Pending() {
  static std::optional<std::string> pending;
  return pending;
}

// The documents folder as ~/.config/user-dirs.dirs names it: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::filesystem::path FromUserDirs(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs = (config && *config ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  std::string line;
  while (std::getline(in, line)) {
    constexpr std::string_view NAME = "XDG_DOCUMENTS_DIR=";
    if (line.rfind(NAME, 0) != 0) continue;
    std::string value = line.substr(NAME.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The slash after $HOME is dropped too, because joining an absolute path would replace `home`:
    // "$HOME/Documents" has a slash at index 5, so "Documents" is joined.
    if (value.rfind("$HOME", 0) == 0) return home / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
    if (!value.empty() && value.front() == '/') return value;
  }
  // An empty path means no usable entry, also when the file could not be opened; DocumentsFile
  // then falls back.
  return {};
}
}  // namespace

void RestoreAtRelaunch(std::string text) { Pending() = std::move(text); }
bool HasPendingRestore() { return Pending().has_value(); }

Checked ApplyPendingRestore(PreferenceStore& store) {
  if (!Pending()) return {};
  // Taken out and cleared before the import, so a text that fails is not tried again. The reset is
  // needed because a moved-from optional still holds a value.
  const std::string text = std::move(*Pending());
  Pending().reset();
  return Import(store, text);
}

std::filesystem::path DocumentsFile() {
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents == '/')
    return std::filesystem::path(documents) / FILE_NAME;
  const char* homeText = std::getenv("HOME");
  const std::filesystem::path home = homeText && *homeText ? homeText : std::filesystem::current_path();
  const std::filesystem::path listed = FromUserDirs(home);
  return (listed.empty() ? home / "Documents" : listed) / FILE_NAME;
}

}  // namespace SaveBackup
