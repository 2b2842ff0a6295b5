/*
 * Reads and writes the player's saved state through the current PreferenceStore, and derives from
 * it which rewards wait to be claimed. Setters write to the store at once. Lists and maps are
 * decoded on first use and kept in memory, while the user and mission records are decoded again on
 * every read. Text that cannot be decoded is reported once per key and read as a default. Saved
 * boards and their moves are filed under the current Stage() or Challenge() day, so those must be
 * set before a board is loaded or stored. Bonus claims hand Ledger::Pay both the grant and the
 * step that marks it claimed.
 */
#include "data/GameData.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "data/ConfigManager.h"
#include "data/Define.h"
#include "data/Ledger.h"
#include "data/Serialization.h"
#include "data/StageBonusData.h"
#include "engine/base/JsonText.h"
#include "engine/base/LogText.h"
#include "engine/base/Random.h"
#include "engine/services/Analytics.h"
#include "engine/store/PreferenceStore.h"

namespace {
// Today's mail pool by local weekday (0 = Sunday), and the ranges the two picks are drawn from.
struct MailPool {
  // Entries of ids in use; a pool of three leaves the fourth at 0, which must not be drawn.
  int size;
  std::array<int, 4> ids;
  int firstFrom, firstTo;    // first index a in [firstFrom, firstTo)
  int secondFrom, secondTo;  // second index b in [secondFrom, secondTo), into the pool without a
};
// The second range is one shorter than the weekday pool because the first pick has been removed by
// then. On Sunday the first pick is index 1 or 2, mail 4 or 5; mail 7 stays at index 0 and is the
// only second pick.
constexpr MailPool WEEKDAY_MAIL_POOLS[7] = {
    {4, {7, 4, 5, 6}, 1, 3, 0, 1},  // Sunday: always ends with mail 7
    {3, {1, 2, 3}, 0, 3, 0, 2},     // Monday
    {3, {1, 2, 3}, 0, 3, 0, 2},     // Tuesday
    {3, {1, 2, 3}, 0, 3, 0, 2},     // Wednesday
    {3, {1, 2, 3}, 0, 3, 0, 2},     // Thursday
    {3, {4, 5, 6}, 0, 3, 0, 2},     // Friday
    {3, {4, 5, 6}, 0, 3, 0, 2},     // Saturday
};

// A range with a single value, such as Sunday's second pick, returns it without using up a random
// number.
int Draw(int from, int to) { return to - from <= 1 ? from : Random::Current().Range(from, to); }

std::string Key(const char* prefix, std::string_view suffix) { return std::string(prefix).append(suffix); }
std::string Key(const char* prefix, int suffix) { return std::string(prefix) + std::to_string(suffix); }

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

// ---- storage helpers ----

PreferenceStore& GameData::Store() const { return PreferenceStore::Current(); }

// A key that was never written reads as EMPTY_RECORD, so callers need one comparison to recognise
// "nothing saved".
std::string GameData::ReadRecordText(std::string_view key) const {
  return Store().GetString(key, std::string(EMPTY_RECORD));
}

void GameData::WriteText(std::string_view key, std::string_view text) { Store().SetString(key, text); }

int GameData::ReadInt(std::string_view key, int fallback) const { return Store().GetInt(key, fallback); }

void GameData::WriteInt(std::string_view key, int value) { Store().SetInt(key, value); }

// A flag counts as set only when the stored number equals its own mark; a missing key reads as 0
// and any other number is false as well. A mark must therefore not be 0.
bool GameData::ReadMarked(std::string_view key, int mark) const { return ReadInt(key, 0) == mark; }

void GameData::WriteMarked(std::string_view key, int mark, bool value) { WriteInt(key, value ? mark : 0); }

// An absent key is normal and gives nothing silently; a present but unreadable one is also
// reported. The whole text must be the number: "12x" parses as 12 but stops before its end, so it
// is refused.
std::optional<Ticks> GameData::ReadTicks(std::string_view key) const {
  if (!Store().HasKey(key)) return std::nullopt;
  const std::string text = Store().GetString(key, "");
  Ticks ticks = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    ReportDamaged(key, text);
    return std::nullopt;
  }
  return ticks;
}

void GameData::WriteTicks(std::string_view key, const DateTime& value) {
  WriteText(key, std::to_string(value.ToTicks()));
}

