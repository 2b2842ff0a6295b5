#pragma once
// The platform log: spdlog's default logger. Services write their fixed diagnostic lines here
// (mostly at error level); nothing of it is shown to the player. LogCapture lets a test read them.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace Log {
// Console plus, when `dataDir` is not empty, a "cuplora.log" file there. Safe to call more than once.
void Init(const std::string& dataDir);
}  // namespace Log

// While alive, every line logged through spdlog's default logger is also kept here.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;              // message texts, oldest first
  bool Contains(const std::string& fragment) const;    // some line contains the fragment
  int Count(const std::string& fragment) const;        // lines containing the fragment

 private:
  std::shared_ptr<spdlog::sinks::sink> m_sink;
};
