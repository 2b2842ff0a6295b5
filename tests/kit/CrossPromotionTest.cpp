/*
 * Checks the promotion card from the loaded list to what the player sees and what is reported. The
 * fixture adds a game loop and a recording store to the promotion server: AddCard places a card
 * and steps a frame, Settle lets the downloads and callbacks finish, and Advance moves game time
 * for fades and video frames. A card can start a load itself or choose from a list loaded before
 * it. Impressions and clicks are read back from the recorded attribution calls.
 */
#include "kit/CrossPromotion.h"

#include <gtest/gtest.h>

#include <set>

#include "data/GameData.h"
#include "engine/base/Localization.h"
#include "engine/draw/PixelPicture.h"
#include "engine/draw/Text.h"
#include "engine/draw/VideoPlayer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/services/StoreReview.h"
#include "engine/widgets/Button.h"
#include "kit/UiKit.h"
#include "shell/PromotionFixture.h"
#include "shell/ShellFixture.h"

namespace {

class CrossPromotionTest : public PromotionFixture {
 protected:
  void SetUp() override {
    PromotionFixture::SetUp();
    // Created after the base is set up and released before it is torn down, so the cards in its
    // scene live only while the services they use are in place.
    m_loop = std::make_unique<GameLoop>();
  }
  void TearDown() override {
    m_loop.reset();
    PromotionFixture::TearDown();
  }
  // The frame after adding lets the card start, which includes asking for the promotions. The
  // reply is handled only in Settle, so a test can still act in between.
  CrossPromotion* AddCard(const char* placement = CrossPromotion::PLACEMENT_CLEAR) {
    CrossPromotion* card = CrossPromotion::Add(
        m_loop->SceneRoot(), UiKit::Place::Box({0.5f, 0.5f}, {400.f, 237.f}), placement);
    m_loop->StepFrames(1);
    return card;
  }
  void Settle() { PromotionFixture::Settle(*m_loop); }
  int Count(AttributionRecord::Kind kind) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& r : m_attribution.Records()) n += r.kind == kind;
    return n;
  }

  std::unique_ptr<GameLoop> m_loop;
  RecordingStoreReview m_store;
  // Declared after the store it installs, so it is destroyed first and never refers to a dead
  // store. The reference below likewise needs the store to exist before it.
  ScopedService<StoreReview> m_useStore{m_store};
  const std::vector<std::string>& m_opened = m_store.StorePages();
};

TEST_F(CrossPromotionTest, TheFirstLoadedPromotionPlaysAndFadesIn) {
  SetReply(Reply({Entry("first"), Entry("second")}));
  CrossPromotion* card = AddCard();
  EXPECT_EQ(card->m_canvasGroup->m_alpha, 0.f);
  Settle();
  ASSERT_TRUE(card->m_videoPlayer->IsPlaying());
  const auto& loaded = ApiManager::Instance().GetPromoDatas();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(card->m_videoPlayer->Url(), *loaded[0].videoData);  // later arrivals are ignored
  EXPECT_EQ(Count(AttributionRecord::Kind::CrossPromotionImpression), 1);
  m_loop->Advance(CrossPromotion::FADE_SECONDS / 2);
  EXPECT_GT(card->m_canvasGroup->m_alpha, 0.f);
  EXPECT_LT(card->m_canvasGroup->m_alpha, 1.f);
  // One and a half fade times have passed by now, so the alpha must also stop at 1 and not run
  // past it.
  m_loop->Advance(CrossPromotion::FADE_SECONDS);
  EXPECT_EQ(card->m_canvasGroup->m_alpha, 1.f);
  EXPECT_GE(card->m_videoPlayer->FrameIndex(), 1);
}

