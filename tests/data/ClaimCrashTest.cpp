// A claim killed at any of its writes leaves the save either paid and marked, or neither: never
// paid without the mark (which would pay again) nor marked without the payment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/ClearScore.h"
#include "data/DataFixture.h"
#include "data/MissionData.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "engine/store/PreferenceStoreMemory.h"

namespace {

// Forwards to the save on disk and kills the process at one write of one key, or at the n-th change
// of the store (a write, a removal or the commit of a group, counted from 1).
class KillingStore : public PreferenceStore {
 public:
  enum class When { Before, After };
  KillingStore(std::unique_ptr<PreferenceStore> inner, std::string key, When when)
      : m_inner(std::move(inner)), m_key(std::move(key)), m_when(when) {}
  KillingStore(std::unique_ptr<PreferenceStore> inner, int nth, When when)
      : m_inner(std::move(inner)), m_nth(nth), m_when(when) {}

  std::optional<PreferenceValue> Get(std::string_view key) const override { return m_inner->Get(key); }
  bool Set(std::string_view key, const PreferenceValue& value) override {
    return Change(key, [&] { return m_inner->Set(key, value); });
  }
  bool DeleteKey(std::string_view key) override {
    return Change(key, [&] { return m_inner->DeleteKey(key); });
  }
  bool DeleteAll() override { return m_inner->DeleteAll(); }
  std::vector<std::string> Keys() const override { return m_inner->Keys(); }
  bool BeginGroup() override { return m_inner->BeginGroup(); }
  bool CommitGroup() override {
    return Change({}, [&] { return m_inner->CommitGroup(); });
  }

 private:
  template <class F>
  bool Change(std::string_view key, F&& change) {
    const bool hit = (!m_key.empty() && key == m_key) || ++m_count == m_nth;
    if (hit && m_when == When::Before) raise(SIGKILL);
    const bool ok = change();
    if (hit && m_when == When::After) raise(SIGKILL);
    return ok;
  }

  std::unique_ptr<PreferenceStore> m_inner;
  std::string m_key;
  int m_nth = 0;
  int m_count = 0;
  When m_when;
};

class ClaimCrashTest : public DataFixture {
 protected:
  // Runs `claim` in a child process that is killed at the write named, or ends by itself when the
  // key is never written; then the save is opened again here.
  // True when the child was killed.
  template <class Where>
  bool RunKilled(const std::function<void()>& claim, Where where, KillingStore::When when) {
    // No connection to the file is open across the fork.
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
    const pid_t child = fork();
    if (child < 0) ADD_FAILURE() << "fork failed";
    if (child == 0) {
      PreferenceStore::Install(std::make_unique<KillingStore>(PreferenceStoreSqlite::Open(StorePath()), where, when));
      claim();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath()));
    return WIFSIGNALED(status);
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

    RunKilled([] { GameData::Instance().ClaimStageBonus(1); }, std::string(point.key), point.when);

    GameData& after = GameData::Instance();
    const bool marked = after.IsStageBonusClaimed(1);
    const int paid = after.userData().m_Gold - gold;
    EXPECT_EQ(marked, point.completes);
    EXPECT_EQ(paid, point.completes ? 100 : 0);
    // Whatever happened, the next claim pays only what was not yet paid.
    const bool again = after.ClaimStageBonus(1).has_value();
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

    RunKilled([today] { GameData::Instance().ClaimTrophyBonus({2024, 4, 1}, today); }, std::string(point.key),
              point.when);

    GameData& after = GameData::Instance();
    EXPECT_EQ(after.IsChallengeBonusClaimed({2024, 4, 1}), point.completes);
    EXPECT_EQ(after.userData().m_Gold - before.m_Gold, point.completes ? 1500 : 0);
    EXPECT_EQ(after.userData().m_hintItem - before.m_hintItem, point.completes ? 10 : 0);
  }
}

// The clear screen's payment after the winning pour: the better score, its gold and the star
// mission, killed before and after every change it makes to the store. A kill that kept the stars
// but not the gold would lose the gold for good: a later clear pays only for stars not yet stored.
TEST_F(ClaimCrashTest, AClearKilledAtAnyWriteKeepsTheStarsAndTheirGoldTogetherOrNeither) {
  struct Board {
    const char* what;
    bool challenge;
  };
  for (const Board board : {Board{"stage", false}, Board{"challenge", true}}) {
    for (const KillingStore::When when : {KillingStore::When::Before, KillingStore::When::After}) {
      bool killed = true;
      for (int nth = 1; killed && nth < 50; ++nth) {
        SCOPED_TRACE(std::string(board.what) + (when == KillingStore::When::Before ? " before" : " after") +
                     " change " + std::to_string(nth));
        Store().DeleteAll();
        GameData& data = GameData::Instance();
        data.Stage(7);
        // One star stored: a three-star clear earns two new stars, 20 + 30 gold.
        if (board.challenge) {
          OrderedMap<std::string, int> scores;
          scores.Set(data.Challenge().ToShortDateString(), 1);
          data.ChallengeScore(scores);
        } else {
          OrderedMap<int, int> scores;
          scores.Set(7, 1);
          data.StageScore(scores);
        }
        const int gold = data.userData().m_Gold;

        killed = RunKilled([challenge = board.challenge] { PayClear(challenge, 10, 10, "May15th, 2024"); }, nth, when);

        GameData& after = GameData::Instance();
        const int stars = board.challenge ? after.GetChallengeScore(after.Challenge()) : after.GetStageScore(7);
        const int paid = after.userData().m_Gold - gold;
        const int counted = after.DailyMission().m_missionCounts[MissionData::MISSION_STAR];
        EXPECT_TRUE(stars == 1 || stars == 3) << stars;
        EXPECT_EQ(paid, stars == 3 ? 50 : 0);
        EXPECT_EQ(counted, stars == 3 ? 2 : 0);
        if (!killed) {
          EXPECT_EQ(stars, 3);
        }
      }
      EXPECT_FALSE(killed) << "the payment makes fewer than 50 changes";
    }
  }
}

}  // namespace
