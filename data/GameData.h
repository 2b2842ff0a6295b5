#pragma once
// The single owner of the player's persistent state: one typed accessor per preference key. Every
// setter writes to the store at once (one commit each, or one for all the writes made while a
// PreferenceStore::Transaction lives; nothing else batched, nothing written on exit). The
// collections named "cached" are decoded once and then served from memory (the same object, which a
// caller may change in place before handing it back to the setter); everything else is read from the
// store on each access. A stored value that cannot be decoded reads as its default, is logged once,
// and is replaced by the next setter. Created on first use (TWSingleton), lives until the app quits.
// Loop thread only.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/DailyMissionData.h"
#include "data/OrderedMap.h"
#include "data/StageData.h"
#include "data/TWSingleton.h"
#include "data/UserData.h"
#include "engine/base/Clock.h"
#include "engine/base/Signal.h"

class PreferenceStore;
struct Receipt;

class GameData : public TWSingleton<GameData> {
 public:
  using StageData = ::StageData;
  using UserData = ::UserData;
  using DailyMissionData = ::DailyMissionData;

  // One recorded pour of the board in play (never stored as such): cups by their place on the
  // board, 0 … cup count − 1, the way the stored pours name them.
  struct MoveLog {
    int from = -1;  // the cup poured from
    int to = -1;    // the cup poured into
    int cnt = 0;    // units moved, 1 … 3
    friend bool operator==(const MoveLog&, const MoveLog&) = default;
  };

  // What a gold change does.
  enum class LogType { ModAndLog = 0, ModOnly = 1, LogOnly = 2 };

  // The fixed numbers that alone read as true in the marked flags (part of the stored format).
  static constexpr int MARK_CHALLENGE_PLAY = 234;
  static constexpr int MARK_LOGIN_CLAIM = 135;
  static constexpr int MARK_FREE_GOLD = 888;
  static constexpr int MARK_MAIL_CLAIM = 258;
  static constexpr int MARK_MAIL_DELETE = 135;
  static constexpr int MARK_REVIEW = 357;

  // In memory only.
  float screenRate = 1.0f;          // render scale chosen by the boot
  std::vector<MoveLog> m_moveLog;   // a stack, newest at the back; cleared when a board is laid out
  int ShopAdsCount = 0;             // shop adverts watched this run

  // A board record made now: stage number from Stage(), challenge date from Challenge().
  StageData NewStageData(std::vector<int> waters, int targetMove, int cupCount, bool hidden) const;

  // Settings.
  int SoundFxVolumn() const;              // 0 … 100, default 100
  void SoundFxVolumn(int value);          // also emits soundVolumeChanged
  bool IsNotificationOn() const;          // default false
  void IsNotificationOn(bool value);
  bool IsHapticOn() const;                // default true
  void IsHapticOn(bool value);
  bool IsBGParticleOn() const;            // default true
  void IsBGParticleOn(bool value);
  bool IsHintOn() const;                  // without a stored choice: the remote AUTO_HINT_ENABLED, read each time
  void IsHintOn(bool value);
  // Emitted with the new volume by every SoundFxVolumn(value); the sound player follows it.
  Signal<int> soundVolumeChanged;

  // Progress.
  // The highest MaxStage the stage list's formulas take: a damaged larger value reads as this.
  static constexpr int MAX_STAGE_CEILING = 1'000'000;
  int Stage() const;
  void Stage(int value);                  // also raises MaxStage to the value when it is lower
  int MaxStage() const;                   // 0 … MAX_STAGE_CEILING
  OrderedMap<int, int>& StageScore();     // cached: stage -> best stars 1 … 3
  void StageScore(const OrderedMap<int, int>& value);
  int GetStageScore(int stage);           // 0 when absent
  std::vector<int>& StageBonusClaim();    // cached: claimed stage-bonus groups
  void StageBonusClaim(const std::vector<int>& value);
  bool hasStageClaim();
  // Blocks of 20 stages on the stage list: 501 + max(-1, (MaxStage - 10000) / 20), so 500 while
  // MaxStage is at most 9980 and one more for every further 20 stages.
  int StageBlockCount() const;
  // The stars of block `block` (1-based: stages 20·block − 19 … 20·block).
  int BlockStars(int block);
  bool IsStageBonusClaimed(int block);
  // Block `block` is on the list, has all 60 stars and its bonus is not yet claimed.
  bool IsStageBonusClaimable(int block);
  // Pays the bonus of `block` (StageBonusData) and marks it claimed, through the Ledger, so it pays
  // exactly once; nothing, paying nothing, when the block is not claimable.
  std::optional<Receipt> ClaimStageBonus(int block);