TEST_F(CrossPromotionTest, ImpressionAndTapReportPlacementAndTheStageAtEachMoment) {
  GameData::Instance().Stage(12);
  SetReply(Reply({Entry("game")}));
  CrossPromotion* card = AddCard();
  Settle();
  const AttributionRecord* impression = Last("af_cross_promotion_impression");
  ASSERT_NE(impression, nullptr);
  EXPECT_EQ(*impression->Value("targetId"), "com.example.game");
  EXPECT_EQ(*impression->Value("stage"), "12");
  EXPECT_EQ(*impression->Value("placement"), "StageClear");
  const auto& impressionCall = m_attribution.Records()[0];
  EXPECT_EQ(impressionCall.kind, AttributionRecord::Kind::CrossPromotionImpression);
  EXPECT_EQ(impressionCall.appId, "com.example.game");
  // The campaign names the game that shows the card, while the app id names the game being
  // promoted.
  EXPECT_EQ(impressionCall.campaign, "com.cuplora.game");
  EXPECT_EQ(*impressionCall.Value("af_siteid"), "IconList & Video");  // what the card asks for

  m_loop->Advance(0.5);
  GameData::Instance().Stage(15);  // the stage is read when the player taps
  // The tap goes to the button's node through the input, and the click is handled in the frame
  // after it.
  m_loop->GetInput().Tap(*card->m_videoButton->GetNode());
  m_loop->StepFrames(1);
  const AttributionRecord* click = Last("af_cross_promotion_click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(*click->Value("stage"), "15");
  EXPECT_EQ(*click->Value("placement"), "StageClear");
  EXPECT_EQ(Count(AttributionRecord::Kind::CrossPromotionClick), 1);
  EXPECT_EQ(m_opened, std::vector<std::string>{"com.example.game"});
  ASSERT_FALSE(m_analytics.Events().empty());
  const AnalyticsEvent& event = m_analytics.Events().back();
  EXPECT_EQ(event.name, "CrossPromotionClick");
  EXPECT_EQ(event.Param("Package")->Text(), "com.example.game");
}

TEST_F(CrossPromotionTest, EachActivationPlaysOneOfTheLoadedAtRandom) {
  SetReply(Reply({Entry("a"), Entry("b"), Entry("c")}));
  // Loads the list ahead of the card, with no callbacks to run. The card then finds it ready,
  // which is why the server sees a single list request after all the activations.
  ApiManager::Instance().LoadPromotion(ApiManager::TYPE_VIDEO, nullptr, nullptr, nullptr, nullptr);
  Settle();
  ASSERT_EQ(ApiManager::Instance().GetPromoDatas().size(), 3u);
  CrossPromotion* card = AddCard();
  std::set<std::string> played;
  // With an even draw, one given clip is missed 30 times with a chance of (2/3)^30, about 5 in a
  // million. For any of the three that is roughly 1 in 64,000, so a chance failure is very rare.
  for (int i = 0; i < 30; ++i) {
    card->GetNode()->SetActive(false);
    m_loop->StepFrames(1);
    EXPECT_FALSE(card->m_videoPlayer->IsPlaying());
    card->GetNode()->SetActive(true);
    m_loop->StepFrames(1);
    EXPECT_TRUE(card->m_videoPlayer->IsPlaying());
    played.insert(card->m_videoPlayer->Url().filename().string());
  }
  EXPECT_EQ(played, (std::set<std::string>{"a_SET_1.mp4", "b_SET_1.mp4", "c_SET_1.mp4"}));
  EXPECT_EQ(ListHits(), 1u);
}

// The window's focus and minimising, injected through the loop as the window reports them: the video
// stops as soon as the player cannot see it and starts again from its beginning (a new impression)
// only once the app has both its focus and its window back.
TEST_F(CrossPromotionTest, TheVideoStopsWhileTheAppIsAwayAndStartsAgainWhenItIsBack) {
  // One report from the window and whether the video should play right after it. The values have
  // opposite senses: true means focused for Focus but minimised for Pause.
  struct Event {
    enum Kind { Focus, Pause } kind;
    bool value;
    bool playingAfter;
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"focus lost, then regained", {{Event::Focus, false, false}, {Event::Focus, true, true}}},
      {"minimised, then restored", {{Event::Pause, true, false}, {Event::Pause, false, true}}},
      {"minimised (the focus goes too), restored, then focused",
       {{Event::Pause, true, false}, {Event::Focus, false, false}, {Event::Pause, false, false},
        {Event::Focus, true, true}}},
      {"the focus comes back while still minimised", {{Event::Pause, true, false}, {Event::Focus, false, false},
                                                      {Event::Focus, true, false}, {Event::Pause, false, true}}},
      {"the same report twice changes nothing", {{Event::Focus, true, true}, {Event::Pause, false, true}}},
  };
  SetReply(Reply({Entry("game")}));
  CrossPromotion* card = AddCard();
  Settle();
  AppState& app = m_loop->App();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case but the last ends with a restart and 0.3 seconds of play, so the next one gets
    // here at 0.95 seconds, still inside the clip. The frame index is then well above 0, and a
    // jump back to the start can be told from simply playing on.
    m_loop->Advance(0.65);  // into the one-second clip
    ASSERT_TRUE(card->m_videoPlayer->IsPlaying());
    ASSERT_GT(card->m_videoPlayer->FrameIndex(), 2);
    const int impressions = Count(AttributionRecord::Kind::CrossPromotionImpression);
    int starts = 0;
    for (const Event& e : c.events) {
      // Separates a real start from a repeated report. In the last case the video plays before and
      // after, so no start is counted and no impression is expected.
      const bool wasPlaying = card->m_videoPlayer->IsPlaying();
      if (e.kind == Event::Focus)
        app.SetFocus(e.value);
      else
        app.SetPaused(e.value);
      // Checked before the loop moves on: the card has to react to the report itself, not in a
      // later frame.
      EXPECT_EQ(card->m_videoPlayer->IsPlaying(), e.playingAfter);
      if (e.playingAfter && !wasPlaying) {
        ++starts;
        EXPECT_EQ(card->m_videoPlayer->FrameIndex(), 0) << "from the start";
      }
      m_loop->Advance(0.3);  // time passes away from the game: a stopped video stays stopped
      EXPECT_EQ(card->m_videoPlayer->IsPlaying(), e.playingAfter);
    }
    EXPECT_EQ(Count(AttributionRecord::Kind::CrossPromotionImpression), impressions + starts);
  }
}

