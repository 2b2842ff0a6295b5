/*
 * Opens the quit question on the shell fixture and drives it by taps and the back key, then checks
 * where a quit ends up, how the texts follow the language, and how the drawn picture looks. Open
 * creates the popup and waits until it is shown, and Part reaches its pieces by node path, so a
 * renamed node in the template breaks these tests. A RecordingScreens object takes quit requests
 * only while it is in scope, so its lifetime decides who hears a tap on Quit.
 */
#include "shell/ExitPopup.h"

#include <gtest/gtest.h>

#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "RecordingScreens.h"
#include "shell/ShellFixture.h"

namespace {

class ExitPopupTest : public ShellFixture {
 protected:
  ExitPopup* Open() {
    ExitPopup* popup = TWPopup::Create<ExitPopup>(ExitPopup::Template, m_popupParent);
    EXPECT_TRUE(UntilShown(popup));
    return popup;
  }
  // Brightness of the background before the popup covers it; the dimming check compares against
  // half of it.
  int m_backgroundCorner = 0;
  Node& Part(ExitPopup* popup, const char* path) {
    Node* n = popup->GetNode()->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
};

// The child count shows that the first popup left its parent, so the second Open starts from an
// empty one.
TEST_F(ExitPopupTest, TheBackKeyClosesItAndTheNextOneOpensItAgain) {
  ExitPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TWPopup::GetPopupCount(), 1);
  EXPECT_TRUE(TWPopup::BackButtonPressed());
  EXPECT_TRUE(UntilNoPopup());
  EXPECT_EQ(m_popupParent->ChildCount(), 0);
  popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(TWPopup::ExistsPopup<ExitPopup>());
}

TEST_F(ExitPopupTest, CancelAndTheCloseButtonCloseWithoutQuitting) {
  RecordingScreens screens;
  for (const char* button : {"Panel/Cancel", "Panel/Close"}) {
    SCOPED_TRACE(button);
    ExitPopup* popup = Open();
    Tap(Part(popup, button));
    EXPECT_TRUE(UntilNoPopup());
  }
  EXPECT_EQ(screens.quits, 0);
  EXPECT_FALSE(Loop().QuitRequested());
}

// A tap on Quit leaves this popup usable, so one popup serves both halves: with screens installed
// the request is counted there, and once the block ends the same button makes the loop itself
// quit.
TEST_F(ExitPopupTest, QuitGoesToTheInstalledScreensOrEndsTheLoop) {
  ExitPopup* popup = Open();
  {
    RecordingScreens screens;
    Tap(Part(popup, "Panel/Quit"));
    Loop().StepFrames(1);
    EXPECT_EQ(screens.quits, 1);
    EXPECT_FALSE(Loop().QuitRequested());
  }
  Tap(Part(popup, "Panel/Quit"));
  Loop().StepFrames(1);
  EXPECT_TRUE(Loop().QuitRequested());
}

TEST_F(ExitPopupTest, ItsTextsAreTheCurrentLanguagesAndFollowAChange) {
  ExitPopup* popup = Open();
  Text* title = Part(popup, "Panel/Title").GetComponent<Text>();
  Text* quit = Part(popup, "Panel/Quit/Label").GetComponent<Text>();
  EXPECT_EQ(title->GetText(), "Quit Game");
  EXPECT_EQ(Part(popup, "Panel/Body").GetComponent<Text>()->GetText(), "Do you really want to quit?");
  EXPECT_EQ(quit->GetText(), "Quit");
  EXPECT_EQ(title->m_font, "FontEN-Bold");
  // The language changes under the open popup and the same Text pointers are read again, so both
  // caption and font must update in place.
  ASSERT_TRUE(m_localization.SetCurrentLanguage("ko"));
  EXPECT_EQ(title->GetText(), *m_localization.Find("Ui_Exit_Title", "ko"));
  EXPECT_EQ(quit->GetText(), *m_localization.Find("Ui_Quit", "ko"));
  EXPECT_EQ(title->m_font, "FontKR-Bold");
  EXPECT_EQ(Part(popup, "Panel/Body").GetComponent<Text>()->m_font, "FontKR");
}

TEST_F(ExitPopupTest, LooksFinishedOverTheDimmedBoard) {
  Node* bg = Loop().SceneRoot().CreateChild("Background");
  bg->SetStretch();
  bg->AddComponent<Image>(Sprite::Load("backgrounds/bg0.svg"));
  // First sibling, so that the background is drawn behind the popup.
  bg->SetAsFirstSibling();
  {
    Picture before(Loop(), "exit-popup-background");
    ASSERT_TRUE(before.Loaded());
    m_backgroundCorner = Picture::Brightness(before.At(40.f, 40.f));
  }
  Open();
  Picture shot(Loop(), "exit-popup");
  ASSERT_TRUE(shot.Loaded());
  // The screen behind is dimmed, the panel is the light cream, its band blue, the Quit pill red.
  EXPECT_LT(Picture::Brightness(shot.At(40.f, 40.f)), m_backgroundCorner / 2);
  const Rgba8 cream = shot.At(360.f, 620.f);
  EXPECT_GT(cream.r, 225);
  EXPECT_GT(cream.g, 215);
  // Sample points are offsets from y 660 with a half height of 235: the band is read at 660 + 235
  // - 55 = 840, the Quit pill at 660 - 235 + 95 = 520.
  const Rgba8 band = shot.At(200.f, 660.f + 235.f - 55.f);
  EXPECT_GT(band.b, band.r + 60);
  const Rgba8 quit = shot.At(360.f + 135.f + 80.f, 660.f - 235.f + 95.f);
  EXPECT_GT(quit.r, quit.b + 80);
  // Glyphs: the title in the band, the question on the panel, the labels on the pills.
  EXPECT_GT(shot.Ink(220.f, 660.f + 235.f - 80.f, 280.f, 50.f, band), 300);
  EXPECT_GT(shot.Ink(120.f, 620.f, 480.f, 100.f, cream), 500);
  EXPECT_GT(shot.Ink(360.f + 70.f, 660.f - 235.f + 75.f, 130.f, 40.f, quit), 150);
}

}  // namespace
