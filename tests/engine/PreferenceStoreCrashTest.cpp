// A process killed at any moment keeps every write that returned, and never leaves a damaged save.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/DataFixture.h"
#include "engine/store/PreferenceStoreSqlite.h"

namespace {

constexpr int KEYS_PER_ROUND = 97;  // writes cycle over these keys, so most writes overwrite
constexpr int WRITES_PER_CHILD = 200000;  // more than any round lets it finish

struct Report {
  int32_t index;  // the child's write number; its key and value follow from it
};

std::string KeyOf(int round, int32_t index) {
  return "r" + std::to_string(round) + "_k" + std::to_string(index % KEYS_PER_ROUND);
}
// Every second key holds text, so both kinds of value are exercised.
bool IsText(int32_t index) { return (index % KEYS_PER_ROUND) % 2 == 1; }
std::string TextOf(int32_t index) { return "value " + std::to_string(index) + std::string(index % 50, '.'); }

// The child: opens the store and writes until killed, reporting each write after it returned.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int round, int fd) {
  auto store = PreferenceStoreSqlite::Open(file);
  for (int32_t i = 0; i < WRITES_PER_CHILD; ++i) {
    const bool ok = IsText(i) ? store->SetString(KeyOf(round, i), TextOf(i)) : store->SetInt(KeyOf(round, i), i);
    if (!ok) _exit(3);
    const Report report{i};
    if (write(fd, &report, sizeof report) != sizeof report) _exit(4);
  }
  _exit(0);
}

// Checks that every key holds the last write reported for it, or the one write that may have
// committed without being reported (the one in flight when the kill came).
void ExpectReportedWrites(PreferenceStore& store, int round, int32_t reportedCount) {
  std::map<std::string, int32_t> last;
  for (int32_t i = 0; i < reportedCount; ++i) last[KeyOf(round, i)] = i;
  const int32_t inFlight = reportedCount;
  for (const auto& [key, index] : last) {
    const bool isNext = KeyOf(round, inFlight) == key;
    if (IsText(index)) {
      const std::string got = store.GetString(key, "<absent>");
      EXPECT_TRUE(got == TextOf(index) || (isNext && got == TextOf(inFlight))) << key << " = " << got;
    } else {
      const int32_t got = store.GetInt(key, -1);
      EXPECT_TRUE(got == index || (isNext && got == inFlight)) << key << " = " << got;
    }
  }
}

TEST(PreferenceStoreCrash, KilledWritersNeverLoseAFinishedWriteNorDamageTheFile) {
  TempFolder folder;
  const auto file = folder.Path() / "prefs.sqlite3";
  std::mt19937 rng(20240515);
  // Kill points from "before the first write" to a few thousand writes in.
  std::uniform_int_distribution<int> killAfter(0, 3000);
  constexpr int ROUNDS = 100;
  std::vector<int32_t> reportedPerRound;

  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(file, round, fds[1]);
    }
    close(fds[1]);

    // Read reports until the chosen count, then kill at once: the child is mid-write.
    const int target = round % 8 == 0 ? 0 : killAfter(rng);
    int32_t reported = 0;
    Report report{};
    while (reported < target && read(fds[0], &report, sizeof report) == sizeof report) ++reported;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports already in the pipe were sent after their commit returned: they count too.
    while (read(fds[0], &report, sizeof report) == sizeof report) ++reported;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;

    auto store = PreferenceStoreSqlite::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    ASSERT_TRUE(store->KeptAsidePath().empty()) << "the save was found damaged";
    ExpectReportedWrites(*store, round, reported);
    reportedPerRound.push_back(reported);
  }

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);

  // Earlier rounds' writes are still all there after the later kills.
  auto store = PreferenceStoreSqlite::Open(file);
  for (int round = 0; round < ROUNDS; ++round) ExpectReportedWrites(*store, round, reportedPerRound[round]);
}

}  // namespace
