#include "engine/widgets/ScrollList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/widgets/Button.h"

namespace {

// A 400 × 500 viewport centred on the canvas (its top edge at y = 890) over 1000 rows of 100 units.
struct ScrollFixture : ::testing::Test {
  GameLoop loop;
  ScrollList* list = nullptr;
  std::map<const Node*, int> shown;  // what each row view was last bound to
  std::vector<int> clicked;

  void SetUp() override {
    Node* viewport = loop.SceneRoot().CreateChild("MissionList");
    viewport->SetBox({0.5f, 0.5f}, {400.f, 500.f});
    list = viewport->AddComponent<ScrollList>();
    list->m_defaultRowHeight = 100.f;
    list->m_rowTemplate = [this](Node& row) {
      row.AddComponent<Image>(Color(0.9f, 0.9f, 1.f));
      Node* label = row.CreateChild("Label");
      label->SetStretch();
      label->AddComponent<Text>();
      row.AddComponent<Button>()->AddListener([this, &row] { clicked.push_back(shown[&row]); });
    };
    list->m_onBindRow = [this](int index, Node& row) {
      shown[&row] = index;
      row.Find("Label")->GetComponent<Text>()->SetText("Mission " + std::to_string(index));
    };
    list->SetItemCount(1000);
    loop.StepFrames(1);
  }
  // The item whose row view covers the canvas point (x = 360).
  int ItemAt(float y) {
    Node* hit = loop.GetInput().HitTest(loop, {360.f, y});
    while (hit && list->IndexOf(hit) < 0) hit = hit->Parent();
    return hit ? list->IndexOf(hit) : -1;
  }
};

TEST_F(ScrollFixture, RowsAreReusedWhileScrolling) {
  EXPECT_EQ(list->CreatedRowCount(), 6);  // five in view plus the margin below
  EXPECT_EQ(ItemAt(880.f), 0);
  std::set<int> seen;
  for (int step = 0; step < 100; ++step) {
    list->SetScrollPosition(list->ScrollPosition() + 37.f);
    loop.StepFrames(1);
    for (Node* row : list->VisibleRows()) seen.insert(shown[row]);
  }
  EXPECT_LE(list->CreatedRowCount(), 8);  // six partly in view and a margin each side, however far it went
  EXPECT_GT(seen.size(), 30u);
  EXPECT_EQ(ItemAt(890.f - 1.f), static_cast<int>(3700.f / 100.f));
  for (Node* row : list->VisibleRows()) EXPECT_EQ(shown[row], list->IndexOf(row));
}

TEST_F(ScrollFixture, ScrollToPlacesARowAtAFractionOfTheViewport) {
  list->ScrollTo(500, 0.5f);  // at once: row 500's centre at the middle (y = 640)
  loop.StepFrames(1);
  EXPECT_EQ(ItemAt(640.f), 500);
  EXPECT_EQ(ItemAt(700.f), 499);
  list->ScrollTo(999, 0.5f);  // cannot scroll past the end
  EXPECT_FLOAT_EQ(list->ScrollPosition(), list->MaxScroll());

  // Smooth, on real time: a paused game still scrolls its menus.
  loop.SetTimeScale(0.f);
  list->ScrollTo(10, 0.35f, 0.35f);
  loop.Advance(0.2);
  EXPECT_GT(list->ScrollPosition(), 1000.f);
  loop.Advance(0.2);
  EXPECT_NEAR(list->ScrollPosition(), 1050.f - 0.35f * 500.f, 1e-2f);
}

TEST_F(ScrollFixture, DragsScrollAndAreNotTaps) {
  Input& in = loop.GetInput();
  in.PointerDown({360.f, 640.f});
  loop.StepFrames(1);
  for (int i = 1; i <= 10; ++i) {  // 300 units up over 10 frames: a quick flick
    in.PointerMove({360.f, 640.f + 30.f * i});
    loop.StepFrames(1);
  }
  in.PointerUp({360.f, 940.f});
  loop.StepFrames(1);
  EXPECT_TRUE(clicked.empty());
  const float released = list->ScrollPosition();
  EXPECT_GT(released, 300.f);  // followed the finger, and started gliding in the release frame
  loop.Advance(1.0);
  EXPECT_GT(list->ScrollPosition(), released + 300.f);  // the fling carried on
  loop.Advance(5.0);
  const float settled = list->ScrollPosition();
  loop.Advance(1.0);
  EXPECT_EQ(list->ScrollPosition(), settled);  // and came to rest

  // A plain tap on a row is a tap.
  in.Tap({360.f, 640.f});
  loop.StepFrames(1);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], ItemAt(640.f));
}

TEST_F(ScrollFixture, RubberBandPullsBackAtTheEnds) {
  Input& in = loop.GetInput();
  in.PointerDown({360.f, 640.f});
  in.PointerMove({360.f, 440.f});  // pull the top of the list down
  loop.StepFrames(1);
  EXPECT_LT(list->ScrollPosition(), 0.f);
  EXPECT_GT(list->ScrollPosition(), -200.f);  // resisting
  in.PointerUp({360.f, 440.f});
  loop.Advance(0.5);
  EXPECT_EQ(list->ScrollPosition(), 0.f);
}

TEST_F(ScrollFixture, CountChangesRebindEveryRow) {
  list->SetScrollPosition(10000.f);
  loop.StepFrames(1);
  list->SetItemCount(3);
  loop.StepFrames(1);
  EXPECT_EQ(list->ScrollPosition(), 0.f);
  EXPECT_EQ(list->VisibleRows().size(), 3u);
  for (Node* row : list->VisibleRows()) EXPECT_EQ(shown[row], list->IndexOf(row));
  EXPECT_EQ(ItemAt(640.f - 150.f), -1);  // below the last row: nothing
}

}  // namespace
