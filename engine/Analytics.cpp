/*
 * Keeps the reported events and user properties in one shared State and mirrors them to a
 * JSON-lines log. An event is stamped with local time, written to the log, then moved into a
 * bounded queue. A property takes a separate path: it goes into a map that holds the latest value
 * per name, and into the same log. Nothing is locked, so all calls must stay on one thread.
 */
#include "engine/Analytics.h"

#include <cstdio>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/DataDir.h"
#include "engine/AnalyticsLog.h"

namespace {
// An empty forced means that CheckDependencies asks the log itself.
struct State {
  std::deque<AnalyticsEvent> events;
  std::map<std::string, std::string, std::less<>> properties;
  std::optional<AnalyticsDependencyStatus> forced;
  AnalyticsLog log{Analytics::FILE_NAME};
};

// Built on the first call, so it does not depend on the order in which other files' statics are
// set up.
State& S() {
  static State state;
  return state;
}

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
  if (value.IsInt()) return value.Int();
  if (value.IsDouble()) return value.Double();
  return value.Text();
}

// A name given twice stays twice in event.params, but the later value overwrites the earlier in
// the JSON line: level 1 then level 2 is written as 2, while Param("level") finds 1.
void Record(std::string_view name, std::vector<AnalyticsParam> params) {
  auto& s = S();
  AnalyticsEvent event{std::string(name), std::move(params), Clock::Current().NowLocal()};
  nlohmann::ordered_json line;
  line["time"] = DateTime::FromTicks(event.time).ToString();
  line["event"] = event.name;
  // This refers into line, and ordered_json stores its members in a vector, so adding another key
  // to line while fields is in use could leave it dangling.
  auto& fields = line["params"] = nlohmann::ordered_json::object();
  for (const auto& p : event.params) fields[p.name] = ToJson(p.value);
  s.log.Append(line);
  // The move empties event, so it must follow the building of the line.
  s.events.push_back(std::move(event));
  while (s.events.size() > Analytics::RECORD_LIMIT) s.events.pop_front();
}
}  // namespace

// Returns a reference, so the empty text for non-text values has to be a static that outlives the
// call.
const std::string& AnalyticsValue::Text() const {
  static const std::string empty;
  return IsText() ? std::get<std::string>(m_value) : empty;
}

// The pointer leads into this event's own params and dies with them.
const AnalyticsValue* AnalyticsEvent::Param(std::string_view paramName) const {
  for (const auto& p : params)
    if (p.name == paramName) return &p.value;
  return nullptr;
}

void Analytics::LogEvent(std::string_view name, std::vector<AnalyticsParam> params) { Record(name, std::move(params)); }

void Analytics::LogScreenView(std::vector<AnalyticsParam> params) { Record(SCREEN_VIEW_EVENT, std::move(params)); }

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
  auto& s = S();
  s.properties.insert_or_assign(std::string(name), std::string(value));
  nlohmann::ordered_json line;
  line["time"] = Clock::Current().Now().ToString();
  line["user_property"] = name;
  line["value"] = value;
  s.log.Append(line);
}

AnalyticsDependencyStatus Analytics::CheckDependencies() {
  auto& s = S();
  // A forced answer wins without touching the log.
  if (s.forced) return *s.forced;
  return s.log.Writable() ? AnalyticsDependencyStatus::Available : AnalyticsDependencyStatus::UnavailableOther;
}

void Analytics::ForceDependencyStatus(AnalyticsDependencyStatus status) { S().forced = status; }

const std::deque<AnalyticsEvent>& Analytics::Events() { return S().events; }

// Returns copies, so the result stays valid when later events push old ones out of the queue.
std::vector<AnalyticsEvent> Analytics::EventsNamed(std::string_view name) {
  std::vector<AnalyticsEvent> found;
  for (const auto& e : S().events)
    if (e.name == name) found.push_back(e);
  return found;
}

const std::map<std::string, std::string, std::less<>>& Analytics::UserProperties() { return S().properties; }

void Analytics::Reset() {
  auto& s = S();
  s.events.clear();
  s.properties.clear();
  s.forced.reset();
  s.log.Close();
}
