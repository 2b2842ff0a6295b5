// The game on the desktop: the files of its desktop entry, AppStream metadata and icons agree with
// one another and with the build, and `cmake --install` lays out a tree under a prefix of its own in
// which every file lies where the freedesktop conventions expect it, both validators pass, and the
// installed game starts headless from its own assets, without CUPLORA_ASSETS.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellRun.h"
#include "data/DataFixture.h"
#include "data/Define.h"
#include "engine/draw/PixelImage.h"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = CUPLORA_SOURCE_DIR;
const std::string APP_ID = CUPLORA_APP_ID;

using Ended = ShellRun;  // `out` holds the standard output and error together

Ended RunJoined(const std::string& command) { return RunShell(command + " 2>&1"); }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool Installed(const std::string& program) {
  return RunJoined("command -v " + program + " >/dev/null").status == 0;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<int> IconSizes() {
  std::vector<int> sizes;
  std::istringstream list(CUPLORA_ICON_SIZES);
  for (int size; list >> size;) sizes.push_back(size);
  return sizes;
}

// The first match's first group, or "" (the files are small and written by hand: no XML reader needed).
std::string Find(const std::string& text, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

// How far two pictures of one size are apart: the mean difference of their channels (0 … 255).
double MeanDifference(const PixelImage& a, const PixelImage& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.Pixels().size(); ++i)
    for (int shift : {0, 8, 16, 24})
      sum += std::abs(static_cast<int>((a.Pixels()[i] >> shift) & 0xffu) - static_cast<int>((b.Pixels()[i] >> shift) & 0xffu));
  return sum / (4.0 * static_cast<double>(a.Pixels().size()));
}

TEST(DesktopFiles, ThePngIconsAreTheSvgDrawnAtTheirSizes) {
  const std::string svg = (SOURCE / "assets/art/icons/app.svg").string();
  ASSERT_FALSE(IconSizes().empty());
  for (int size : IconSizes()) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
    const auto png = PixelImage::ReadPng((SOURCE / "desktop/icons" / name).string());
    ASSERT_TRUE(png) << name << " is missing";
    ASSERT_EQ(png->Width(), size) << name;
    ASSERT_EQ(png->Height(), size) << name;
    const auto drawn = PixelImage::RasteriseSvg(svg, size, size);
    ASSERT_TRUE(drawn) << svg;
    EXPECT_LT(MeanDifference(*png, *drawn), 1.0)
        << name << " is not the icon's drawing: cmake --build build --target desktop-icons";
    int opaque = 0;
    for (uint32_t p : png->Pixels()) opaque += (p >> 24) == 0xffu;
    EXPECT_GT(opaque, size * size / 2) << name << ": the icon fills most of its square";
  }
}

TEST(DesktopFiles, TheEntryTheMetadataAndTheGameNameOneId) {
  const std::string entry = Read(SOURCE / "desktop" / (APP_ID + ".desktop"));
  ASSERT_FALSE(entry.empty());
  EXPECT_EQ(Find(entry, "\\nIcon=([^\\n]*)"), APP_ID);
  EXPECT_EQ(Find(entry, "\\nStartupWMClass=([^\\n]*)"), APP_ID) << "the class the game gives its window";
  EXPECT_EQ(Find(entry, "\\nExec=([^\\n]*)"), "cuplora");

  const std::string meta = Read(SOURCE / "desktop" / (APP_ID + ".metainfo.xml"));
  ASSERT_FALSE(meta.empty());
  EXPECT_EQ(Find(meta, "<id>([^<]*)</id>"), APP_ID);
  EXPECT_EQ(Find(meta, "<launchable type=\"desktop-id\">([^<]*)</launchable>"), APP_ID + ".desktop");
  EXPECT_EQ(Find(meta, "<binary>([^<]*)</binary>"), "cuplora");
  EXPECT_EQ(Find(meta, "<release version=\"([^\"]*)\""), CUPLORA_VERSION)
      << "the newest release (listed first) is the version the build makes";
  EXPECT_EQ(Define::PackageName(), APP_ID) << "the store's id and the desktop's are one";
}

// One installed tree for the suite: installing copies the whole game.
class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(fs::path(CUPLORA_BINARY_DIR) / "cuplora")) return;
    s_folder = std::make_unique<TempFolder>("cuplora-install");
    s_install = RunJoined(Quoted(CUPLORA_CMAKE_COMMAND) + " --install " + Quoted(CUPLORA_BINARY_DIR) + " --prefix " +
                    Quoted(Prefix()));
  }
  static void TearDownTestSuite() { s_folder.reset(); }
  void SetUp() override {
    if (!s_folder) GTEST_SKIP() << "cuplora is not built";
    ASSERT_EQ(s_install.status, 0) << s_install.out;
  }
  static fs::path Prefix() { return s_folder->Path() / "prefix"; }
  static fs::path Share() { return Prefix() / "share"; }

  static inline std::unique_ptr<TempFolder> s_folder;
  static inline Ended s_install;
};

