// The layers of the tree, lowest first, and the rule the build enforces: a file includes only from
// its own layer and those below it, and only the engine includes SDL. The build already refuses an
// upward include in every file it compiles; this test also covers headers no source includes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each layer's folder and the folders it may include from (its own included).
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"engine", {"engine"}},
      {"data", {"engine", "data"}},
      {"levels", {"engine", "levels"}},
      {"shell/kit", {"engine", "data", "levels", "shell/kit"}},
      {"core", {"engine", "data", "levels", "shell/kit", "core"}},
      {"meta", {"engine", "data", "levels", "shell/kit", "core", "meta"}},
      {"shell", {"engine", "data", "levels", "shell/kit", "core", "meta", "shell"}},
      {"maker", {"engine", "data", "levels", "shell/kit", "core", "maker"}},
      {"app", {"engine", "data", "levels", "shell/kit", "core", "meta", "shell", "maker", "app"}},
  };
  return allowed;
}

// The layer a path inside the tree belongs to ("shell/kit/TWPopup.h" → "shell/kit").
std::string LayerOf(const std::string& relative) {
  if (relative.rfind("shell/kit/", 0) == 0) return "shell/kit";
  return relative.substr(0, relative.find('/'));
}

struct Include {
  int line;
  std::string target;
  bool angled;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::smatch m;
    if (std::regex_search(text, m, include)) found.push_back({line, m[2].str(), m[1].str() == "<"});
  }
  return found;
}

// Every violation of the rule in the tree at `root`, one line each.
std::vector<std::string> Violations(const fs::path& root) {
  std::vector<std::string> bad;
  for (const auto& [layer, mayUse] : Allowed()) {
    const fs::path dir = root / layer;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
      const std::string where = layer + "/" + file.filename().string();
      for (const Include& inc : IncludesOf(file)) {
        const std::string at = where + ":" + std::to_string(inc.line) + " includes " + inc.target;
        if (inc.angled) {
          if (inc.target.rfind("SDL", 0) == 0 && layer != "engine") bad.push_back(at + " (only the engine includes SDL)");
          continue;
        }
        if (inc.target.find('/') == std::string::npos) continue;  // a file beside it
        const std::string target = LayerOf(inc.target);
        if (!Allowed().count(target)) continue;
        if (!mayUse.count(target)) bad.push_back(at + " (" + layer + " may not use " + target + ")");
      }
    }
  }
  // The tests and the benchmark sit above everything, but reach the screen through the engine too.
  if (fs::exists(root / "tests"))
    for (const auto& entry : fs::recursive_directory_iterator(root / "tests")) {
      if (!entry.is_regular_file()) continue;
      for (const Include& inc : IncludesOf(entry.path()))
        if (inc.angled && inc.target.rfind("SDL", 0) == 0)
          bad.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(inc.line) + " includes " +
                        inc.target + " (only the engine includes SDL)");
    }
  return bad;
}

TEST(LayerTest, NoFileIncludesALayerAboveItsOwnAndOnlyTheEngineIncludesSdl) {
  const std::vector<std::string> bad = Violations(CUPLORA_SOURCE_DIR);
  std::string list;
  for (const std::string& b : bad) list += "\n  " + b;
  EXPECT_TRUE(bad.empty()) << "includes against the layers:" << list;
}

TEST(LayerTest, TheCheckSeesAnUpwardIncludeAndSdlOutsideTheEngine) {
  const fs::path root = fs::temp_directory_path() / ("cuplora-layers-" + std::to_string(::getpid()));
  fs::create_directories(root / "core");
  fs::create_directories(root / "shell" / "kit");
  std::ofstream(root / "core" / "Good.h") << "#include \"shell/kit/TWPopup.h\"\n#include <vector>\n";
  std::ofstream(root / "shell" / "kit" / "Up.cpp") << "#include \"core/GameManager.h\"\n";
  std::ofstream(root / "core" / "Sdl.cpp") << "  #  include <SDL_keycode.h>\n";
  const std::vector<std::string> bad = Violations(root);
  fs::remove_all(root);
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_NE(bad[0].find("core/Sdl.cpp:1"), std::string::npos) << bad[0];
  EXPECT_NE(bad[1].find("shell/kit/Up.cpp:1 includes core/GameManager.h"), std::string::npos) << bad[1];
}

}  // namespace
