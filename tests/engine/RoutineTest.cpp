/*
 * Checks how routines wait, nest, stop and fail, by running them on a GameLoop that the test moves
 * forward by hand. Recorder's routines append a line at each step, and the tests compare that log
 * with the expected order and times. A routine runs up to its first wait as soon as it is started;
 * after that it moves on only when the loop is advanced or stepped. Handles and running counts
 * show whether it is still alive.
 */
#include "engine/scene/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/RoutineScheduler.h"

namespace {

// Records when each step of its routines ran, in game and real seconds.
class Recorder : public Component {
 public:
  std::vector<std::string> log;

  Routine GameTicks(int count, float interval) {
    for (int i = 0; i < count; ++i) {
      co_await WaitSeconds(interval);
      log.push_back("game@" + Stamp());
    }
  }
  Routine RealTicks(int count, float interval) {
    for (int i = 0; i < count; ++i) {
      co_await WaitRealSeconds(interval);
      log.push_back("real@" + Stamp());
    }
  }
  Routine Nested() {
    log.push_back("outer begins");
    co_await GameTicks(2, 0.5f);
    log.push_back("outer ends@" + Stamp());
  }
  // Keeps only the pointer, so the caller's flag has to outlive the routine. The frame numbers in
  // the log show in which frame each wait ended.
  Routine FrameAndUntil(const bool* flag) {
    co_await NextFrame();
    log.push_back("frame " + std::to_string(GameLoop::Current().FrameCount()));
    co_await WaitUntil([flag] { return *flag; });
    log.push_back("until " + std::to_string(GameLoop::Current().FrameCount()));
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("no clip");
  }

 private:
  // Stamps are in real time even for game waits, which is how a time scale shows: at 0.5 a game
  // wait of 1 second is stamped 2.00.
  static std::string Stamp() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", GameLoop::Current().NowReal());
    return buf;
  }
};

// The order of the members matters: node is created from loop, and rec is added to node, so each
// initialiser needs the one above it.
struct RoutineFixture : ::testing::Test {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Owner");
  Recorder* rec = node->AddComponent<Recorder>();
};

TEST_F(RoutineFixture, WaitsAreExactAcrossFrames) {
  // 0.3 s is not a whole number of 1/60 s frames; the ticks still land on 0.3, 0.6, 0.9 (real
  // seconds at the moment each wait ended).
  rec->StartRoutine(rec->GameTicks(3, 0.3f));
  loop.Advance(1.0);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"game@0.30", "game@0.60", "game@0.90"}));
}

TEST_F(RoutineFixture, GameAndRealTimeUnderATimeScale) {
  struct Case {
    float scale;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0.5f, {"real@1.00", "game@2.00", "real@2.00"}},  // game waits take twice the real time
      {0.f, {"real@1.00", "real@2.00"}},                 // game time stands still
  };
  for (const auto& c : cases) {
    // A loop of its own starts each case at time zero, so the stamps don't depend on the case
    // before.
    GameLoop fresh;
    Node* owner = fresh.SceneRoot().CreateChild("Owner");
    auto* r = owner->AddComponent<Recorder>();
    fresh.SetTimeScale(c.scale);
    r->StartRoutine(r->GameTicks(1, 1.f));
    r->StartRoutine(r->RealTicks(2, 1.f));
    fresh.Advance(2.5);
    EXPECT_EQ(r->log, c.expected) << "time scale " << c.scale;
  }
}

TEST_F(RoutineFixture, NestedRoutineResumesItsCaller) {
  rec->StartRoutine(rec->Nested());
  EXPECT_EQ(rec->log, std::vector<std::string>{"outer begins"});  // ran up to its first wait at once
  loop.Advance(1.2);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"outer begins", "game@0.50", "game@1.00", "outer ends@1.00"}));
}

TEST_F(RoutineFixture, NextFrameAndWaitUntil) {
  bool flag = false;
  rec->StartRoutine(rec->FrameAndUntil(&flag));
  // The first frame ends NextFrame, and frames 2 and 3 find the flag still false. It is set
  // between frames, so WaitUntil sees it in frame 4.
  loop.StepFrames(3);
  flag = true;
  loop.StepFrames(2);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"frame 1", "until 4"}));
}

TEST_F(RoutineFixture, StoppedByHandleOwnerDestructionOrDeactivation) {
  RoutineHandle a = rec->StartRoutine(rec->GameTicks(10, 0.1f));
  EXPECT_TRUE(a.IsRunning());
  // 0.15 seconds covers one tick of 0.1. The further second would bring the other nine if Stop had
  // not ended the routine, so the log stays at one entry.
  loop.Advance(0.15);
  a.Stop();
  EXPECT_FALSE(a.IsRunning());
  loop.Advance(1.0);
  EXPECT_EQ(rec->log.size(), 1u);

  // A hidden screen runs no routines, and starting one on it does nothing.
  RoutineHandle b = rec->StartRoutine(rec->GameTicks(10, 0.1f));
  node->SetActive(false);
  EXPECT_FALSE(b.IsRunning());
  EXPECT_FALSE(rec->StartRoutine(rec->GameTicks(1, 0.1f)).IsRunning());
  node->SetActive(true);

  RoutineHandle c = rec->StartRoutine(rec->GameTicks(10, 0.1f));
  loop.Advance(0.15);
  node->Destroy();
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(loop.Routines().Count(), 0);
}

TEST_F(RoutineFixture, AThrowingRoutineEndsAndIsLogged) {
  LogCapture capture;
  RoutineHandle h = rec->StartRoutine(rec->Throws());
  loop.StepFrames(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(capture.Contains("no clip"));
}

Routine CountOne(int* n) {
  ++*n;
  co_return;
}
// CountOne finishes without ever waiting, so all the nested calls run one after another inside a
// single Start. If each added a stack frame, 300000 of them could exhaust the stack.
Routine CountMany(int* n, int count) {
  for (int i = 0; i < count; ++i) co_await CountOne(n);
}

TEST(RoutineNesting, LongRunsOfNestedStepsDoNotDeepenTheStack) {
  // A search that awaits a nested routine per candidate, many in a row without a frame between them.
  GameLoop loop;
  RoutineOwner owner;
  int n = 0;
  owner.Start(CountMany(&n, 300000));
  EXPECT_EQ(n, 300000);
  EXPECT_EQ(owner.RunningCount(), 0);
}

TEST(RoutineOwner, ServicesOwnRoutinesToo) {
  GameLoop loop;
  int ticks = 0;
  struct Service {
    RoutineOwner routines;
    // Counts through a pointer to the test's own variable, so the result can still be read after
    // the Service is gone.
    static Routine Count(int* n) {
      for (;;) {
        co_await WaitRealSeconds(1.f);
        ++*n;
      }
    }
  };
  {
    Service service;
    service.routines.Start(Service::Count(&ticks));
    loop.Advance(2.5);
    EXPECT_EQ(service.routines.RunningCount(), 1);
  }
  // Ticks fall at 1 and 2 seconds. By now 5.5 seconds have passed, so a routine that outlived its
  // owner would have reached 5.
  loop.Advance(3.0);
  EXPECT_EQ(ticks, 2);  // stopped with its owner
  EXPECT_EQ(loop.Routines().Count(), 0);
}

}  // namespace
