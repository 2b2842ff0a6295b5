/*
 * Describes the operating system and the installed memory from Linux system calls and text files.
 * The Parse functions and OsVersionFrom work only on their arguments, so they can be run on sample
 * text, while the other methods fetch the real data and hand it to them or format it. A source
 * that cannot be read leads to a fallback or an empty result.
 */
#include "engine/base/SystemInfo.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<std::string> ReadText(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

std::map<std::string, std::string> SystemInfo::ParseOsRelease(std::string_view text) {
  std::map<std::string, std::string> fields;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // The view shrinks by one line per pass; a last line without a newline leaves it empty, which
    // ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t eq = line.find('=');
    if (line.empty() || line.front() == '#' || eq == std::string_view::npos || eq == 0) continue;
    std::string_view value = line.substr(eq + 1);
    // Strips one matching pair of quotes, so "Debian" in quotes becomes Debian. The size test
    // keeps a lone quote from being taken as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    fields.emplace(std::string(line.substr(0, eq)), std::string(value));
  }
  return fields;
}

std::map<std::string, std::string> SystemInfo::ReadOsRelease() {
  // The first file that opens wins, even when it holds no usable field.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"})
    if (const std::optional<std::string> text = ReadText(path)) return ParseOsRelease(*text);
  return {};
}

std::string SystemInfo::KernelNameAndRelease() {
  utsname kernel{};
  if (uname(&kernel) != 0) return {};
  return std::string(kernel.sysname) + " " + kernel.release;
}

std::string SystemInfo::OsVersionFrom(const std::map<std::string, std::string>& osRelease, std::string_view kernel) {
  if (const auto it = osRelease.find("PRETTY_NAME"); it != osRelease.end() && !it->second.empty()) return it->second;
  return std::string(kernel);
}

std::string SystemInfo::OsDescription() {
  std::map<std::string, std::string> fields = ReadOsRelease();
  std::string os = fields.count("PRETTY_NAME") ? fields["PRETTY_NAME"] : fields["NAME"];
  // The version is added only to the plain name: NAME Debian with VERSION_ID 12 gives "Debian 12",
  // while PRETTY_NAME is used by itself.
  if (!fields.count("PRETTY_NAME") && fields.count("VERSION_ID")) os += " " + fields["VERSION_ID"];
  if (const std::string kernel = KernelNameAndRelease(); !kernel.empty()) {
    if (!os.empty()) os += "; ";
    os += kernel;
  }
  return os.empty() ? std::string("unknown") : os;
}

std::string SystemInfo::OsVersion() { return OsVersionFrom(ReadOsRelease(), KernelNameAndRelease()); }

std::optional<uint64_t> SystemInfo::ParseMemTotal(std::string_view meminfo) {
  constexpr std::string_view KEY = "MemTotal:";
  size_t at = 0;
  while (at < meminfo.size()) {
    // On the last line find returns npos, which min turns into the text's size; `at` then passes
    // the end and the loop stops.
    const size_t end = std::min(meminfo.find('\n', at), meminfo.size());
    const std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, KEY.size()) != KEY) continue;
    const std::string_view rest = Trim(line.substr(KEY.size()));
    uint64_t value = 0;
    // from_chars does not skip leading blanks, so the padding after the key had to be trimmed
    // first. For "16384 kB" it reads 16384 and leaves " kB" for the unit, giving 16777216 bytes.
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || ptr == rest.data()) return std::nullopt;
    const std::string_view unit = Trim(std::string_view(ptr, static_cast<size_t>(rest.data() + rest.size() - ptr)));
    if (unit == "kB") {
      // Checked before multiplying, because unsigned overflow would wrap silently to a small size.
      if (value > UINT64_MAX / 1024) return std::nullopt;
      return value * 1024;
    }
    if (unit.empty()) return value;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<uint64_t> SystemInfo::TotalMemoryBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) == 0 && info.totalram > 0) {
    // totalram counts blocks of mem_unit bytes, and a zero unit is taken as one byte. Widening
    // before the product matters where long has 32 bits: 2000000 blocks of 4096 bytes exceed that
    // range.
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    return static_cast<uint64_t>(info.totalram) * unit;
  }
  if (const std::optional<std::string> text = ReadText("/proc/meminfo")) return ParseMemTotal(*text);
  return std::nullopt;
}
