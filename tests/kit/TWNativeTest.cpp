// The platform bridge on the desktop: a capture of a known scene, saved as JPEG and read back;
// names that are not plain file names refused; the share sheet, the mail and the review flow
// through their services; a review answer that comes after the bridge is gone does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data/DataFixture.h"
#include "engine/base/Localization.h"
#include "engine/base/SystemInfo.h"
#include "engine/draw/Capture.h"
#include "engine/draw/Image.h"
#include "engine/draw/Jpeg.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/Share.h"
#include "engine/services/StoreReview.h"
#include "kit/TWNative.h"

namespace fs = std::filesystem;

namespace {

// Any two of these differ by 140 or more in some channel, so the tolerances used below cannot take
// one for another.
constexpr Rgb8 RED{200, 30, 40}, BLUE{30, 50, 210}, GREEN{40, 190, 60};

class TWNativeTest : public DataFixture {
 protected:
  // The canvas in four quadrants: red upper left, blue lower right, green elsewhere.
  void BuildScene() {
    // Anchors count upwards, so y = 0.75 is the upper half. Each 360 x 640 box is a quarter of the
    // canvas. The green background is created first and the other two cover parts of it.
    Node& scene = m_loop.SceneRoot();
    Node* back = scene.CreateChild("Back");
    back->SetStretch();
    back->AddComponent<Image>(Color::FromBytes(GREEN.r, GREEN.g, GREEN.b));
    Node* red = scene.CreateChild("Red");
    red->SetBox({0.25f, 0.75f}, {360.f, 640.f});
    red->AddComponent<Image>(Color::FromBytes(RED.r, RED.g, RED.b));
    Node* blue = scene.CreateChild("Blue");
    blue->SetBox({0.75f, 0.25f}, {360.f, 640.f});
    blue->AddComponent<Image>(Color::FromBytes(BLUE.r, BLUE.g, BLUE.b));
    m_loop.StepFrames(1);
  }

  GameLoop m_loop;
};

// Every channel has to be within the tolerance; a good average is not enough.
bool Near(Rgb8 a, Rgb8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Samples the middle of each quadrant, away from the edges where scaling and JPEG blur the
// colours. Picture rows count from the top, unlike the anchors in BuildScene, so red is expected
// at h / 4. For 72 x 128 the red sample is (18, 32) and the blue one (54, 96).
void ExpectQuadrants(const RgbPicture& p, int tolerance) {
  const int w = p.width, h = p.height;
  EXPECT_TRUE(Near(p.At(w / 4, h / 4), RED, tolerance));
  EXPECT_TRUE(Near(p.At(3 * w / 4, 3 * h / 4), BLUE, tolerance));
  EXPECT_TRUE(Near(p.At(3 * w / 4, h / 4), GREEN, tolerance));
  EXPECT_TRUE(Near(p.At(w / 4, 3 * h / 4), GREEN, tolerance));
}

TEST_F(TWNativeTest, ACaptureOfTheSceneIsSavedAsJpegAndReadsBack) {
  BuildScene();
  TWNative& native = TWNative::Instance();
  const std::optional<RgbPicture> picture = native.Capture(m_loop.SceneRoot(), 72, 128);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 72);
  ASSERT_EQ(picture->height, 128);
  // Three bytes per pixel and no padding between rows: 27,648 bytes.
  ASSERT_EQ(picture->rgb.size(), 72u * 128u * 3u);
  // A tolerance of 2 leaves room for rounding; the copy read back from JPEG gets 12, because that
  // format is lossy.
  ExpectQuadrants(*picture, 2);
  // The leading :: selects the engine's capture, which takes the whole loop, where the method of
  // TWNative takes a node.
  const std::optional<RgbPicture> frame = ::Capture::Scene(m_loop, 72, 128);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->rgb, picture->rgb) << "the whole frame, with nothing over the scene, is the scene";

  // The caller passes a bare name; the data folder and the .jpg ending are added, and the full
  // path comes back.
  const std::string path = native.SaveImage(*picture, "capture");
  EXPECT_EQ(fs::path(path), DataDir::Path() / "capture.jpg");
  std::string why;
  const std::optional<RgbPicture> back = Jpeg::Load(path, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->width, 72);
  EXPECT_EQ(back->height, 128);
  ExpectQuadrants(*back, 12);

  // The same name again replaces the file.
  const RgbPicture white(16, 16, Rgb8{250, 250, 250});
  // The second picture has another size and colour, so reading back a width of 16 proves that the
  // old file was replaced.
  EXPECT_EQ(native.SaveImage(white, "capture"), path);
  const std::optional<RgbPicture> replaced = Jpeg::Load(path);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->width, 16);
  EXPECT_TRUE(Near(replaced->At(8, 8), Rgb8{250, 250, 250}, 6));
  // No partly written file may stay behind after the two saves.
  for (const auto& entry : fs::directory_iterator(DataDir::Path()))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(TWNativeTest, ACaptureOfAnUnusableSizeIsRefused) {
  BuildScene();
  // One zero side, one negative side, and one side a single pixel over the limit with a height
  // that is fine.
  for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{::Capture::MAX_SIDE + 1, 10}})
    EXPECT_FALSE(TWNative::Instance().Capture(m_loop.SceneRoot(), w, h)) << w << " x " << h;
}