TEST_F(CrossPromotionTest, ACardShownWhileTheAppIsAwayWaitsForThePlayer) {
  SetReply(Reply({Entry("game")}));
  ApiManager::Instance().LoadPromotion(CrossPromotion::LOAD_TYPE, nullptr, nullptr, nullptr, nullptr);
  Settle();
  // Set before the card exists, so the card has to ask for the current state and cannot rely on
  // hearing of a change.
  m_loop->App().SetPaused(true);
  CrossPromotion* card = AddCard();
  EXPECT_FALSE(card->m_videoPlayer->IsPlaying());
  EXPECT_EQ(Count(AttributionRecord::Kind::CrossPromotionImpression), 0);
  m_loop->App().SetPaused(false);
  // No frame is stepped in between: coming back is enough to start the video and report its first
  // impression.
  EXPECT_TRUE(card->m_videoPlayer->IsPlaying());
  EXPECT_EQ(Count(AttributionRecord::Kind::CrossPromotionImpression), 1);
}

// A promotion without a video shows its picture (and its tap works the same); one with both plays
// its video over nothing else.
TEST_F(CrossPromotionTest, APromotionWithoutAVideoShowsItsPicture) {
  SetReply(Reply({PictureEntry("still")}));
  CrossPromotion* card = AddCard();
  Settle();
  EXPECT_FALSE(card->m_videoPlayer->IsPlaying());
  ASSERT_NE(card->m_picture->Picture(), nullptr);
  EXPECT_EQ(card->m_picture->Picture()->Width(), PICTURE_SIZE);
  EXPECT_EQ(Count(AttributionRecord::Kind::CrossPromotionImpression), 1);
  m_loop->Advance(0.5);
  EXPECT_EQ(card->m_canvasGroup->m_alpha, 1.f);
  {
    Picture shot(*m_loop, "promotion_card_picture");
    ASSERT_TRUE(shot.Loaded());
    const Rgba8 middle = shot.At(360.f, 620.f);  // the picture's red, fitted into the card
    // A margin of 60 leaves room for scaling and blending but not for the blank canvas, whose
    // colours would have to differ this much by themselves.
    EXPECT_GT(middle.r, middle.b + 60);
  }
  m_loop->GetInput().Tap(*card->m_videoButton->GetNode());
  m_loop->StepFrames(1);
  EXPECT_EQ(m_opened, std::vector<std::string>{"com.example.still"});

  // Needs a new version, because the same set would be replayed without looking at the new entry.
  SetReply(Reply({Entry("moving", "clip.mp4", "pic.png")}, "SET", "2"));
  // The card is off while the list changes, since it chooses its promotion when it is activated.
  // Switching it on again reuses the card that last showed a picture, which therefore has to be
  // cleared.
  card->GetNode()->SetActive(false);
  ApiManager::Instance().LoadPromotion(CrossPromotion::LOAD_TYPE, nullptr, nullptr, nullptr, nullptr);
  Settle();
  card->GetNode()->SetActive(true);
  m_loop->StepFrames(1);
  EXPECT_TRUE(card->m_videoPlayer->IsPlaying());
  EXPECT_EQ(card->m_picture->Picture(), nullptr) << "the video alone";
}

