/*
 * Runs the gold strip on a simulated clock and checks its counter, its "+n" label, the groups of
 * flying icons, the sounds and the moment it closes. The usual path is that Credit raises the
 * stored gold, OpenRewound creates the strip with that amount taken off its counter, and GetGold
 * sends out icons whose arrivals add it back. The credit has to come first, because the counter is
 * expected to end at StoredGold(). Checks are placed half a frame or more to either side of a due
 * time, so they do not depend on which frame an event falls in.
 */
#include "meta/GetGoldPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/draw/Image.h"
#include "engine/draw/Renderer.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "kit/PrefabPool.h"
#include "kit/SpritePoolEffect.h"
#include "meta/GetItemAni.h"
#include "meta/GrantFixture.h"

namespace {

// Seconds from GetGold to the arrival of icon j (burst 0.5, hover 0.5, flight 0.5, staggered 0.05).
double Arrival(int j) { return 1.5 + 0.05 * j; }

class GetGoldPopupTest : public GrantFixture {
 protected:
  // The standalone strip as the clear screen opens it: after the gold was credited, rewound by it.
  GetGoldPopup* OpenRewound(int credited) {
    auto* strip = TWPopup::Create<GetGoldPopup>(GetGoldPopup::Template, &m_loop->SceneRoot());
    // The negative amount takes the counter down and CheckItemUI writes it to the text without
    // waiting for a frame. With 60 credited, the strip starts at StoredGold() - 60.
    strip->SetItemUI(-credited).CheckItemUI();
    return strip;
  }
  // Advances to just after arrival j of a grant made at `start`.
  void ToArrival(double start, int j) { Advance(start + Arrival(j) + FRAME / 2 - m_loop->GameTime()); }
  static std::string Label(const GetGoldPopup* strip) { return strip->m_addText->GetText(); }
  static bool LabelShown(const GetGoldPopup* strip) { return strip->m_addText->GetNode()->ActiveSelf(); }
  // Counts the handles that still point to a live group. A handle whose group is gone tests false,
  // so the result is right whether or not its entry is still in m_anis.
  int Groups(const GetGoldPopup* strip) const {
    int n = 0;
    for (const auto& h : strip->m_anis) n += static_cast<bool>(h);
    return n;
  }
};

TEST_F(GetGoldPopupTest, TheCounterShowsTheStoredGoldAtFirstUnlessRewound) {
  auto* plain = TWPopup::Create<GetGoldPopup>(GetGoldPopup::Template, &m_loop->SceneRoot());
  Advance(FRAME);
  EXPECT_EQ(plain->m_goldText->GetText(), std::to_string(StoredGold()));
  // SetItemUI was not called on this strip, so the flag is expected to be unset even after a
  // frame.
  EXPECT_FALSE(plain->isInit);
  plain->Close();
  // Closing takes time, so the test waits until the popup is gone before it opens the second one.
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::GetPopupCount() == 0; }, 1.0, "the plain strip to close"));

  Credit(60);
  GetGoldPopup* strip = OpenRewound(60);
  Advance(FRAME);
  EXPECT_EQ(strip->m_goldCount, StoredGold() - 60) << "the first frame keeps the rewound amount";
  EXPECT_EQ(strip->m_goldText->GetText(), std::to_string(StoredGold() - 60));
}

TEST_F(GetGoldPopupTest, ZeroOrLessShowsAsZero) {
  GetGoldPopup* strip = OpenRewound(0);
  // The first rewind is meant to land on exactly zero and the second to go below it. The text has
  // to read "0" in both cases, without a minus sign.
  for (int rewind : {-StoredGold(), -StoredGold() - 50}) {
    strip->SetItemUI(rewind).CheckItemUI();
    EXPECT_EQ(strip->m_goldText->GetText(), "0");
  }
}

TEST_F(GetGoldPopupTest, AGrantOfZeroDoesNothingAtAll) {
  GetGoldPopup* strip = OpenRewound(0);
  Advance(FRAME);
  // Taken after the opening frame, so that refreshes caused by opening the strip are not blamed on
  // the grant.
  const int refreshes = m_refreshes;
  strip->GetGold(0, true);
  // Five seconds is longer than both the last arrival (1.95 s) and the closing delay (3 s), so
  // anything started by mistake would have shown up.
  Advance(5.0);
  EXPECT_TRUE(strip->m_anis.empty());
  EXPECT_EQ(Plays("Purchase"), 0);
  EXPECT_EQ(Plays("Gold"), 0);
  EXPECT_EQ(m_refreshes, refreshes);
  EXPECT_FALSE(strip->IsClosed()) << "and it does not close";
}

