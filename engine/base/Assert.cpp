/*
 * Ends the process with a report in the log and on stderr when an assumption fails, and gathers a
 * template's null references into one such report.
 */
#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

#include <spdlog/spdlog.h>

void AssertFailed(const char* condition, const std::string& message, const char* file, int line) {
  // To the platform log, and to stderr where a terminal or a test runner sees it whatever the log does.
  spdlog::critical("assertion failed: {} ({} at {}:{})", message, condition, file, line);
  // abort() runs no destructors or exit handlers, so buffered log lines would be lost without this
  // flush.
  spdlog::default_logger()->flush();
  std::fprintf(stderr, "assertion failed: %s (%s at %s:%d)\n", message.c_str(), condition, file, line);
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string> MissingParts(const std::vector<TemplatePart>& parts) {
  std::vector<std::string> missing;
  for (const TemplatePart& part : parts)
    if (!part.part) missing.emplace_back(part.name);
  return missing;
}

void ExpectParts(const char* owner, const std::vector<TemplatePart>& parts) {
  const std::vector<std::string> missing = MissingParts(parts);
  if (missing.empty()) return;
  std::string names;
  // The separator depends on whether names is still empty, so two missing parts read "a, b" with
  // no leading comma.
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  const std::string message = std::string(owner) + "'s template left out " + names;
#ifdef NDEBUG
  spdlog::error("{}", message);
#else
  AssertFailed("every template part set", message, __FILE__, __LINE__);
#endif
}
