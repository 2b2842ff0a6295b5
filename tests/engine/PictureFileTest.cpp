#include "engine/draw/PictureFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/draw/PixelPicture.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "PngPixels.h"

namespace fs = std::filesystem;

namespace {

class PictureFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes whole.
    m_dir = fs::path(::testing::TempDir()) / ("cuplora-picture-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path file = m_dir / name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  std::string Png(int w, int h) {
    const fs::path file = m_dir / "made.png";
    PixelImage picture(w, h, 0xff3080f0u);
    // One corner of another colour reveals a picture read upside down or mirrored, which a plain
    // fill would hide.
    picture.SetArgb(0, 0, 0xff00ff00u);  // the first pixel of the top row
    EXPECT_TRUE(picture.WritePng(file.string()));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  fs::path m_dir;
};

TEST_F(PictureFileTest, OnlyBoundedPngsAreRead) {
  const std::string good = Png(40, 30);
  // Only 2 pixels high, so the width limit of 200 alone can refuse it.
  std::string wide = Png(300, 2);
  struct Case {
    const char* what;
    std::string bytes;
    PictureLimits limits;
    const char* why;  // nullptr: read
  };
  // The last case keeps the 8 signature bytes and the 4 length bytes and replaces the chunk type
  // at offsets 12 to 15, where a PNG must have IHDR.
  const Case cases[] = {
      {"a PNG", good, {}, nullptr},
      {"an HTML page", "<!doctype html><html><body>moved</body></html>", {}, "not a PNG file"},
      {"a JPEG's start", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20), {}, "not a PNG file"},
      {"an empty file", "", {}, "not a PNG file"},
      {"wider than allowed", wide, {.maxWidth = 200}, "picture too large"},
      {"more bytes than allowed", good, {.maxBytes = 64}, "file too large"},
      {"cut off after its header", good.substr(0, 40), {}, "the PNG does not decode"},
      {"a signature with another first chunk", good.substr(0, 12) + "IDAT" + good.substr(16), {}, "no PNG image header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const auto picture = LoadPictureFile(Write("case.png", c.bytes), c.limits, &why);
    if (!c.why) {
      ASSERT_TRUE(picture) << why;
      EXPECT_EQ(picture->Width(), 40);
      EXPECT_EQ(picture->Height(), 30);
      EXPECT_EQ(picture->Argb(0, 0), 0xff00ff00u);
      EXPECT_EQ(picture->Argb(39, 29), 0xff3080f0u);
    } else {
      EXPECT_FALSE(picture);
      EXPECT_EQ(why, c.why);
    }
  }
  EXPECT_FALSE(LoadPictureFile(m_dir / "absent.png"));
}

// The widget keeps the picture's shape inside its rectangle and draws its pixels there.
TEST_F(PictureFileTest, APixelPictureFitsItsPictureAndDrawsIt) {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Picture");
  node->SetBox({0.5f, 0.5f}, {400.f, 200.f});
  auto* widget = node->AddComponent<PixelPicture>();
  EXPECT_EQ(widget->DrawnRect().w, 0.f);
  widget->SetPicture(std::make_shared<const PixelImage>(100, 100, 0xffe02020u));
  // A 100 by 100 picture in a 400 by 200 rectangle can grow 4 times in width but 2 times in
  // height; the smaller factor wins, giving 200 by 200.
  const Rect drawn = widget->DrawnRect();
  EXPECT_FLOAT_EQ(drawn.w, 200.f);
  EXPECT_FLOAT_EQ(drawn.h, 200.f);
  EXPECT_FLOAT_EQ(drawn.Center().x, node->LocalRect().Center().x);
  loop.StepFrames(1);
  auto renderer = Renderer::CreateOffscreen();
  ASSERT_NE(renderer, nullptr);
  renderer->Draw(loop);
  const fs::path shot = m_dir / "shot.png";
  ASSERT_TRUE(renderer->SavePng(shot.string()));
  const PngPixels pixels(shot.string());
  ASSERT_TRUE(pixels.Loaded());
  const Rgba8 middle = pixels.At(360.f, 640.f);
  EXPECT_GT(middle.r, 180);
  EXPECT_LT(middle.g, 80);
  // The rectangle spans x from 160 to 560 and the drawn square 260 to 460, so x = 210 lies in the
  // empty margin.
  const Rgba8 beside = pixels.At(360.f - 150.f, 640.f);  // inside the rectangle, outside the square
  EXPECT_LT(beside.r, 100);
}

}  // namespace
