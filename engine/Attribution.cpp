/*
 * Records attribution events and cross-promotion calls in one shared State, with a JSON line in
 * the log for each. The public calls differ only in the kind and fields they fill in; Record
 * stamps the time, writes the line and keeps the entry in a bounded queue. A click goes one step
 * further and calls the installed store opener. Reset empties the State and closes the log, but
 * the State object itself lives on.
 */
#include "engine/Attribution.h"

#include <nlohmann/json.hpp>

#include "engine/AnalyticsLog.h"

namespace {
struct State {
  std::deque<AttributionRecord> records;
  std::function<void(const std::string&)> storeOpener;
  AnalyticsLog log{Attribution::FILE_NAME};
};

State& S() {
  static State state;
  return state;
}

// Takes the record by value because it sets the time itself; callers leave that field at 0.
void Record(AttributionRecord record) {
  auto& s = S();
  record.time = Clock::Current().NowLocal();
  nlohmann::ordered_json line;
  line["time"] = DateTime::FromTicks(record.time).ToString();
  // The kind decides the leading keys: an event line has "event", a promotion line has
  // "cross_promotion", "app" and "campaign". The "values" object follows in both, and is present
  // even when empty.
  switch (record.kind) {
    case AttributionRecord::Kind::Event:
      line["event"] = record.name;
      break;
    case AttributionRecord::Kind::CrossPromotionImpression:
    case AttributionRecord::Kind::CrossPromotionClick:
      line["cross_promotion"] =
          record.kind == AttributionRecord::Kind::CrossPromotionClick ? "click" : "impression";
      line["app"] = record.appId;
      line["campaign"] = record.campaign;
      break;
  }
  auto& values = line["values"] = nlohmann::ordered_json::object();
  // A repeated name keeps its last value in the line, while Value() returns the first from the
  // record.
  for (const auto& [name, value] : record.values) values[name] = value;
  s.log.Append(line);
  s.records.push_back(std::move(record));
  while (s.records.size() > Attribution::RECORD_LIMIT) s.records.pop_front();
}
}  // namespace

const std::string* AttributionRecord::Value(std::string_view valueName) const {
  for (const auto& [name, value] : values)
    if (name == valueName) return &value;
  return nullptr;
}

void Attribution::SendEvent(std::string_view name, AttributionValues values) {
  // The braces fill the fields by position (kind, name, appId, campaign, values), so reordering
  // AttributionRecord would change what these calls mean.
  Record({AttributionRecord::Kind::Event, std::string(name), {}, {}, std::move(values)});
}

void Attribution::RecordCrossPromotionImpression(std::string_view appId, std::string_view campaign,
                                                 AttributionValues params) {
  Record({AttributionRecord::Kind::CrossPromotionImpression, {}, std::string(appId), std::string(campaign),
          std::move(params)});
}

void Attribution::RecordCrossPromotionClick(std::string_view appId, std::string_view campaign,
                                            AttributionValues params) {
  // Recorded before the opener runs, so the click is kept even when no opener is installed.
  Record({AttributionRecord::Kind::CrossPromotionClick, {}, std::string(appId), std::string(campaign),
          std::move(params)});
  // Copied first: the opener may install another opener while it runs.
  if (auto opener = S().storeOpener) opener(std::string(appId));
}

void Attribution::SetStoreOpener(std::function<void(const std::string& appId)> opener) {
  // An empty function removes the opener; clicks are then only recorded.
  S().storeOpener = std::move(opener);
}

const std::deque<AttributionRecord>& Attribution::Records() { return S().records; }

void Attribution::Reset() {
  auto& s = S();
  s.records.clear();
  s.storeOpener = nullptr;
  s.log.Close();
}
