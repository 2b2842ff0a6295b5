// cuplora-solve [--budget N] [FILE|-]: one stage text in, one JSON line out (see SolveCommand.h).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "levels/SolveCommand.h"

namespace {
constexpr int EXIT_BAD_INPUT = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "cuplora-solve: %s\n", message.c_str());
  return EXIT_BAD_INPUT;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Solves one stage text as the game's hint does and prints the solution as one JSON line."};
  std::optional<int64_t> budget;
  std::string input = "-";
  app.add_option("--budget", budget, "run the level maker's budgeted search with this many steps (3000 there)");
  app.add_option("file", input, "the stage text; - or nothing reads standard input");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(e.what());
  }
  if (budget && *budget < 1) return Fail("--budget takes a whole number of steps from 1 up");

  std::string text;
  if (input == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(input, std::ios::binary);
    if (!file) return Fail("cannot read " + input);
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
  }

  std::string error;
  const auto result = SolveStageText(text, budget, &error);
  if (!result) return Fail(error);
  std::cout << SolveResultJson(*result) << '\n';
  return 0;
}
