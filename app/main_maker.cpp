// cuplora-maker: the level maker. For now only its batch mode, which needs no window:
//   cuplora-maker --generate FROM-TO --out DIR [--seed N]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "engine/Random.h"
#include "levels/StageBatch.h"

namespace {
constexpr int EXIT_BAD_INPUT = 2;

int Fail(const std::string& message, int status = EXIT_BAD_INPUT) {
  std::fprintf(stderr, "cuplora-maker: %s\n", message.c_str());
  return status;
}

// Decimal digits only: no sign (a negative seed once wrapped round), no hexadecimal or octal, nothing
// out of range.
std::optional<uint64_t> ParseSeed(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The level maker. --generate fills every missing stage text of a range with a generated "
               "board that the budgeted solver decides and the complete search proves winnable, with its shortest "
               "solution recorded in proofs.txt."};
  std::string range;
  std::string out;
  std::string seedText;
  app.add_option("--generate", range, "stage numbers FROM-TO to fill where no text exists");
  app.add_option("--out", out, "the folder of the stage texts");
  app.add_option("--seed", seedText, "seed of the generator, 0 to 18446744073709551615 in decimal (default: from the system)")
      ->type_name("N");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(e.what());
  }

  std::optional<uint64_t> seed;
  if (app.count("--seed")) {
    seed = ParseSeed(seedText);
    if (!seed) return Fail("--seed takes a whole number, 0 to 18446744073709551615 in decimal digits");
  }

  if (range.empty()) return Fail("the maker's window is not built yet; use --generate FROM-TO --out DIR");
  const auto stages = ParseStageRange(range);
  if (!stages) return Fail("--generate takes FROM-TO, two stage numbers from 1 up, FROM not above TO");
  if (out.empty()) return Fail("--generate needs --out DIR");

  Random random = seed ? Random(*seed) : Random();
  const StageBatchResult result = GenerateMissingStages(*stages, out, random);
  if (!result.error.empty()) return Fail(result.error, 1);
  std::printf("cuplora-maker: wrote %zu stage texts to %s (%d already there)\n", result.written.size(), out.c_str(),
              result.existing);
  return 0;
}
