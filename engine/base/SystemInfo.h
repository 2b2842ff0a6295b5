#pragma once
// Facts about the machine the game runs on: the operating system's name and how much memory it
// has. The readings are split from what is made of them, so the rules can be checked on any text.
// Nothing here throws.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class SystemInfo {
 public:
  // Below this much memory the machine counts as a low-memory one: 900 MB (of 1024 × 1024 bytes).
  static constexpr uint64_t LOW_MEMORY_BYTES = 900ull * 1024ull * 1024ull;

  // The fields of an os-release file's text (KEY=value lines; quotes around a value removed).
  static std::map<std::string, std::string> ParseOsRelease(std::string_view text);
  // The fields of /etc/os-release, else /usr/lib/os-release; none when neither can be read.
  static std::map<std::string, std::string> ReadOsRelease();
  // The operating system's release name: os-release's PRETTY_NAME ("Debian GNU/Linux 12
  // (bookworm)"), else the kernel's name and release as `uname -sr` gives them ("Linux 6.1.0-18").
  static std::string OsVersion();
  static std::string OsVersionFrom(const std::map<std::string, std::string>& osRelease, std::string_view kernel);
  // The operating system as a person reads it: os-release's PRETTY_NAME (else NAME VERSION_ID) and
  // the kernel's name and release ("Debian GNU/Linux 12 (bookworm); Linux 6.1.0-18-amd64"),
  // "unknown" when nothing can be read. The help mail carries it.
  static std::string OsDescription();
  // "sysname release" of the running kernel; empty when uname fails.
  static std::string KernelNameAndRelease();

  // The machine's memory in bytes: sysinfo's total, else /proc/meminfo's MemTotal; none when
  // neither can be read.
  static std::optional<uint64_t> TotalMemoryBytes();
  // MemTotal of a /proc/meminfo text ("MemTotal:  8048260 kB"), in bytes.
  static std::optional<uint64_t> ParseMemTotal(std::string_view meminfo);
  // Whether a machine with `totalBytes` of memory is a low-memory one; an unknown amount is not.
  static bool IsLowMemory(std::optional<uint64_t> totalBytes) {
    return totalBytes && *totalBytes < LOW_MEMORY_BYTES;
  }

  SystemInfo() = delete;
};
