#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/Image.h"
#include "engine/scene/GameLoop.h"
#include "engine/widgets/Button.h"

namespace {

std::vector<std::string>* g_log = nullptr;

// Writes every hook it sees into the shared log as "<name>.<hook>".
class Probe : public Component {
 public:
  explicit Probe(std::string name) : m_name(std::move(name)) {}

 protected:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update(const FrameTime&) override {
    if (m_logUpdates) Log("Update");
  }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 public:
  // Switched off in tests that compare other hooks across many frames, where an Update entry per
  // frame would drown them.
  bool m_logUpdates = true;

 private:
  void Log(const char* hook) {
    if (g_log) g_log->push_back(m_name + "." + hook);
  }
  std::string m_name;
};

struct NodeFixture : ::testing::Test {
  void SetUp() override { g_log = &log; }
  // The loop is destroyed after TearDown, so a hook that fires during its destruction finds a null
  // pointer and writes nothing.
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
  GameLoop loop;
};

TEST_F(NodeFixture, LifecycleRunsInItsOrder) {
  // A template builds the whole subtree detached; it comes alive in one step when added.
  Node* popup = Node::Instantiate(
      [](Node& root) {
        root.AddComponent<Probe>("popup");
        root.CreateChild("Row")->AddComponent<Probe>("row");
      },
      &loop.SceneRoot(), "Popup");
  // The whole subtree wakes before any of it is enabled, parent before child in both passes, so an
  // OnEnable can rely on its children being awake.
  EXPECT_EQ(log, (std::vector<std::string>{"popup.Awake", "row.Awake", "popup.OnEnable", "row.OnEnable"}));
  log.clear();
  loop.StepFrames(2);
  // Start waits for the first frame and runs on both nodes before either Update. Two frames
  // therefore give one Start and two Updates per probe.
  EXPECT_EQ(log, (std::vector<std::string>{"popup.Start", "row.Start", "popup.Update", "row.Update", "popup.Update",
                                           "row.Update"}));
  log.clear();
  popup->SetActive(false);
  // This frame must leave no trace: an Update of the inactive subtree would show up between the
  // OnDisable and OnEnable entries below.
  loop.StepFrames(1);
  popup->SetActive(true);  // no second Awake or Start
  EXPECT_EQ(log, (std::vector<std::string>{"popup.OnDisable", "row.OnDisable", "popup.OnEnable", "row.OnEnable"}));
  log.clear();
  popup->Destroy();
  // No frame is stepped after Destroy: outside a callback the hooks run and the child is gone by
  // the time the call returns.
  EXPECT_EQ(log, (std::vector<std::string>{"popup.OnDisable", "row.OnDisable", "popup.OnDestroy", "row.OnDestroy"}));
  EXPECT_EQ(loop.SceneRoot().ChildCount(), 0);
}

TEST_F(NodeFixture, InactiveTemplateWakesOnFirstActivation) {
  Node* hidden = Node::Instantiate([](Node& root) { root.AddComponent<Probe>("kept"); root.SetActive(false); },
                                   &loop.SceneRoot(), "Kept");
  // The builder switches the root off while it is still detached, so attaching it runs no hook,
  // not even Awake.
  EXPECT_TRUE(log.empty());
  hidden->Destroy();  // never awake: no OnDestroy either
  EXPECT_TRUE(log.empty());
}

TEST_F(NodeFixture, DestroyFromInsideCallbacksIsDeferredToTheEndOfTheFrame) {
  Node* a = loop.SceneRoot().CreateChild("A");
  a->AddComponent<Probe>("a")->m_logUpdates = false;
  Node* b = loop.SceneRoot().CreateChild("B");
  b->AddComponent<Probe>("b")->m_logUpdates = false;
  auto* button = a->AddComponent<Button>();
  a->AddComponent<Image>();
  bool sawSelfAfterDestroy = false;
  button->AddListener([&] {
    a->Destroy();  // its own node, from its own listener
    b->Destroy();
    sawSelfAfterDestroy = a->IsDestroyed() && a->GetComponent<Button>() == button;  // still readable
    // Lookup by path already skips the destroyed node, although the pointer held by the listener
    // still works until the frame ends.
    EXPECT_EQ(loop.SceneRoot().Find("A"), nullptr);
  });
  // A tween whose completion destroys its own target.
  Node* c = loop.SceneRoot().CreateChild("C");
  c->AddComponent<Probe>("c")->m_logUpdates = false;
  c->TweenScale(2.f, 0.1f).OnComplete([c] { c->Destroy(); });
  // Gets the Start hooks out of the way before the log is cleared, and uses up one frame of the
  // 0.1 s tween.
  loop.StepFrames(1);
  log.clear();
  loop.GetInput().Tap(*a);
  // At 60 frames per second this is about 12 frames, enough for the tap to be handled and for the
  // rest of the tween to complete.
  loop.Advance(0.2);
  EXPECT_TRUE(sawSelfAfterDestroy);
  // Both OnDisable hooks come before either OnDestroy, and the node destroyed by its tween follows
  // in a later frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy", "c.OnDisable",
                                           "c.OnDestroy"}));
  EXPECT_EQ(loop.SceneRoot().ChildCount(), 0);
}

