/*
 * Turns each reported event or user property into one record. LocalAnalytics builds an ordered
 * JSON object and appends it to its log, while RecordingAnalytics keeps it in memory. LogEvent and
 * LogScreenView both end in the virtual Event, so a new service has one place to handle them.
 */
#include "engine/services/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsLog.h"

namespace {
// Keeps the type in the log: the integer 7 is written as a number, the text "7" in quotes.
nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
  if (value.IsInt()) return value.Int();
  if (value.IsDouble()) return value.Double();
  return value.Text();
}
}  // namespace

// Returns a reference, so a value that is not text needs an empty string that outlives the call.
const std::string& AnalyticsValue::Text() const {
  static const std::string empty;
  return IsText() ? std::get<std::string>(m_value) : empty;
}

// The first match wins when a name occurs twice. The pointer leads into params and ends with it.
const AnalyticsValue* AnalyticsEvent::Param(std::string_view paramName) const {
  for (const auto& p : params)
    if (p.name == paramName) return &p.value;
  return nullptr;
}

ServiceSlot<Analytics>& Analytics::Slot() {
  static ServiceSlot<Analytics> slot([] { return std::make_unique<LocalAnalytics>(); });
  return slot;
}

Analytics::~Analytics() { Slot().Forget(this); }

// --- LocalAnalytics ---------------------------------------------------------------------------

LocalAnalytics::LocalAnalytics() : m_log(std::make_unique<AnalyticsLog>(FILE_NAME)) {}
LocalAnalytics::~LocalAnalytics() = default;

void LocalAnalytics::Event(std::string_view name, std::vector<AnalyticsParam> params) {
  nlohmann::ordered_json line;
  line["time"] = Clock::Current().Now().ToString();
  line["event"] = name;
  auto& fields = line["params"] = nlohmann::ordered_json::object();
  // A name given twice keeps its first place but takes its last value. No key may be added to line
  // while fields refers into it.
  for (const auto& p : params) fields[p.name] = ToJson(p.value);
  m_log->Append(line);
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  nlohmann::ordered_json line;
  line["time"] = Clock::Current().Now().ToString();
  line["user_property"] = name;
  line["value"] = value;
  m_log->Append(line);
}

AnalyticsDependencyStatus LocalAnalytics::CheckDependencies() {
  // Asking opens the log, which creates the file if it is absent.
  return m_log->Writable() ? AnalyticsDependencyStatus::Available : AnalyticsDependencyStatus::UnavailableOther;
}

// --- RecordingAnalytics -----------------------------------------------------------------------

void RecordingAnalytics::Event(std::string_view name, std::vector<AnalyticsParam> params) {
  m_events.push_back({std::string(name), std::move(params), Clock::Current().NowLocal()});
  while (m_events.size() > RECORD_LIMIT) m_events.pop_front();
}

void RecordingAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  m_properties.insert_or_assign(std::string(name), std::string(value));
}

std::vector<AnalyticsEvent> RecordingAnalytics::EventsNamed(std::string_view name) const {
  std::vector<AnalyticsEvent> found;
  for (const auto& e : m_events)
    if (e.name == name) found.push_back(e);
  return found;
}

void RecordingAnalytics::Clear() {
  m_events.clear();
  m_properties.clear();
}
