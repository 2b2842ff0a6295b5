/*
 * Opens the house advert view directly and follows it through counters wired to its four
 * callbacks. An advert counts down, grants its reward at zero and stays until it is closed;
 * closing starts a fade, after which the view leaves the overlay. Other tests cover input,
 * languages, the animated promotion with its colour marks, and the mediation debugger. Time moves
 * only when a test advances it, so the expected texts and counts follow from the seconds added up
 * so far.
 */
#include "kit/HouseAdView.h"

#include <gtest/gtest.h>


#include <filesystem>

#include "data/Define.h"
#include "data/GameData.h"
#include "engine/base/Localization.h"
#include "engine/draw/Image.h"
#include "engine/draw/Renderer.h"
#include "engine/draw/Text.h"
#include "engine/widgets/Button.h"
#include "kit/AdsFixture.h"
#include "kit/HouseAdBoard.h"
#include "kit/HouseAdDebugView.h"

namespace {

constexpr double FRAME = GameLoop::DEFAULT_FIXED_FRAME_TIME;

class HouseAdViewTest : public AdsFixture {
 protected:
  // A view made directly, recording its callbacks.
  HouseAdView* Open(float seconds) {
    HouseAdView::Callbacks callbacks;
    callbacks.onRewarded = [this] { ++m_rewarded; };
    callbacks.onClicked = [this] { ++m_clicked; };
    callbacks.onClosed = [this] { ++m_closed; };
    callbacks.onGone = [this] { ++m_gone; };
    // The view belongs to the overlay and the returned pointer does not own it. Once the closing
    // fade has ended the pointer must not be used again.
    return HouseAdView::Open(m_loop->OverlayRoot(), seconds, true, std::move(callbacks));
  }
  // Creates the directory on demand, which does no harm when it already exists, so the tests can
  // save pictures in any order.
  static std::filesystem::path ShotPath(const char* name) {
    const auto dir = std::filesystem::path(CUPLORA_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return dir / name;
  }
  int m_rewarded = 0, m_clicked = 0, m_closed = 0, m_gone = 0;
};

TEST_F(HouseAdViewTest, TheCountdownRunsOnRealTimeAndEarnsTheRewardOnceAtZero) {
  HouseAdView* view = Open(3.5f);
  m_loop->SetTimeScale(0.f);  // a paused game does not hold the advert
  Advance(FRAME);
  // The label rounds the seconds left up: just under 3.5 shows 4, just under 3 shows 3 and just
  // under 1 shows 1.
  EXPECT_EQ(view->CountdownText()->GetText(), "Reward in 4");
  Advance(0.5);
  EXPECT_EQ(view->CountdownText()->GetText(), "Reward in 3") << "the label turns on whole seconds left";
  Advance(2.0);
  EXPECT_EQ(view->CountdownText()->GetText(), "Reward in 1");
  EXPECT_EQ(m_rewarded, 0);
  Advance(1.0);
  EXPECT_EQ(m_rewarded, 1);
  EXPECT_TRUE(view->RewardEarned());
  EXPECT_EQ(view->CountdownText()->GetText(), "Reward granted!");
  // Runs far past zero to show that the reward is granted once and that the view does not close by
  // itself.
  Advance(10.0);
  EXPECT_EQ(m_rewarded, 1);
  EXPECT_EQ(m_closed, 0) << "the player closes it";
  view->Close();
  Advance(HouseAdView::FADE_SECONDS + FRAME);
  EXPECT_EQ(m_closed, 1);
  EXPECT_EQ(m_gone, 1);
  EXPECT_EQ(m_loop->OverlayRoot().ChildCount(), 0);
}

// A minimised window or an app in the background shows the advert to nobody: the countdown waits.
TEST_F(HouseAdViewTest, TheCountdownStandsStillWhileTheAppIsPaused) {
  HouseAdView* view = Open(2.f);
  Advance(1.0);
  EXPECT_EQ(view->SecondsLeft(), 1);
  // Pausing the app is different from a time scale of 0: the countdown ignores the scale but stops
  // for this.
  m_loop->App().SetPaused(true);
  Advance(30.0);
  EXPECT_EQ(view->SecondsLeft(), 1);
  EXPECT_EQ(m_rewarded, 0);
  m_loop->App().SetPaused(false);
  // One second was left when the pause began, so one more second and a frame bring the reward.
  Advance(1.0 + FRAME);
  EXPECT_EQ(m_rewarded, 1);
}

TEST_F(HouseAdViewTest, ClosingEarlyEarnsNothingEvenWhenTheCountdownWouldEndDuringTheFade) {
  HouseAdView* view = Open(1.f);
  // Leaves half a fade on the countdown, so that zero would fall in the middle of the closing
  // fade.
  Advance(1.0 - HouseAdView::FADE_SECONDS / 2);
  view->Close();
  // A second call during the fade must not report the closing twice.
  view->Close();
  Advance(1.0);
  EXPECT_EQ(m_rewarded, 0);
  EXPECT_EQ(m_closed, 1);
}

TEST_F(HouseAdViewTest, ItTakesEveryTapAndAnswersItsOwnButtonsAndTheBackKey) {
  // A button filling the screen below the advert, which would count any tap that got through.
  Node* under = m_loop->SceneRoot().CreateChild("Under");
  under->SetStretch();
  under->AddComponent<Image>(Color::White());
  int underTaps = 0;
  under->AddComponent<Button>()->AddListener([&] { ++underTaps; });

  HouseAdView* view = Open(5.f);
  Advance(FRAME);
  // None of these points may reach the button below or count as a click on the advert.
  for (Vector2 p : {Vector2{40.f, 40.f}, Vector2{360.f, 640.f}, Vector2{700.f, 1000.f}}) m_loop->GetInput().Tap(p);
  Advance(FRAME);
  EXPECT_EQ(underTaps, 0);
  EXPECT_EQ(m_clicked, 0);

  // Tapping the call to action reports a click but leaves the advert open.
  m_loop->GetInput().Tap(*view->CallToAction());
  Advance(FRAME);
  EXPECT_EQ(m_clicked, 1);
  EXPECT_EQ(m_closed, 0);

  m_loop->GetInput().KeyDown(Key::Escape);
  // The key press is handled when the loop runs, so a frame has to pass before the view is seen
  // closing.
  Advance(FRAME);
  m_loop->GetInput().KeyUp(Key::Escape);
  EXPECT_TRUE(view->IsClosing());
  Advance(HouseAdView::FADE_SECONDS + FRAME);
  EXPECT_EQ(m_closed, 1);
  EXPECT_EQ(m_rewarded, 0);

  m_loop->GetInput().Tap({360.f, 640.f});
  Advance(FRAME);
  EXPECT_EQ(underTaps, 1) << "once it is gone the screen below takes taps again";
}

TEST_F(HouseAdViewTest, TheCloseButtonClosesIt) {
  HouseAdView* view = Open(5.f);
  Advance(FRAME);
  m_loop->GetInput().Tap(*view->CloseButton());
  Advance(HouseAdView::FADE_SECONDS + 2 * FRAME);
  EXPECT_EQ(m_closed, 1);
}

TEST_F(HouseAdViewTest, ItsTextsExistInEveryLanguage) {
  Localization& loc = Localization::Current();
  for (const auto& code : loc.LanguageCodes())
    for (const char* term : {"Ui_Ad_Reward_In", "Ui_Ad_Reward_Granted", "Ui_Ad_Tagline", "Ui_Play"})
      EXPECT_TRUE(loc.Find(term, code).has_value()) << term << " in " << code;
  HouseAdView* view = Open(9.f);
  Advance(FRAME);
  ASSERT_TRUE(loc.SetCurrentLanguage("ko"));
  // No frame is stepped after the language change, so the label has to follow it at once. Only one
  // frame has run since opening, so the seconds still round up to 9.
  EXPECT_EQ(view->CountdownText()->GetText(), loc.Format("Ui_Ad_Reward_In", 9));
  // The localisation is shared, and other tests expect English texts such as "Reward in 4".
  loc.SetCurrentLanguage("en");
}

TEST_F(HouseAdViewTest, ThePromotionSortsItsCupsDuringALongAdvert) {
  HouseAdView* view = Open(15.f);
  auto* board = view->GetNode()->GetComponentInChildren<HouseAdBoard>();
  ASSERT_NE(board, nullptr);
  Advance(1.0);
  EXPECT_FALSE(board->IsSorted());
  // Ends 14 seconds in, while the countdown of 15 is still running, so the sorting must fit inside
  // the advert.
  Advance(13.0);
  EXPECT_EQ(board->MovesMade(), 8);
  EXPECT_TRUE(board->IsSorted());
  // Checks that the cups hold water, so an empty board could not pass as sorted.
  for (int cup = 0; cup < 3; ++cup) EXPECT_NE(board->Cup(cup)[0], HouseAdBoard::EMPTY);
}

// With the setting on, every unit of water the promotion shows wears the mark of the colour it is drawn
// in, also mid-pour (draining units keep their colour until they are gone); with it off, none does.
TEST_F(HouseAdViewTest, ThePromotionsWaterCarriesTheColourMarksOnlyWithTheSetting) {
  // Maps a drawn colour back to its code by exact comparison and gives -1 when none of the ten
  // matches, which the assertion below turns into a failure.
  const auto codeOf = [](const Color& shown) {
    for (int code = 0; code < 10; ++code)
      if (WaterColor(code) == shown) return code;
    return -1;
  };
  for (const bool on : {true, false}) {
    // Set before the view is opened, so the promotion is built with the setting already in place.
    GameData::Instance().IsColourMarksOn(on);
    HouseAdView* view = Open(15.f);
    auto* board = view->GetNode()->GetComponentInChildren<HouseAdBoard>();
    ASSERT_NE(board, nullptr);
    // Forty steps of 0.25 s sample the first 10 seconds, so the checks also fall in the middle of
    // pours.
    for (int step = 0; step < 40; ++step) {
      Advance(0.25);
      int shown = 0;
      for (int c = 0; c < HouseAdBoard::CUPS; ++c)
        for (int k = 0; k < HouseAdBoard::SLOTS; ++k) {
          const std::string where = "Cup" + std::to_string(c) + "/Water" + std::to_string(k);
          const Node* water = board->GetNode()->Find(where);
          ASSERT_NE(water, nullptr) << where;
          // Water scaled to no height is not visible, so its mark does not matter.
          if (water->Scale().y <= 0.f) continue;
          ++shown;
          const Node* mark = water->Find("Mark");
          ASSERT_NE(mark, nullptr) << where;
          // The mark node exists with either setting; only its active flag differs.
          EXPECT_EQ(mark->ActiveSelf(), on) << where << " after " << (step + 1) * 0.25 << " s";
          if (on) {
            const int code = codeOf(water->GetComponent<Image>()->m_color);
            ASSERT_GE(code, 0) << where;
            EXPECT_EQ(mark->GetComponent<Image>()->m_sprite.Path(), WaterMarkArt(code)) << where;
          }
        }
      // Without this floor every slot could be skipped as empty and the checks above would pass
      // without testing anything.
      EXPECT_GE(shown, 12);
    }
    // Destroys the view directly, without the closing fade, and then runs the loop briefly before
    // the second round opens its own.
    view->GetNode()->Destroy();
    Advance(0.1);
  }
}

TEST_F(HouseAdViewTest, ScreenshotOfTheAdvertWithItsCountdown) {
  auto renderer = Renderer::CreateOffscreen(720, 1280);
  ASSERT_NE(renderer, nullptr);
  Node* scene = m_loop->SceneRoot().CreateChild("Game");
  scene->SetStretch();
  scene->AddComponent<Image>(Color::FromBytes(30, 60, 90));
  HouseAdView* view = Open(15.f);
  Advance(5.8);  // the fourth pour is flowing
  // After 5.8 of 15 seconds, 9.2 are left, which rounds up to 10.
  EXPECT_EQ(view->CountdownText()->GetText(), "Reward in 10");
  renderer->Draw(*m_loop);
  // Only the writing of the file is checked; the picture is not compared with anything.
  EXPECT_TRUE(renderer->SavePng(ShotPath("house_advert.png").string()));
  Advance(6.8);  // the last pour has just sealed the third cup
  renderer->Draw(*m_loop);
  EXPECT_TRUE(renderer->SavePng(ShotPath("house_advert_sealed.png").string()));
  Advance(2.2);
  renderer->Draw(*m_loop);
  EXPECT_TRUE(renderer->SavePng(ShotPath("house_advert_rewarded.png").string()));
}

TEST_F(HouseAdViewTest, TheMediationDebuggerShowsTheStateButNotTheKey) {
  AdsManager& ads = StartLoaded();
  ads.ShowMediationDebugger();
  Advance(FRAME);
  // The debugger is looked up in the overlay because the call that opens it goes through the ads
  // manager.
  auto* debugger = m_loop->OverlayRoot().GetComponentInChildren<HouseAdDebugView>();
  ASSERT_NE(debugger, nullptr);
  const std::string& text = debugger->Body()->GetText();
  EXPECT_NE(text.find("SDK initialised: yes"), std::string::npos) << text;
  EXPECT_NE(text.find("ready"), std::string::npos) << text;
  EXPECT_EQ(text.find(Define::AdsSdkKey()), std::string::npos) << "the SDK key is a secret";
  auto renderer = Renderer::CreateOffscreen(720, 1280);
  renderer->Draw(*m_loop);
  renderer->SavePng(ShotPath("mediation_debugger.png").string());
  m_loop->GetInput().Tap(*debugger->CloseButton());
  Advance(2 * FRAME);
  EXPECT_EQ(m_loop->OverlayRoot().GetComponentInChildren<HouseAdDebugView>(), nullptr);
}

}  // namespace
