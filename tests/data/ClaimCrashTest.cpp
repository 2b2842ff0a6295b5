// A claim killed at any of its writes leaves the save either paid and marked, or neither: never
// paid without the mark (which would pay again) nor marked without the payment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "data/DataFixture.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "engine/store/PreferenceStoreMemory.h"

namespace {

// Forwards to the save on disk and kills the process at one write of one key.
class KillingStore : public PreferenceStore {
 public:
  enum class When { Before, After };
  KillingStore(std::unique_ptr<PreferenceStore> inner, std::string key, When when)
      : m_inner(std::move(inner)), m_key(std::move(key)), m_when(when) {}

  std::optional<PreferenceValue> Get(std::string_view key) const override { return m_inner->Get(key); }
  bool Set(std::string_view key, const PreferenceValue& value) override {
    if (key == m_key && m_when == When::Before) raise(SIGKILL);
    const bool ok = m_inner->Set(key, value);
    if (key == m_key && m_when == When::After) raise(SIGKILL);
    return ok;
  }
  bool DeleteKey(std::string_view key) override { return m_inner->DeleteKey(key); }
  bool DeleteAll() override { return m_inner->DeleteAll(); }
  std::vector<std::string> Keys() const override { return m_inner->Keys(); }
  bool BeginGroup() override { return m_inner->BeginGroup(); }
  bool CommitGroup() override { return m_inner->CommitGroup(); }

 private:
  std::unique_ptr<PreferenceStore> m_inner;
  std::string m_key;
  When m_when;
};

class ClaimCrashTest : public DataFixture {
 protected:
  // Runs `claim` in a child process that is killed at the write named, or ends by itself when the
  // key is never written; then the save is opened again here.
  void RunKilled(const std::function<void()>& claim, const std::string& key, KillingStore::When when) {
    // No connection to the file is open across the fork.
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferenceStore::Install(std::make_unique<KillingStore>(PreferenceStoreSqlite::Open(StorePath()), key, when));
      claim();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath()));
  }
};

struct KillPoint {
  const char* key;
  KillingStore::When when;
  bool completes;  // the claim is paid and marked
};
const KillPoint KILL_POINTS[] = {
    {Define::KEY_USER_DATA, KillingStore::When::Before, false},
    {Define::KEY_USER_DATA, KillingStore::When::After, false},
    {Define::KEY_STAGE_BONUS_CLAIM, KillingStore::When::Before, false},
    {Define::KEY_STAGE_BONUS_CLAIM, KillingStore::When::After, false},
    {"never written", KillingStore::When::Before, true},
};

TEST_F(ClaimCrashTest, AStageBonusKilledMidwayIsEitherPaidAndMarkedOrNeither) {
  for (const KillPoint& point : KILL_POINTS) {
    SCOPED_TRACE(std::string(point.key) + (point.when == KillingStore::When::Before ? " before" : " after"));
    Store().DeleteAll();
    GameData& data = GameData::Instance();
    data.Stage(20);
    OrderedMap<int, int> scores;
    for (int s = 1; s <= 20; ++s) scores.Set(s, 3);
    data.StageScore(scores);
    const int gold = data.userData().m_Gold;

    RunKilled([] { GameData::Instance().ClaimStageBonus(1); }, point.key, point.when);

    GameData& after = GameData::Instance();
    const bool marked = after.IsStageBonusClaimed(1);
    const int paid = after.userData().m_Gold - gold;
    EXPECT_EQ(marked, point.completes);
    EXPECT_EQ(paid, point.completes ? 100 : 0);
    // Whatever happened, the next claim pays only what was not yet paid.
    const bool again = after.ClaimStageBonus(1);
    EXPECT_EQ(again, !point.completes);
    EXPECT_EQ(after.userData().m_Gold - gold, 100);
  }
}

TEST_F(ClaimCrashTest, ATrophyBonusKilledMidwayIsEitherPaidAndMarkedOrNeither) {
  const DateTime today = m_clock.Today();
  for (const KillPoint& point : {KILL_POINTS[1], KillPoint{Define::KEY_CHALLENGE_BONUS_CLAIM, KillingStore::When::After, false},
                                 KILL_POINTS[4]}) {
    SCOPED_TRACE(point.key);
    Store().DeleteAll();
    GameData& data = GameData::Instance();
    OrderedMap<std::string, int> scores;
    for (int d = 1; d <= 30; ++d) scores.Set(DateTime{2024, 4, d}.ToShortDateString(), 3);
    data.ChallengeScore(scores);
    const GameData::UserData before = data.userData();

    RunKilled([today] { GameData::Instance().ClaimTrophyBonus({2024, 4, 1}, today); }, point.key, point.when);

    GameData& after = GameData::Instance();
    EXPECT_EQ(after.IsChallengeBonusClaimed({2024, 4, 1}), point.completes);
    EXPECT_EQ(after.userData().m_Gold - before.m_Gold, point.completes ? 1500 : 0);
    EXPECT_EQ(after.userData().m_hintItem - before.m_hintItem, point.completes ? 10 : 0);
  }
}

}  // namespace
