#pragma once
// The analytics service: named events with typed parameters (kept in the order given), user
// properties and the standard screen-view event. Nothing here ever fails the caller. A service
// (engine/base/Service.h): Analytics::Current() is a LocalAnalytics, which appends every call as one JSON
// line to "analytics.jsonl" in the data folder, unless a test installs a RecordingAnalytics, which
// keeps what was reported (the newest RECORD_LIMIT entries) for the test to read. Loop thread only.
//
//   Analytics::Current().LogEvent("StageStart", {{"level", 7}});

#include <concepts>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Service.h"

class AnalyticsLog;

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
  static constexpr const char* SCREEN_VIEW_EVENT = "screen_view";

  Analytics() = default;
  virtual ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  void LogEvent(std::string_view name, std::vector<AnalyticsParam> params = {}) { Event(name, std::move(params)); }
  // The service's standard screen-view event (named SCREEN_VIEW_EVENT) with the given parameters.
  void LogScreenView(std::vector<AnalyticsParam> params) { Event(SCREEN_VIEW_EVENT, std::move(params)); }
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  // Whether the service can run.
  virtual AnalyticsDependencyStatus CheckDependencies() = 0;

  static Analytics& Current() { return Slot().Current(); }
  static ServiceSlot<Analytics>& Slot();

 protected:
  virtual void Event(std::string_view name, std::vector<AnalyticsParam> params) = 0;
};

// The desktop service: one JSON line per call in the data folder's "analytics.jsonl" (opened on the
// first call, in the data folder current then). Available while that log can be written.
class LocalAnalytics final : public Analytics {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";

  LocalAnalytics();
  ~LocalAnalytics() override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  AnalyticsDependencyStatus CheckDependencies() override;

 protected:
  void Event(std::string_view name, std::vector<AnalyticsParam> params) override;

 private:
  std::unique_ptr<AnalyticsLog> m_log;
};

// The twin: keeps what was reported, in memory, for a test to read.
class RecordingAnalytics final : public Analytics {
 public:
  static constexpr size_t RECORD_LIMIT = 4096;

  void SetUserProperty(std::string_view name, std::string_view value) override;
  AnalyticsDependencyStatus CheckDependencies() override { return m_status; }
  // What CheckDependencies answers (Available unless set).
  void SetDependencyStatus(AnalyticsDependencyStatus status) { m_status = status; }

  // What was logged, oldest first (the newest RECORD_LIMIT events).
  const std::deque<AnalyticsEvent>& Events() const { return m_events; }
  // The events of that name, oldest first.
  std::vector<AnalyticsEvent> EventsNamed(std::string_view name) const;
  const std::map<std::string, std::string, std::less<>>& UserProperties() const { return m_properties; }
  void Clear();

 protected:
  void Event(std::string_view name, std::vector<AnalyticsParam> params) override;

 private:
  std::deque<AnalyticsEvent> m_events;
  std::map<std::string, std::string, std::less<>> m_properties;
  AnalyticsDependencyStatus m_status = AnalyticsDependencyStatus::Available;
};