// Many getters decode on every call, so without the set of reported keys one damaged record would
// fill the log. Boards have a key per stage or day and are reported separately.
void GameData::ReportDamaged(std::string_view key, std::string_view text) const {
  if (m_reportedKeys.find(key) != m_reportedKeys.end()) return;
  m_reportedKeys.emplace(key);
  // The value is outside text: shown escaped and cut short, so it can neither forge a line nor
  // reach the terminal.
  spdlog::error("stored value of {} cannot be decoded; read as its default ({})", key, LogText::Excerpt(text));
}

// Returns a reference into the cache. Editing through it changes memory only; the list must be
// passed to the matching setter to reach the store.
template <class T>
T& GameData::CachedList(std::optional<T>& cache, const char* key) {
  if (cache) return *cache;
  const std::string text = ReadRecordText(key);
  // Filled before decoding, so a damaged or absent record leaves an empty list in the cache and
  // later calls do not parse the text again.
  cache.emplace();
  if (text != EMPTY_RECORD) {
    if (auto decoded = Serialization<typename T::value_type>::FromText(text))
      *cache = std::move(decoded->target);
    else
      ReportDamaged(key, text);
  }
  return *cache;
}

// The map form of CachedList, with the same caching and the same fallback to an empty result.
template <class M>
M& GameData::CachedMap(std::optional<M>& cache, const char* key) {
  if (cache) return *cache;
  const std::string text = ReadRecordText(key);
  cache.emplace();
  if (text != EMPTY_RECORD) {
    using Wrapper = Serialization<typename M::key_type, typename M::mapped_type>;
    if (auto decoded = Wrapper::FromText(text))
      *cache = std::move(decoded->target);
    else
      ReportDamaged(key, text);
  }
  return *cache;
}

// Stamps the board with the stage and challenge day current at this moment, so both must be chosen
// before the board is made.
GameData::StageData GameData::NewStageData(std::vector<int> waters, int targetMove, int cupCount, bool hidden) const {
  return StageData(std::move(waters), targetMove, cupCount, hidden, Stage(), Challenge().ToTicks());
}

// ---- settings ----

int GameData::SoundFxVolumn() const { return ReadInt(Define::KEY_SOUND, 100); }

// Stored before the signal goes out, so a listener that reads the volume back gets the new value.
void GameData::SoundFxVolumn(int value) {
  WriteInt(Define::KEY_SOUND, value);
  soundVolumeChanged.Emit(value);
}

// Notifications are off until switched on, whereas haptics and background particles below are on
// until switched off. A stored number other than 1 means off in all three.
bool GameData::IsNotificationOn() const { return ReadInt(Define::KEY_NOTI, 0) == 1; }
void GameData::IsNotificationOn(bool value) { WriteInt(Define::KEY_NOTI, value ? 1 : 0); }
bool GameData::IsHapticOn() const { return ReadInt(Define::KEY_HAPTIC, 1) == 1; }
void GameData::IsHapticOn(bool value) { WriteInt(Define::KEY_HAPTIC, value ? 1 : 0); }
bool GameData::IsBGParticleOn() const { return ReadInt(Define::KEY_BGPARTICLE, 1) == 1; }
void GameData::IsBGParticleOn(bool value) { WriteInt(Define::KEY_BGPARTICLE, value ? 1 : 0); }

// While the player has not chosen, the answer follows the remote setting and can change when new
// values arrive. The first write through the setter creates the key and ends that.
bool GameData::IsHintOn() const {
  if (!Store().HasKey(Define::KEY_HINT)) return ConfigManager::Instance().AUTO_HINT_ENABLED;
  return ReadInt(Define::KEY_HINT, 0) == 1;
}
void GameData::IsHintOn(bool value) { WriteInt(Define::KEY_HINT, value ? 1 : 0); }

// ---- progress ----

int GameData::Stage() const { return ReadInt(Define::KEY_STAGE, 0); }

// The maximum only ever rises here: going back from stage 40 to 5 leaves it at 40, so rewards tied
// to it are kept.
void GameData::Stage(int value) {
  WriteInt(Define::KEY_STAGE, value);
  if (MaxStage() < value) WriteInt(Define::KEY_MAX_STAGE, value);
}

// Clamped on reading, so a negative or huge stored number cannot upset the block count and the
// loops built on it.
int GameData::MaxStage() const { return std::clamp(ReadInt(Define::KEY_MAX_STAGE, 0), 0, MAX_STAGE_CEILING); }

