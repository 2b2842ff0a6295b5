// cuplora-solve [--budget N] [--memory MIB] [FILE|-]: one stage text in, one JSON line out (see SolveCommand.h).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "engine/base/JsonText.h"
#include "levels/SolveCommand.h"

namespace {
constexpr int EXIT_SOLVED = 0;      // also: no solution exists
constexpr int EXIT_OUTPUT_LOST = 1;
constexpr int EXIT_BAD_INPUT = 2;
constexpr int EXIT_UNDECIDED = 3;
constexpr size_t MAX_INPUT_BYTES = JsonText::MAX_BYTES;
// A board index of the complete search is 32 bits wide, which 64 GiB of boards stays under.
constexpr int64_t MAX_MEMORY_MIB = 65536;

int Fail(const std::string& message, int status = EXIT_BAD_INPUT) {
  std::fprintf(stderr, "cuplora-solve: %s\n", message.c_str());
  return status;
}

// A whole number (of steps, of MiB) in decimal digits only: no sign, no hexadecimal, no octal, no exponent,
// nothing out of range.
std::optional<int64_t> ParseSteps(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// At most `limit` + 1 bytes of `in`: one byte more than the limit is enough to refuse the input.
std::string ReadAtMost(std::istream& in, size_t limit) {
  std::string text(limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// Writes `text` to standard output and makes sure it got there: an answer that is lost (a full disk,
// a closed pipe) is a failure, never a success.
int Print(const std::string& text, int status) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0 || std::ferror(stdout))
    return Fail(std::string("cannot write the answer: ") + std::strerror(errno), EXIT_OUTPUT_LOST);
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Decides one stage text and prints the answer as one JSON line:\n"
               "  {\"solved\":true,\"steps\":1234,\"moves\":[[0,2,1],[3,0,2]]}  (moves as [from,to,depth])\n"
               "The solution is the game's hint wherever the hint finds one; where it finds none, a complete\n"
               "search over every board the game's pour rule reaches decides (and gives its own solution).\n"
               "Each depth is what the pour moves from the position it is played in. \"steps\" is the hint\n"
               "search's step counter. \"solved\" is false when the board has no solution (at once when a\n"
               "colour's units cannot fill whole cups) and null only when the memory bound was reached."};
  app.footer("Exit status: 0 solved or proven unsolvable, 3 undecided (the memory bound was reached),\n"
             "2 bad input or options (one line on stderr), 1 the answer could not be written.\n"
             "The input is one stage text of at most " + std::to_string(MAX_INPUT_BYTES) + " bytes.");
  std::string budgetText;
  std::string memoryText;
  std::string input = "-";
  app.add_option("--budget", budgetText,
                 "give the hint search N steps, 1 to 9223372036854775807 in decimal (default: no limit; the\n"
                 "level maker uses 3000); a board it does not finish is decided by the complete search")
      ->type_name("N");
  app.add_option("--memory", memoryText,
                 "the memory bound of the searches in MiB, 1 to " + std::to_string(MAX_MEMORY_MIB) + " (default " +
                     std::to_string(DEFAULT_SEARCH_BYTES >> 20) + "); past it the answer is null")
      ->type_name("MIB");
  app.add_option("file", input, "the stage text; - or nothing reads standard input");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Print(app.help(), EXIT_SOLVED);
  } catch (const CLI::ParseError& e) {
    return Fail(e.what());
  }
  SolveOptions options;
  if (app.count("--budget")) {
    options.hintSteps = ParseSteps(budgetText);
    if (!options.hintSteps)
      return Fail("--budget takes a whole number of steps, 1 to 9223372036854775807 in decimal digits");
  }
  if (app.count("--memory")) {
    const auto mib = ParseSteps(memoryText);
    if (!mib || *mib > MAX_MEMORY_MIB)
      return Fail("--memory takes a whole number of MiB, 1 to " + std::to_string(MAX_MEMORY_MIB) + " in decimal digits");
    options.maxBytes = static_cast<size_t>(*mib) << 20;
  }

  std::string text;
  if (input == "-") {
    text = ReadAtMost(std::cin, MAX_INPUT_BYTES);
    if (std::cin.bad()) return Fail("cannot read standard input");
  } else {
    std::ifstream file(input, std::ios::binary);
    if (!file) return Fail("cannot read " + input);
    text = ReadAtMost(file, MAX_INPUT_BYTES);
    if (file.bad()) return Fail("cannot read " + input);
  }
  if (text.size() > MAX_INPUT_BYTES)
    return Fail("the input is longer than " + std::to_string(MAX_INPUT_BYTES) + " bytes; a stage text is far shorter");

  std::string error;
  const auto result = SolveStageText(text, options, &error);
  if (!result) return Fail(error);
  return Print(SolveResultJson(*result) + '\n', result->solved ? EXIT_SOLVED : EXIT_UNDECIDED);
}