TEST_F(CrossPromotionTest, ACardGoneBeforeTheListArrivesTouchesNothing) {
  SetReply(Reply({Entry("game")}));
  CrossPromotion* card = AddCard();
  // The list request is already out when the card goes, so its reply arrives with no card left to
  // receive it.
  card->GetNode()->Destroy();
  m_loop->StepFrames(1);
  Settle();
  EXPECT_EQ(ApiManager::Instance().GetPromoDatas().size(), 1u);  // the list is kept for the next card
  EXPECT_EQ(Count(AttributionRecord::Kind::CrossPromotionImpression), 0);
}

TEST_F(CrossPromotionTest, OfflineTheCardShowsNothing) {
  // The load fails inside AddCard, and the card stays fully transparent because nothing ever
  // starts its fade.
  m_online = false;
  CrossPromotion* card = AddCard();
  Settle();
  EXPECT_FALSE(card->m_videoPlayer->IsPlaying());
  EXPECT_EQ(card->m_canvasGroup->m_alpha, 0.f);
}

}  // namespace

namespace {

// The card playing, in every language: the tag shows the language's own words (set CUPLORA_SHOT_DIR
// to keep the pictures and look at them).
TEST_F(CrossPromotionTest, TheTagReadsInEveryLanguageOverThePlayingVideo) {
  SetReply(Reply({Entry("game")}));
  Localization& loc = Localization::Current();
  CrossPromotion* card = AddCard();
  Settle();
  // Long enough for the fade to finish, so the pictures below show the card at full strength.
  m_loop->Advance(0.5);
  for (const std::string& code : loc.LanguageCodes()) {
    ASSERT_TRUE(loc.SetCurrentLanguage(code));
    // The label is compared only after a frame, which gives it time to take up the new language.
    m_loop->StepFrames(1);
    const Text* label = card->GetNode()->FindDeep("Label")->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), *loc.Find("Ui_CrossPromotion", code)) << code;
    Picture shot(*m_loop, "promotion_card_" + code);
    ASSERT_TRUE(shot.Loaded());
    // The video's middle shows the clip's blue, not the blank canvas.
    const Rgba8 middle = shot.At(360.f, 620.f);
    EXPECT_GT(middle.b, middle.r + 60) << code;
  }
  // The language is shared through Localization::Current(), so it is put back for whatever uses it
  // next.
  loc.SetCurrentLanguage("en");
}

}  // namespace