OrderedMap<int, int>& GameData::StageScore() { return CachedMap(m_stageScore, Define::KEY_STAGE_SCORE); }

// Cache and store are replaced together; writing only the store would leave StageScore() returning
// the old map.
void GameData::StageScore(const OrderedMap<int, int>& value) {
  m_stageScore = value;
  WriteText(Define::KEY_STAGE_SCORE, Serialization<int, int>(value).ToText());
}

int GameData::GetStageScore(int stage) { return StageScore().Get(stage, 0); }

std::vector<int>& GameData::StageBonusClaim() { return CachedList(m_stageBonusClaim, Define::KEY_STAGE_BONUS_CLAIM); }

void GameData::StageBonusClaim(const std::vector<int>& value) {
  m_stageBonusClaim = value;
  WriteText(Define::KEY_STAGE_BONUS_CLAIM, Serialization<int>(value).ToText());
}

// Walks the blocks in rising order, passing over claimed ones. With n stages per block, a maximum
// of 2n and block 1 claimed, block 2 is judged by its stars and block 3 ends the search.
bool GameData::hasStageClaim() {
  const int64_t maxStage = MaxStage();
  const int blocks = StageBlockCount();
  for (int g = 1; g <= blocks; ++g) {
    if (IsStageBonusClaimed(g)) continue;
    // Higher blocks need even more stages, so the first unclaimed block that is not fully reached
    // settles the answer.
    if (maxStage < int64_t{StageBonusData::STAGES_PER_BLOCK} * g) return false;
    if (IsStageBonusClaimable(g)) return true;
  }
  return false;
}

int GameData::StageBlockCount() const {
  // MaxStage is clamped, so the count fits an int; computed in 64 bits all the same.
  const int64_t extra = (int64_t{MaxStage()} - 10000) / StageBonusData::STAGES_PER_BLOCK;
  // A maximum far below 10000 gives a negative quotient, held at -1, hence 500 blocks. Exactly
  // 10000 gives 501, and three full blocks beyond it give 504. Division truncates towards zero, so
  // being less than one block short of 10000 also gives 501.
  return static_cast<int>(501 + std::max<int64_t>(-1, extra));
}

// Stages without a score add 0, so a partly played block can be summed at any time.
int GameData::BlockStars(int block) {
  if (block < 1) return 0;
  int stars = 0;
  for (int s = StageBonusData::FirstStage(block); s <= StageBonusData::LastStage(block); ++s)
    stars += GetStageScore(s);
  return stars;
}

bool GameData::IsStageBonusClaimed(int block) { return Contains(StageBonusClaim(), block); }

// The range and claimed tests come first, so the stars are summed only for a block that could
// still be paid.
bool GameData::IsStageBonusClaimable(int block) {
  return block >= 1 && block <= StageBlockCount() && !IsStageBonusClaimed(block) &&
         BlockStars(block) >= StageBonusData::STARS_PER_BLOCK;
}

// Checks the claim again itself instead of relying on the caller. Once the block is in the claimed
// list, a repeated call returns nothing.
std::optional<Receipt> GameData::ClaimStageBonus(int block) {
  if (!IsStageBonusClaimable(block)) return std::nullopt;
  const int amount = StageBonusData::GetReward(block);
  Grant grant;
  switch (StageBonusData::GetRewardType(block)) {
    case StageBonusData::REWARD_UNDO: grant.undo = amount; break;
    case StageBonusData::REWARD_HINT: grant.hint = amount; break;
    case StageBonusData::REWARD_CUPADD: grant.cupAdd = amount; break;
    // Any reward type not named above is paid as gold, and only gold carries a placement text,
    // built from the block's first and last stage.
    default:
      grant.gold = amount;
      grant.placement = "StageBonus" + std::to_string(StageBonusData::FirstStage(block)) + "-" +
                        std::to_string(StageBonusData::LastStage(block));
      break;
  }
  return Ledger::Pay(grant, [&] {
    // Works on a copy, because StageBonusClaim() returns the live cache; the setter then updates
    // cache and store together.
    std::vector<int> claimed = StageBonusClaim();
    claimed.push_back(block);
    StageBonusClaim(claimed);
  });
}

// ---- saved boards ----

