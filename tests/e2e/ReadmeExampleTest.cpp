// The README's example of driving the game from a script works as printed: the script block and the
// command line under "Driving the game from a script" are read from README.md itself (never a
// copy), the script is saved under the name its first line gives, and the command runs the built
// game on it. Only the data folder is a fresh one of the test's own (the README's /tmp folder would
// be shared by every run of the suite on the machine).
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataFixture.h"

namespace {

const std::filesystem::path SOURCE = std::filesystem::path(CUPLORA_SOURCE_ASSETS).parent_path();
const std::filesystem::path GAME = std::filesystem::path(CUPLORA_BINARY_DIR) / "cuplora";
constexpr const char* SECTION = "## Driving the game from a script";
constexpr const char* INDENT = "    ";

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The indented (code) blocks of the README's section, each as its lines without the indent.
std::vector<std::vector<std::string>> CodeBlocks(const std::string& readme) {
  std::vector<std::vector<std::string>> blocks;
  std::istringstream in(readme);
  bool inSection = false;
  std::vector<std::string> block;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) {
      if (inSection) break;
      inSection = line == SECTION;
      continue;
    }
    if (!inSection) continue;
    if (line.rfind(INDENT, 0) == 0) {
      block.push_back(line.substr(std::string(INDENT).size()));
    } else if (!block.empty()) {
      blocks.push_back(block);
      block.clear();
    }
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// A command line split as a shell splits this one: blanks between words, "…" keeping its blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

TEST(ReadmeExample, TheScriptRunsAsPrinted) {
  if (!std::filesystem::exists(GAME)) GTEST_SKIP() << "cuplora is not built";
  std::ifstream file(SOURCE / "README.md");
  ASSERT_TRUE(file) << "README.md";
  const std::string readme{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto blocks = CodeBlocks(readme);

  // The script is the block whose first line names it ("# next_day.script: …"); the command line
  // is the block after it.
  const std::regex named(R"(^# ([A-Za-z0-9_.-]+\.script):)");
  std::smatch name;
  size_t at = 0;
  while (at < blocks.size() && !std::regex_search(blocks[at].front(), name, named)) ++at;
  ASSERT_LT(at + 1, blocks.size()) << "a script block and a command after it in \"" << SECTION << "\"";
  const std::string scriptName = name[1];
  ASSERT_EQ(blocks[at + 1].size(), 1u) << "one command line";
  std::vector<std::string> words = Words(blocks[at + 1].front());
  ASSERT_FALSE(words.empty());
  ASSERT_EQ(words.front(), "build/cuplora");
  ASSERT_NE(std::find(words.begin(), words.end(), scriptName), words.end()) << "the command runs " << scriptName;

  TempFolder folder{"cuplora-readme"};
  {
    std::ofstream script(folder.Path() / scriptName);
    for (const std::string& line : blocks[at]) script << line << "\n";
  }
  words.front() = GAME.string();
  const auto dataDir = std::find(words.begin(), words.end(), "--data-dir");
  ASSERT_NE(dataDir, words.end());
  ASSERT_NE(dataDir + 1, words.end());
  *(dataDir + 1) = (folder.Path() / "data").string();

  std::string command = "cd " + Quoted(folder.Path().string()) + " &&";
  for (const std::string& word : words) command += " " + Quoted(word);
  const auto err = folder.Path() / "stderr.txt";
  command += " >/dev/null 2>" + Quoted(err.string());
  const int raw = std::system(command.c_str());
  std::ifstream errIn(err);
  const std::string printed{std::istreambuf_iterator<char>(errIn), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(WIFEXITED(raw)) << printed;
  EXPECT_EQ(WEXITSTATUS(raw), 0) << printed;
  // The script's own picture of the clear screen was taken where it ran.
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "clear.png"));
}

}  // namespace
