/*
 * Starts tweens on nodes of a headless scene, moves time by hand, and compares node values,
 * callback logs and the number of live tweens with figures worked out beforehand. Time passes only
 * when a test calls Advance or StepFrames, so each expected value follows from the seconds stepped
 * so far. Tween::Count, CompleteAll and Playing take no node and cover the tweens of the whole
 * loop, so a leftover tween would change their results. The easing and punch or shake maths is
 * also tested alone, without a loop.
 */
#include "engine/scene/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/draw/Image.h"
#include "engine/scene/Easing.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/TweenMath.h"

namespace {

// The loop must stay declared before node: members are initialised in declaration order, and node
// is created from the loop's scene root.
struct TweenFixture : ::testing::Test {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("CupFrame");
};

TEST(Easing, CurvesAtChosenPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The rows can be checked by hand: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75 it
  // is 1 - 0.125 = 0.875. The In and Out rows mirror each other the same way: InBack and OutBack
  // at 0.5 add up to 1.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InSine, 0.5f, 1.f - std::cos(3.14159265f / 4.f)},
      {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.f)},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InBack, 0.5f, -0.0876975f},   // dips below the start
      {Ease::OutBack, 0.5f, 1.0876975f},   // overshoots the end
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.75f, 1.0996818f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
  // Runs over the enum's values up to Count, so a new ease placed before Count is covered without
  // a new row. The ends are compared exactly, and progress past 1 must hold at 1, even for curves
  // that overshoot on the way.
  for (int e = 0; e < static_cast<int>(Ease::Count); ++e) {
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.f), 0.f) << EaseName(static_cast<Ease>(e));
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.f), 1.f) << EaseName(static_cast<Ease>(e));
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.5f), 1.f);
  }
  EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
}

TEST_F(TweenFixture, ReachesTheExactEndAndRunsCallbacksInOrder) {
  node->SetAnchoredPosition({0.1f, 0.f});
  std::vector<std::string> log;
  node->TweenAnchoredPosition({0.3f, 112.5f}, 0.25f)
      .SetEase(Ease::OutBack)
      .OnStart([&] { log.push_back("start"); })
      .OnComplete([&] { log.push_back("complete"); });
  loop.Advance(0.1);
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  // 0.1 + 0.15 reaches the 0.25 s duration, so this step must both land on the end value and run
  // the completion.
  loop.Advance(0.15);
  EXPECT_EQ(node->AnchoredPosition(), (Vector2{0.3f, 112.5f}));  // exactly, not 0.30000001
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenFixture, DelayReadsTheStartValueWhenItEnds) {
  node->SetScale(1.f);
  bool started = false;
  node->TweenScale(2.f, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear).OnStart([&] { started = true; });
  node->SetScale(3.f);  // changed during the delay: the tween starts from here
  loop.Advance(0.1);
  EXPECT_FALSE(started);
  EXPECT_EQ(node->Scale().x, 3.f);
  // 0.45 s have passed, 0.2 s of them delay, so the tween is half way from 3 to 2. Had it kept the
  // scale of 1 from its creation, it would be at 1.5.
  loop.Advance(0.35);  // 0.25 s into the tween
  EXPECT_TRUE(started);
  EXPECT_NEAR(node->Scale().x, 2.5f, 1e-4f);
}

TEST_F(TweenFixture, ChainedStepsStartExactlyOnTime) {
  // Steps of 0.11 s end between 1/60 s frames; each hands its unused part of the frame to the next,
  // so after 14 frames (0.2333 s) the third step is 0.0133 s in, not just starting.
  node->SetAnchoredPosition({});
  int finished = 0;
  // The callback passes itself on, so it needs a named std::function captured by reference, which
  // has to outlive the steps. The count goes up first, which makes the targets 200 and then 300
  // and ends the chain at three.
  std::function<void()> next = [&] {
    ++finished;
    if (finished < 3) node->TweenAnchoredPositionX(100.f * (finished + 1), 0.11f).SetEase(Ease::Linear).OnComplete(next);
  };
  node->TweenAnchoredPositionX(100.f, 0.11f).SetEase(Ease::Linear).OnComplete(next);
  loop.StepFrames(14);
  EXPECT_EQ(finished, 2);
  // About 212.12. If each step began on a frame boundary instead, steps one and two would end on
  // frames 7 and 14, and x would still be 200.
  EXPECT_NEAR(node->AnchoredPosition().x, 200.f + 100.f * (14.f / 60.f - 0.22f) / 0.11f, 1e-2f);
  loop.StepFrames(6);  // 0.3333 s > 0.33 s
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(node->AnchoredPosition().x, 300.f);
}