bool GameData::LoadStageData() const {
  // Decodes the whole record just to answer, so a damaged board counts as no board. Nothing is
  // logged here; SavedStageData() reports what it cannot decode.
  const std::string text = ReadRecordText(Key(Define::KEY_SAVED_STAGE_, Stage()));
  return text != EMPTY_RECORD && StageData::FromRecordText(text).has_value();
}

// The cached board is reused only while its own stage number equals Stage(), so changing the stage
// leads to a fresh read. The returned reference points to that cache and shows another board after
// the next load or save.
const GameData::StageData& GameData::SavedStageData() {
  const int stage = Stage();
  if (m_savedStage && m_savedStage->m_stageNumber == stage) return *m_savedStage;
  const std::string key = Key(Define::KEY_SAVED_STAGE_, stage);
  const std::string text = ReadRecordText(key);
  auto decoded = StageData::FromRecordText(text);
  if (!decoded) ReportDamaged(key, text);
  m_savedStage = decoded.value_or(StageData());
  return *m_savedStage;
}

// The key comes from Stage(), not from the number inside the board. Save before moving to another
// stage, or the board lands under the wrong key.
void GameData::SavedStageData(const StageData& value) {
  m_savedStage = value;
  WriteText(Key(Define::KEY_SAVED_STAGE_, Stage()), value.ToRecordText());
}

bool GameData::LoadChallengeData() const {
  const std::string text = ReadRecordText(Key(Define::KEY_SAVED_CHALLENGE_, Challenge().ToString()));
  return text != EMPTY_RECORD && StageData::FromRecordText(text).has_value();
}

// Unlike the stage board this is decoded on every call, and the result overwrites one shared
// member. A reference kept from an earlier call therefore changes with it.
const GameData::StageData& GameData::SavedChallengeData() {
  const std::string key = Key(Define::KEY_SAVED_CHALLENGE_, Challenge().ToString());
  const std::string text = ReadRecordText(key);
  auto decoded = StageData::FromRecordText(text);
  if (!decoded) ReportDamaged(key, text);
  m_savedChallenge = decoded.value_or(StageData());
  return m_savedChallenge;
}

// Filed under the current Challenge() day, so the day must not be changed between playing a board
// and saving it.
void GameData::SavedChallengeData(const StageData& value) {
  m_savedChallenge = value;
  WriteText(Key(Define::KEY_SAVED_CHALLENGE_, Challenge().ToString()), value.ToRecordText());
}

// All or nothing: one malformed entry discards the whole list, since replaying only the pours
// before it would give a different board. [[0,3,2],[3,1,1]] reads as two pours, while
// [[0,3,2],[3,1]] reads as none.
std::vector<GameData::StoredPour> GameData::BoardMoves(bool challenge) const {
  const std::string key = challenge ? Key(Define::KEY_BOARD_MOVES_CHALLENGE_, Challenge().ToString())
                                    : Key(Define::KEY_BOARD_MOVES_STAGE_, Stage());
  if (!Store().HasKey(key)) return {};
  const std::string text = Store().GetString(key, "[]");
  std::vector<StoredPour> moves;
  // Text that is not JSON becomes null, which is no array, and so takes the same damaged path as a
  // wrong structure.
  const nlohmann::json doc = JsonText::Parse(text).value_or(nlohmann::json());
  bool readable = doc.is_array();
  for (size_t i = 0; readable && i < doc.size(); ++i) {
    const nlohmann::json& pour = doc[i];
    // The size is tested before the elements, because indexing a constant JSON array past its end
    // is undefined.
    readable = pour.is_array() && pour.size() == 3 && pour[0].is_number_integer() && pour[1].is_number_integer() &&
               pour[2].is_number_integer();
    if (readable) moves.push_back({pour[0].get<int>(), pour[1].get<int>(), pour[2].get<int>()});
  }
  if (!readable) {
    ReportDamaged(key, text);
    return {};
  }
  return moves;
}

void GameData::BoardMoves(bool challenge, const std::vector<StoredPour>& moves) {
  const std::string key = challenge ? Key(Define::KEY_BOARD_MOVES_CHALLENGE_, Challenge().ToString())
                                    : Key(Define::KEY_BOARD_MOVES_STAGE_, Stage());
  // No moves means no key, so a restarted board leaves nothing behind, and the reader returns an
  // empty list without parsing.
  if (moves.empty()) {
    if (Store().HasKey(key)) Store().DeleteKey(key);
    return;
  }
  nlohmann::json doc = nlohmann::json::array();
  // The three braced integers become an inner array, the form the reader expects: from 0, to 3,
  // count 2 is written as [0,3,2].
  for (const StoredPour& pour : moves) doc.push_back({pour.from, pour.to, pour.count});
  WriteText(key, doc.dump());
}

