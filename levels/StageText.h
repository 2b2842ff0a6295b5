#pragma once
// The packaged stage text: one JSON object {"waterList":[...],"targetMove":T,"cupCount":C,"isHidden":B}.
// Numbers are read as floats and truncated toward zero; other keys are ignored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StageText {
  std::vector<int> waterList;  // water codes in text order (read from the end, see StageLayout)
  int targetMove = 0;
  int cupCount = 0;
  bool isHidden = false;

  friend bool operator==(const StageText&, const StageText&) = default;
};

// The target moves a stage text may ask for: the move gauge counts down from twice the target.
constexpr int MIN_TARGET_MOVE = 1;
constexpr int MAX_TARGET_MOVE = 10000;

// Nothing when the text is unreadable: not one JSON object within the limits of every outside text
// (JsonText), a key missing or of the wrong type, a number that does not fit int32 after truncation,
// a code outside -1 … 9, a target outside MIN_TARGET_MOVE … MAX_TARGET_MOVE, a cup count outside
// 1 … MAX_STAGE_CUPS, or a board on which not one unit of water lands.
std::optional<StageText> ReadStageText(std::string_view json);

// The compact form the level maker writes: the four keys in order, no spaces.
std::string WriteStageText(const StageText& stage);

// Where the packaged text of a stage lives under assets/.
std::string StageTextPath(int stageNumber);
// The file name of a stage text in its folder: "stage_{n}.json".
std::string StageTextFileName(int stageNumber);
