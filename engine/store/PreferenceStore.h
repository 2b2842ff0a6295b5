#pragma once
// The key-value store of int32 and text values that holds the player's save. Every setter is one
// committed write, except inside a Transaction, whose writes all reach the save together when it
// ends (a process killed before that keeps none of them); nothing else is batched or held back. The program reads and writes it through
// PreferenceStore::Current(), which tests replace with an in-memory or temporary store. Loop thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/Service.h"

using PreferenceValue = std::variant<int32_t, std::string>;

// Why the save is not being kept right now. While a store reports a problem it plays on in memory:
// what could be read stays readable and every write reads back, but nothing more of this run reaches
// the disk, and the file is left as it was.
enum class SaveProblem {
  None,
  ReadOnlyFile,    // the save file (or one of its journal files) may not be written
  UnreadableFile,  // the save file may not be read
  ReadOnlyFolder,  // the data folder may not be written, so the journal files cannot be made
  DiskFull,
  InUse,           // another program holds the save
  DiskError,       // the disk reported an error reading or writing it
  NotAFile,        // something that is not a file (a folder) stands at the save's name
  Unavailable,     // anything else: the folder is gone, memory ran out
};
// A few words for the log ("read-only file").
const char* SaveProblemText(SaveProblem problem);

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  // The stored value, or nothing when the key is absent (or holds something that is neither).
  virtual std::optional<PreferenceValue> Get(std::string_view key) const = 0;
  // Stores and commits. False (logged) when the write did not reach the store.
  virtual bool Set(std::string_view key, const PreferenceValue& value) = 0;
  virtual bool DeleteKey(std::string_view key) = 0;
  // Removes every key (the one-time wipe of the boot).
  virtual bool DeleteAll() = 0;
  // Every key, sorted.
  virtual std::vector<std::string> Keys() const = 0;
  // None while every write reaches the save; once it is not, why (it stays so for the run).
  virtual SaveProblem Problem() const { return SaveProblem::None; }
  // True when the save was found damaged this run and rebuilt from what still read (the damaged
  // file kept beside it): some of the player's progress may be gone, and the player is told.
  virtual bool Repaired() const { return false; }

  // Writes made while a Transaction lives reach the save as one commit: a process killed during
  // them keeps either all of them or none. Inside, every setter reads back at once as usual;
  // transactions nest (the outermost one commits). Commit() ends it early and says whether the
  // commit reached the store (false is logged; what was written still reads back for this run, as
  // any write of a store that plays on in memory does); otherwise the destructor commits.
  class Transaction {
   public:
    explicit Transaction(PreferenceStore& store);
    ~Transaction() { Commit(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Commit();

   private:
    PreferenceStore& m_store;
    bool m_open = true;
    bool m_grouped = true;  // the outermost one began its group (or had nothing to begin)
  };
  bool InTransaction() const { return m_groupDepth > 0; }
  // Runs `writes` inside one Transaction; the result of its commit.
  bool Transact(const std::function<void()>& writes);

  bool HasKey(std::string_view key) const { return Get(key).has_value(); }
  // `fallback` when the key is absent or holds text (a text where a number belongs is logged once).
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  // `fallback` when the key is absent or holds a number (logged once).
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool SetInt(std::string_view key, int32_t value) { return Set(key, PreferenceValue(value)); }
  bool SetString(std::string_view key, std::string_view value) { return Set(key, PreferenceValue(std::string(value))); }

  // The store the program uses. On first use without Install: the SQLite file "prefs.sqlite3" in the
  // data folder (DataDir).
  static PreferenceStore& Current();
  // Replaces (and closes) the current store; nullptr reopens the default on next use.
  static void Install(std::unique_ptr<PreferenceStore> store);
  static ServiceSlot<PreferenceStore>& Slot();

  // The store's own commit of a group of writes, which Transact opens and closes (a store wrapping
  // another forwards them); the default store commits each write by itself and has nothing to group.
  virtual bool BeginGroup() { return true; }
  virtual bool CommitGroup() { return true; }

 private:
  int m_groupDepth = 0;
  void ReportWrongType(std::string_view key, const char* expected) const;
  mutable std::set<std::string, std::less<>> m_reportedKeys;
};
