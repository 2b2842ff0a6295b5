/*
 * Opens the leave-challenge popup over a background and checks its title, its button label and one
 * bright point of the drawn picture.
 */
#include "shell/BackPopup.h"

#include <gtest/gtest.h>

#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "shell/ShellFixture.h"

namespace {

class BackPopupTest : public ShellFixture {
 protected:
  BackPopup* Open() {
    BackPopup* popup = TWPopup::Create<BackPopup>(BackPopup::Template, m_popupParent);
    // EXPECT and not ASSERT, because ASSERT needs a void function; the popup is returned even
    // after a failure.
    EXPECT_TRUE(UntilShown(popup));
    return popup;
  }
};

// What its buttons do to the game screen is played in e2e/ChallengeTest (LeaveLaysOutTheNumberedStage…).

TEST_F(BackPopupTest, ShowsTheLeaveQuestion) {
  Node* bg = Loop().SceneRoot().CreateChild("Background");
  bg->SetStretch();
  bg->AddComponent<Image>(Sprite::Load("backgrounds/bg2.svg"));
  // First among the children, so the popup is drawn over it.
  bg->SetAsFirstSibling();
  BackPopup* popup = Open();
  EXPECT_EQ(popup->GetNode()->Find("Panel/Title")->GetComponent<Text>()->GetText(), "Leave Challenge");
  EXPECT_EQ(popup->GetNode()->Find("Panel/Leave/Label")->GetComponent<Text>()->GetText(), "Leave");
  Picture shot(Loop(), "back-popup");
  ASSERT_TRUE(shot.Loaded());
  EXPECT_GT(shot.At(360.f, 620.f).r, 225);
}

}  // namespace
