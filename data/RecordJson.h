#pragma once
// Reading and writing the stored records: compact JSON objects whose keys are the field names in
// declaration order. A reader leaves a missing field at its default and rejects a field of the wrong
// type (or an integer outside int32), so a damaged text never yields a half-read record.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/JsonText.h"

struct RecordJson {
  // The compact text; invalid UTF-8 in a text field is replaced rather than thrown about.
  static std::string Write(const nlohmann::ordered_json& doc) {
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  // The longest stored text read. Far above what years of play store (a score per stage is about ten
  // bytes), since a record that is too long reads as damaged and is replaced: the player's own data
  // is never thrown away for its size.
  static constexpr size_t MAX_BYTES = size_t{64} << 20;

  // The object of a stored text; nothing when the text is not one JSON object within MAX_BYTES and
  // the nesting limit of every outside text (JsonText).
  static std::optional<nlohmann::json> ParseObject(std::string_view text) {
    return JsonText::ParseObject(text, {MAX_BYTES, JsonText::MAX_DEPTH});
  }

  static bool ReadValue(const nlohmann::json& v, int& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
      if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    } else {
      const auto n = v.get<int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    }
    out = v.get<int>();
    return true;
  }
  static bool ReadValue(const nlohmann::json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
  }
  static bool ReadValue(const nlohmann::json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  }
  template <class T>
  static bool ReadValue(const nlohmann::json& v, std::vector<T>& out) {
    if (!v.is_array()) return false;
    std::vector<T> list;
    list.reserve(v.size());
    for (const auto& entry : v) {
      T item{};
      if (!ReadValue(entry, item)) return false;
      list.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
  }

  // Reads field `name` of `doc` into `out` when present; false when present with the wrong type.
  template <class T>
  static bool ReadField(const nlohmann::json& doc, const char* name, T& out) {
    const auto it = doc.find(name);
    return it == doc.end() || ReadValue(*it, out);
  }
};