TEST_F(GetGoldPopupTest, ArrivalsAddATenthEachAndTheRestLast) {
  // The tenth arrival adds the grant less nine rounded tenths, and that can be negative. For 25,
  // 2.5 rounds to 2, nine arrivals make 18 and the last adds 7. For 35, 3.5 rounds to 4, nine make
  // 36 and the last takes 1 away. For 4, the first nine add nothing and the last adds all 4.
  struct Case {
    int gold;
    int each;       // added by each of the first nine arrivals
    int afterNine;  // "+n" after the ninth arrival
  };
  // gold × 0.1 in single precision, ties to even: 15 → 2, 25 → 2, 35 → 4, 5 → 0.
  const Case cases[] = {{100, 10, 90}, {16, 2, 18}, {4, 0, 0}, {15, 2, 18}, {25, 2, 18},
                        {35, 4, 36},   {5, 0, 0},   {1, 0, 0}, {99, 10, 90}, {12345, 1234, 11106}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    Credit(c.gold);
    GetGoldPopup* strip = OpenRewound(c.gold);
    Advance(FRAME);
    // The credits of earlier cases stay in the stored gold, so the expectations are relative to
    // this value and not fixed totals.
    const int before = strip->m_goldCount;
    // Read before GetGold, since arrival times count from the call.
    const double start = m_loop->GameTime();
    strip->GetGold(c.gold, false);
    Advance(FRAME);
    EXPECT_EQ(Plays("Purchase"), 1);
    ToArrival(start, 0);
    EXPECT_EQ(strip->m_goldCount, before + c.each);
    ToArrival(start, 8);
    EXPECT_EQ(strip->m_goldCount, before + 9 * c.each);
    EXPECT_EQ(Label(strip), "+" + std::to_string(c.afterNine));
    EXPECT_EQ(LabelShown(strip), true) << "the label shows from the first arrival on, even for +0";
    ToArrival(start, 9);
    EXPECT_EQ(strip->m_goldCount, StoredGold()) << "the ten arrivals add exactly the grant";
    EXPECT_EQ(strip->m_goldText->GetText(), std::to_string(StoredGold()));
    EXPECT_EQ(Label(strip), "+" + std::to_string(c.gold));
    Advance(FRAME);  // effects play on the frame after they are asked for
    EXPECT_EQ(Plays("Gold"), 10);
    strip->Close();
    ASSERT_TRUE(AdvanceUntil([] { return TWPopup::GetPopupCount() == 0; }, 1.0, "the strip to close"));
    // Plays counts since the last clear, so without this the next case would see this case's
    // sounds as well.
    m_audio.ClearPlays();
  }
}

TEST_F(GetGoldPopupTest, TheLabelIsYellowAndFadesFromHalfASecondToASecondAfterTheLastArrival) {
  Credit(100);
  GetGoldPopup* strip = OpenRewound(100);
  Advance(FRAME);
  const double start = m_loop->GameTime();
  strip->GetGold(100, false);
  ToArrival(start, 9);
  EXPECT_EQ(Label(strip), "+100");
  EXPECT_EQ(strip->m_addText->m_color, GetGoldPopup::ADD_TEXT_COLOR);
  EXPECT_EQ(strip->m_addText->m_color, Color::FromBytes(255, 235, 4));
  // ToArrival stopped half a frame after the arrival, so this ends half a frame before the 0.5 s
  // at which the fade starts.
  Advance(0.5 - FRAME);
  EXPECT_FLOAT_EQ(strip->m_addText->m_color.a, 1.f) << "no fade during the first half second";
  Advance(0.25);
  // Halfway through the fade, on the tween library's default curve.
  EXPECT_NEAR(strip->m_addText->m_color.a, 1.f - Evaluate(DEFAULT_EASE, 0.5f), 0.05f);
  EXPECT_EQ(strip->m_addText->m_color.r, GetGoldPopup::ADD_TEXT_COLOR.r) << "only the alpha fades";
  Advance(0.25 - FRAME);  // a frame and a half before the end of the fade
  EXPECT_TRUE(LabelShown(strip));
  // Half a frame past the end of the fade. The label is now hidden and reset to zero and full
  // alpha, ready for the next grant.
  Advance(2 * FRAME);
  EXPECT_FALSE(LabelShown(strip));
  EXPECT_EQ(strip->m_addCount, 0);
  EXPECT_EQ(Label(strip), "+0");
  EXPECT_EQ(strip->m_addText->m_color, GetGoldPopup::ADD_TEXT_COLOR);
}