  // Saved boards.
  bool LoadStageData() const;             // a readable saved record exists for the current stage
  const StageData& SavedStageData();      // of the current stage; the all-zero record when none
  void SavedStageData(const StageData& value);  // stored under the current stage's key
  bool LoadChallengeData() const;         // the same for the current challenge date
  const StageData& SavedChallengeData();  // always read from the store
  void SavedChallengeData(const StageData& value);

  // The pours made on the board in play (cup index from, cup index to, units), oldest first, stored
  // beside its record: of the current stage, and of the current challenge date. Empty when none is
  // stored or the stored text cannot be read.
  struct StoredPour {
    int from = 0, to = 0, count = 0;
    friend bool operator==(const StoredPour&, const StoredPour&) = default;
  };
  std::vector<StoredPour> BoardMoves(bool challenge) const;
  void BoardMoves(bool challenge, const std::vector<StoredPour>& moves);  // an empty list removes the key

  // Challenge.
  DateTime Challenge() const;             // midnight of the stored date; default: today 00:00
  void Challenge(const DateTime& value);  // stored at midnight of its date
  OrderedMap<std::string, int>& ChallengeScore();  // cached: short-date text -> trophies 1 … 3
  void ChallengeScore(const OrderedMap<std::string, int>& value);
  int GetChallengeScore(const DateTime& date);
  OrderedMap<std::string, int>& ChallengeCount();  // cached: short-date text -> starts, up to 2
  void ChallengeCount(const OrderedMap<std::string, int>& value);
  int GetChallengeCount(const DateTime& date);
  std::vector<std::string>& ChallengeBonusClaim();  // cached: short-date texts of months' first days
  void ChallengeBonusClaim(const std::vector<std::string>& value);
  bool hasChallengeClaim();
  // The first day of the month of `date`.
  static DateTime FirstOfMonth(const DateTime& date);
  // Every day of the month of `date` has a gold trophy.
  bool IsChallengeMonthComplete(const DateTime& date);
  bool IsChallengeBonusClaimed(const DateTime& date);  // the month of `date`
  // The month of `date` is today's or one of the two before it (the calendar's window).
  static bool IsInChallengeWindow(const DateTime& date, const DateTime& today);
  // Pays the trophy bonus of the month of `date` (1500 gold, 10 hints) and marks it claimed, through
  // the Ledger; nothing, paying nothing, when the month is outside the window of `today`, not
  // complete, or already claimed.
  std::optional<Receipt> ClaimTrophyBonus(const DateTime& date, const DateTime& today);
  bool hasChallengePlay() const;
  void hasChallengePlay(bool value);

  // User record and gold.
  UserData userData();                    // a new record on every read; stores the default first when none
  void userData(const UserData& value);
  // Subtract / add `value` gold (ModAndLog, ModOnly; no balance check) and log "UseGold" / "GetGold"
  // with "value", "Placement" and "level" (ModAndLog, LogOnly).
  void UseGold(int value, std::string_view placement, LogType log);
  void GetGold(int value, std::string_view placement, LogType log);

  // Daily missions.
  DailyMissionData DailyMission() const;  // a new record on every read
  void DailyMission(const DailyMissionData& value);
  bool hasMissionClaim() const;

  // Login.
  std::string LoginTime() const;          // default "{}"
  void LoginTime(std::string_view value);
  // The local date of the last day started: LoginTime read as the decimal ticks of an instant
  // between 0001-01-01 and 9999-12-31 (its date); nothing for any other text (first start, damage).
  std::optional<DateTime> LoginDay() const;
  int LoginCount() const;
  void LoginCount(int value);
  int LoginBonusCount() const;
  void LoginBonusCount(int value);
  bool LoginClaim() const;
  void LoginClaim(bool value);

