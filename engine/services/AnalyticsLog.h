#pragma once
// An append-only log of JSON lines in the data folder, shared by the analytics and attribution
// services. The file is opened on the first line (in the data folder current then) and each line is
// flushed at once, so a killed process loses nothing that was logged. Loop thread only.

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

class AnalyticsLog {
 public:
  explicit AnalyticsLog(std::string fileName) : m_fileName(std::move(fileName)) {}
  ~AnalyticsLog() { Close(); }
  AnalyticsLog(const AnalyticsLog&) = delete;
  AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  // Appends the compact text of `line` and a line break. A failure is logged once per opening.
  void Append(const nlohmann::ordered_json& line);
  // Whether the file can be opened for appending.
  bool Writable();
  void Close();

 private:
  bool EnsureOpen();

  std::string m_fileName;
  std::FILE* m_file = nullptr;
  bool m_reported = false;
};
