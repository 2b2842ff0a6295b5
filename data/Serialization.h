#pragma once
// The wrappers that store lists and maps as records. A list is {"target":[…]}; a map is
// {"keys":[…],"values":[…]}, two arrays in the map's order, read back pairwise up to the shorter
// one. Element types: int, bool, std::string.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/OrderedMap.h"
#include "data/RecordJson.h"

template <class... Ts>
class Serialization;

template <class T>
class Serialization<T> {
 public:
  std::vector<T> target;

  Serialization() = default;
  explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

  std::vector<T>& ToList() { return target; }

  std::string ToText() const {
    nlohmann::ordered_json doc;
    doc["target"] = target;
    return RecordJson::Write(doc);
  }
  // "{}" gives an empty list; nothing when the text is damaged.
  static std::optional<Serialization> FromText(std::string_view text) {
    const auto doc = RecordJson::ParseObject(text);
    Serialization s;
    if (!doc || !RecordJson::ReadField(*doc, "target", s.target)) return std::nullopt;
    return s;
  }
};

template <class K, class V>
class Serialization<K, V> {
 public:
  std::vector<K> keys;
  std::vector<V> values;
  OrderedMap<K, V> target;  // the map itself; not written

  Serialization() = default;
  explicit Serialization(OrderedMap<K, V> map) : target(std::move(map)) {}

  OrderedMap<K, V>& ToDictionary() { return target; }

  // Rebuilds `keys` and `values` from the map, then writes them.
  std::string ToText() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : target) {
      keys.push_back(k);
      values.push_back(v);
    }
    nlohmann::ordered_json doc;
    doc["keys"] = keys;
    doc["values"] = values;
    return RecordJson::Write(doc);
  }
  // "{}" gives an empty map; nothing when the text is damaged. A key listed twice keeps its first
  // place and its last value.
  static std::optional<Serialization> FromText(std::string_view text) {
    const auto doc = RecordJson::ParseObject(text);
    Serialization s;
    if (!doc || !RecordJson::ReadField(*doc, "keys", s.keys) || !RecordJson::ReadField(*doc, "values", s.values))
      return std::nullopt;
    const size_t n = std::min(s.keys.size(), s.values.size());
    for (size_t i = 0; i < n; ++i) s.target[s.keys[i]] = s.values[i];
    return s;
  }
};
