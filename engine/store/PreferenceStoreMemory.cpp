/*
 * Keeps values in an ordered map, so Keys() comes out sorted without a sort and lookups take a
 * string_view without building a string. Writes here return true in every case, even DeleteKey for
 * an absent key.
 */
#include "engine/store/PreferenceStoreMemory.h"

std::optional<PreferenceValue> PreferenceStoreMemory::Get(std::string_view key) const {
  const auto it = m_values.find(key);
  if (it == m_values.end()) return std::nullopt;
  return it->second;
}

bool PreferenceStoreMemory::Set(std::string_view key, const PreferenceValue& value) {
  m_values.insert_or_assign(std::string(key), value);
  return true;
}

bool PreferenceStoreMemory::DeleteKey(std::string_view key) {
  const auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
  return true;
}

bool PreferenceStoreMemory::DeleteAll() {
  m_values.clear();
  return true;
}

std::vector<std::string> PreferenceStoreMemory::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(m_values.size());
  for (const auto& entry : m_values) keys.push_back(entry.first);
  return keys;
}
