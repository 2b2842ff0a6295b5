#pragma once
// The single owner of the player's persistent state: one typed accessor per preference key. Every
// setter writes to the store at once (one commit, nothing batched, nothing written on exit). The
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
#include <vector>

#include "data/DailyMissionData.h"
#include "data/OrderedMap.h"
#include "data/StageData.h"
#include "data/TWSingleton.h"
#include "data/UserData.h"
#include "engine/Signal.h"
#include "engine/Clock.h"

class CupScript;
class PreferenceStore;

class GameData : public TWSingleton<GameData> {
 public:
  using StageData = ::StageData;
  using UserData = ::UserData;
  using DailyMissionData = ::DailyMissionData;

  // One recorded pour of the board in play (never stored).
  struct MoveLog {
    CupScript* from = nullptr;  // the cup poured from (not owned)
    CupScript* to = nullptr;    // the cup poured into (not owned)
    int cnt = 0;                // units moved, 1 … 3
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
  int Stage() const;
  void Stage(int value);                  // also raises MaxStage to the value when it is lower
  int MaxStage() const;
  OrderedMap<int, int>& StageScore();     // cached: stage -> best stars 1 … 3
  void StageScore(const OrderedMap<int, int>& value);
  int GetStageScore(int stage);           // 0 when absent
  std::vector<int>& StageBonusClaim();    // cached: claimed stage-bonus groups
  void StageBonusClaim(const std::vector<int>& value);
  bool hasStageClaim();

  // Saved boards.
  bool LoadStageData() const;             // a readable saved record exists for the current stage
  const StageData& SavedStageData();      // of the current stage; the all-zero record when none
  void SavedStageData(const StageData& value);  // stored under the current stage's key
  bool LoadChallengeData() const;         // the same for the current challenge date
  const StageData& SavedChallengeData();  // always read from the store
  void SavedChallengeData(const StageData& value);

  // Challenge.
  DateTime Challenge() const;             // default: today 00:00
  void Challenge(const DateTime& value);
  OrderedMap<std::string, int>& ChallengeScore();  // cached: short-date text -> trophies 1 … 3
  void ChallengeScore(const OrderedMap<std::string, int>& value);
  int GetChallengeScore(const DateTime& date);
  OrderedMap<std::string, int>& ChallengeCount();  // cached: short-date text -> starts, up to 2
  void ChallengeCount(const OrderedMap<std::string, int>& value);
  int GetChallengeCount(const DateTime& date);
  std::vector<std::string>& ChallengeBonusClaim();  // cached: short-date texts of months' first days
  void ChallengeBonusClaim(const std::vector<std::string>& value);
  bool hasChallengeClaim();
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