TEST_F(InstalledTree, EveryFileLiesWhereTheDesktopLooksForIt) {
  std::vector<fs::path> expected = {
      Prefix() / "bin/cuplora",
      Share() / "applications" / (APP_ID + ".desktop"),
      Share() / "metainfo" / (APP_ID + ".metainfo.xml"),
      Share() / "icons/hicolor/scalable/apps" / (APP_ID + ".svg"),
      Share() / "cuplora/assets/settings/build.json",
      Share() / "cuplora/assets/stages/stage_1.json",
      Share() / "cuplora/assets/art/skins.json",
  };
  for (const fs::path& path : expected) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  EXPECT_EQ(fs::status(Prefix() / "bin/cuplora").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  for (int size : IconSizes()) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const auto png = PixelImage::ReadPng((Share() / "icons/hicolor" / folder / "apps" / (APP_ID + ".png")).string());
    ASSERT_TRUE(png) << folder;
    EXPECT_EQ(png->Width(), size) << folder;
    EXPECT_EQ(png->Height(), size) << folder;
  }
  // Only the game: the tools work on a source tree; and no folder's README among the assets.
  std::set<std::string> programs;
  for (const auto& entry : fs::directory_iterator(Prefix() / "bin")) programs.insert(entry.path().filename().string());
  EXPECT_EQ(programs, std::set<std::string>{"cuplora"});
  for (const auto& entry : fs::recursive_directory_iterator(Share() / "cuplora"))
    EXPECT_NE(entry.path().filename(), "README.md") << entry.path();
}

TEST_F(InstalledTree, TheDesktopEntryPassesItsValidator) {
  if (!Installed("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup.sh)";
  const Ended checked = RunJoined("desktop-file-validate " + Quoted(Share() / "applications" / (APP_ID + ".desktop")));
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out, "") << "not even a hint";
}

TEST_F(InstalledTree, TheMetadataPassesItsValidator) {
  if (!Installed("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed (scripts/setup.sh)";
  const Ended file = RunJoined("appstreamcli validate --no-net " + Quoted(Share() / "metainfo" / (APP_ID + ".metainfo.xml")));
  EXPECT_EQ(file.status, 0) << file.out;
  // The tree as a whole: the metadata found where it belongs, with the desktop entry it names.
  const Ended tree = RunJoined("appstreamcli validate-tree --no-net " + Quoted(Prefix()));
  EXPECT_EQ(tree.status, 0) << tree.out;
  EXPECT_EQ(tree.out.find("dir-no-metadata-found"), std::string::npos) << tree.out;
  EXPECT_EQ(tree.out.find("desktop-file-not-found"), std::string::npos) << tree.out;
}

TEST_F(InstalledTree, TheGameStartsFromItsOwnAssetsWithoutTheSourceTree) {
  // Long enough to pass the splash and lay out the first stage: stage texts, settings, art, terms.
  const std::string now = " --now '2026-03-01 10:00:00' --quit-after 6 --headless ";
  const fs::path installedShot = s_folder->Path() / "installed.png", builtShot = s_folder->Path() / "built.png";
  const Ended installed = RunJoined("env -u CUPLORA_ASSETS " + Quoted(Prefix() / "bin/cuplora") + now + "--data-dir " +
                              Quoted(s_folder->Path() / "installed-data") + " --screenshot " + Quoted(installedShot));
  ASSERT_EQ(installed.status, 0) << installed.out;
  const fs::path assets = Share() / "cuplora/assets";
  EXPECT_NE(installed.out.find("the packaged files are read from " + assets.string()), std::string::npos)
      << installed.out;

  // The same start from the build tree draws the same picture: nothing of the assets was missed.
  const Ended built = RunJoined("env -u CUPLORA_ASSETS " + Quoted(fs::path(CUPLORA_BINARY_DIR) / "cuplora") + now +
                          "--data-dir " + Quoted(s_folder->Path() / "built-data") + " --screenshot " + Quoted(builtShot));
  ASSERT_EQ(built.status, 0) << built.out;
  const auto a = PixelImage::ReadPng(installedShot.string()), b = PixelImage::ReadPng(builtShot.string());
  ASSERT_TRUE(a && b);
  std::set<uint32_t> colours(a->Pixels().begin(), a->Pixels().end());
  EXPECT_GT(colours.size(), 1000u) << "a picture of the game, not a blank screen";
  ASSERT_EQ(a->Width(), b->Width());
  ASSERT_EQ(a->Height(), b->Height());
  EXPECT_LT(MeanDifference(*a, *b), 0.5);
}

}  // namespace