// ---- challenge ----

DateTime GameData::Challenge() const {
  // A date stored with a time part (an older save) counts as its day: the saved board is kept per day.
  if (const auto ticks = ReadTicks(Define::KEY_CHALLENGE)) return DateTime::FromTicks(*ticks).Date();
  // With no readable day stored the challenge is today's, and that answer moves on at midnight
  // until a day is set.
  return Clock::Current().Today();
}

// The time part is dropped, so every moment of a day leads to the same board and moves keys.
void GameData::Challenge(const DateTime& value) { WriteTicks(Define::KEY_CHALLENGE, value.Date()); }

OrderedMap<std::string, int>& GameData::ChallengeScore() {
  return CachedMap(m_challengeScore, Define::KEY_CHALLENGE_SCORE);
}

void GameData::ChallengeScore(const OrderedMap<std::string, int>& value) {
  m_challengeScore = value;
  WriteText(Define::KEY_CHALLENGE_SCORE, Serialization<std::string, int>(value).ToText());
}

// Scores are keyed by the short date text, so whoever fills the map must use the same format. A
// day without an entry counts as 0.
int GameData::GetChallengeScore(const DateTime& date) { return ChallengeScore().Get(date.ToShortDateString(), 0); }

OrderedMap<std::string, int>& GameData::ChallengeCount() {
  return CachedMap(m_challengeCount, Define::KEY_CHALLENGE_COUNT);
}

void GameData::ChallengeCount(const OrderedMap<std::string, int>& value) {
  m_challengeCount = value;
  WriteText(Define::KEY_CHALLENGE_COUNT, Serialization<std::string, int>(value).ToText());
}

int GameData::GetChallengeCount(const DateTime& date) { return ChallengeCount().Get(date.ToShortDateString(), 0); }

std::vector<std::string>& GameData::ChallengeBonusClaim() {
  return CachedList(m_challengeBonusClaim, Define::KEY_CHALLENGE_BONUS_CLAIM);
}

void GameData::ChallengeBonusClaim(const std::vector<std::string>& value) {
  m_challengeBonusClaim = value;
  WriteText(Define::KEY_CHALLENGE_BONUS_CLAIM, Serialization<std::string>(value).ToText());
}

bool GameData::hasChallengeClaim() {
  const DateTime thisMonth = FirstOfMonth(Clock::Current().Today());
  // Covers this month and the two before it, in March for instance January to March. These are the
  // months IsInChallengeWindow() accepts, so no claim is announced that ClaimTrophyBonus() would
  // refuse for its age.
  for (int m = -2; m <= 0; ++m) {
    const DateTime first = thisMonth.AddMonths(m);
    if (!IsChallengeBonusClaimed(first) && IsChallengeMonthComplete(first)) return true;
  }
  return false;
}

DateTime GameData::FirstOfMonth(const DateTime& date) { return DateTime{date.year, date.month, 1}; }

// Every day of the calendar month needs a score of exactly 3. Days still to come have no score, so
// the running month normally completes on its last day at the earliest.
bool GameData::IsChallengeMonthComplete(const DateTime& date) {
  const DateTime first = FirstOfMonth(date);
  const int days = DaysInMonth(first.year, first.month);
  for (int i = 0; i < days; ++i)
    if (GetChallengeScore(first.AddDays(i)) != 3) return false;
  return true;
}

// Any day of the month may be passed: it is reduced to the first, whose short date text is what
// ClaimTrophyBonus() stores.
bool GameData::IsChallengeBonusClaimed(const DateTime& date) {
  const auto& claimed = ChallengeBonusClaim();
  return std::find(claimed.begin(), claimed.end(), FirstOfMonth(date).ToShortDateString()) != claimed.end();
}

bool GameData::IsInChallengeWindow(const DateTime& date, const DateTime& today) {
  // Counting in whole months makes the year's end harmless: January against November of the year
  // before is 12 + (1 - 11) = 2, still inside, and October gives 3, outside. A future month is
  // negative and refused.
  const int months = (today.year - date.year) * 12 + (today.month - date.month);
  return months >= 0 && months <= 2;
}

