#pragma once
// The attribution service: named in-app events with text values, and the cross-promotion impression
// and click calls. A service (engine/base/Service.h): Attribution::Current() is a LocalAttribution, which
// appends every call as one JSON line to "attribution.jsonl" in the data folder, unless a test
// installs a RecordingAttribution, which keeps the calls in memory. Loop thread only.
//
//   Attribution::Current().SendEvent("af_ad_view", {{"af_adrev_ad_type", "Reward"}});

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Service.h"

class AnalyticsLog;

// Name and value pairs, in the order given.
using AttributionValues = std::vector<std::pair<std::string, std::string>>;

struct AttributionRecord {
  enum class Kind { Event, CrossPromotionImpression, CrossPromotionClick };
  Kind kind = Kind::Event;
  std::string name;      // the event name; empty for the cross-promotion calls
  std::string appId;     // the promoted app (cross-promotion calls only)
  std::string campaign;  // (cross-promotion calls only)
  AttributionValues values;
  Ticks time = 0;        // local ticks

  // The value of that name, or nullptr.
  const std::string* Value(std::string_view valueName) const;
};

class Attribution {
 public:
  Attribution() = default;
  virtual ~Attribution();
  Attribution(const Attribution&) = delete;
  Attribution& operator=(const Attribution&) = delete;

  void SendEvent(std::string_view name, AttributionValues values = {});
  void RecordCrossPromotionImpression(std::string_view appId, std::string_view campaign, AttributionValues params);
  // Records the click, then shows `appId`'s store page (StoreReview::Current().OpenStorePage).
  void RecordCrossPromotionClick(std::string_view appId, std::string_view campaign, AttributionValues params);

  static Attribution& Current() { return Slot().Current(); }
  static ServiceSlot<Attribution>& Slot();

 protected:
  virtual void Record(AttributionRecord record) = 0;  // `time` is set
};

// The desktop service: one JSON line per call in the data folder's "attribution.jsonl" (opened on
// the first call, in the data folder current then).
class LocalAttribution final : public Attribution {
 public:
  static constexpr const char* FILE_NAME = "attribution.jsonl";
  LocalAttribution();
  ~LocalAttribution() override;

 protected:
  void Record(AttributionRecord record) override;

 private:
  std::unique_ptr<AnalyticsLog> m_log;
};

// The twin: keeps the newest RECORD_LIMIT calls in memory for a test to read.
class RecordingAttribution final : public Attribution {
 public:
  static constexpr size_t RECORD_LIMIT = 4096;
  const std::deque<AttributionRecord>& Records() const { return m_records; }
  void Clear() { m_records.clear(); }

 protected:
  void Record(AttributionRecord record) override;

 private:
  std::deque<AttributionRecord> m_records;
};