TEST_F(GetGoldPopupTest, TwoGrantsInARowCountTogetherAndALaterArrivalStopsThePendingFade) {
  Credit(30);
  Credit(50);
  // Both credits are taken off together: 30 + 50 = 80.
  GetGoldPopup* strip = OpenRewound(80);
  Advance(FRAME);
  const int before = strip->m_goldCount;
  const double first = m_loop->GameTime();
  strip->GetGold(30, false);
  Advance(0.6);
  const double second = m_loop->GameTime();
  strip->GetGold(50, false);
  Advance(FRAME);
  EXPECT_EQ(Plays("Purchase"), 2);

  ToArrival(first, 9);  // the first grant is done; the second has had some arrivals already
  // The first grant's last icon lands 1.95 s after its call. The second grant's first icon is due
  // at 0.6 + 1.5 = 2.1 s, so exactly 30 has been added here.
  EXPECT_EQ(strip->m_goldCount, before + 30);
  ToArrival(second, 0);
  EXPECT_EQ(strip->m_goldCount, before + 30 + 5);
  // The label carries on from the first grant: 30 plus a tenth of 50 makes 35.
  EXPECT_EQ(strip->m_addCount, 35);
  // The first grant's fade would have started 0.5 s after its last arrival; the second grant's
  // arrivals keep stopping it, so the label stays opaque and keeps counting.
  ToArrival(second, 8);
  // This is 2.5 s after the first call, and the first grant's fade was due at 1.95 + 0.5 = 2.45 s.
  // A fade left running would already have lowered the alpha. The label reads 30 + 9 × 5 = 75.
  EXPECT_TRUE(LabelShown(strip));
  EXPECT_FLOAT_EQ(strip->m_addText->m_color.a, 1.f);
  EXPECT_EQ(Label(strip), "+75");
  ToArrival(second, 9);
  EXPECT_EQ(strip->m_goldCount, StoredGold());
  EXPECT_EQ(Label(strip), "+80");
  Advance(1.1);
  EXPECT_FALSE(LabelShown(strip));
  EXPECT_EQ(strip->m_addCount, 0);
}

TEST_F(GetGoldPopupTest, TheBackKeyIsSwallowedAndTheStripClosesItselfThreeSecondsAfterTheGrant) {
  Credit(60);
  GetGoldPopup* strip = OpenRewound(60);
  // A weak handle does not keep the group alive, so it can show at the end that the group was
  // destroyed.
  Weak<GetItemAni> group;
  Advance(FRAME);
  strip->GetGold(60, true);
  group = strip->m_anis.back();
  Advance(1.0);
  // True means that a popup took the key. The strip takes it without closing, as the checks one
  // frame later show.
  EXPECT_TRUE(TWPopup::BackButtonPressed()) << "the strip is the popup addressed";
  Advance(FRAME);
  EXPECT_FALSE(strip->IsClosed());
  EXPECT_EQ(TWPopup::GetPopupCount(), 1);
  // Brings the time since the grant to 3 s less one frame. The next step goes to one frame past 3
  // s, so the close is pinned between the two.
  Advance(2.0 - 2 * FRAME);
  EXPECT_FALSE(strip->IsClosed());
  Advance(2 * FRAME);
  EXPECT_TRUE(strip->IsClosed());
  // Close only starts the fade. The popup leaves the count and the scene once the fade is over.
  Advance(TWPopup::FADE_SECONDS + FRAME);
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  EXPECT_EQ(m_loop->SceneRoot().ChildCount(), 0) << "the standalone strip is destroyed";
  EXPECT_FALSE(group);
}

TEST_F(GetGoldPopupTest, ANegativeGrantFliesNothingButStillCloses) {
  GetGoldPopup* strip = OpenRewound(0);
  Advance(FRAME);
  // Unlike a grant of zero, which leaves the strip open, a negative one still starts the 3 s
  // closing delay. It only skips the icons and the sound.
  strip->GetGold(-20, true);
  EXPECT_TRUE(strip->m_anis.empty());
  EXPECT_EQ(Plays("Purchase"), 0);
  Advance(3.0 + FRAME);
  EXPECT_TRUE(strip->IsClosed());
}

TEST_F(GetGoldPopupTest, ClosingMidFlightStopsTheIconsAndResetsTheLabelAndBurst) {
  Credit(100);
  GetGoldPopup* strip = OpenRewound(100);
  Advance(FRAME);
  strip->GetGold(100, false);
  // Icons 0 to 3 have landed and the other six are still on their way, so the counter has gained 4
  // × 10 = 40 of the 100.
  Advance(Arrival(3) + FRAME);
  ASSERT_TRUE(LabelShown(strip));
  ASSERT_TRUE(strip->m_goldPar->GetNode()->ActiveSelf());
  const int shown = strip->m_goldCount;
  strip->Close();
  // No frame passes after Close, so the reset has to happen inside the call and not at the end of
  // the fade.
  EXPECT_FALSE(LabelShown(strip));
  EXPECT_EQ(strip->m_addCount, 0);
  EXPECT_EQ(Label(strip), "+0");
  EXPECT_FALSE(strip->m_goldPar->GetNode()->ActiveSelf());
  // The counter stays where it was and does not jump to the stored gold.
  EXPECT_EQ(strip->m_goldCount, shown);
}