// The caller supplies today, so the window is judged by that day and not by the clock. A month
// already claimed, incomplete or out of the window pays nothing.
std::optional<Receipt> GameData::ClaimTrophyBonus(const DateTime& date, const DateTime& today) {
  const DateTime first = FirstOfMonth(date);
  if (!IsInChallengeWindow(first, today) || IsChallengeBonusClaimed(first) || !IsChallengeMonthComplete(first))
    return std::nullopt;
  Grant grant;
  grant.gold = TrophyBonusData::BonusCoin;
  grant.hint = TrophyBonusData::BonusHint;
  grant.placement = "Challenge Bonus " + std::to_string(first.year) + "/" + std::to_string(first.month);
  return Ledger::Pay(grant, [&] {
    std::vector<std::string> claimed = ChallengeBonusClaim();
    claimed.push_back(first.ToShortDateString());
    ChallengeBonusClaim(claimed);
  });
}

bool GameData::hasChallengePlay() const { return ReadMarked(Define::KEY_CHALLENGE_PLAY, MARK_CHALLENGE_PLAY); }
void GameData::hasChallengePlay(bool value) { WriteMarked(Define::KEY_CHALLENGE_PLAY, MARK_CHALLENGE_PLAY, value); }

// ---- user record and gold ----

GameData::UserData GameData::userData() {
  // The first read ever also stores a fresh record. A damaged one is answered with defaults but
  // left in the store until the next write. The result is a copy, so changes count only once
  // passed to the setter.
  const std::string text = ReadRecordText(Define::KEY_USER_DATA);
  if (text == EMPTY_RECORD) {
    UserData fresh;
    userData(fresh);
    return fresh;
  }
  if (auto decoded = UserData::FromRecordText(text)) return std::move(*decoded);
  ReportDamaged(Define::KEY_USER_DATA, text);
  return UserData();
}

void GameData::userData(const UserData& value) { WriteText(Define::KEY_USER_DATA, value.ToRecordText()); }

// delta is the signed change of the balance and value the amount reported: spending 30 arrives as
// -30 and 30. The log type decides whether the balance, the event or both are handled.
void GameData::ChangeGold(int delta, const char* event, int value, std::string_view placement, LogType log) {
  if (log == LogType::ModAndLog || log == LogType::ModOnly) userData(userData().GetGold(delta));
  if (log == LogType::ModAndLog || log == LogType::LogOnly)
    Analytics::Current().LogEvent(event, {{"value", value}, {"Placement", placement}, {"level", Stage()}});
}

void GameData::UseGold(int value, std::string_view placement, LogType log) {
  // Negated in 64 bits: spending INT_MIN must not overflow.
  const int64_t delta = -int64_t{value};
  // INT_MIN negated is 2147483648, one more than an int holds, so the change is held at
  // 2147483647.
  ChangeGold(static_cast<int>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)), "UseGold", value, placement, log);
}

void GameData::GetGold(int value, std::string_view placement, LogType log) {
  ChangeGold(value, "GetGold", value, placement, log);
}

// ---- daily missions ----

GameData::DailyMissionData GameData::DailyMission() const {
  // Decoded anew on each call and returned as a copy; a changed record must be stored through the
  // setter or the progress is lost.
  const std::string text = ReadRecordText(Define::KEY_MISSION);
  if (text == EMPTY_RECORD) return DailyMissionData();
  if (auto decoded = DailyMissionData::FromRecordText(text)) return std::move(*decoded);
  ReportDamaged(Define::KEY_MISSION, text);
  return DailyMissionData();
}

void GameData::DailyMission(const DailyMissionData& value) { WriteText(Define::KEY_MISSION, value.ToRecordText()); }

bool GameData::hasMissionClaim() const {
  // Indexing below needs no size check: a new record has MISSION_COUNT entries in both lists, and
  // decoding refuses any other length.
  const DailyMissionData missions = DailyMission();
  for (int i = 0; i < MissionData::MISSION_COUNT; ++i)
    if (missions.m_missionCounts[i] >= MissionData::GetTarget(i) && !missions.m_missionClaimed[i]) return true;
  return false;
}

// ---- login ----

