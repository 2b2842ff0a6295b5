/*
 * Fills a folder with the stage texts a range still lacks and keeps a proofs file beside them with
 * a shortest solution for each stage. A stage whose text exists is proven only if the proofs file
 * has no entry for it; otherwise boards are generated until one is both accepted and proven. The
 * proofs are read once into a map, and the whole map is written out again after each addition, so
 * a stopped run resumes from what is on disk.
 */
#include "levels/StageBatch.h"

#include <cerrno>
#include <charconv>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <map>
#include <sstream>

#include "levels/RandomStage.h"
#include "levels/StageProof.h"

namespace {
std::optional<int> PositiveNumber(std::string_view text) {
  // Nine digits at most, so the value fits an int. The end check refuses trailing characters such
  // as "12a", and the lower bound refuses zero and negative numbers.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// Opens `part` for writing only when this call creates it: never through a link planted at that name,
// never into a file someone else has open. A leftover of an interrupted run (or a planted link) is
// removed first; removing a link removes the link, never what it points at.
int CreateExclusive(const std::filesystem::path& part) {
  constexpr int FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(part.c_str(), FLAGS, 0644);
  if (fd < 0 && errno == EEXIST) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder is removed like any leftover,
    // while a real folder stays and the call fails. The second open is exclusive as well, so a
    // name that reappears in between is refused.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(part, ec)) && std::filesystem::remove(part, ec))
      fd = ::open(part.c_str(), FLAGS, 0644);
  }
  return fd;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // write may take fewer bytes than offered, so the text is shortened by what went out and the
    // rest is tried again. A result of 0 counts as failure, which keeps the loop from spinning.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// Beside the target, then renamed over it: an interrupted run never leaves half a text that a later
// run would take for a finished one.
bool WriteStageFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path part = path;
  part += ".part";
  const int fd = CreateExclusive(part);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text);
  // Closed even after a failed write, so the descriptor is not leaked. The result counts because
  // some write errors surface only at close.
  const bool closed = ::close(fd) == 0;
  std::error_code ec;
  if (written && closed) std::filesystem::rename(part, path, ec);
  if (!written || !closed || ec) {
    std::error_code ignored;  // the rename's error is the answer, not the clean-up's
    std::filesystem::remove(part, ignored);
    return false;
  }
  return true;
}

// Splits at the first dash: "3-7" gives 3 to 7 and "5-5" a single stage, while "-5" fails on its
// empty first half and "3-5-7" on the second dash.
std::optional<StageRange> ParseStageRange(std::string_view text) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto from = PositiveNumber(text.substr(0, dash));
  const auto to = PositiveNumber(text.substr(dash + 1));
  if (!from || !to || *from > *to) return std::nullopt;
  return StageRange{*from, *to};
}

namespace {
// A file that cannot be opened gives an empty map, as on a first run. When a stage has several
// lines, the last one wins.
std::map<int, std::vector<HintMove>> ReadProofs(const std::filesystem::path& path) {
  std::map<int, std::vector<HintMove>> proofs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (auto proof = ReadProofLine(line)) proofs[proof->stage] = std::move(proof->moves);
  }
  return proofs;
}

bool WriteProofs(const std::filesystem::path& path, const std::map<int, std::vector<HintMove>>& proofs) {
  std::string text;
  for (const auto& [stage, moves] : proofs) text += WriteProofLine({stage, moves}) + "\n";
  return WriteStageFile(path, text);
}
}  // namespace

std::optional<ProvenStage> ProveStage(const StageText& text) {
  const auto cups = StageCups(text);
  if (!cups) return std::nullopt;
  ShortestSolution shortest = FindShortestSolution(*cups);
  // Both a board without a solution and a search stopped by its bound count as not proven.
  if (shortest.status != ShortestSolution::Status::Solved) return std::nullopt;
  ProvenStage proven{text, std::move(shortest.moves)};
  const int length = static_cast<int>(proven.shortest.size());
  // A target of 10 with a shortest solution of 12 becomes 12; a target of 15 would stay.
  if (proven.text.targetMove < length) proven.text.targetMove = length;
  return proven;
}

ProvenStage BuildProvenStage(int stage, Random& random, int* tries) {
  int built = 0;
  for (;;) {
    int accepted = 0;
    const StageText text = BuildAcceptedStage(stage, random, &accepted);
    // Counts the boards of every round, including accepted ones that were then not proven: rounds
    // of 3 and 2 boards report 5.
    built += accepted;
    if (auto proven = ProveStage(text)) {
      if (tries) *tries = built;
      return std::move(*proven);
    }
  }
}

StageBatchResult GenerateMissingStages(StageRange range, const std::filesystem::path& dir, Random& random,
                                       const std::function<void(int, const StageText&, int)>& onWritten) {
  StageBatchResult result;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // This check decides, not the error code of the creation, so a folder that already exists
  // passes.
  if (!std::filesystem::is_directory(dir, ec)) {
    result.error = "cannot create the folder " + dir.string();
    return result;
  }
  const std::filesystem::path proofsPath = dir / PROOFS_FILE_NAME;
  std::map<int, std::vector<HintMove>> proofs = ReadProofs(proofsPath);
  for (int stage = range.from; stage <= range.to; ++stage) {
    const std::filesystem::path path = dir / StageTextFileName(stage);
    if (std::filesystem::exists(path, ec)) {
      ++result.existing;
      if (proofs.count(stage)) continue;
      // A text from elsewhere (a hand-made board) gets its proof too; it is never rewritten.
      std::ifstream in(path, std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      const auto text = ReadStageText(content.str());
      const auto proven = text ? ProveStage(*text) : std::nullopt;
      // ProveStage changes a target only to raise it, so a difference means the stored target is
      // too low to be met.
      if (!proven || proven->text.targetMove != text->targetMove) {
        result.error = path.string() + " is unreadable, cannot be won, or its target is below its shortest solution";
        return result;
      }
      proofs[stage] = proven->shortest;
      if (!WriteProofs(proofsPath, proofs)) {
        result.error = "cannot write " + proofsPath.string();
        return result;
      }
      continue;
    }
    int tries = 0;
    ProvenStage proven = BuildProvenStage(stage, random, &tries);
    proofs[stage] = proven.shortest;
    // The text goes first: if the run ends before the proofs are written, the next run finds a
    // text without a proof and proves it.
    if (!WriteStageFile(path, WriteStageText(proven.text)) || !WriteProofs(proofsPath, proofs)) {
      result.error = "cannot write " + path.string();
      return result;
    }
    result.written.push_back(stage);
    if (onWritten) onWritten(stage, proven.text, tries);
  }
  return result;
}
