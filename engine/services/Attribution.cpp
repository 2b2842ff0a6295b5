/*
 * Turns the public calls into AttributionRecords stamped with local time and passes them to the
 * virtual Record. LocalAttribution writes each as one JSON line, while RecordingAttribution keeps
 * the newest in memory. A click also opens the store page, after its record has been handed over.
 */
#include "engine/services/Attribution.h"

#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsLog.h"
#include "engine/services/StoreReview.h"

// Returns the first match; the pointer leads into values and is good only until they change.
const std::string* AttributionRecord::Value(std::string_view valueName) const {
  for (const auto& [name, value] : values)
    if (name == valueName) return &value;
  return nullptr;
}

ServiceSlot<Attribution>& Attribution::Slot() {
  static ServiceSlot<Attribution> slot([] { return std::make_unique<LocalAttribution>(); });
  return slot;
}

Attribution::~Attribution() { Slot().Forget(this); }

void Attribution::SendEvent(std::string_view name, AttributionValues values) {
  // The fields go by position: the two empty braces are the app and the campaign, which an event
  // lacks.
  Record({AttributionRecord::Kind::Event, std::string(name), {}, {}, std::move(values), Clock::Current().NowLocal()});
}

void Attribution::RecordCrossPromotionImpression(std::string_view appId, std::string_view campaign,
                                                 AttributionValues params) {
  Record({AttributionRecord::Kind::CrossPromotionImpression, {}, std::string(appId), std::string(campaign),
          std::move(params), Clock::Current().NowLocal()});
}

void Attribution::RecordCrossPromotionClick(std::string_view appId, std::string_view campaign,
                                            AttributionValues params) {
  Record({AttributionRecord::Kind::CrossPromotionClick, {}, std::string(appId), std::string(campaign),
          std::move(params), Clock::Current().NowLocal()});
  // Done here and not in Record, so it happens with a RecordingAttribution installed as well.
  StoreReview::Current().OpenStorePage(appId);
}

LocalAttribution::LocalAttribution() : m_log(std::make_unique<AnalyticsLog>(FILE_NAME)) {}
LocalAttribution::~LocalAttribution() = default;

void LocalAttribution::Record(AttributionRecord record) {
  nlohmann::ordered_json line;
  line["time"] = DateTime::FromTicks(record.time).ToString();
  switch (record.kind) {
    case AttributionRecord::Kind::Event:
      line["event"] = record.name;
      break;
    case AttributionRecord::Kind::CrossPromotionImpression:
    case AttributionRecord::Kind::CrossPromotionClick:
      // Impressions and clicks share one line shape and differ only in this word.
      line["cross_promotion"] =
          record.kind == AttributionRecord::Kind::CrossPromotionClick ? "click" : "impression";
      line["app"] = record.appId;
      line["campaign"] = record.campaign;
      break;
  }
  // Written even when there are no values. A name given twice keeps its first place and its last
  // value.
  auto& values = line["values"] = nlohmann::ordered_json::object();
  for (const auto& [name, value] : record.values) values[name] = value;
  m_log->Append(line);
}

void RecordingAttribution::Record(AttributionRecord record) {
  m_records.push_back(std::move(record));
  while (m_records.size() > RECORD_LIMIT) m_records.pop_front();
}
