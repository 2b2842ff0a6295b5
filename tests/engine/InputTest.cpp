/*
 * Drives pointer, key and text input through a GameLoop and checks which button, if any, reports a
 * click. Input calls are made first and take effect when the loop steps a frame, so each check
 * follows a StepFrames call. The buttons push their names into a shared list, which makes both the
 * receiver and the number of clicks visible. An empty list means that the tap was swallowed or hit
 * nothing.
 */
#include "engine/scene/Input.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/RectMask.h"
#include "engine/widgets/Button.h"

namespace {

struct InputFixture : ::testing::Test {
  GameLoop loop;
  std::vector<std::string> clicks;

  // A 200 × 200 button centred on the canvas (360, 640), optionally inside a wrapper node.
  Button* MakeButton(Node& parent, const std::string& name) {
    Node* n = parent.CreateChild(name);
    // Centred on (360, 640), the box covers x from 260 to 460 and y from 540 to 740. The other
    // tests pick their points by these bounds.
    n->SetBox({0.5f, 0.5f}, {200.f, 200.f});
    n->AddComponent<Image>();
    auto* b = n->AddComponent<Button>();
    // The name is copied into the listener, since the parameter is a reference that may not
    // outlive this call. The fixture is captured by pointer and must outlive the button, which it
    // does because it owns the loop.
    b->AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  void TapCentre() {
    loop.GetInput().Tap({360.f, 640.f});
    loop.StepFrames(1);
  }
};

TEST_F(InputFixture, TheFrontMostTakerGetsTheTap) {
  struct Case {
    const char* what;
    // Applied to a fresh scene before the tap. The first argument is the wrapper around the front
    // button, so Child(0) in the cases is the button's own node, which carries the Image.
    std::function<void(Node& front, Button& frontButton)> change;
    // "back" means the tap passed through the front button; an empty list means the front still
    // took the tap but did not click.
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"front sibling", [](Node&, Button&) {}, {"front"}},
      {"front inactive", [](Node& f, Button&) { f.SetActive(false); }, {"back"}},
      {"group lets taps through", [](Node& f, Button&) { f.AddComponent<GroupAlpha>()->m_blocksRaycasts = false; },
       {"back"}},
      {"group not interactable: blocks, no click",
       [](Node& f, Button&) { f.AddComponent<GroupAlpha>()->m_interactable = false; }, {}},
      {"button not interactable: blocks, no click", [](Node&, Button& b) { b.SetInteractable(false); }, {}},
      {"image not a raycast target",
       [](Node& f, Button&) { f.Child(0)->GetComponent<Image>()->m_raycastTarget = false; }, {"back"}},
      {"transparent image", [](Node& f, Button&) { f.Child(0)->GetComponent<Image>()->m_color.a = 0.f; }, {"back"}},
      {"front scaled to nothing", [](Node& f, Button&) { f.SetScale({1.f, 0.f}); }, {"back"}},
      // What the eye cannot see takes no tap: a group faded out to nothing, also above a group of
      // its own at full opacity and above an invisible tap catcher.
      {"faded to zero: the tap goes through", [](Node& f, Button&) { f.AddComponent<GroupAlpha>()->m_alpha = 0.f; },
       {"back"}},
      {"faded to zero above a group at one",
       [](Node& f, Button&) {
         f.AddComponent<GroupAlpha>()->m_alpha = 0.f;
         // The inner group keeps its default settings. Its full opacity must not bring back a
         // button whose outer group is at zero.
         f.Child(0)->AddComponent<GroupAlpha>();
       },
       {"back"}},
      {"faded to zero above an invisible tap catcher",
       [](Node& f, Button&) {
         f.AddComponent<GroupAlpha>()->m_alpha = 0.f;
         auto* image = f.Child(0)->GetComponent<Image>();
         image->m_color.a = 0.f;
         // This flag lets an image with zero alpha take taps, but it does not override a group
         // faded to zero.
         image->m_hitWhenTransparent = true;
       },
       {"back"}},
      {"fading in from nothing takes it from the first frame",
       [](Node& f, Button&) {
         auto* g = f.AddComponent<GroupAlpha>();
         g->m_alpha = 0.f;
         // The 10 second delay keeps alpha at zero throughout the tap. The front button still gets
         // it, so a pending fade towards a visible value counts, not just the present alpha.
         g->TweenAlpha(1.f, 0.2f).SetDelay(10.f);
       },
       {"front"}},
      {"faded nearly out still takes it", [](Node& f, Button&) { f.AddComponent<GroupAlpha>()->m_alpha = 0.05f; },
       {"front"}},
      {"a switched-off group at zero does nothing",
       [](Node& f, Button&) {
         auto* g = f.AddComponent<GroupAlpha>();
         g->m_alpha = 0.f;
         g->SetEnabled(false);
       },
       {"front"}},
  };
  for (const auto& c : cases) {
    clicks.clear();
    // Both the scene and the click list start over for each case, so no button or click from the
    // one before can affect the result.
    loop.SceneRoot().DestroyChildren();
    MakeButton(loop.SceneRoot(), "back");
    Node* wrapper = loop.SceneRoot().CreateChild("FrontWrapper");
    wrapper->SetStretch();
    Button* front = MakeButton(*wrapper, "front");
    c.change(*wrapper, *front);
    loop.StepFrames(1);
    TapCentre();
    EXPECT_EQ(clicks, c.expected) << c.what;
  }
}

TEST_F(InputFixture, LabelsPassTheTapToTheirButtonAndMasksClip) {
  Button* b = MakeButton(loop.SceneRoot(), "labelled");
  Node* label = b->GetNode()->CreateChild("Label");
  label->SetStretch();
  label->AddComponent<Text>("Play");
  TapCentre();
  EXPECT_EQ(clicks, std::vector<std::string>{"labelled"});

  // A button scrolled out of its viewport cannot be tapped through the viewport's edge.
  clicks.clear();
  Node* viewport = loop.SceneRoot().CreateChild("Viewport");
  // The viewport is 100 high and its centre lies 200 from the canvas centre, so its nearest edge
  // is 150 away from the tap. The child's offset of -200 cancels the viewport's and puts the
  // button back under the tap.
  viewport->SetBox({0.5f, 0.5f}, {400.f, 100.f}, {0.f, 200.f});
  viewport->AddComponent<RectMask>();
  Button* inside = MakeButton(*viewport, "clipped");
  inside->GetNode()->SetAnchoredPosition({0.f, -200.f});  // lies over the centre, outside its viewport
  TapCentre();
  // The clipped button was created later and would otherwise be in front. The tap passes it and
  // reaches the labelled button behind.
  EXPECT_EQ(clicks, std::vector<std::string>{"labelled"});
}

TEST_F(InputFixture, PressAndReleaseMustMeetOnTheSameButton) {
  Button* b = MakeButton(loop.SceneRoot(), "b");
  Input& in = loop.GetInput();
  in.PointerDown({360.f, 640.f});
  loop.StepFrames(1);
  EXPECT_TRUE(b->IsPressed());
  in.PointerUp({10.f, 10.f});  // released elsewhere
  loop.StepFrames(1);
  EXPECT_FALSE(b->IsPressed());
  EXPECT_TRUE(clicks.empty());
  in.PointerDown({360.f, 640.f});
  // Moves by 40 and 20 units, which is still inside the button's box, so press and release meet on
  // the same button. All three events are handled in a single frame.
  in.PointerMove({400.f, 660.f});  // moved, but no scroll list wants the drag: still a tap
  in.PointerUp({400.f, 660.f});
  loop.StepFrames(1);
  EXPECT_EQ(clicks, std::vector<std::string>{"b"});
}

TEST_F(InputFixture, KeysAreSeenForOneFrame) {
  Input& in = loop.GetInput();
  in.KeyDown(Key::Escape);
  in.KeyDown(Key::Q);
  loop.StepFrames(1);
  EXPECT_TRUE(in.BackKeyDown());
  EXPECT_TRUE(in.GetKeyDown(Key::Q));
  // Both keys went down before the same frame; the list keeps them in the order they were pressed.
  ASSERT_EQ(in.KeysDown().size(), 2u);
  EXPECT_EQ(in.KeysDown()[0].name, "Escape");
  EXPECT_EQ(in.KeysDown()[1].name, "Q");
  loop.StepFrames(1);
  EXPECT_FALSE(in.BackKeyDown());
  EXPECT_TRUE(in.GetKey(Key::Q));  // still held
  in.KeyUp(Key::Q);
  in.TypeText("1");
  in.TypeText("2");
  loop.StepFrames(1);
  EXPECT_FALSE(in.GetKey(Key::Q));
  // Texts typed between two frames are joined in order, and the next frame starts empty again.
  EXPECT_EQ(in.TextTyped(), "12");
  loop.StepFrames(1);
  EXPECT_EQ(in.TextTyped(), "");
}

}  // namespace
