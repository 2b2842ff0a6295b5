#pragma once
// The attribution service: named in-app events with text values, and the cross-promotion impression
// and click calls. Every call appends one JSON line to "attribution.jsonl" in the data folder and is
// kept in memory (the newest RECORD_LIMIT) for tests. Loop thread only.
//
//   Attribution::SendEvent("af_ad_view", {{"af_adrev_ad_type", "Reward"}});

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Clock.h"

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
  static constexpr const char* FILE_NAME = "attribution.jsonl";
  static constexpr size_t RECORD_LIMIT = 4096;

  static void SendEvent(std::string_view name, AttributionValues values = {});
  static void RecordCrossPromotionImpression(std::string_view appId, std::string_view campaign, AttributionValues params);
  // Records the click, then hands `appId` to the store opener (when one is installed) to show that
  // app's store page.
  static void RecordCrossPromotionClick(std::string_view appId, std::string_view campaign, AttributionValues params);
  // The platform's way to open an app's store page; installed by the shell, empty by default.
  static void SetStoreOpener(std::function<void(const std::string& appId)> opener);

  static const std::deque<AttributionRecord>& Records();
  // Forgets the records, the store opener and the open log file. For tests.
  static void Reset();
};