std::string GameData::LoginTime() const { return Store().GetString(Define::KEY_LOGIN_TIME, EMPTY_RECORD); }
void GameData::LoginTime(std::string_view value) { WriteText(Define::KEY_LOGIN_TIME, value); }
int GameData::LoginCount() const { return ReadInt(Define::KEY_LOGIN_COUNT, 0); }
void GameData::LoginCount(int value) { WriteInt(Define::KEY_LOGIN_COUNT, value); }
int GameData::LoginBonusCount() const { return ReadInt(Define::KEY_LOGIN_BONUS_COUNT, 0); }
void GameData::LoginBonusCount(int value) { WriteInt(Define::KEY_LOGIN_BONUS_COUNT, value); }
// Parses as strictly as ReadTicks() but stays silent on unreadable text, which simply means that
// no login day is known.
std::optional<DateTime> GameData::LoginDay() const {
  const std::string text = LoginTime();
  Ticks ticks = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, ticks);
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  // Numbers outside the years a date can hold are refused before conversion; the upper bound is
  // computed once.
  static const Ticks LAST = DateTime{9999, 12, 31, 23, 59, 59, 999}.ToTicks();
  if (ticks < 0 || ticks > LAST) return std::nullopt;
  return DateTime::FromTicks(ticks).Date();
}

bool GameData::LoginClaim() const { return ReadMarked(Define::KEY_LOGIN_CLAIM, MARK_LOGIN_CLAIM); }
void GameData::LoginClaim(bool value) { WriteMarked(Define::KEY_LOGIN_CLAIM, MARK_LOGIN_CLAIM, value); }

// ---- pass ----

std::vector<int>& GameData::PassClaimNormal() { return CachedList(m_passClaimNormal, Define::KEY_PASS_CLAIM_NORMAL); }
void GameData::PassClaimNormal(const std::vector<int>& value) {
  m_passClaimNormal = value;
  WriteText(Define::KEY_PASS_CLAIM_NORMAL, Serialization<int>(value).ToText());
}
std::vector<int>& GameData::PassClaimLow() { return CachedList(m_passClaimLow, Define::KEY_PASS_CLAIM_LOW); }
void GameData::PassClaimLow(const std::vector<int>& value) {
  m_passClaimLow = value;
  WriteText(Define::KEY_PASS_CLAIM_LOW, Serialization<int>(value).ToText());
}
std::vector<int>& GameData::PassClaimHigh() { return CachedList(m_passClaimHigh, Define::KEY_PASS_CLAIM_HIGH); }
void GameData::PassClaimHigh(const std::vector<int>& value) {
  m_passClaimHigh = value;
  WriteText(Define::KEY_PASS_CLAIM_HIGH, Serialization<int>(value).ToText());
}

bool GameData::hasPassClaim() {
  // The pass counts the highest stage reached, not the one in play: replaying an early stage
  // leaves every level reached before claimable.
  const int stage = MaxStage();
  // The comparison is strict: a maximum stage of 10 opens nothing, and 11 opens the first level.
  for (int level = Define::PASS_LEVEL_STEP; level < stage && level <= Define::PASS_LEVEL_MAX;
       level += Define::PASS_LEVEL_STEP) {
    // The three claim lists hold level numbers, not stages: stage 10 is level 1 and stage 200 is
    // level 20. A level missing from even one list is enough for true.
    const int i = level / Define::PASS_LEVEL_STEP;
    if (!Contains(PassClaimNormal(), i) || !Contains(PassClaimLow(), i) || !Contains(PassClaimHigh(), i)) return true;
  }
  return false;
}

// ---- shop timers ----

bool GameData::hasFreeGoldClaim() const { return ReadMarked(Define::KEY_FREE_GOLD_CLAIM, MARK_FREE_GOLD); }
void GameData::hasFreeGoldClaim(bool value) { WriteMarked(Define::KEY_FREE_GOLD_CLAIM, MARK_FREE_GOLD, value); }
bool GameData::hasFreeGoldAds() const { return ReadMarked(Define::KEY_FREE_GOLD_ADS, MARK_FREE_GOLD); }
void GameData::hasFreeGoldAds(bool value) { WriteMarked(Define::KEY_FREE_GOLD_ADS, MARK_FREE_GOLD, value); }

DateTime GameData::GetAdsCooltime(std::string_view name) const {
  if (const auto ticks = ReadTicks(Key(Define::KEY_ADS_COOLTIME_, name))) return DateTime::FromTicks(*ticks);
  // Without a readable end time the answer is the present moment, so a missing entry does not look
  // like a wait still running.
  return Clock::Current().Now();
}

