// The cup on screen: lifting, the pour choreography and its timing, the chains, the speed-up, the
// pour sound, completing everything mid-pour, sealing after a rise.
#include <gtest/gtest.h>

#include <cmath>

#include "CupBoard.h"
#include "core/WavyImage.h"
#include "data/GameData.h"
#include "engine/audio/SoundSource.h"
#include "engine/draw/Image.h"
#include "engine/scene/GroupAlpha.h"
#include "kit/SpritePoolEffect.h"

namespace {

constexpr float ANI = CupScript::ANI_TIME;
// A whole pour of c units from tap to rest: fly, pour, wait and tilt back, home.
float PourLength(int c) { return ANI + ANI * static_cast<float>(c) + ANI * 1.5f + ANI; }

// Four cups in one row (centres at x 156, 292, 428, 564 of a 720-wide row) and three below.
std::vector<int> TwoRows() { return {4, 3}; }

TEST(CupAnimation, SelectLiftsTheFrameAndUnselectLowersIt) {
  CupBoard b(TwoRows(), {{1, 2}});
  CupScript& cup = b[0];
  cup.SelectCup();
  b.Advance(0.175);
  EXPECT_EQ(cup.m_cupFrame->AnchoredPosition(), cup.orgPos + Vector2(0.f, 50.f));
  EXPECT_FLOAT_EQ(cup.m_cupFrame->Scale().x, 1.1f);
  cup.UnselectCup();
  b.Advance(0.1);
  EXPECT_EQ(cup.m_cupFrame->AnchoredPosition(), cup.orgPos);
  EXPECT_FLOAT_EQ(cup.m_cupFrame->Scale().x, 1.f);
}

TEST(CupAnimation, TouchFeedbackEndsWhereItStarted) {
  CupBoard b(TwoRows(), {{1, 2}});
  Node* mom = b[0].m_cupMom;
  const Vector2 at = mom->AnchoredPosition();
  b[0].TouchCup(false);
  b.Advance(0.25);
  EXPECT_NE(mom->AnchoredPosition(), at);  // shaking
  b[0].TouchCup(true);  // a punch on top of a shake: the shake ends first
  b.Advance(0.2);
  EXPECT_EQ(mom->AnchoredPosition(), at);
  EXPECT_EQ(mom->Scale(), Vector2(1.f, 1.f));
}

TEST(CupAnimation, TiltAnglesFollowTheUnitsBeforeAndAfter) {
  struct Case {
    std::vector<int> source, target;
    int moved;
    float start, end;  // degrees
  };
  const Case cases[] = {
      {{1, 2, 2, 3}, {3}, 1, 33.f, 50.5f},  // a full cup starts at 33
      {{3}, {}, 1, 82.f, 90.f},             // the last unit leaves: the cup ends level at 90
      {{1, 3}, {3, 3}, 1, 67.f, 80.5f},
      {{3, 3, 3}, {}, 3, 52.f, 90.f},
      {{1, 2, 3, 3}, {}, 2, 33.f, 65.5f},
  };
  for (const auto& c : cases) {
    CupBoard b(TwoRows(), {{}, {}, c.source, c.target});
    ASSERT_EQ(b.Pour(2, 3), c.moved);
    Node* frame = b[2].m_cupFrame;
    b.Advance(ANI);  // the fly ends tilted at the start angle
    EXPECT_NEAR(frame->Rotation(), -c.start, 0.01f) << "start, " << c.source.size() << " units";
    b.Advance(ANI * c.moved + ANI / 4.f);  // poured, waiting to tilt back
    EXPECT_NEAR(frame->Rotation(), -c.end, 0.01f) << "end, " << c.source.size() << " units";
  }
}

TEST(CupAnimation, SideRuleKeepsThePourInsideTheRow) {
  // Cups of the upper row sit at x 156, 292, 428, 564; a target nearer than 305 to either edge is
  // approached from the inside.
  struct Case {
    size_t from, to;
    bool fromRight;
  };
  const Case cases[] = {
      {0, 1, true},   // target right of the source but at the left edge (292 < 305)
      {0, 2, false},  // target to the right: from its left, tilting right
      {2, 0, true},   // target to the left: from its right
      {3, 1, true},
      {3, 2, false},  // target to the left but at the right edge (428 ≥ 720 − 305)
      {1, 3, false},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<int>> codes(4, std::vector<int>{5});
    CupBoard b({4}, codes);
    ASSERT_EQ(b.Pour(c.from, c.to), 1);
    b.Advance(ANI);
    Node* frame = b[c.from].m_cupFrame;
    const float dx = frame->Position().x - b[c.to].m_cupRect->Position().x;
    EXPECT_NEAR(dx, c.fromRight ? 15.f : -15.f, 0.01f) << c.from << " → " << c.to;
    EXPECT_EQ(frame->Rotation() > 0.f, c.fromRight) << "counter-clockwise from the right";
    const float p = b[c.from].CupSkin().cupPivot;
    EXPECT_NEAR(frame->Pivot().x, c.fromRight ? 0.5f - p : 0.5f + p, 1e-4f);
    // 50 above the target's resting height
    EXPECT_NEAR(frame->Position().y - b[c.to].m_cupFrame->Position().y, 50.f, 0.01f);
  }
}

TEST(CupAnimation, FlyReachesATargetInTheOtherRowAndComesHome) {
  CupBoard b({4, 3}, {{5, 5}, {}, {}, {}, {}, {5}, {}});
  const Vector2 home = b[0].m_cupFrame->Position();
  const Vector2 restPivot = b[0].m_cupFrame->Pivot();
  ASSERT_EQ(b.Pour(0, 5), 2);
  b.Advance(ANI);
  Node* frame = b[0].m_cupFrame;
  EXPECT_EQ(frame->Parent(), b.flight);  // drawn above the board while away
  EXPECT_NEAR(frame->Position().y - b[5].m_cupFrame->Position().y, 50.f, 0.01f);
  b.Advance(PourLength(2));
  EXPECT_EQ(frame->Parent(), b[0].m_cupMom);
  EXPECT_NEAR(frame->Position().x, home.x, 1e-3f);
  EXPECT_NEAR(frame->Position().y, home.y, 1e-3f);
  EXPECT_EQ(frame->Rotation(), 0.f);
  EXPECT_EQ(frame->Pivot(), restPivot);
}

TEST(CupAnimation, PourRotationTakesAQuarterSecondPerUnitAndAQuarterOfThatHurried) {
  for (bool hurried : {false, true}) {
    CupBoard b(TwoRows(), {{2, 4, 4, 4}, {}});
    if (hurried) b.SkipAll();
    ASSERT_EQ(b.Pour(0, 1), 3);
    const float speed = hurried ? 4.f : 1.f;
    b.Advance(ANI / speed);
    // The tween now turning the frame is the pour: 0.75 s of its own time.
    Tween pour;
    for (Tween& t : Tween::Playing())
      if (t.Target() == b[0].m_cupFrame) pour = t;
    ASSERT_TRUE(pour.IsActive());
    EXPECT_FLOAT_EQ(pour.Duration() / pour.Speed(), hurried ? 0.1875f : 0.75f);
    // And the whole pour is over exactly when its parts add up.
    const float total = PourLength(3) / speed;
    b.Advance(total - ANI / speed - 0.02f);
    EXPECT_TRUE(b[0].m_popReady);
    b.Advance(0.03);
    EXPECT_FALSE(b[0].m_popReady);
    EXPECT_FALSE(b[1].m_pushReady);
  }
}

TEST(CupAnimation, BusyFlagsAndChainsOverAPour) {
  CupBoard b(TwoRows(), {{6, 1, 1}, {1}});
  CupScript& s = b[0];
  CupScript& t = b[1];
  ASSERT_EQ(b.Pour(0, 1), 2);
  struct Sample {
    float at;  // seconds since the tap
    bool popReady, pushReady, popChain, pushChain;
    size_t pushLog;
  };
  const Sample samples[] = {
      {0.1f, true, true, false, false, 2},    // flying
      {0.3f, true, true, true, true, 1},      // pouring: the first unit rises, the second waits
      {0.55f, true, true, true, true, 0},     // the second unit rises
      {0.8f, true, true, false, false, 0},    // poured, waiting to tilt back
      {1.2f, true, true, false, false, 0},    // flying home
      {1.4f, false, false, false, false, 0},  // at rest (1.375 s)
  };
  float now = 0.f;
  for (const auto& x : samples) {
    b.Advance(x.at - now);
    now = x.at;
    EXPECT_EQ(s.m_popReady, x.popReady) << x.at;
    EXPECT_EQ(t.m_pushReady, x.pushReady) << x.at;
    EXPECT_EQ(s.m_popAniPlaying, x.popChain) << x.at;
    EXPECT_EQ(t.m_pushAniPlaying, x.pushChain) << x.at;
    EXPECT_EQ(t.m_pushLog.size(), x.pushLog) << x.at;
  }
  EXPECT_TRUE(s.m_popLog.empty());
  EXPECT_FLOAT_EQ(t.m_Waters[2].PictureScale(), 1.f);
  EXPECT_FLOAT_EQ(s.m_Waters[1].PictureScale(), 0.f);
}

TEST(CupAnimation, RiseChainRaisesTheBubblesWithTheSurfaceAndStopsThem) {
  CupBoard b(TwoRows(), {{}, {}, {6, 1, 1}, {1}});
  CupScript& t = b[3];
  EXPECT_FLOAT_EQ(t.m_cupBubbleRect->AnchoredPosition().y, 100.f);  // one unit: 50 + 50
  ASSERT_EQ(b.Pour(2, 3), 2);
  b.Advance(ANI + 0.01);
  EXPECT_TRUE(t.m_cupBubblePar->IsPlaying());
  EXPECT_EQ(t.m_cupBubblePar->Parts()[0]->m_palette[0], WaterModel::ColorOf(1));  // the arriving colour
  EXPECT_EQ(t.m_cupWaterfallR->m_color, WaterModel::ColorOf(1));
  EXPECT_TRUE(t.m_cupWaterfallR->GetNode()->ActiveSelf());  // poured from the left
  EXPECT_FALSE(t.m_cupWaterfallL->GetNode()->ActiveSelf());
  b.Advance(2 * ANI);
  EXPECT_FLOAT_EQ(t.m_cupBubbleRect->AnchoredPosition().y, 200.f);
  EXPECT_FALSE(t.m_cupBubblePar->IsPlaying());
  EXPECT_FALSE(t.m_cupWaterfallR->GetNode()->ActiveSelf());  // shown for 0.25 s per unit
}

TEST(CupAnimation, TapDuringAPourHurriesTheRestAndRaisesThePitch) {
  CupBoard b(TwoRows(), {{2, 4, 4, 4}, {}});
  Node* popup = b.loop.SceneRoot().CreateChild("ShopPopup");
  Tween popupFade = popup->TweenScale(2.f, 5.f);
  Tween loose = Tween::Timer(5.f);  // a tween with no target reads "null": hurried too
  ASSERT_EQ(b.Pour(0, 1), 3);
  const float tap = 0.4f;  // in the pour
  b.Advance(tap);
  const AudioPlay* pour = b.audio.LastPlay("Pour3");
  ASSERT_NE(pour, nullptr);
  EXPECT_FLOAT_EQ(pour->pitch, 1.f);
  std::vector<Tween> running = Tween::Playing();
  b.SkipAll();
  EXPECT_FLOAT_EQ(popupFade.Speed(), 1.f);  // popups are not hurried
  EXPECT_FLOAT_EQ(loose.Speed(), 4.f);
  for (Tween& t : running)
    if (t.Id() != popupFade.Id()) {
      EXPECT_FLOAT_EQ(t.Speed(), 4.f) << t.TargetText();
    }
  const float rest = (PourLength(3) - tap) / 4.f;
  b.Advance(rest - 0.02);
  EXPECT_TRUE(b[0].m_popReady);
  b.Advance(0.04);
  EXPECT_FALSE(b[0].m_popReady);
  EXPECT_EQ(b[1].waterCount(), 3);
  EXPECT_FLOAT_EQ(b[1].m_Waters[2].PictureScale(), 1.f);
  EXPECT_FLOAT_EQ(b[1].m_audio->Source().Pitch(), 2.f);  // raised while the rest of the water ran in
  // StopSkip brings the pitch back; a new pour is at normal speed.
  for (CupScript* c : b.cups) c->StopSkip();
  EXPECT_FLOAT_EQ(b[1].m_audio->Source().Pitch(), 1.f);
  EXPECT_FALSE(b[0].isSkipAni);
}

TEST(CupAnimation, PourSoundByCountWithTheEffectVolumeFadingAtTheEnd) {
  struct Case {
    int units;
    const char* clip;
  };
  const Case cases[] = {{1, "Pour1"}, {2, "Pour2"}, {3, "Pour3"}};
  for (const auto& c : cases) {
    CupBoard b(TwoRows(), {{}, {}});
    GameData::Instance().SoundFxVolumn(40);
    CupScript& cup = b[1];
    cup.PlayWaterPour(c.units);
    const AudioPlay* play = b.audio.LastPlay(c.clip);
    ASSERT_NE(play, nullptr) << c.clip;
    EXPECT_FLOAT_EQ(play->volume, 0.4f);
    EXPECT_EQ(play->source, "CupAudio");
    const float d = ANI * static_cast<float>(c.units + 1);
    b.Advance(0.7 * d - 0.01);
    EXPECT_FLOAT_EQ(cup.m_audio->Source().Volume(), 0.4f) << "held until 0.7 D";
    b.Advance(0.3 * d + 0.02);
    EXPECT_FLOAT_EQ(cup.m_audio->Source().Volume(), 0.f) << "silent at D";
  }
  CupBoard b(TwoRows(), {{}, {}});
  b[1].SkipAnimation();
  b[1].PlayWaterPour(5);  // more than three units still take the third clip
  ASSERT_NE(b.audio.LastPlay("Pour3"), nullptr);
  EXPECT_FLOAT_EQ(b.audio.LastPlay("Pour3")->pitch, 2.f);
}

TEST(CupAnimation, TwoPoursIntoOneCupBothRise) {
  CupBoard b(TwoRows(), {{2, 7}, {3, 7}, {7}, {}});
  ASSERT_EQ(b.Pour(0, 2), 1);
  b.Advance(0.1);
  ASSERT_EQ(b.Pour(1, 2), 1);  // the cup already counts two more units
  EXPECT_EQ(b[2].waterCount(), 3);
  EXPECT_EQ(b[2].m_pushLog.size(), 2u);
  ASSERT_TRUE(b.AdvanceUntil([&] { return b.AtRest(); }, PourLength(1) + 0.2, "both pours to end"));
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(b[2].m_Waters[static_cast<size_t>(k)].PictureScale(), 1.f) << k;
  EXPECT_FLOAT_EQ(b[2].m_Waters[3].PictureScale(), 0.f);
  EXPECT_FLOAT_EQ(b[2].SurfaceHeight(), 200.f);
}

TEST(CupAnimation, ACupDestroyedInFlightTakesItsPourAlong) {
  CupBoard b(TwoRows(), {{2, 7}, {7}, {}, {}});
  ASSERT_EQ(b.Pour(0, 1), 1);
  b.Advance(0.1);
  Node* frame = b[0].m_cupFrame;
  ASSERT_EQ(frame->Parent(), b.flight) << "in the air, outside the cup's own subtree";
  ASSERT_GT(frame->m_tweenCount, 0);
  b[0].GetNode()->Destroy();
  b.cups.erase(b.cups.begin());
  b.Advance(GameLoop::DEFAULT_FIXED_FRAME_TIME);
  // Its steps would call back into the cup that is gone; they went with it.
  EXPECT_EQ(frame->m_tweenCount, 0);
  b.Advance(PourLength(1));
  EXPECT_EQ(frame->m_tweenCount, 0);
}

TEST(CupAnimation, SecondPourThatSortsTheCupSealsItOnce) {
  CupBoard b(TwoRows(), {{2, 7}, {3, 7, 7}, {7}, {}});
  ASSERT_EQ(b.Pour(0, 2), 1);
  ASSERT_EQ(b.Pour(1, 2), 2);
  ASSERT_TRUE(b[2].isSorted());
  ASSERT_TRUE(b.AdvanceUntil([&] { return b.AtRest() && b[2].IsPlugClosed(); }, PourLength(2) + 0.2,
                             "the pours to end and the cup to be sealed"));
  EXPECT_EQ(b.host.sounds, std::vector<std::string>{"Sort"});
  EXPECT_EQ(b.host.sortedCount, 1);
  EXPECT_EQ(b.host.winChecks, 1);
}

TEST(CupAnimation, SealingAfterTheRisePlaysSortAndVibratesHalfASecondLater) {
  for (bool hurried : {false, true}) {
    CupBoard b(TwoRows(), {{2, 8, 8}, {8, 8}});
    if (hurried) b.SkipAll();
    const double tap = b.loop.GameTime();
    ASSERT_EQ(b.Pour(0, 1), 2);
    const float speed = hurried ? 4.f : 1.f;
    const float riseEnds = (ANI + 2 * ANI) / speed;  // fly, then two units rise
    b.Advance(riseEnds - 0.02);
    EXPECT_TRUE(b.host.sounds.empty());
    EXPECT_FALSE(b[1].IsPlugClosed());
    b.Advance(0.03);
    EXPECT_EQ(b.host.sounds, std::vector<std::string>{"Sort"});
    ASSERT_EQ(b.host.vibrations.size(), 1u);
    EXPECT_FLOAT_EQ(b.host.vibrations[0], hurried ? 0.125f : 0.5f);
    EXPECT_NEAR(b.host.vibrationTimes[0] - tap, riseEnds, 1e-4);
    EXPECT_EQ(b.host.sortedCount, 1);
    EXPECT_EQ(b.host.winChecks, 1);
    EXPECT_TRUE(b[1].IsPlugClosed());
    ASSERT_NE(b[1].m_cupParticle, nullptr);
    ASSERT_NE(b[1].m_plugParticle, nullptr);
    b.Advance(0.4);
    EXPECT_TRUE(b[1].m_cupPlugImg->GetNode()->ActiveSelf());
    EXPECT_EQ(b[1].m_cupPlugImg->GetNode()->AnchoredPosition(), Vector2(0.f, 0.f));  // seated
  }
}

TEST(CupAnimation, CompletingEverythingMidPourLeavesCupsAtRestAndSealed) {
  // What undo relies on: finishing all tweens (with callbacks) until none is left.
  CupBoard b(TwoRows(), {{2, 8, 8}, {8, 8}, {9, 3, 3}, {}});
  ASSERT_EQ(b.Pour(0, 1), 2);
  ASSERT_EQ(b.Pour(2, 3), 2);
  b.Advance(0.4);
  Tween::CompleteAll(true);
  EXPECT_EQ(Tween::Count(), 0);
  for (CupScript* c : b.cups) {
    EXPECT_FALSE(c->m_popReady || c->m_pushReady || c->m_popAniPlaying || c->m_pushAniPlaying) << c->m_cupRect->Name();
    EXPECT_TRUE(c->m_popLog.empty() && c->m_pushLog.empty());
    EXPECT_EQ(c->m_cupFrame->Parent(), c->m_cupMom);
    EXPECT_EQ(c->m_cupFrame->AnchoredPosition(), c->orgPos);
    EXPECT_EQ(c->m_cupFrame->Rotation(), 0.f);
    EXPECT_FALSE(c->m_cupWaterfallL->GetNode()->ActiveSelf() || c->m_cupWaterfallR->GetNode()->ActiveSelf());
    for (auto& w : c->m_Waters) {
      EXPECT_FALSE(w.m_isAngleOn);
      EXPECT_EQ(w.m_rectWater->Size().y, 50.f);
      EXPECT_EQ(w.PictureScale(), w.m_waterCode == WaterModel::Code_Empty ? 0.f : 1.f);
    }
  }
  EXPECT_TRUE(b[1].IsPlugClosed());
  EXPECT_NE(b[1].m_cupParticle, nullptr);
  EXPECT_FALSE(b[3].IsPlugClosed());
  EXPECT_EQ(b.host.sounds, std::vector<std::string>{"Sort"});
}

TEST(CupAnimation, ResetAfterTweensEndedWithoutCallbacksBringsAFlyingFrameHome) {
  // Laying out a new board ends every tween without callbacks, then resets every cup.
  CupBoard b(TwoRows(), {{2, 8, 8}, {8, 8}});
  const Rect rest = b[0].m_cupFrame->WorldBounds();
  const Vector2 restPivot = b[0].m_cupFrame->Pivot();
  ASSERT_EQ(b.Pour(0, 1), 2);
  b.Advance(0.4);
  Tween::CompleteAll(false);
  for (CupScript* c : b.cups) {
    c->UnselectCup();
    c->ResetCup();
  }
  CupScript& s = b[0];
  EXPECT_EQ(s.m_cupFrame->Parent(), s.m_cupMom);
  EXPECT_EQ(s.m_cupFrame->AnchoredPosition(), s.orgPos);
  EXPECT_EQ(s.m_cupFrame->Rotation(), 0.f);
  EXPECT_EQ(s.m_cupFrame->Pivot(), restPivot);
  const Rect now = s.m_cupFrame->WorldBounds();
  EXPECT_NEAR(now.x, rest.x, 1e-3f);
  EXPECT_NEAR(now.y, rest.y, 1e-3f);
  EXPECT_FALSE(s.m_popReady || b[1].m_pushReady);
  EXPECT_FALSE(s.m_Waters[0].m_isAngleOn);
  EXPECT_EQ(s.m_Waters[0].m_rectWater->Rotation(), 0.f);
}

TEST(CupAnimation, LevelKeepingCounterRotatesTheWaterAndHidesMarkers) {
  CupBoard b(TwoRows(), {{}, {}, {2, 4, 4, 4}, {}}, /*hidden=*/true);
  CupScript& s = b[2];
  ASSERT_EQ(s.m_Waters[0].m_objHidden->ActiveSelf(), true);
  ASSERT_EQ(b.Pour(2, 3), 1);  // only the visible top unit moves; tilting right
  b.Advance(ANI + ANI);          // at the end angle of the pour (r = 3: 50.5°)
  Node* rect = s.m_Waters[0].m_rectWater;
  const float a = s.m_cupFrame->RotationNormalized();
  const float t = WaterModel::TiltOf(a);
  EXPECT_NEAR(t, -50.5f / 90.f, 1e-4f);
  EXPECT_NEAR(rect->Rotation(), 50.5f, 1e-3f);  // counter-rotated: level on screen
  EXPECT_NEAR(rect->AnchoredPosition().x, -50.f * t, 1e-3f);
  EXPECT_NEAR(rect->AnchoredPosition().y, 100.f * std::fabs(t) + 50.f, 1e-3f);
  EXPECT_NEAR(s.m_Waters[2].m_rectWater->Size().y, 50.f - 25.f * std::fabs(t), 1e-3f);
  EXPECT_FLOAT_EQ(s.m_Waters[0].m_objHidden->Scale().x, 0.f);  // markers shrink away while tilted
  b.Advance(PourLength(1));
  EXPECT_FLOAT_EQ(s.m_Waters[0].m_objHidden->Scale().x, 1.f);
  EXPECT_FALSE(s.m_Waters[2].m_isHidden);  // the new top came out when the cup tilted back
}

TEST(CupAnimation, NewTopIsRevealedWhenTheCupTiltsBackFadingOverPointFourSeconds) {
  CupBoard b(TwoRows(), {{3, 8, 8, 5}, {}}, /*hidden=*/true);
  CupScript& s = b[0];
  ASSERT_EQ(b.Pour(0, 1), 1);
  const float back = ANI + ANI;  // fly and pour of one unit
  b.Advance(back - 0.01);
  EXPECT_TRUE(s.m_Waters[2].m_isHidden);
  b.Advance(0.02);
  EXPECT_FALSE(s.m_Waters[2].m_isHidden);
  EXPECT_FALSE(s.m_Waters[1].m_isHidden);  // the same colour below comes out too
  EXPECT_TRUE(s.m_Waters[0].m_isHidden);
  b.Advance(0.2);
  const Color mid = s.m_Waters[2].m_image->m_color;
  EXPECT_GT(mid.r, 0.2f);  // on its way from dark grey to brown
  EXPECT_NE(mid, WaterModel::ColorOf(8));
  b.Advance(0.25);
  EXPECT_EQ(s.m_Waters[2].m_image->m_color, WaterModel::ColorOf(8));
}

TEST(CupAnimation, FadeInDropsTheFrameAndRipplesTheTop) {
  CupBoard b(TwoRows(), {{2, 4}});
  CupScript& cup = b[0];
  cup.m_canvsGroup->SetAlpha(0.f);
  cup.FadeIn(0.1f);
  b.Advance(0.05);
  EXPECT_EQ(cup.m_canvsGroup->m_alpha, 0.f);
  b.Advance(0.1);
  EXPECT_GT(cup.m_cupFrame->AnchoredPosition().y, cup.orgPos.y);  // dropping in
  EXPECT_GT(cup.m_Waters[1].WaveStrength(), 0.f);                 // the top ripples once
  b.Advance(0.5);
  EXPECT_EQ(cup.m_canvsGroup->m_alpha, 1.f);
  EXPECT_EQ(cup.m_cupFrame->AnchoredPosition(), cup.orgPos);
  b.Advance(1.0);
  EXPECT_EQ(cup.m_Waters[1].WaveStrength(), 0.f);
}

TEST(CupAnimation, TapOnTheCupReachesTheListenerEvenWhenLifted) {
  CupBoard b(TwoRows(), {{2, 4}, {}});
  std::vector<CupScript*> taps;
  for (CupScript* c : b.cups) c->SetClickListener([&](CupScript* cup) { taps.push_back(cup); });
  b.loop.GetInput().Tap(b[1].m_cupRect->Position());
  b.Advance(0.05);
  b[0].SelectCup();
  b.Advance(0.2);
  // The top of the lifted frame, above the cup's place.
  b.loop.GetInput().Tap(b[0].m_cupRect->Position() + Vector2(0.f, 160.f + 40.f));
  b.Advance(0.05);
  EXPECT_EQ(taps, (std::vector<CupScript*>{&b[1], &b[0]}));
}

TEST(CupAnimation, CupWithoutScreenFinishesAPourAtOnce) {
  RecordingHost host;
  CupScript from, to;
  to.m_host = &host;
  for (int c : {1, 6}) from.InitWater(c, true);
  for (int c : {6, 6, 6}) to.InitWater(c, false);
  to.PushWater(from.PopWater(), false);
  from.MoveTo(&to, 1);
  EXPECT_FALSE(from.m_popReady || to.m_pushReady);
  EXPECT_TRUE(from.m_popLog.empty() && to.m_pushLog.empty());
  EXPECT_FALSE(from.m_Waters[0].m_isHidden);  // the new top came out
  EXPECT_TRUE(to.IsPlugClosed());
  EXPECT_EQ(host.sounds, std::vector<std::string>{"Sort"});
  from.SelectCup();  // no screen: nothing to animate, nothing breaks
  from.SkipAnimation();
  from.PlugOn();
}

}  // namespace