TEST_F(TweenFixture, SpeedFactorChangedWhileRunning) {
  node->SetAnchoredPosition({});
  Tween t = node->TweenAnchoredPositionX(100.f, 1.f).SetEase(Ease::Linear);
  loop.Advance(0.5);
  EXPECT_NEAR(node->AnchoredPosition().x, 50.f, 1e-3f);
  t.SetSpeed(4.f);  // the remaining half takes 0.125 s
  // 0.1 s at speed 4 counts as 0.4 s, taking x from 50 to 90. The new speed applies only to time
  // still to come, so the half already played stays as it was.
  loop.Advance(0.1);
  EXPECT_NEAR(node->AnchoredPosition().x, 90.f, 1e-3f);
  EXPECT_TRUE(t.IsActive());
  loop.Advance(0.025);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(node->AnchoredPosition().x, 100.f);
}

TEST_F(TweenFixture, GameTimeScaleAndRealTimeTweens) {
  Node* other = loop.SceneRoot().CreateChild("Counter");
  node->TweenAnchoredPositionX(100.f, 1.f).SetEase(Ease::Linear);
  other->TweenAnchoredPositionX(100.f, 1.f).SetEase(Ease::Linear).SetRealTime();
  // The scaled tween gets 0.5 s out of the next second and the real-time one gets all of it. At
  // scale 0 the first must stand still however long the loop runs.
  loop.SetTimeScale(0.5f);
  loop.Advance(1.0);
  EXPECT_NEAR(node->AnchoredPosition().x, 50.f, 1e-3f);
  EXPECT_EQ(other->AnchoredPosition().x, 100.f);
  loop.SetTimeScale(0.f);
  loop.Advance(5.0);
  EXPECT_NEAR(node->AnchoredPosition().x, 50.f, 1e-3f);
}

