#pragma once
// A map that keeps its keys in insertion order, the order in which stored maps list their "keys", so
// that a map read from the save and written back gives the same text. Lookups are hashed.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;
  using key_type = K;
  using mapped_type = V;

  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  bool contains(const K& key) const { return m_index.count(key) > 0; }

  // The value of `key`, or `fallback` when it is absent.
  V Get(const K& key, V fallback = V()) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? fallback : m_entries[it->second].second;
  }
  const V* Find(const K& key) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
  }
  // Changes the value in place, or appends the key at the end.
  void Set(const K& key, V value) { (*this)[key] = std::move(value); }
  V& operator[](const K& key) {
    const auto it = m_index.find(key);
    if (it != m_index.end()) return m_entries[it->second].second;
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, V());
    return m_entries.back().second;
  }
  // Removes the key; the others keep their order.
  bool erase(const K& key) {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    const size_t at = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : m_index)
      if (i > at) --i;
    return true;
  }
  void clear() {
    m_entries.clear();
    m_index.clear();
  }

  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.m_entries == b.m_entries; }

 private:
  std::vector<Entry> m_entries;
  std::unordered_map<K, size_t> m_index;
};
