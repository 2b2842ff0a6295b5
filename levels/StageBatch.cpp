#include "levels/StageBatch.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include "levels/RandomStage.h"

namespace {
std::optional<int> PositiveNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// Writes beside the target and renames over it, so an interrupted run never leaves half a text that
// a later run would take for a finished one.
bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) std::filesystem::remove(part, ec);
  return !ec;
}
}  // namespace

std::optional<StageRange> ParseStageRange(std::string_view text) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto from = PositiveNumber(text.substr(0, dash));
  const auto to = PositiveNumber(text.substr(dash + 1));
  if (!from || !to || *from > *to) return std::nullopt;
  return StageRange{*from, *to};
}

StageBatchResult GenerateMissingStages(StageRange range, const std::filesystem::path& dir, Random& random,
                                       const std::function<void(int, const StageText&, int)>& onWritten) {
  StageBatchResult result;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    result.error = "cannot create the folder " + dir.string();
    return result;
  }
  for (int stage = range.from; stage <= range.to; ++stage) {
    const std::filesystem::path path = dir / StageTextFileName(stage);
    if (std::filesystem::exists(path, ec)) {
      ++result.existing;
      continue;
    }
    int tries = 0;
    const StageText text = BuildAcceptedStage(stage, random, &tries);
    if (!WriteWhole(path, WriteStageText(text))) {
      result.error = "cannot write " + path.string();
      return result;
    }
    result.written.push_back(stage);
    if (onWritten) onWritten(stage, text, tries);
  }
  return result;
}
