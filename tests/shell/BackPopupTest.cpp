#include "shell/BackPopup.h"

#include <gtest/gtest.h>

#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "RecordingScreens.h"
#include "shell/ShellFixture.h"

namespace {

class BackPopupTest : public ShellFixture {
 protected:
  BackPopup* Open() {
    BackPopup* popup = TWPopup::Create<BackPopup>(BackPopup::Template, m_popupParent);
    EXPECT_TRUE(UntilShown(popup));
    return popup;
  }
  RecordingScreens m_screens;
  const int& m_loads = m_screens.stageLoads;
};

TEST_F(BackPopupTest, LeaveLoadsTheNumberedStageOnceAndCloses) {
  BackPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  Node* leave = popup->GetNode()->Find("Panel/Leave");
  ASSERT_NE(leave, nullptr);
  Tap(*leave);
  Loop().StepFrames(1);
  EXPECT_EQ(m_loads, 1);
  EXPECT_TRUE(popup->IsClosed());
  Tap(*leave);  // a second tap while it fades
  popup->OnClickBack();
  EXPECT_TRUE(UntilNoPopup());
  EXPECT_EQ(m_loads, 1);
}

TEST_F(BackPopupTest, CancelTheCloseButtonAndTheBackKeyOnlyClose) {
  struct Case {
    const char* what;
    const char* button;  // nullptr: the back key
  };
  for (const Case& c : {Case{"cancel", "Panel/Cancel"}, Case{"close", "Panel/Close"}, Case{"back key", nullptr}}) {
    SCOPED_TRACE(c.what);
    BackPopup* popup = Open();
    if (c.button)
      Tap(*popup->GetNode()->Find(c.button));
    else
      TWPopup::BackButtonPressed();
    EXPECT_TRUE(UntilNoPopup());
  }
  EXPECT_EQ(m_loads, 0);
}

TEST_F(BackPopupTest, ShowsTheLeaveQuestion) {
  Node* bg = Loop().SceneRoot().CreateChild("Background");
  bg->SetStretch();
  bg->AddComponent<Image>(Sprite::Load("backgrounds/bg2.svg"));
  bg->SetAsFirstSibling();
  BackPopup* popup = Open();
  EXPECT_EQ(popup->GetNode()->Find("Panel/Title")->GetComponent<Text>()->GetText(), "Leave Challenge");
  EXPECT_EQ(popup->GetNode()->Find("Panel/Leave/Label")->GetComponent<Text>()->GetText(), "Leave");
  Picture shot(Loop(), "back-popup");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_GT(shot.At(360.f, 620.f).r, 225);
}

}  // namespace
