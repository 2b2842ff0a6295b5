#pragma once
// A preference store that lives in memory only: the same behaviour as the SQLite store without a
// file, for tests and tools. Loop thread only.

#include <map>

#include "engine/store/PreferenceStore.h"

class PreferenceStoreMemory : public PreferenceStore {
 public:
  std::optional<PreferenceValue> Get(std::string_view key) const override;
  bool Set(std::string_view key, const PreferenceValue& value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<std::string> Keys() const override;

 private:
  std::map<std::string, PreferenceValue, std::less<>> m_values;
};
