// Routines that wait for tweens (co_await a tween, WaitTweens) and tweens linked to an owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"

namespace {

// Runs chains of tweens as routines and writes down what each step saw.
class Animator : public Component {
 public:
  std::vector<std::string> log;

  // Three steps of 0.11 s to x = 100, 200, 300, each awaited.
  Routine Steps(Node* node) {
    for (int i = 1; i <= 3; ++i) {
      co_await node->TweenAnchoredPositionX(100.f * i, 0.11f).SetEase(Ease::Linear);
      log.push_back("step " + std::to_string(i));
    }
  }
  // A pour-like chain: fly, tilt, return.
  Routine Pour(Node* node) {
    co_await node->TweenAnchoredPosition({200.f, 50.f}, 0.25f);
    log.push_back("fly");
    co_await node->TweenRotation(-90.f, 0.75f);
    log.push_back("tilt");
    co_await node->TweenRotation(0.f, 0.25f).SetDelay(0.125f);
    log.push_back("back");
  }
  Routine Await(Tween tween) {
    const bool completed = co_await tween;
    log.push_back(completed ? "completed" : "killed");
  }
  Routine AwaitAll(std::vector<Tween> tweens) {
    const bool completed = co_await WaitTweens(tweens);
    log.push_back(completed ? "all completed" : "not all completed");
  }
};

struct TweenAwaitFixture : ::testing::Test {
  GameLoop loop;
  Node* cup = loop.SceneRoot().CreateChild("Cup");
  Node* owner = loop.SceneRoot().CreateChild("Owner");
  Animator* anim = owner->AddComponent<Animator>();
};

TEST_F(TweenAwaitFixture, AnAwaitedChainStartsEachStepExactlyOnTime) {
  // The same timing as chained OnComplete steps: each step ends between frames and hands its unused
  // part of the frame to the next, so after 14 frames (0.2333 s) the third step is 0.0133 s in.
  cup->SetAnchoredPosition({});
  anim->StartRoutine(anim->Steps(cup));
  loop.StepFrames(14);
  EXPECT_EQ(anim->log, (std::vector<std::string>{"step 1", "step 2"}));
  EXPECT_NEAR(cup->AnchoredPosition().x, 200.f + 100.f * (14.f / 60.f - 0.22f) / 0.11f, 1e-2f);
  loop.StepFrames(6);
  EXPECT_EQ(anim->log.size(), 3u);
  EXPECT_EQ(cup->AnchoredPosition().x, 300.f);
}

TEST_F(TweenAwaitFixture, CompleteAllRunsAnAwaitedChainToItsEnd) {
  anim->StartRoutine(anim->Pour(cup));
  EXPECT_EQ(Tween::CompleteAll(true), 3);
  EXPECT_EQ(anim->log, (std::vector<std::string>{"fly", "tilt", "back"}));
  EXPECT_EQ(cup->Rotation(), 0.f);
  EXPECT_EQ(cup->AnchoredPosition(), (Vector2{200.f, 50.f}));
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenAwaitFixture, HowTheTweenEndedIsWhatTheRoutineSees) {
  struct Case {
    const char* name;
    void (*end)(Tween&, Node* node);
    bool atOnce;           // the routine has resumed when the ending call returns
    const char* outcome;
  };
  const Case cases[] = {
      {"ran to its end", [](Tween&, Node*) { GameLoop::Current().Advance(1.1); }, true, "completed"},
      {"completed with callbacks", [](Tween& t, Node*) { t.Complete(); }, true, "completed"},
      {"killed with completion", [](Tween& t, Node*) { t.Kill(true); }, true, "completed"},
      {"completed without callbacks", [](Tween& t, Node*) { t.Complete(false); }, false, "completed"},
      {"killed", [](Tween& t, Node*) { t.Kill(); }, false, "killed"},
      {"its target destroyed", [](Tween&, Node* node) { node->Destroy(); }, false, "killed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* target = loop.SceneRoot().CreateChild("Cup");
    const Weak<Node> stillThere(target);
    anim->log.clear();
    Tween tween = target->TweenScale(2.f, 1.f);
    anim->StartRoutine(anim->Await(tween));
    c.end(tween, target);
    if (c.atOnce) {
      EXPECT_EQ(anim->log, std::vector<std::string>{c.outcome});
    } else {
      // Never inside the call that ended it: at the next routine phase.
      EXPECT_TRUE(anim->log.empty());
      loop.StepFrames(1);
      EXPECT_EQ(anim->log, std::vector<std::string>{c.outcome});
    }
    if (Node* node = stillThere.Get()) node->Destroy();
  }
}

TEST_F(TweenAwaitFixture, ADestroyedOwnerEndsItsRoutineAndItsLinkedTweens) {
  int completions = 0;
  Tween plain = cup->TweenScale(2.f, 1.f).OnComplete([&] { ++completions; });
  Tween linked = cup->TweenRotation(90.f, 1.f).SetLink(anim).OnComplete([&] { ++completions; });
  anim->StartRoutine(anim->Await(plain));
  EXPECT_EQ(cup->m_tweenCount, 2);

  owner->Destroy();  // the routine stops; the linked tween dies with its owner, the other plays on
  EXPECT_FALSE(linked.IsActive());
  EXPECT_TRUE(plain.IsActive());
  EXPECT_EQ(Tween::Count(), 1);
  loop.Advance(1.5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(cup->Scale().x, 2.f);
  EXPECT_EQ(cup->Rotation(), 0.f);  // it never moved: it died before its first step
  EXPECT_EQ(cup->m_tweenCount, 0);
}

TEST_F(TweenAwaitFixture, ALinkedTweenLetsGoOfItsTargetWhenBothGoInOneFrame) {
  // The owner goes first (its tween is now dead but not yet swept), then the target: the target's
  // count must be settled before the node is freed, and nothing may touch it afterwards.
  Node* helper = loop.SceneRoot().CreateChild("Helper");
  Animator* other = helper->AddComponent<Animator>();
  Tween linked = cup->TweenScale(3.f, 1.f).SetLink(other);
  helper->Destroy();
  EXPECT_EQ(cup->KillTweens(), 0);  // the dead one is not counted as killed
  EXPECT_EQ(cup->m_tweenCount, 0);
  cup->Destroy();
  loop.StepFrames(2);
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenAwaitFixture, ARoutineAwaitingALinkedTweenResumesWhenTheLinkGoes) {
  Node* helper = loop.SceneRoot().CreateChild("Helper");
  Animator* other = helper->AddComponent<Animator>();
  anim->StartRoutine(anim->Await(cup->TweenScale(2.f, 1.f).SetLink(other)));
  helper->Destroy();
  loop.StepFrames(2);
  EXPECT_EQ(anim->log, std::vector<std::string>{"killed"});
  EXPECT_EQ(cup->Scale().x, 1.f);
}

TEST_F(TweenAwaitFixture, WaitTweensWaitsForEveryOneAndTellsWhetherAllCompleted) {
  Node* other = loop.SceneRoot().CreateChild("Other");
  // All complete: resumes when the longest ends.
  anim->StartRoutine(anim->AwaitAll({cup->TweenScale(2.f, 0.25f), other->TweenScale(2.f, 0.5f)}));
  loop.Advance(0.3);
  EXPECT_TRUE(anim->log.empty());
  loop.Advance(0.25);
  EXPECT_EQ(anim->log, std::vector<std::string>{"all completed"});

  // One killed: resumes when the other ends, with false.
  anim->log.clear();
  Tween shortOne = cup->TweenScale(1.f, 0.25f);
  anim->StartRoutine(anim->AwaitAll({shortOne, other->TweenScale(1.f, 0.5f)}));
  shortOne.Kill();
  loop.Advance(0.3);
  EXPECT_TRUE(anim->log.empty());
  loop.Advance(0.25);
  EXPECT_EQ(anim->log, std::vector<std::string>{"not all completed"});

  // Tweens that had ended before the await: completed ones count as completed, killed ones do not.
  anim->log.clear();
  Tween done = cup->TweenScale(2.f, 0.1f);
  Tween gone = other->TweenScale(2.f, 0.1f);
  loop.Advance(0.2);
  anim->StartRoutine(anim->AwaitAll({done}));
  gone.Kill();
  anim->StartRoutine(anim->AwaitAll({done, gone}));
  EXPECT_EQ(anim->log, (std::vector<std::string>{"all completed", "all completed"}))
      << "a tween that already completed is not turned into a killed one by a later Kill()";
  Tween cut = cup->TweenScale(1.f, 1.f);
  cut.Kill();
  anim->StartRoutine(anim->AwaitAll({done, cut}));
  EXPECT_EQ(anim->log.back(), "not all completed");
}

TEST(TweenAwait, AServiceRoutineAwaitingATweenOfADestroyedNodeGoesOn) {
  GameLoop loop;
  Node* fade = loop.SceneRoot().CreateChild("Fade");
  RoutineOwner service;  // not a component: it outlives the node
  std::vector<std::string> log;
  struct Steps {
    static Routine Run(Tween tween, std::vector<std::string>* log) {
      log->push_back(co_await tween ? "faded" : "fade cut");
      co_await WaitSeconds(0.5f);
      log->push_back("after");
    }
  };
  service.Start(Steps::Run(fade->TweenScale(0.f, 1.f), &log));
  loop.Advance(0.5);
  fade->Destroy();
  loop.Advance(0.1);
  EXPECT_EQ(log, std::vector<std::string>{"fade cut"});
  loop.Advance(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"fade cut", "after"}));
}

}  // namespace
