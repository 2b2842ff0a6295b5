#pragma once
// The analytics service: named events with typed parameters (kept in the order given), user
// properties and the standard screen-view event. Every call appends one JSON line to
// "analytics.jsonl" in the data folder and is kept in memory (the newest RECORD_LIMIT entries) so a
// test can read what the game reported. Loop thread only; nothing here ever fails the caller.
//
//   Analytics::LogEvent("StageStart", {{"level", 7}});

#include <concepts>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Clock.h"

// One parameter value: an integer, a floating-point number or a text.
class AnalyticsValue {
 public:
  template <std::integral I>
  AnalyticsValue(I value) : m_value(static_cast<int64_t>(value)) {}
  template <std::floating_point F>
  AnalyticsValue(F value) : m_value(static_cast<double>(value)) {}
  AnalyticsValue(const char* text) : m_value(std::string(text)) {}
  AnalyticsValue(std::string text) : m_value(std::move(text)) {}
  AnalyticsValue(std::string_view text) : m_value(std::string(text)) {}

  bool IsInt() const { return std::holds_alternative<int64_t>(m_value); }
  bool IsDouble() const { return std::holds_alternative<double>(m_value); }
  bool IsText() const { return std::holds_alternative<std::string>(m_value); }
  int64_t Int() const { return IsInt() ? std::get<int64_t>(m_value) : 0; }
  double Double() const { return IsDouble() ? std::get<double>(m_value) : 0.0; }
  const std::string& Text() const;

  friend bool operator==(const AnalyticsValue&, const AnalyticsValue&) = default;

 private:
  std::variant<int64_t, double, std::string> m_value;
};

struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
  friend bool operator==(const AnalyticsParam&, const AnalyticsParam&) = default;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParam> params;  // in the order the caller gave them
  Ticks time = 0;                      // local ticks when it was logged

  // The parameter of that name, or nullptr.
  const AnalyticsValue* Param(std::string_view paramName) const;
};

// What the readiness check of the service answers.
enum class AnalyticsDependencyStatus { Available, UnavailableOther };

class Analytics {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  static constexpr const char* SCREEN_VIEW_EVENT = "screen_view";
  static constexpr size_t RECORD_LIMIT = 4096;

  static void LogEvent(std::string_view name, std::vector<AnalyticsParam> params = {});
  // The service's standard screen-view event (named SCREEN_VIEW_EVENT) with the given parameters.
  static void LogScreenView(std::vector<AnalyticsParam> params);
  static void SetUserProperty(std::string_view name, std::string_view value);

  // Whether the service can run: Available when its log in the data folder can be written (or a test
  // forced an answer with ForceDependencyStatus).
  static AnalyticsDependencyStatus CheckDependencies();
  static void ForceDependencyStatus(AnalyticsDependencyStatus status);

  // What was logged since the start or the last Reset, oldest first.
  static const std::deque<AnalyticsEvent>& Events();
  // The events of that name, oldest first.
  static std::vector<AnalyticsEvent> EventsNamed(std::string_view name);
  static const std::map<std::string, std::string, std::less<>>& UserProperties();
  // Forgets the records, the forced status and the open log file (the next call reopens it in the
  // data folder current then). For tests.
  static void Reset();
};