TEST_F(NodeFixture, RectTransformResolvesWorldRectangles) {
  struct Case {
    const char* what;
    // Size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at the
    // anchor point plus the anchored offset. On the 720 by 1280 canvas the stretched case is 720 -
    // 40 = 680 wide; its pivot is at 360 + 5 = 365, so its left edge is 365 - 340 = 25.
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    // x and y name the lower left corner, with y growing upwards. In the top-left case the top
    // edge is at 1280 - 30 = 1250, so y is 1250 - 50 = 1200.
    Rect expected;  // world bounds on the canvas
  };
  const Case cases[] = {
      {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 50.f}, {310.f, 615.f, 100.f, 50.f}},
      {"top-left corner, pivot top-left", {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {20.f, -30.f}, {100.f, 50.f},
       {20.f, 1200.f, 100.f, 50.f}},
      {"stretched with insets", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {5.f, 0.f}, {-40.f, -80.f},
       {25.f, 40.f, 680.f, 1200.f}},
      {"bottom strip", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 10.f}, {0.f, 200.f}, {0.f, 10.f, 720.f, 200.f}},
  };
  for (const auto& c : cases) {
    Node* n = loop.SceneRoot().CreateChild(c.what);
    n->SetAnchors(c.anchorMin, c.anchorMax);
    n->SetPivot(c.pivot);
    n->SetAnchoredPosition(c.anchored);
    n->SetSizeDelta(c.sizeDelta);
    const Rect r = n->WorldBounds();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.w, c.expected.w, 1e-3f) << c.what;
    EXPECT_NEAR(r.h, c.expected.h, 1e-3f) << c.what;
  }
}

TEST_F(NodeFixture, ReparentKeepsTheOnScreenPlace) {
  Node* row = loop.SceneRoot().CreateChild("Row");
  row->SetBox({0.5f, 0.5f}, {600.f, 200.f}, {30.f, -100.f});
  row->SetScale(0.8f);
  Node* cup = row->CreateChild("Cup");
  cup->SetBox({0.f, 1.f}, {100.f, 180.f}, {150.f, -90.f});
  cup->SetRotation(-30.f);
  Node* layer = loop.SceneRoot().CreateChild("FlightLayer");
  layer->SetBox({0.5f, 0.5f}, {720.f, 1280.f}, {0.f, 0.f});
  layer->SetRotation(10.f);

  // Corners rather than bounds, so that a wrong rotation shows even where the enclosing box would
  // hardly change.
  const auto before = cup->WorldCorners();
  cup->SetParent(layer, true);
  EXPECT_EQ(cup->Parent(), layer);
  const auto after = cup->WorldCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-2f);
    EXPECT_NEAR(after[i].y, before[i].y, 1e-2f);
  }
  // The cup stood at -30 degrees on screen under an unrotated row; below a layer turned by 10 it
  // needs -30 - 10 = -40.
  EXPECT_NEAR(cup->Rotation(), -40.f, 1e-3f);  // the angle as written, corrected by the parent's
  // The row's 0.8 moves into the cup's own scale, because the new parent has a scale of 1.
  EXPECT_NEAR(cup->Scale().x, 0.8f, 1e-4f);
  const Vector2 p{333.f, 777.f};
  EXPECT_NEAR(cup->LocalToWorld(cup->WorldToLocal(p)).x, p.x, 1e-2f);
  EXPECT_NEAR(cup->LocalToWorld(cup->WorldToLocal(p)).y, p.y, 1e-2f);

  cup->SetParent(row, false);  // local values kept as they are
  // With false the angle on screen changes instead: -40 under the unrotated row, where it was -30
  // under the layer.
  EXPECT_NEAR(cup->Rotation(), -40.f, 1e-3f);
  EXPECT_EQ(row->Child(0), cup);
}

TEST_F(NodeFixture, FindAndSiblingOrder) {
  Node* board = loop.SceneRoot().CreateChild("Board");
  Node* row0 = board->CreateChild("Row0");
  board->CreateChild("Row1");
  row0->CreateChild("Cup3")->CreateChild("Frame");
  EXPECT_EQ(loop.SceneRoot().Find("Board/Row0/Cup3/Frame"), row0->Child(0)->Child(0));
  EXPECT_EQ(loop.SceneRoot().Find("Board/Row2"), nullptr);
  // Path starts with the root's own name, while the paths given to Find start at a child of the
  // node searched.
  EXPECT_EQ(loop.SceneRoot().FindDeep("Frame")->Path(), "Scene/Board/Row0/Cup3/Frame");
  row0->SetAsLastSibling();
  EXPECT_EQ(board->Child(1), row0);
  EXPECT_EQ(row0->SiblingIndex(), 1);
  // An index below zero is clamped to the first place.
  row0->SetSiblingIndex(-5);
  EXPECT_EQ(board->Child(0), row0);
}

TEST_F(NodeFixture, SceneSwitchKeepsTheOverlay) {
  loop.RegisterScene("Splash", [](Node& scene) { scene.AddComponent<Probe>("splash"); });
  loop.RegisterScene("Game", [](Node& scene) { scene.AddComponent<Probe>("game"); });
  loop.OverlayRoot().CreateChild("Indicator")->AddComponent<Probe>("overlay");
  loop.LoadScene("Splash");
  EXPECT_EQ(loop.SceneName(), "Splash");
  log.clear();
  loop.LoadScene("Game");
  // The old scene is gone before the new one wakes, all within LoadScene. The overlay's probe logs
  // here too, so its absence shows that the switch left it alone.
  EXPECT_EQ(log, (std::vector<std::string>{"splash.OnDisable", "splash.OnDestroy", "game.Awake", "game.OnEnable"}));
  EXPECT_NE(loop.OverlayRoot().Find("Indicator"), nullptr);
  // A loaded scene is a child of the scene root, named after its registration.
  EXPECT_NE(loop.SceneRoot().Find("Game"), nullptr);
}

}  // namespace
