// The guard for late callbacks: Lifetime, Weak and BindAlive.
#include "engine/base/Weak.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"

namespace {

class Counter : public Component {
 public:
  int calls = 0;
  int last = 0;
  void Add(int n) {
    ++calls;
    last = n;
  }
};

// A service-like object that holds its own lifetime.
class Service {
 public:
  ~Service() { m_life.End(); }
  const Lifetime& GetLifetime() const { return m_life; }
  void End() { m_life.End(); }
  int calls = 0;

 private:
  Lifetime m_life;
};

struct WeakFixture : ::testing::Test {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Popup");
  Counter* counter = node->AddComponent<Counter>();
};

TEST_F(WeakFixture, AWeakComponentGoesEmptyWhenItsNodeIsDestroyedNotWhenItIsFreed) {
  Weak<Counter> weak(counter);
  Weak<Node> weakNode(node);
  EXPECT_EQ(weak.Get(), counter);
  EXPECT_EQ(weakNode.Get(), node);
  node->SetActive(false);  // inactive is not gone
  EXPECT_TRUE(weak);

  // Inside a frame the node's memory lives on to the end of the frame; the reference does not.
  bool emptyAtOnce = false;
  struct Killer : Component {
    std::function<void()> run;
    void Update(const FrameTime&) override {
      if (run) std::exchange(run, nullptr)();
    }
  };
  auto* killer = loop.SceneRoot().CreateChild("Frame")->AddComponent<Killer>();
  killer->run = [&] {
    node->Destroy();
    emptyAtOnce = !weak && !weakNode;
  };
  loop.StepFrames(1);
  EXPECT_TRUE(emptyAtOnce);
  EXPECT_EQ(weak.Get(), nullptr);
  EXPECT_TRUE(weak.Refers(counter)) << "it still tells which object it was";
}

TEST_F(WeakFixture, ChildrenAndComponentsOfADestroyedSubtreeGoToo) {
  Node* child = node->CreateChild("Row");
  auto* rowCounter = child->AddComponent<Counter>();
  Weak<Counter> weak(rowCounter);
  Weak<Node> weakChild(child);
  node->Destroy();
  EXPECT_FALSE(weak);
  EXPECT_FALSE(weakChild);
}

TEST_F(WeakFixture, BoundCallbacksRunWhileTheOwnerLivesAndAreNoOpsAfter) {
  std::vector<int> seen;
  std::function<void(int)> late = BindAlive(counter, [&seen, c = counter](int n) {
    c->Add(n);
    seen.push_back(n);
  });
  late(3);
  EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(counter->last, 3);
  node->Destroy();
  late(4);  // destroyed, not yet freed
  loop.StepFrames(1);
  late(5);  // freed
  EXPECT_EQ(seen, std::vector<int>{3});
}

TEST(Weak, AServiceEndsItsLifetimeByHandOrWithItsDestructor) {
  auto service = std::make_unique<Service>();
  Weak<Service> weak(service.get());
  auto bound = BindAlive(service.get(), [s = service.get()] { ++s->calls; });
  bound();
  EXPECT_EQ(service->calls, 1);
  service->End();  // e.g. at the top of a destructor, before its members go
  bound();
  EXPECT_EQ(service->calls, 1);
  EXPECT_FALSE(weak);
  EXPECT_FALSE(Weak<Service>(service.get())) << "a reference taken after the end is empty from the start";

  auto other = std::make_unique<Service>();
  Weak<Service> second(other.get());
  other.reset();
  EXPECT_FALSE(second);
  EXPECT_FALSE(Weak<Service>());
}

TEST(Weak, ACopiedObjectHasALifetimeOfItsOwn) {
  Lifetime original;
  auto watch = original.Watch();
  Lifetime copy = original;
  copy.End();
  EXPECT_FALSE(watch.expired());
  Lifetime assigned;
  auto assignedWatch = assigned.Watch();
  assigned = original;  // assigning is not becoming the other object
  original.End();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(assignedWatch.expired());
}

}  // namespace