TEST_F(TWNativeTest, APictureIsSavedOnlyUnderAPlainFileName) {
  const RgbPicture picture(8, 8, RED);
  const fs::path data = DataDir::Path();
  // The folder exists, so "sub/inner" has to be refused for its name and not because the write
  // would fail.
  fs::create_directories(data / "sub");
  // A refusal is reported as an empty path. Besides separators and dot names, a leading dot and a
  // space are refused too.
  for (const char* name : {"", ".", "..", "../escaped", "sub/inner", "/tmp/absolute", ".hidden", "two words"}) {
    EXPECT_EQ(TWNative::Instance().SaveImage(picture, name), "") << name;
  }
  // The disk is checked as well as the return value, since a file could be written even though ""
  // came back. An empty name would otherwise end up as ".jpg".
  EXPECT_FALSE(fs::exists(data.parent_path() / "escaped.jpg"));
  EXPECT_FALSE(fs::exists(data / "sub" / "inner.jpg"));
  EXPECT_FALSE(fs::exists("/tmp/absolute.jpg"));
  EXPECT_FALSE(fs::exists(data / ".hidden.jpg"));
  EXPECT_FALSE(fs::exists(data / ".jpg"));
}

TEST_F(TWNativeTest, SharingAndMailGoThroughTheirServices) {
  // The recorders are declared before the scopes that install them. Destruction runs in reverse,
  // so each service is uninstalled before its recorder goes away.
  RecordingShare share;
  ScopedService<Share> useShare(share);
  RecordingLinkOpener links;
  ScopedService<LinkOpener> useLinks(links);
  TWNative& native = TWNative::Instance();
  native.ShareTextNative("Play Cuplora");
  // This test writes no picture there: the bridge is expected to hand the path on as it is.
  native.ShareImageNative("My board", DataDir::Path() / "capture.jpg");
  ASSERT_EQ(share.Requests().size(), 2u);
  EXPECT_EQ(share.Requests()[0].text, "Play Cuplora");
  EXPECT_TRUE(share.Requests()[0].image.empty());
  EXPECT_EQ(share.Requests()[1].text, "My board");
  EXPECT_EQ(share.Requests()[1].image, DataDir::Path() / "capture.jpg");

  // Subject and body hold the characters that would change the link's meaning if left bare: &
  // starts a new field, # a fragment and % an escape. Line breaks travel as %0D%0A.
  native.PopEmailWindow("Hello & bye?", "Line 1\r\nLine #2 100%", "help@cuplora.example");
  ASSERT_EQ(links.Opened().size(), 1u);
  EXPECT_EQ(links.Opened()[0], "mailto:help@cuplora.example?subject=Hello%20%26%20bye%3F&body=Line%201%0D%0ALine%20%232%20100%25");
  native.PopEmailWindow("s", "b", "odd?cc=x@cuplora.example");
  ASSERT_EQ(links.Opened().size(), 2u);
  // In the address ? and = are escaped while @ is kept, so "?cc=" stays part of the recipient.
  EXPECT_EQ(links.Opened()[1], "mailto:odd%3Fcc%3Dx@cuplora.example?subject=s&body=b")
      << "a recipient cannot add fields of its own";
}

TEST_F(TWNativeTest, TheReviewFlowAnswersThroughTheCallbackWhileTheBridgeLives) {
  RecordingStoreReview review;
  ScopedService<StoreReview> useReview(review);
  std::vector<bool> answers;
  // The callbacks capture the local list by reference, and the recorder holds the requests until
  // AnswerReview is called.
  TWNative::Instance().ShowNativeReview([&](bool ok) { answers.push_back(ok); });
  TWNative::Instance().ShowNativeReview([&](bool ok) { answers.push_back(ok); });
  TWNative::Instance().ShowNativeReview({});  // no callback: nothing to call
  EXPECT_EQ(review.ReviewRequests(), 3);
  // Answers go to the oldest request first: true and false reach the two callbacks, and the third
  // answer meets the empty one and adds nothing.
  ASSERT_TRUE(review.AnswerReview(true));
  ASSERT_TRUE(review.AnswerReview(false));
  ASSERT_TRUE(review.AnswerReview(true));
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));

  TWNative::Instance().ShowNativeReview([&](bool ok) { answers.push_back(ok); });
  TWSingletonRegistry::DestroyAll();  // the app quits while the flow runs
  // AnswerReview still returns true, so the request was pending and was answered; it is the
  // bridge's end that keeps the callback from running.
  ASSERT_TRUE(review.AnswerReview(true));
  EXPECT_EQ(answers.size(), 2u) << "no callback once the bridge is gone";
}

TEST_F(TWNativeTest, TheDesktopAnswersOfTheOtherCalls) {
  TWNative& native = TWNative::Instance();
  // On the desktop these two are plain noes.
  EXPECT_FALSE(TWNative::IsFacebookAppInstalled());
  EXPECT_FALSE(TWNative::IsSandbox());
  // The remaining answers are compared with the engine's own, not with fixed values, so the test
  // holds on any machine.
  EXPECT_EQ(native.OSVersion(), SystemInfo::OsVersion());
  EXPECT_EQ(native.UserLocaleCountryCode(), Localization::SystemCountryCode());
  EXPECT_EQ(TWNative::IsLowMemory(), SystemInfo::IsLowMemory(SystemInfo::TotalMemoryBytes()));
  EXPECT_EQ(&TWNative::Instance(), &native) << "one instance";
}

}  // namespace
