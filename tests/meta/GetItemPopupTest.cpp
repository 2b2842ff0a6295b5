/*
 * Tests the strip with three item counters: undo, hint and cup add. SetItems stores the amounts,
 * Open creates the strip, a negative SetItemUI takes the grant off the counters, and GetItem flies
 * one group for each kind that was granted. The arrivals count each counter up by itself, and this
 * strip plays no purchase sound. The strip can close itself 3 s after the grant, and it is freed
 * after fading out, so its pointer must not be used beyond that.
 */
#include "meta/GetItemPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/draw/Image.h"
#include "engine/draw/Renderer.h"
#include "engine/draw/Text.h"
#include "kit/PrefabPool.h"
#include "kit/SpritePoolEffect.h"
#include "meta/GetItemAni.h"
#include "meta/GrantFixture.h"

namespace {

class GetItemPopupTest : public GrantFixture {
 protected:
  GetItemPopup* Open() {
    return TWPopup::Create<GetItemPopup>(GetItemPopup::Template, &m_loop->SceneRoot());
  }
  void SetItems(int undo, int hint, int cupAdd) {
    GameData& data = GameData::Instance();
    // Edits a copy, so the change takes effect only when it is handed back at the end.
    GameData::UserData user = data.userData();
    user.m_undoItem = undo;
    user.m_hintItem = hint;
    user.m_cupAddItem = cupAdd;
    data.userData(user);
  }
};

TEST_F(GetItemPopupTest, CountersShowTheStoredItemsAndADashForNone) {
  SetItems(4, 0, 2);
  GetItemPopup* strip = Open();
  Advance(GrantFixture::FRAME);
  EXPECT_EQ(strip->m_undoText->GetText(), "4");
  EXPECT_EQ(strip->m_hintText->GetText(), "-");
  EXPECT_EQ(strip->m_cupAddText->GetText(), "2");
  // The arguments are changes, not new values. Undo goes from 4 to 0, hint from 0 to -1 and cup
  // add from 2 to 5, and anything not above zero shows as a dash.
  strip->SetItemUI(-4, -1, 3).CheckItemUI();
  EXPECT_EQ(strip->m_undoText->GetText(), "-");
  EXPECT_EQ(strip->m_hintText->GetText(), "-");
  EXPECT_EQ(strip->m_cupAddText->GetText(), "5");
}

TEST_F(GetItemPopupTest, EachItemCountsUpByItsGrantOverItsArrivalsWithoutASound) {
  // For 25, nine arrivals add 2 each and the last adds 7. For 11, nine add 1 each and the last
  // adds 2. For 15, 1.5 rounds to 2, so nine make 18 and the last takes 3 away.
  struct Case {
    int undo, hint, cupAdd;
  };
  // Up to ten: one per arrival; more: a tenth (ties to even) on nine arrivals and the rest last.
  for (const Case& c : {Case{3, 0, 25}, Case{10, 11, 1}, Case{0, 15, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.undo << "/" << c.hint << "/" << c.cupAdd);
    // The three starting amounts differ, so a grant that went to the wrong counter would show.
    SetItems(1 + c.undo, 2 + c.hint, 3 + c.cupAdd);  // already credited
    GetItemPopup* strip = Open();
    strip->SetItemUI(-c.undo, -c.hint, -c.cupAdd).CheckItemUI();
    Advance(GrantFixture::FRAME);
    EXPECT_EQ(strip->m_undoCount, 1);
    strip->GetItem(c.undo, c.hint, c.cupAdd, true);
    Advance(2.5);
    EXPECT_EQ(strip->m_undoCount, 1 + c.undo);
    EXPECT_EQ(strip->m_hintCount, 2 + c.hint);
    EXPECT_EQ(strip->m_cupAddCount, 3 + c.cupAdd);
    EXPECT_EQ(Plays("Purchase"), 0);
    Advance(0.5 + GrantFixture::FRAME);
    EXPECT_TRUE(strip->IsClosed()) << "closed 3 s after the grant";
    // Gives the closed strip time to fade out before the next case opens another.
    Advance(1.0);
  }
}

TEST_F(GetItemPopupTest, TheIconsFlyToTheirOwnCounterAndHopUpFirst) {
  SetItems(5, 5, 5);
  GetItemPopup* strip = Open();
  Advance(GrantFixture::FRAME);
  strip->GetItem(0, 1, 0, false);
  // Only hint has a positive count, so the group found is the one for hint.
  GetItemAni* ani = strip->GetNode()->GetComponentInChildren<GetItemAni>();
  ASSERT_NE(ani, nullptr);
  Node* icon = ani->m_items[0];
  Advance(1.0);
  const float lifted = icon->Position().y;
  Advance(0.2);
  EXPECT_NEAR(icon->Position().y, lifted + GetItemAni::SCENE_UNIT, 0.5f) << "up before the fall";
  Advance(0.3 + GrantFixture::FRAME);
  EXPECT_NEAR(icon->Position().x, strip->m_hintTo->Position().x, 0.01f);
  EXPECT_NEAR(icon->Position().y, strip->m_hintTo->Position().y, 0.01f);
  EXPECT_TRUE(strip->m_hintPar->GetNode()->ActiveSelf());
  // Only the burst of the counter that was hit may show.
  EXPECT_FALSE(strip->m_undoPar->GetNode()->ActiveSelf());
}

TEST_F(GetItemPopupTest, ClosingStopsTheFlyingIconsAndTheBackKeyIsSwallowed) {
  GetItemPopup* strip = Open();
  Advance(GrantFixture::FRAME);
  strip->GetItem(2, 2, 2, false);
  // The icons are in flight, but the first is not due until 1.5 s.
  Advance(1.2);
  EXPECT_TRUE(TWPopup::BackButtonPressed());
  Advance(GrantFixture::FRAME);
  EXPECT_FALSE(strip->IsClosed());
  const int undo = strip->m_undoCount;
  strip->Close();
  int flying = 0;
  // Looks through all running tweens for those whose target text contains "Image-", which is how
  // the icons are told apart from the strip's own fade.
  for (const Tween& t : Tween::Playing()) flying += t.TargetText().find("Image-") != std::string::npos;
  EXPECT_EQ(flying, 0);
  // The strip fades out and is freed; while it is still there, no icon arrives at it.
  for (double t = 0.0; t < 2.0 && TWPopup::ExistsPopup<GetItemPopup>(); t += GrantFixture::FRAME) {
    // The loop condition has just confirmed that the strip exists, so reading it here is valid.
    // After the last pass the pointer is dead.
    EXPECT_EQ(strip->m_undoCount, undo);
    Advance(GrantFixture::FRAME);
  }
  EXPECT_FALSE(TWPopup::ExistsPopup<GetItemPopup>());
  Advance(2.0);
  EXPECT_EQ(Plays("Gold"), 0) << "no icon arrived after the close";
}

TEST_F(GetItemPopupTest, ScreenshotOfTheItemStripMidFlight) {
  auto renderer = Renderer::CreateOffscreen(720, 1280);
  ASSERT_NE(renderer, nullptr);
  Node* game = m_loop->SceneRoot().CreateChild("Game");
  game->SetStretch();
  game->AddComponent<Image>(Sprite::Load("backgrounds/bg2.svg"));
  GetItemPopup* strip = Open();
  strip->GetNode()->SetAsLastSibling();
  Advance(GrantFixture::FRAME);
  strip->GetItem(3, 2, 1, false);
  // The first icons have finished their hop at 1.2 s and are falling, and none has landed yet.
  Advance(1.3);
  renderer->Draw(*m_loop);
  const auto dir = std::filesystem::path(CUPLORA_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(renderer->SavePng((dir / "item_strip_midflight.png").string()));
}

}  // namespace
