// The machine's facts (the system's name, the low-memory rule on a reading), the one shape of file
// name accepted from outside, the write that replaces a file whole, and JPEG pictures round trip
// and refused when damaged.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/DataFixture.h"
#include "engine/base/SafeFile.h"
#include "engine/base/SystemInfo.h"
#include "engine/draw/Jpeg.h"

namespace fs = std::filesystem;

namespace {

TEST(SystemInfoTest, TheSystemsNameIsPrettyNameElseTheKernel) {
  // The sample mixes what the parser must cope with: a comment, both kinds of quotes, an indented
  // key, a line with no key, and one with no equals sign.
  const auto fields = SystemInfo::ParseOsRelease(
      "# a comment\nNAME=\"Debian GNU/Linux\"\nVERSION_ID='12'\n  PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
      "=nothing\nBROKEN\nID=debian");
  EXPECT_EQ(fields.at("NAME"), "Debian GNU/Linux");
  EXPECT_EQ(fields.at("VERSION_ID"), "12");
  EXPECT_EQ(fields.at("ID"), "debian");
  // NAME, VERSION_ID, PRETTY_NAME and ID; the comment and the two broken lines leave no entry.
  EXPECT_EQ(fields.size(), 4u);
  EXPECT_EQ(SystemInfo::OsVersionFrom(fields, "Linux 6.1.0-18-amd64"), "Debian GNU/Linux 12 (bookworm)");
  // NAME alone is not enough: without PRETTY_NAME the kernel's text is used.
  EXPECT_EQ(SystemInfo::OsVersionFrom(SystemInfo::ParseOsRelease("NAME=Arch\n"), "Linux 6.1.0-18-amd64"),
            "Linux 6.1.0-18-amd64");
  EXPECT_EQ(SystemInfo::OsVersionFrom({}, "Linux 6.1"), "Linux 6.1");
  // The real machine's answer varies, so all that can be asked of it is that it is not empty.
  EXPECT_FALSE(SystemInfo::OsVersion().empty());
}

TEST(SystemInfoTest, LowMemoryIsBelow900Megabytes) {
  struct Case {
    const char* meminfo;
    std::optional<uint64_t> bytes;
    bool low;
  };
  // The limit is 900 × 1024 = 921600 kB, and only less than that is low. The line may stand
  // anywhere in the text, but its value must be a number in kB.
  const Case cases[] = {
      {"MemTotal:         921599 kB\nMemFree: 1 kB\n", 921599ull * 1024, true},
      {"MemTotal:         921600 kB\n", 921600ull * 1024, false},  // exactly 900 MB
      {"MemFree: 5 kB\nMemTotal: 524288 kB\n", 524288ull * 1024, true},
      {"MemTotal:        8048260 kB\n", 8048260ull * 1024, false},
      {"MemTotal: lots\n", std::nullopt, false},
      {"MemTotal: 12 MB\n", std::nullopt, false},
      {"", std::nullopt, false},  // an unknown amount is not low
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meminfo);
    const std::optional<uint64_t> bytes = SystemInfo::ParseMemTotal(c.meminfo);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(SystemInfo::IsLowMemory(bytes), c.low);
  }
  const std::optional<uint64_t> real = SystemInfo::TotalMemoryBytes();
  ASSERT_TRUE(real);
  EXPECT_GT(*real, 0u);
}

