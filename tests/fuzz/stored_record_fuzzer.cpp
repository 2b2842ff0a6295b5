// Fuzz target: a stored record, as the player data reads it back from the save (every record type
// on every input). A record that reads writes back to a text that reads as the same record, and what
// the log shows of a damaged one holds no control character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/DailyMissionData.h"
#include "data/Serialization.h"
#include "data/StageData.h"
#include "data/UserData.h"
#include "engine/base/LogText.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {
template <class Record>
void RoundTrip(std::string_view text) {
  const auto record = Record::FromRecordText(text);
  if (!record) return;
  FuzzCheck(Record::FromRecordText(record->ToRecordText()) == record, "a record writes back to itself");
}

template <class List>
void ListRoundTrip(std::string_view text) {
  const auto list = List::FromText(text);
  if (!list) return;
  const auto back = List::FromText(list->ToText());
  FuzzCheck(back && back->target == list->target, "a list writes back to itself");
}

template <class Map>
void MapRoundTrip(std::string_view text) {
  auto map = Map::FromText(text);
  if (!map) return;
  const auto back = Map::FromText(map->ToText());
  FuzzCheck(back && back->target == map->target, "a map writes back to itself");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<StageData>(text);
  RoundTrip<UserData>(text);
  RoundTrip<DailyMissionData>(text);
  ListRoundTrip<Serialization<int>>(text);
  ListRoundTrip<Serialization<std::string>>(text);
  MapRoundTrip<Serialization<int, int>>(text);
  MapRoundTrip<Serialization<std::string, int>>(text);

  const std::string shown = LogText::Excerpt(text);
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    FuzzCheck(byte >= 0x20 && byte != 0x7f, "the log shows no control character");
  }
  return 0;
}