TEST_F(GetGoldPopupTest, AnEmbeddedStripIsNoPopupAndHidingItsScreenDropsItsFlights) {
  Node* shop = m_loop->SceneRoot().CreateChild("Shop");
  shop->SetStretch();
  GetGoldPopup* strip = GetGoldPopup::Embed(*shop);
  Advance(FRAME);
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  EXPECT_FALSE(TWPopup::BackButtonPressed()) << "the back key is the shop's, not the strip's";
  EXPECT_EQ(strip->m_goldText->GetText(), std::to_string(StoredGold()));

  Credit(40);
  strip->SetItemUI(-40).CheckItemUI();
  strip->GetGold(40, false);
  strip->GetItem(2, 0, 1, false);
  // One group for the gold and one for each of the two item kinds with a positive count.
  EXPECT_EQ(Groups(strip), 3);
  Advance(Arrival(0) + FRAME);
  ASSERT_TRUE(LabelShown(strip));
  // Hiding the parent has to clean up on its own, since nobody calls Close on an embedded strip.
  // The checks follow without a frame in between.
  shop->SetActive(false);
  EXPECT_EQ(Groups(strip), 0) << "the flights are destroyed";
  EXPECT_FALSE(LabelShown(strip));
  EXPECT_EQ(strip->m_addCount, 0);
  EXPECT_FALSE(strip->m_goldPar->GetNode()->ActiveSelf());
  shop->SetActive(true);
  // Longer than the 1.95 s of a whole flight, so an icon that outlived the hiding would have
  // landed and raised the count.
  Advance(3.0);
  EXPECT_EQ(strip->m_addCount, 0);
}

TEST_F(GetGoldPopupTest, ItemGrantsFlyEachKindIntoTheCounterWithOnePurchaseSound) {
  GetGoldPopup* strip = OpenRewound(0);
  Advance(FRAME);
  const int gold = strip->m_goldCount;
  strip->GetItem(0, 0, 0, true);
  EXPECT_TRUE(strip->m_anis.empty());
  EXPECT_EQ(Plays("Purchase"), 0);
  Advance(3.5);
  EXPECT_FALSE(strip->IsClosed()) << "a grant of nothing does not close the strip";

  const int refreshes = m_refreshes;
  strip->GetItem(3, 0, 12, true);
  EXPECT_EQ(Groups(strip), 2) << "one group per kind with a positive count";
  Advance(FRAME);
  EXPECT_EQ(Plays("Purchase"), 1);
  // 2.5 s after the grant: past the last arrival at 1.95 s, but before the close at 3 s.
  Advance(2.5 - FRAME);
  // Three items fly as three icons, while twelve are capped at ten.
  EXPECT_EQ(m_refreshes - refreshes, 3 + 10) << "every arrival refreshes the labels";
  EXPECT_EQ(Plays("Gold"), 13);
  EXPECT_EQ(strip->m_goldCount, gold) << "items do not change the gold shown";
  Advance(0.5 + FRAME);
  EXPECT_TRUE(strip->IsClosed());
}

TEST_F(GetGoldPopupTest, ScreenshotOfTheStripMidFlight) {
  auto renderer = Renderer::CreateOffscreen(720, 1280);
  ASSERT_NE(renderer, nullptr);
  Node* game = m_loop->SceneRoot().CreateChild("Game");
  game->SetStretch();
  game->AddComponent<Image>(Sprite::Load("backgrounds/bg0.svg"));
  Node* source = game->CreateChild("ClearGold");
  source->SetBox({0.5f, 0.5f}, {10.f, 10.f}, {0.f, -120.f});
  Credit(60);
  GetGoldPopup* strip = OpenRewound(60);
  Advance(FRAME);
  // The source node makes the icons start from its place on the screen.
  strip->GetGold(60, true, source);
  const auto dir = std::filesystem::path(CUPLORA_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  Advance(0.75);  // burst out round the source
  renderer->Draw(*m_loop);
  EXPECT_TRUE(renderer->SavePng((dir / "gold_strip_burst.png").string()));
  // This is 1.82 s after the grant. Icons 0 to 6 have landed, the last of them at 1.80 s, and
  // three are still in the air.
  Advance(Arrival(4) - 0.75 + 0.12);  // flying in, the first ones arrived
  renderer->Draw(*m_loop);
  EXPECT_TRUE(renderer->SavePng((dir / "gold_strip_midflight.png").string()));
  EXPECT_TRUE(LabelShown(strip));
}

}  // namespace
