/*
 * Opens the log file on demand and flushes each JSON line, with m_reported holding failures to one
 * error message until Close resets it.
 */
#include "engine/services/AnalyticsLog.h"

#include <spdlog/spdlog.h>

#include "engine/base/DataDir.h"

// After a failed opening m_file stays null, so the next call tries again.
bool AnalyticsLog::EnsureOpen() {
  if (m_file) return true;
  const auto path = DataDir::Path() / m_fileName;
  m_file = std::fopen(path.c_str(), "ab");
  if (!m_file && !m_reported) {
    m_reported = true;
    spdlog::error("service log {} cannot be opened for appending", path.string());
  }
  return m_file != nullptr;
}

void AnalyticsLog::Append(const nlohmann::ordered_json& line) {
  if (!EnsureOpen()) return;
  // Invalid UTF-8 is replaced, where the default handler would throw; the indent of -1 keeps the
  // object on one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.push_back('\n');
  if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() || std::fflush(m_file) != 0) {
    if (!m_reported) spdlog::error("service log {} cannot be written", m_fileName);
    m_reported = true;
  }
}

bool AnalyticsLog::Writable() { return EnsureOpen(); }

void AnalyticsLog::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  m_reported = false;
}