TEST_F(TweenFixture, KillWithAndWithoutCompletion) {
  struct Case {
    bool complete;
    float expectedX;
    int completions;
  };
  for (const Case& c : {Case{false, 50.f, 0}, Case{true, 100.f, 1}}) {
    node->SetAnchoredPosition({});
    int completions = 0;
    Tween t = node->TweenAnchoredPositionX(100.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    loop.Advance(0.5);
    t.Kill(c.complete);
    // Another full second, enough to finish the tween had it survived, shows that a killed one
    // neither moves on nor completes later.
    loop.Advance(1.0);
    EXPECT_NEAR(node->AnchoredPosition().x, c.expectedX, 1e-3f) << "complete=" << c.complete;
    EXPECT_EQ(completions, c.completions);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(completions, c.completions);
  }
}

TEST_F(TweenFixture, CompleteAllFollowsCompletionsThatStartNewTweens) {
  // A pour-like chain: fly → tilt → return, each started by the previous completion, plus a timer.
  std::vector<std::string> log;
  node->TweenAnchoredPosition({200.f, 50.f}, 0.25f).OnComplete([&] {
    log.push_back("fly");
    node->TweenRotation(-90.f, 0.75f).OnComplete([&] {
      log.push_back("tilt");
      node->TweenRotation(0.f, 0.25f).SetDelay(0.125f).OnComplete([&] { log.push_back("back"); });
    });
  });
  Tween::Timer(3.f).OnComplete([&] { log.push_back("timer"); });
  // Completion goes in rounds: fly and the timer first, then tilt, which fly started, then back.
  // That is why "timer" is logged before "tilt", and why the count is 4 although only two tweens
  // existed at the call.
  EXPECT_EQ(Tween::CompleteAll(true), 4);
  EXPECT_EQ(Tween::Count(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"fly", "timer", "tilt", "back"}));
  EXPECT_EQ(node->Rotation(), 0.f);
  EXPECT_EQ(node->AnchoredPosition(), (Vector2{200.f, 50.f}));

  // Without callbacks nothing new starts: one round completes everything.
  log.clear();
  node->TweenScale(2.f, 1.f).OnComplete([&] { log.push_back("never"); });
  EXPECT_EQ(Tween::CompleteAll(false), 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(node->Scale().x, 2.f);
}

TEST_F(TweenFixture, PlayingListCarriesTargetTexts) {
  Node* label = loop.SceneRoot().CreateChild("GoldText");
  auto* image = loop.SceneRoot().CreateChild("Water2")->AddComponent<Image>();
  node->TweenScale(1.1f, 1.f);
  label->TweenScale(1.5f, 1.f);
  image->TweenAlpha(0.f, 1.f);
  Tween::Timer(1.f);
  Tween::Float(0.f, 1.f, 1.f, [](float) {}).SetTargetText("Audio");
  std::vector<std::string> texts;
  // The list comes in creation order. A tween on a component reports its node's name, a timer
  // without a target reports "null", and SetTargetText supplies a text where there is no node.
  for (Tween& t : Tween::Playing()) texts.push_back(t.TargetText());
  EXPECT_EQ(texts, (std::vector<std::string>{"CupFrame", "GoldText", "Water2", "null", "Audio"}));

  // The speed-up of the cup animation: "null" or a name naming a cup part goes four times faster.
  for (Tween& t : Tween::Playing()) {
    const std::string s = t.TargetText();
    if (s == "null" || s.find("Cup") != std::string::npos || s.find("Water") != std::string::npos) t.SetSpeed(4.f);
  }
  std::vector<float> speeds;
  // Playing() is asked again, so the speeds set through the earlier list must have reached the
  // tweens themselves. "GoldText" and "Audio" match none of the conditions and stay at 1.
  for (Tween& t : Tween::Playing()) speeds.push_back(t.Speed());
  EXPECT_EQ(speeds, (std::vector<float>{4.f, 1.f, 4.f, 4.f, 1.f}));
}

TEST_F(TweenFixture, TweensDieWithTheirNode) {
  int completions = 0;
  node->TweenScale(2.f, 1.f).OnComplete([&] { ++completions; });
  node->TweenDelay(0.5f).OnComplete([&] { ++completions; });
  EXPECT_EQ(node->m_tweenCount, 2);
  node->Destroy();
  // Checked before time moves on: the tweens are gone as soon as Destroy() returns, and dying this
  // way does not count as completing.
  EXPECT_EQ(Tween::Count(), 0);
  loop.Advance(2.0);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenFixture, LoopsAndYoyo) {
  node->SetAnchoredPosition({});
  node->TweenAnchoredPositionX(10.f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  // 0.75 s is half way through the second 0.5 s loop, which runs from 10 back to 0.
  loop.Advance(0.75);
  EXPECT_NEAR(node->AnchoredPosition().x, 5.f, 1e-3f);  // on the way back
  loop.Advance(0.25);
  EXPECT_EQ(node->AnchoredPosition().x, 0.f);  // an even number of yoyo loops ends at the start
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenFixture, PunchAndShakeReturnToTheStart) {
  node->SetScale(1.f);
  node->SetAnchoredPosition({20.f, 30.f});
  node->SetRotation(5.f);
  Random seeded(7);
  // The shakes draw from the current generator, so a fixed seed makes the run repeatable. It is a
  // local object, so the pointer has to be reset before the test returns.
  Random::SetCurrent(&seeded);
  node->PunchScale({0.2f, 0.2f}, 0.2f, 10, 1.f);
  node->ShakeAnchoredPosition(10.f, 0.5f, 10, 90.f, true);
  node->ShakeRotation(15.f, 0.5f);
  float maxScale = 1.f, maxShift = 0.f;
  // 40 frames are 0.667 s, longer than the longest effect of 0.5 s, so the exact comparisons below
  // see finished tweens.
  for (int i = 0; i < 40; ++i) {
    loop.StepFrames(1);
    maxScale = std::max(maxScale, node->Scale().x);
    maxShift = std::max(maxShift, (node->AnchoredPosition() - Vector2{20.f, 30.f}).Length());
  }
  Random::SetCurrent(nullptr);
  EXPECT_GT(maxScale, 1.1f);  // it did kick
  EXPECT_LE(maxScale, 1.2f + 1e-4f);
  EXPECT_GT(maxShift, 3.f);
  // About 14.14, the length of a shift of 10 on both axes at once.
  EXPECT_LE(maxShift, 10.f * std::sqrt(2.f));
  EXPECT_EQ(node->Scale(), (Vector2{1.f, 1.f}));
  EXPECT_EQ(node->AnchoredPosition(), (Vector2{20.f, 30.f}));
  EXPECT_EQ(node->Rotation(), 5.f);
}

TEST(TweenMath, PunchShapeAndElasticity) {
  // One full oscillation (vibrato 5 over 0.2 s): the first swing goes toward the strength, the second
  // crosses back by `elasticity` of it, and the ends are zero.
  EXPECT_EQ(PunchOffset(1.f, 0.f, 0.2f, 5, 1.f), 0.f);
  EXPECT_EQ(PunchOffset(1.f, 1.f, 0.2f, 5, 1.f), 0.f);
  // The swing fades as time runs: at a quarter, 0.75 of the strength is left, and at three
  // quarters 0.25, now on the other side. Elasticity 0 removes that backward swing altogether.
  EXPECT_NEAR(PunchOffset(1.f, 0.25f, 0.2f, 5, 1.f), 0.75f, 1e-5f);
  EXPECT_NEAR(PunchOffset(1.f, 0.75f, 0.2f, 5, 1.f), -0.25f, 1e-5f);
  EXPECT_NEAR(PunchOffset(1.f, 0.75f, 0.2f, 5, 0.f), 0.f, 1e-6f);
  Random r(3);
  const auto points = ShakePoints({10.f, 10.f}, 0.5f, 10, 90.f, true, r);
  // 0.5 s at 10 per second gives five shakes, hence six points with both ends at zero. An ASSERT,
  // because the indexing below would read out of range in a shorter list.
  ASSERT_EQ(points.size(), 6u);  // five shakes
  EXPECT_EQ(points.front(), Vector2{});
  EXPECT_EQ(points.back(), Vector2{});
  EXPECT_NEAR(points[1].Length(), 8.f, 1e-4f);  // faded: 1 − 1/5
  // The fourth shake keeps 1 - 4/5 of the strength of 10.
  EXPECT_NEAR(points[4].Length(), 2.f, 1e-4f);
  EXPECT_EQ(ShakeOffset(points, 1.f), Vector2{});
}

}  // namespace