  // Pass.
  std::vector<int>& PassClaimNormal();    // cached
  void PassClaimNormal(const std::vector<int>& value);
  std::vector<int>& PassClaimLow();       // cached
  void PassClaimLow(const std::vector<int>& value);
  std::vector<int>& PassClaimHigh();      // cached
  void PassClaimHigh(const std::vector<int>& value);
  // Some pass level below MaxStage has a track not yet claimed.
  bool hasPassClaim();

  // Shop timers.
  bool hasFreeGoldClaim() const;
  void hasFreeGoldClaim(bool value);
  bool hasFreeGoldAds() const;
  void hasFreeGoldAds(bool value);
  DateTime GetAdsCooltime(std::string_view name) const;  // default: now
  void SetAdsCooltime(std::string_view name, const DateTime& value);
  int GetAdsCount(std::string_view name) const;
  void SetAdsCount(std::string_view name, int count);

  // Mail.
  std::vector<int>& MailList();           // cached: today's mail ids
  void MailList(const std::vector<int>& value);
  // Draws today's three mail ids by the local weekday and stores them as MailList.
  void SetMailList();
  bool GetMailClaim(int idx) const;       // idx is a mail id, not a list position
  void SetMailClaim(int idx, bool value);
  bool GetMailDelete(int idx) const;
  void SetMailDelete(int idx, bool value);
  // Clears the claimed and deleted marks of every mail id 0 … KEY_MAIL_COUNT - 1.
  void ResetMailState();
  // A list slot whose mail is shown at local hour `hour`: slots 0 and 1 from 08:00, slot 2 from 18:00.
  static bool MailSlotOpen(int slot, int hour);
  // The usable (slot, mail id) pairs of MailList: at most three slots, ids outside 0 … KEY_MAIL_COUNT
  // - 1 skipped (a damaged list).
  std::vector<std::pair<int, int>> MailSlots();
  // Today's mails have expired: the day they were drawn for (LoginDay) is over.
  bool MailsExpired() const;
  bool hasMailClaim();

  // Review.
  bool isReview() const;
  void isReview(bool value);

 private:
  friend class TWSingleton<GameData>;
  GameData() = default;

  PreferenceStore& Store() const;
  // The stored text of a JSON-valued key: "{}" when absent.
  std::string ReadRecordText(std::string_view key) const;
  void WriteText(std::string_view key, std::string_view text);
  int ReadInt(std::string_view key, int fallback) const;
  void WriteInt(std::string_view key, int value);
  bool ReadMarked(std::string_view key, int mark) const;
  void WriteMarked(std::string_view key, int mark, bool value);
  std::optional<Ticks> ReadTicks(std::string_view key) const;
  void WriteTicks(std::string_view key, const DateTime& value);
  // Logs a stored value that cannot be decoded, once per key and run.
  void ReportDamaged(std::string_view key, std::string_view text) const;
  void ChangeGold(int delta, const char* event, int value, std::string_view placement, LogType log);

  template <class T>
  T& CachedList(std::optional<T>& cache, const char* key);
  template <class M>
  M& CachedMap(std::optional<M>& cache, const char* key);

  std::optional<OrderedMap<int, int>> m_stageScore;
  std::optional<std::vector<int>> m_stageBonusClaim;
  std::optional<OrderedMap<std::string, int>> m_challengeScore;
  std::optional<OrderedMap<std::string, int>> m_challengeCount;
  std::optional<std::vector<std::string>> m_challengeBonusClaim;
  std::optional<std::vector<int>> m_passClaimNormal;
  std::optional<std::vector<int>> m_passClaimLow;
  std::optional<std::vector<int>> m_passClaimHigh;
  std::optional<std::vector<int>> m_mailList;
  std::optional<StageData> m_savedStage;
  StageData m_savedChallenge;
  mutable std::set<std::string, std::less<>> m_reportedKeys;
};
