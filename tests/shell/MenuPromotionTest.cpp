// The promotion card of the settings menu, against a loopback server playing the maker's: it plays
// when the menu shows, reports its own placement, stops when the menu goes and plays again when it
// comes back; it sits clear of the panel; and a look at the menu with a video frame on show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PromotionFixture.h"
#include "CanvasBox.h"
#include "ShellFixture.h"
#include "data/GameData.h"
#include "engine/draw/VideoPlayer.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/PushMessaging.h"
#include "engine/services/StoreReview.h"
#include "engine/widgets/Button.h"
#include "kit/CrossPromotion.h"
#include "shell/MenuPopup.h"

namespace {

class MenuPromotionTest : public PromotionFixtureOn<ShellFixture> {
 protected:
  MenuPopup* OpenMenu() {
    auto* menu = TWPopup::Create<MenuPopup>(MenuPopup::Template, m_popupParent);
    EXPECT_TRUE(UntilShown(menu));
    return menu;
  }
  void Settle() { PromotionFixtureOn<ShellFixture>::Settle(Loop()); }
  int Impressions() const {
    const auto& records = m_attribution.Records();
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const AttributionRecord& r) {
      return r.kind == AttributionRecord::Kind::CrossPromotionImpression;
    }));
  }

  RecordingPushMessaging m_push;
  ScopedService<PushMessaging> m_usePush{m_push};
  RecordingLinkOpener m_links;
  ScopedService<LinkOpener> m_useLinks{m_links};
  RecordingStoreReview m_store;
  ScopedService<StoreReview> m_useStore{m_store};
};

TEST_F(MenuPromotionTest, TheMenuCardPlaysWhileTheMenuShowsAndReportsItsPlacement) {
  GameData::Instance().Stage(8);
  SetReply(Reply({Entry("game")}));
  MenuPopup* menu = OpenMenu();
  CrossPromotion* card = menu->m_promotion;
  ASSERT_NE(card, nullptr);
  Settle();
  ASSERT_TRUE(card->m_videoPlayer->IsPlaying());
  EXPECT_EQ(card->m_placement, "Menu");
  const AttributionRecord* impression = Last("af_cross_promotion_impression");
  ASSERT_NE(impression, nullptr);
  EXPECT_EQ(*impression->Value("placement"), "Menu");
  EXPECT_EQ(*impression->Value("stage"), "8");

  Loop().Advance(0.4);
  GameData::Instance().Stage(9);
  Tap(*card->m_videoButton->GetNode());
  Loop().StepFrames(1);
  const AttributionRecord* click = Last("af_cross_promotion_click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(*click->Value("placement"), "Menu");
  EXPECT_EQ(*click->Value("stage"), "9");
  EXPECT_EQ(m_store.StorePages(), std::vector<std::string>{"com.example.game"});

  // Closing stops it; the menu opened again plays again (a new impression), with no second list request.
  menu->Close();
  ASSERT_TRUE(UntilNoPopup());
  std::vector<VideoPlayer*> players;  // the closed menu may be gone or kept
  Loop().SceneRoot().GetComponentsInChildren<VideoPlayer>(players, /*includeInactive=*/true);
  EXPECT_TRUE(std::none_of(players.begin(), players.end(), [](const VideoPlayer* p) { return p->IsPlaying(); }));
  menu = OpenMenu();
  ASSERT_TRUE(menu->m_promotion->m_videoPlayer->IsPlaying());
  EXPECT_EQ(Impressions(), 2);
  EXPECT_EQ(ListHits(), 1u);
  // Minimised under the open menu: the video stops until the window is back.
  Loop().App().SetPaused(true);
  EXPECT_FALSE(menu->m_promotion->m_videoPlayer->IsPlaying());
  Loop().App().SetPaused(false);
  EXPECT_TRUE(menu->m_promotion->m_videoPlayer->IsPlaying());
}

// Without a promotion the menu keeps its usual look (the policy buttons share a row); once one shows,
// the card sits inside the taller panel, clear of every other piece of it.
TEST_F(MenuPromotionTest, TheCardTakesAFreePlaceInThePanelOnlyWhenItShows) {
  m_online = false;
  MenuPopup* menu = OpenMenu();
  Node* panel = menu->GetNode()->Find("Panel");
  ASSERT_NE(panel, nullptr);
  const CanvasBox plainPanel = CanvasBox::Of(*panel);
  const CanvasBox privacy = CanvasBox::Of(*panel->Find("Privacy")), terms = CanvasBox::Of(*panel->Find("Terms"));
  EXPECT_NEAR(privacy.lo.y, terms.lo.y, 0.5f) << "one row";
  EXPECT_EQ(menu->m_promotion->m_canvasGroup->m_alpha, 0.f);
  menu->Close();
  ASSERT_TRUE(UntilNoPopup());

  m_online = true;
  SetReply(Reply({Entry("game")}));
  menu = OpenMenu();
  Settle();
  Loop().StepFrames(1);
  ASSERT_TRUE(menu->m_promotion->HasPromotion());
  panel = menu->GetNode()->Find("Panel");
  const CanvasBox tall = CanvasBox::Of(*panel);
  EXPECT_GT(tall.Height(), plainPanel.Height());
  EXPECT_GT(tall.hi.y, 1280.f - 160.f - 1.f);
  EXPECT_LT(tall.hi.y, 1280.f);
  const Node* cardNode = menu->m_promotion->GetNode();
  for (const Node* part : std::initializer_list<const Node*>{cardNode, cardNode->FindDeep("Tag")}) {
    const CanvasBox card = CanvasBox::Of(*part);
    EXPECT_GT(card.lo.x, tall.lo.x + 30.f);
    EXPECT_LT(card.hi.x, tall.hi.x - 30.f);
    EXPECT_GT(card.lo.y, tall.lo.y + 30.f);
    for (int i = 0; i < panel->ChildCount(); ++i) {
      const Node* other = panel->Child(i);
      if (other == cardNode || !other->ActiveInHierarchy()) continue;
      EXPECT_FALSE(card.Overlaps(CanvasBox::Of(*other))) << part->Name() << " over " << other->Name();
    }
  }
  EXPECT_LT(CanvasBox::Of(*panel->Find("Terms")).hi.y, CanvasBox::Of(*panel->Find("Privacy")).lo.y) << "stacked";
}

// The menu with a frame of the promotion video on show, in English and Korean (CUPLORA_SHOT_DIR
// keeps the pictures).
TEST_F(MenuPromotionTest, TheMenuWithItsPromotionPlaying) {
  SetReply(Reply({Entry("game")}));
  for (const char* code : {"en", "ko"}) {
    SCOPED_TRACE(code);
    m_localization.SetCurrentLanguage(code);
    MenuPopup* menu = OpenMenu();
    Settle();
    Loop().Advance(0.5);
    ASSERT_TRUE(menu->m_promotion->m_videoPlayer->IsPlaying());
    ASSERT_EQ(menu->m_promotion->m_canvasGroup->m_alpha, 1.f);
    Picture shot(Loop(), std::string("menu_promotion_") + code);
    ASSERT_TRUE(shot.Loaded());
    const auto [lo, hi] = CanvasBox::Of(*menu->m_promotion->m_videoPlayer->GetNode());
    const Rgba8 middle = shot.At((lo.x + hi.x) / 2.f, (lo.y + hi.y) / 2.f);
    EXPECT_GT(middle.b, middle.r + 60) << "the clip's blue";
    menu->Close();
    ASSERT_TRUE(UntilNoPopup());
  }
  m_localization.SetCurrentLanguage("en");
}

}  // namespace
