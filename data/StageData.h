#pragma once
// One board as a value record: what a stage or challenge date lays out, and what the save keeps of the
// board in play (the initial board and whether the extra cup was added, never the moves).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StageData {
  int m_stageNumber = 0;
  int64_t m_challengeDate = 0;  // challenge date in local ticks; memory only, never stored
  std::vector<int> m_waters;    // water codes in stage-text order
  int m_targetMove = 0;
  int m_cupCount = 0;           // the added cup included
  bool m_hidden = false;
  bool m_cupAdded = false;

  StageData() = default;
  // The stage number and challenge date are the player's current ones; GameData supplies them.
  StageData(std::vector<int> waters, int targetMove, int cupCount, bool hidden, int stageNumber,
            int64_t challengeDate);

  // Marks the extra cup as added (one more, empty cup) and returns a copy of the updated record.
  StageData CupAdd();

  // The stored text: {"m_stageNumber":…,"m_waters":[…],"m_targetMove":…,"m_cupCount":…,"m_hidden":…,
  // "m_cupAdded":…}, compact, in that order.
  std::string ToRecordText() const;

  // Decodes a stored text. "{}" (nothing stored) gives the all-zero record; missing fields keep their
  // zero value. Nothing when the text is damaged (not a JSON object, a field of the wrong type or out
  // of int32 range).
  static std::optional<StageData> FromRecordText(std::string_view text);

  friend bool operator==(const StageData&, const StageData&) = default;
};

// The text that means "no record stored".
inline constexpr std::string_view EMPTY_RECORD = "{}";
