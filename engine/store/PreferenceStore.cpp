/*
 * Builds typed reads, nested write groups and access to the program's store on top of the virtual
 * Get, Set and group calls. Typed reads fall back when the value is absent or of the other type.
 * Groups share one depth counter in the store, so only the step up from 0 opens a group and only
 * the step back to 0 commits it.
 */
#include "engine/store/PreferenceStore.h"

#include <spdlog/spdlog.h>

#include "engine/base/DataDir.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/store/PreferenceStoreSqlite.h"

const char* SaveProblemText(SaveProblem problem) {
  switch (problem) {
    case SaveProblem::None: return "saved";
    case SaveProblem::ReadOnlyFile: return "read-only file";
    case SaveProblem::UnreadableFile: return "unreadable file";
    case SaveProblem::ReadOnlyFolder: return "read-only folder";
    case SaveProblem::DiskFull: return "disk full";
    case SaveProblem::InUse: return "in use by another program";
    case SaveProblem::DiskError: return "disk error";
    case SaveProblem::NotAFile: return "not a file";
    case SaveProblem::Unavailable: return "unavailable";
  }
  return "unknown";
}

void PreferenceStore::ReportWrongType(std::string_view key, const char* expected) const {
  // One set serves both types, so a key is logged at most once per store object, however it is
  // read.
  if (m_reportedKeys.find(key) != m_reportedKeys.end()) return;
  m_reportedKeys.emplace(key);
  spdlog::error("preference {} does not hold {}; read as absent", key, expected);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
  const auto value = Get(key);
  if (!value) return fallback;
  if (const auto* number = std::get_if<int32_t>(&*value)) return *number;
  ReportWrongType(key, "a number");
  return fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto value = Get(key);
  if (!value) return std::string(fallback);
  if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
  ReportWrongType(key, "text");
  return std::string(fallback);
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : m_store(store) {
  if (m_store.m_groupDepth++ == 0) m_grouped = m_store.BeginGroup();
}

bool PreferenceStore::Transaction::Commit() {
  // The destructor calls Commit() again after an explicit one; without this check the depth would
  // drop twice.
  if (!m_open) return true;
  m_open = false;
  // With two nested transactions the inner one takes the depth from 2 to 1 and returns true before
  // anything is committed; the outer one takes it to 0 and commits.
  if (--m_store.m_groupDepth > 0) return true;
  const bool committed = m_store.CommitGroup();
  return m_grouped && committed;
}

bool PreferenceStore::Transact(const std::function<void()>& writes) {
  Transaction group(*this);
  // If this throws, the destructor of the group still commits what was written so far.
  writes();
  return group.Commit();
}

ServiceSlot<PreferenceStore>& PreferenceStore::Slot() {
  // Current() adopts the data folder's save whenever none is installed, so the default is only a
  // last resort that keeps a caller playing in memory.
  static ServiceSlot<PreferenceStore> slot([] { return std::make_unique<PreferenceStoreMemory>(); });
  return slot;
}

PreferenceStore& PreferenceStore::Current() {
  ServiceSlot<PreferenceStore>& slot = Slot();
  if (!slot.Installed()) slot.Adopt(PreferenceStoreSqlite::Open(DataDir::Path() / PreferenceStoreSqlite::FILE_NAME));
  return slot.Current();
}

void PreferenceStore::Install(std::unique_ptr<PreferenceStore> store) { Slot().Adopt(std::move(store)); }