void GameData::SetAdsCooltime(std::string_view name, const DateTime& value) {
  WriteTicks(Key(Define::KEY_ADS_COOLTIME_, name), value);
}

int GameData::GetAdsCount(std::string_view name) const { return ReadInt(Key(Define::KEY_ADS_COUNT_, name), 0); }
void GameData::SetAdsCount(std::string_view name, int count) { WriteInt(Key(Define::KEY_ADS_COUNT_, name), count); }

// ---- mail ----

std::vector<int>& GameData::MailList() { return CachedList(m_mailList, Define::KEY_MAIL_LIST); }

void GameData::MailList(const std::vector<int>& value) {
  m_mailList = value;
  WriteText(Define::KEY_MAIL_LIST, Serialization<int>(value).ToText());
}

void GameData::SetMailList() {
  // Slot 0 always holds mail 0; the other two are drawn without repetition. On a Monday, a = 1
  // takes mail 2 from {1, 2, 3} and leaves {1, 3}; b = 1 then takes mail 3, so the list is {0, 2,
  // 3}.
  const MailPool& pool = WEEKDAY_MAIL_POOLS[Clock::Current().Today().DayOfWeek()];
  std::vector<int> rest(pool.ids.begin(), pool.ids.begin() + pool.size);
  const int a = Draw(pool.firstFrom, pool.firstTo);
  const int first = rest[a];
  // Must happen before the second pick, whose range counts positions in the shortened list.
  rest.erase(rest.begin() + a);
  const int b = Draw(pool.secondFrom, pool.secondTo);
  MailList({0, first, rest[b]});
}

bool GameData::GetMailClaim(int idx) const { return ReadMarked(Key(Define::KEY_MAIL_CLAIM_, idx), MARK_MAIL_CLAIM); }
void GameData::SetMailClaim(int idx, bool value) { WriteMarked(Key(Define::KEY_MAIL_CLAIM_, idx), MARK_MAIL_CLAIM, value); }
bool GameData::GetMailDelete(int idx) const { return ReadMarked(Key(Define::KEY_MAIL_DELETE_, idx), MARK_MAIL_DELETE); }
void GameData::SetMailDelete(int idx, bool value) {
  WriteMarked(Key(Define::KEY_MAIL_DELETE_, idx), MARK_MAIL_DELETE, value);
}

// Flags belong to mail ids, not to slots, and the same ids return on later days. A flag left set
// would hide the next mail with that id.
void GameData::ResetMailState() {
  for (int id = 0; id < Define::KEY_MAIL_COUNT; ++id) {
    SetMailClaim(id, false);
    SetMailDelete(id, false);
  }
}

// Slots 0 and 1 open at 8 o'clock and slot 2 at 18, so at 17 the last is still closed. Any other
// slot never opens.
bool GameData::MailSlotOpen(int slot, int hour) {
  if (slot == 0 || slot == 1) return hour >= 8;
  return slot == 2 && hour >= 18;
}

// Pairs each mail with its original position, so dropping an unknown id does not shift the opening
// hours of the rest: {0, 9, 5} gives (0, 0) and (2, 5).
std::vector<std::pair<int, int>> GameData::MailSlots() {
  std::vector<std::pair<int, int>> slots;
  const auto& mails = MailList();
  for (size_t p = 0; p < mails.size() && p < 3; ++p)
    if (mails[p] >= 0 && mails[p] < Define::KEY_MAIL_COUNT) slots.emplace_back(static_cast<int>(p), mails[p]);
  return slots;
}

// The mails lapse at the midnight that ends the login day. Without a readable login day they are
// treated as still current.
bool GameData::MailsExpired() const {
  const auto day = LoginDay();
  return day && Clock::Current().Now() >= day->AddDays(1);
}

bool GameData::hasMailClaim() {
  if (MailsExpired()) return false;
  const int hour = Clock::Current().Now().hour;
  // Slot 0 is left out, so its mail never raises this signal. A deleted mail counts as dealt with
  // even if it was not claimed.
  for (const auto& [slot, id] : MailSlots())
    if (slot != 0 && MailSlotOpen(slot, hour) && !GetMailClaim(id) && !GetMailDelete(id)) return true;
  return false;
}

// ---- review ----

bool GameData::isReview() const { return ReadMarked(Define::KEY_IS_REVIEW, MARK_REVIEW); }
void GameData::isReview(bool value) { WriteMarked(Define::KEY_IS_REVIEW, MARK_REVIEW, value); }