TEST(SafeFileTest, OnlyPlainNamesAreAccepted) {
  // A dot may stand inside a name but not start it, which also rules out "." and "..". The length
  // is tested on both sides of MAX_NAME. The name with a zero byte is built with its length, 8,
  // since a plain literal would end at "nul".
  const std::pair<std::string, bool> cases[] = {
      {"capture", true},
      {"shot-2024_05.v2", true},
      {"a", true},
      {std::string(SafeFile::MAX_NAME, 'x'), true},
      {std::string(SafeFile::MAX_NAME + 1, 'x'), false},
      {"", false},
      {".", false},
      {"..", false},
      {"../capture", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {".hidden", false},
      {"two words", false},
      {std::string("nul\0byte", 8), false},
      {"사진", false},
      {"back\\slash", false},
      {"-", true},  // a file name, never an option: it is only ever a path's last part
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(SafeFile::IsSafeName(name), ok) << name;
}

// The second write must leave neither old text nor the old mode: the file goes from 0600 to 0644
// along with its new content.
TEST(SafeFileTest, AWriteReplacesTheFileWholeWithItsMode) {
  TempFolder folder;
  const fs::path path = folder.Path() / "file";
  std::string why;
  ASSERT_TRUE(SafeFile::WriteReplacing(path, "first", 0600, &why)) << why;
  ASSERT_TRUE(SafeFile::WriteReplacing(path, "second", 0644, &why)) << why;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "second");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission and special bits, so an unwanted special
  // bit would fail too.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  // A folder already has this name, so the write cannot replace it and must fail with a reason.
  fs::create_directory(folder.Path() / "taken");
  EXPECT_FALSE(SafeFile::WriteReplacing(folder.Path() / "taken", "x", 0600, &why));
  EXPECT_FALSE(why.empty());
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.Path())) ++entries;
  // Just "file" and "taken": neither the two good writes nor the failed one leaves a temporary
  // file in the folder.
  EXPECT_EQ(entries, 2) << "nothing is left beside";
}

// Four flat colours, one to each quarter, so a picture that came back flipped or with channels
// swapped would show at the sample points.
RgbPicture Quadrants(int w, int h) {
  RgbPicture picture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool left = x < w / 2, top = y < h / 2;
      picture.Set(x, y, top ? (left ? Rgb8{220, 30, 30} : Rgb8{30, 200, 40}) : (left ? Rgb8{20, 40, 210} : Rgb8{240, 240, 240}));
    }
  return picture;
}

// The tolerance holds for each channel by itself, not for their sum.
bool Near(Rgb8 a, Rgb8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(JpegTest, APictureComesBackWithinJpegTolerance) {
  const RgbPicture picture = Quadrants(64, 48);
  std::string why;
  const std::optional<std::string> bytes = Jpeg::Encode(picture, 90, &why);
  ASSERT_TRUE(bytes) << why;
  ASSERT_GT(bytes->size(), 4u);
  // A JPEG stream starts with the bytes FF D8. The cast is needed because a plain char may be
  // signed, and 0xFF would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0xD8);
  const std::optional<RgbPicture> back = Jpeg::Decode(*bytes, &why);
  ASSERT_TRUE(back) << why;
  ASSERT_EQ(back->width, 64);
  ASSERT_EQ(back->height, 48);
  // The points keep at least 6 pixels away from the borders at x = 32 and y = 24, where lossy
  // compression blends neighbouring colours.
  for (const auto& [x, y] : {std::pair{8, 6}, std::pair{56, 6}, std::pair{8, 42}, std::pair{56, 42}, std::pair{20, 18}})
    EXPECT_TRUE(Near(back->At(x, y), picture.At(x, y), 12)) << x << "," << y;
}

TEST(JpegTest, DamagedOrEmptyInputIsRefused) {
  const std::optional<std::string> bytes = Jpeg::Encode(Quadrants(64, 48));
  ASSERT_TRUE(bytes);
  std::string why;
  // The first half still has a valid start, so the decoder must notice the missing end instead of
  // returning a partly filled picture.
  EXPECT_FALSE(Jpeg::Decode(bytes->substr(0, bytes->size() / 2), &why)) << "cut short";
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(Jpeg::Decode("not a picture at all", &why));
  EXPECT_FALSE(Jpeg::Decode("", &why));
  EXPECT_FALSE(Jpeg::Decode(bytes->substr(0, 20), &why)) << "a header alone";
  EXPECT_FALSE(Jpeg::Encode(RgbPicture(), 90, &why)) << "an empty picture";
  RgbPicture inconsistent(4, 4);
  // Five entries cannot fill 4 × 4 pixels, so the encoder has to check the buffer against the size
  // before reading it.
  inconsistent.rgb.resize(5);
  EXPECT_FALSE(Jpeg::Encode(inconsistent, 90, &why));
}

}  // namespace
