// The layers of the tree, lowest first, and the rule the build enforces: a file includes only from
// its own layer and those below it, and only the engine includes SDL. The build already refuses an
// upward include in every file it compiles; this test also covers headers no source includes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The layer table as the build declares it (layers.txt in the build tree, written by
// CMakeLists.txt): each folder of a layer and the folders it may include from, its own included. A
// folder that may be used covers the folders inside it ("engine" is every engine folder).
std::map<std::string, std::set<std::string>> ReadTable(const fs::path& file) {
  std::map<std::string, std::set<std::string>> allowed;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
    if (bar2 == std::string::npos) continue;
    std::istringstream dirs(line.substr(bar1 + 1, bar2 - bar1 - 1)), sees(line.substr(bar2 + 1));
    std::set<std::string> mayUse;
    for (std::string s; sees >> s;) mayUse.insert(s);
    for (std::string d; dirs >> d;) allowed[d] = mayUse;
  }
  return allowed;
}

const std::map<std::string, std::set<std::string>>& Allowed() {
  static const auto allowed = ReadTable(CUPLORA_LAYER_TABLE);
  return allowed;
}

// The declared folder a path inside the tree belongs to: the longest one it lies in
// ("engine/scene/Node.h" → "engine/scene", "kit/TWPopup.h" → "kit"); empty when none.
std::string FolderOf(const std::string& relative, const std::map<std::string, std::set<std::string>>& table) {
  std::string best;
  for (const auto& [folder, _] : table)
    if (relative.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
  return best;
}

// Whether `target` (a file's path) lies in one of the folders of `mayUse`.
bool Covered(const std::string& target, const std::set<std::string>& mayUse) {
  for (const std::string& folder : mayUse)
    if (target.rfind(folder + "/", 0) == 0) return true;
  return false;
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

// Every violation of the table's rule in the tree at `root`, one line each: an include of a folder
// the file's layer may not use, SDL outside the engine, and a source file in no declared folder
// (which no layer compiles and so nothing checks).
std::vector<std::string> Violations(const fs::path& root, const std::map<std::string, std::set<std::string>>& table) {
  std::vector<std::string> bad;
  std::set<std::string> tops;
  for (const auto& [folder, _] : table) tops.insert(folder.substr(0, folder.find('/')));
  for (const std::string& top : tops) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
      const std::string where = fs::relative(file, root).generic_string();
      const std::string layer = FolderOf(where, table);
      if (layer.empty() || where.find('/', layer.size() + 1) != std::string::npos) {
        bad.push_back(where + " lies in no folder of the layer table");
        continue;
      }
      const std::set<std::string>& mayUse = table.at(layer);
      for (const Include& inc : IncludesOf(file)) {
        const std::string at = where + ":" + std::to_string(inc.line) + " includes " + inc.target;
        if (inc.angled) {
          if (inc.target.rfind("SDL", 0) == 0 && layer.rfind("engine", 0) != 0)
            bad.push_back(at + " (only the engine includes SDL)");
          continue;
        }
        if (inc.target.find('/') == std::string::npos) continue;  // a file beside it
        const std::string target = FolderOf(inc.target, table);
        if (target.empty()) continue;
        if (!Covered(inc.target, mayUse)) bad.push_back(at + " (" + layer + " may not use " + target + ")");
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
  std::sort(bad.begin(), bad.end());
  return bad;
}

TEST(LayerTest, NoFileIncludesALayerAboveItsOwnAndOnlyTheEngineIncludesSdl) {
  ASSERT_TRUE(Allowed().count("engine/scene") && Allowed().count("kit") && Allowed().count("app"))
      << "the build's layer table is missing or incomplete: " << CUPLORA_LAYER_TABLE;
  const std::vector<std::string> bad = Violations(CUPLORA_SOURCE_DIR, Allowed());
  std::string list;
  for (const std::string& b : bad) list += "\n  " + b;
  EXPECT_TRUE(bad.empty()) << "includes against the layers:" << list;
}

TEST(LayerTest, TheCheckSeesUpwardIncludesBetweenLayersAndEngineFoldersAndSdlOutsideTheEngine) {
  const fs::path root = fs::temp_directory_path() / ("cuplora-layers-" + std::to_string(::getpid()));
  for (const char* dir : {"core", "kit", "engine/base", "engine/scene", "engine/draw"}) fs::create_directories(root / dir);
  std::ofstream(root / "core" / "Good.h") << "#include \"kit/TWPopup.h\"\n#include \"engine/draw/Image.h\"\n#include <vector>\n";
  std::ofstream(root / "kit" / "Up.cpp") << "#include \"core/GameManager.h\"\n";
  std::ofstream(root / "core" / "Sdl.cpp") << "  #  include <SDL_keycode.h>\n";
  std::ofstream(root / "engine" / "draw" / "Good.cpp") << "#include \"engine/scene/Node.h\"\n#include <SDL.h>\n";
  std::ofstream(root / "engine" / "scene" / "Up.h") << "#include \"engine/draw/Renderer.h\"\n";
  std::ofstream(root / "engine" / "Loose.h") << "#pragma once\n";
  const std::vector<std::string> bad = Violations(root, Allowed());
  fs::remove_all(root);
  ASSERT_EQ(bad.size(), 4u);
  EXPECT_NE(bad[0].find("core/Sdl.cpp:1"), std::string::npos) << bad[0];
  EXPECT_NE(bad[1].find("engine/Loose.h lies in no folder"), std::string::npos) << bad[1];
  EXPECT_NE(bad[2].find("engine/scene/Up.h:1 includes engine/draw/Renderer.h (engine/scene may not use engine/draw)"),
            std::string::npos) << bad[2];
  EXPECT_NE(bad[3].find("kit/Up.cpp:1 includes core/GameManager.h"), std::string::npos) << bad[3];
}

}  // namespace
