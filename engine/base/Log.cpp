/*
 * Builds spdlog's default logger from a stderr sink and an optional file sink, and lets a
 * LogCapture hang a memory sink on that same logger. Logged lines reach the memory sink through
 * the logger and are read back as a copy. Log::Init installs a fresh logger, so a capture has to
 * be created after it to see later lines.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace {
class MemorySink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> Snapshot() {
    // base_sink holds this same mutex while it calls sink_it_, so the copy never meets a
    // half-added line.
    std::lock_guard<std::mutex> lock(this->mutex_);
    return m_lines;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is only a view that ends with the logging call, hence the copy.
    m_lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}

 private:
  std::vector<std::string> m_lines;
};
}  // namespace

void Log::Init(const std::string& dataDir) {
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!dataDir.empty()) {
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(dataDir + "/cuplora.log"));
    } catch (const spdlog::spdlog_ex&) {
      // An unwritable data folder leaves the console log only.
    }
  }
  auto logger = std::make_shared<spdlog::logger>("cuplora", sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

LogCapture::LogCapture() : m_sink(std::make_shared<MemorySink>()) {
  spdlog::default_logger()->sinks().push_back(m_sink);
}

LogCapture::~LogCapture() {
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const { return static_cast<MemorySink&>(*m_sink).Snapshot(); }

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(const std::string& fragment) const {
  const auto lines = Lines();
  // Counts lines, not occurrences: "a a" counts once for "a".
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}
