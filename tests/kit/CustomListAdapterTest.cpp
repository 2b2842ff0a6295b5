/*
 * Runs a CustomListAdapter inside a live GameLoop and checks which rows it shows, what they say
 * and how tall they are. The fixture supplies the two halves of a row: the prefab builds its
 * nodes, and the update callback writes the text and logs the index it was given. Tests change the
 * data, step the loop, and read the texts back from the visible rows. Row heights come either from
 * the template height or, when a row carries a SizeFitter, from measuring its text.
 */
#include "kit/CustomListAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/widgets/LayoutGroup.h"
#include "engine/widgets/ScrollList.h"
#include "engine/widgets/SizeFitter.h"

namespace {

// A 400 × 500 viewport with rows of 100 whose label shows the row's index value.
class AdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_viewport = loop.SceneRoot().CreateChild("PassList");
    m_viewport->SetBox({0.5f, 0.5f}, {400.f, 500.f});
    adapter = m_viewport->AddComponent<CustomListAdapter>();
    adapter->m_itemHeight = 100.f;
    // The prefab reads m_measured when a row is built, not here, so a test can still set the flag
    // after SetUp as long as it does so before starting the adapter.
    adapter->m_itemPrefab = [this](Node& row) {
      Node* label = row.CreateChild("Label");
      // The inset of 10 on every side leaves a label 380 wide in a row 400 wide, and makes a
      // fitted row 20 taller than its text.
      label->SetStretch(10.f, 10.f, 10.f, 10.f);
      label->AddComponent<Text>(std::string(), 28.f);
      if (m_measured) row.AddComponent<SizeFitter>();
    };
    // The index passed in is the model's own index value, not its position in Data: a list started
    // with 7, 8, 9 reports 7 for its first row.
    adapter->actionUpdateList = [this](int index, MyListItemViewsHolder& holder) {
      updates.push_back(index);
      // Stays null when no model carries the index, and the text then falls back to "Row n". With
      // duplicate values the last match would win, as the search does not stop early.
      const MyListItemModel* model = nullptr;
      for (const MyListItemModel& m : adapter->Data)
        if (m.index == index) model = &m;
      Text* text = holder.item->Find("Label")->GetComponent<Text>();
      text->SetText(model && !model->chatting.empty() ? model->chatting : "Row " + std::to_string(index));
    };
    // Records how many rows were visible at the very moment of the callback, so a test can tell
    // whether the data was in place before it ran.
    adapter->actionInitial = [this] {
      ++initials;
      visibleAtInitial = static_cast<int>(adapter->GetVisibleList().size());
    };
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (Node* row : adapter->GetVisibleList()) texts.push_back(row->Find("Label")->GetComponent<Text>()->GetText());
    return texts;
  }
  static std::vector<MyListItemModel> Models(std::initializer_list<int> values) {
    std::vector<MyListItemModel> models;
    // Empty text makes the callback print "Row n", so the expected texts can be read straight from
    // the values passed in.
    for (int v : values) models.push_back(MyListItemModel{v, false, "", true, 0.f});
    return models;
  }

  GameLoop loop;
  Node* m_viewport = nullptr;
  CustomListAdapter* adapter = nullptr;
  bool m_measured = false;
  std::vector<int> updates;
  int initials = 0;
  // Starts at -1 so that a callback which never ran differs from one that saw no rows.
  int visibleAtInitial = -1;
};

TEST_F(AdapterFixture, RowsShowTheirValuesOnceTheListHasStarted) {
  adapter->StartAdapter(std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // Starting the adapter shows nothing by itself: rows and callbacks wait for the next frame.
  EXPECT_TRUE(adapter->GetVisibleList().empty());
  EXPECT_TRUE(updates.empty());
  loop.StepFrames(1);
  EXPECT_EQ(initials, 1);
  EXPECT_EQ(visibleAtInitial, 6);  // the data was announced before the initial callback: five in view and a margin
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Row 7", "Row 8", "Row 9", "Row 10", "Row 11", "Row 12"}));
  for (const MyListItemModel& m : adapter->Data) EXPECT_FALSE(m.isMe);
  loop.StepFrames(3);
  EXPECT_EQ(initials, 1);
  EXPECT_EQ(updates.size(), 6u);  // rows are not shown again while nothing changes

  // The scroll target is a position, so 9 means the tenth model, whose value is 16.
  adapter->List()->ScrollTo(9, 1.f);
  loop.StepFrames(1);
  EXPECT_EQ(Shown().back(), "Row 16");
}

TEST_F(AdapterFixture, DataChangesReachTheVisibleRows) {
  adapter->StartAdapter(std::vector<int>{0, 1, 2, 3});
  loop.StepFrames(1);
  using Texts = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void()> change;
    Texts shown;
  };
  // The cases share one adapter and depend on their order, since each changes the list the
  // previous one left. For instance, removing two rows from position 0 of 5, 40, 41, 6, 7 leaves
  // 41, 6, 7. Positions and counts past the end are clamped: removing 50 rows from position 2
  // takes one, and inserting at 99 appends.
  const std::vector<Case> cases = {
      {"refresh with values", [this] { adapter->RefreshAdapter(std::vector<int>{5, 6, 7}); },
       Texts{"Row 5", "Row 6", "Row 7"}},
      {"insert", [this] { adapter->AddItemsAt(1, Models({40, 41})); }, Texts{"Row 5", "Row 40", "Row 41", "Row 6", "Row 7"}},
      {"remove", [this] { adapter->RemoveItemsFrom(0, 2); }, Texts{"Row 41", "Row 6", "Row 7"}},
      {"remove past the end", [this] { adapter->RemoveItemsFrom(2, 50); }, Texts{"Row 41", "Row 6"}},
      {"insert past the end", [this] { adapter->AddItemsAt(99, Models({3})); }, Texts{"Row 41", "Row 6", "Row 3"}},
      {"replace", [this] { adapter->SetItems(Models({1})); }, Texts{"Row 1"}},
      {"refresh with models", [this] { adapter->RefreshAdapter(Models({2, 4})); }, Texts{"Row 2", "Row 4"}},
      {"start again", [this] { adapter->StartAdapter(std::vector<int>{}); }, Texts{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    loop.StepFrames(1);
    // No case has more than five rows of 100, so all of them fit in the viewport of 500 and the
    // visible texts are the whole list.
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(adapter->List()->ItemCount(), static_cast<int>(c.shown.size()));
  }
}

TEST_F(AdapterFixture, RetrievedRowsAreAppendedAndTheRoutineWaitsAFrame) {
  adapter->StartAdapter(std::vector<int>{0});
  loop.StepFrames(1);
  RoutineOwner owner;
  bool resumed = false;
  // Everything the coroutine needs arrives as a parameter, because parameters are copied into its
  // frame while lambda captures would stay behind in the closure. The models are taken by value
  // and so stay valid across the suspension.
  auto load = [](CustomListAdapter* a, std::vector<MyListItemModel> more, bool* done) -> Routine {
    co_await a->RetrieveDataAndUpdate(more);
    *done = true;
  };
  owner.Start(load(adapter, Models({1, 2}), &resumed));
  // Start runs the routine up to its first wait, so the data has already grown to three although
  // no frame has passed.
  EXPECT_EQ(adapter->Data.size(), 3u);
  EXPECT_FALSE(resumed);
  loop.StepFrames(1);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Row 0", "Row 1", "Row 2"}));
}

TEST_F(AdapterFixture, RowsWithASizeFitterAreMeasuredWhenFirstShown) {
  m_measured = true;
  std::vector<MyListItemModel> models = Models({0, 1, 2});
  models[1].chatting = "A long message that wraps over several lines of the row, one after another, "
                       "until it is much taller than the template's hundred units.";
  models[2].chatting = "Hi";
  adapter->StartAdapter(models);
  loop.StepFrames(2);
  ScrollList* list = adapter->List();
  Node* longRow = list->RowAt(1);
  ASSERT_NE(longRow, nullptr);
  // Measures at the label's width, 400 less 10 on each side, so the text wraps here exactly as it
  // does in the row.
  const float textHeight = longRow->Find("Label")->GetComponent<Text>()->PreferredSize(380.f).y;
  EXPECT_NEAR(list->RowHeight(1), textHeight + 20.f, 0.01f);
  EXPECT_GT(list->RowHeight(1), 150.f);
  EXPECT_LT(list->RowHeight(2), 100.f);  // a short line needs less than the template
  EXPECT_EQ(longRow->Size().y, list->RowHeight(1));  // placed with the measured height
  EXPECT_FLOAT_EQ(list->RowTop(2), list->RowTop(1) + list->RowHeight(1));
  // Measuring is done once: the pending flag is cleared and the fitter switched off, and from then
  // on the list holds the height.
  for (const MyListItemModel& m : adapter->Data) EXPECT_FALSE(m.HasPendingVisualSizeChange);
  for (Node* row : adapter->GetVisibleList()) EXPECT_FALSE(row->GetComponent<SizeFitter>()->Enabled());

  // A narrower list wraps the texts into more lines: every row is measured again.
  const float before = list->RowHeight(1);
  m_viewport->SetSizeDelta({250.f, 500.f});
  loop.StepFrames(2);
  EXPECT_GT(list->RowHeight(1), before);

  // Refreshed from its own models, a measured row keeps its height without being measured again.
  std::vector<MyListItemModel> same = adapter->Data;
  // The copies carry their measured heights and cleared flags along. No frame is stepped before
  // the checks, so the heights must be in place as soon as the call returns.
  adapter->RefreshAdapter(same);
  EXPECT_FLOAT_EQ(list->RowHeight(1), adapter->Data[1].measuredHeight);
  EXPECT_FALSE(list->RowAt(1)->GetComponent<SizeFitter>()->Enabled());
}

TEST_F(AdapterFixture, RowsWithoutAFitterKeepTheTemplateHeight) {
  std::vector<MyListItemModel> models = Models({0, 1});
  models[0].chatting = "A long message that wraps over several lines of the row, one after another.";
  adapter->StartAdapter(models);
  loop.StepFrames(2);
  EXPECT_EQ(adapter->List()->RowHeight(0), 100.f);
  // The pending flag is cleared even though there was no fitter to measure with, so the row does
  // not wait for a size for ever.
  EXPECT_FALSE(adapter->Data[0].HasPendingVisualSizeChange);
}

TEST_F(AdapterFixture, MyRowsAlignRightAndTheOthersLeft) {
  // Replaces the fixture's prefab before the adapter starts. In a vertical layout the cross axis
  // is horizontal, and a label of 200 in a row of 400 leaves room for the alignment to move it.
  adapter->m_itemPrefab = [](Node& row) {
    auto* layout = row.AddComponent<LayoutGroup>();
    layout->m_axis = LayoutGroup::Axis::Vertical;
    Node* label = row.CreateChild("Label");
    label->SetSizeDelta({200.f, 60.f});
    label->AddComponent<Text>(std::string(), 28.f);
  };
  std::vector<MyListItemModel> models = Models({0, 1});
  models[0].isMe = true;
  adapter->StartAdapter(models);
  loop.StepFrames(1);
  const std::vector<Node*> rows = adapter->GetVisibleList();
  // The loop below indexes the two expected entries by row, so a different row count has to stop
  // the test here.
  ASSERT_EQ(rows.size(), 2u);
  struct Case {
    LayoutGroup::Align cross;
    TextAlign text;
  };
  const Case expected[] = {{LayoutGroup::Align::End, TextAlign::MiddleRight},
                           {LayoutGroup::Align::Start, TextAlign::MiddleLeft}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->GetComponent<LayoutGroup>()->m_crossAlign, expected[i].cross);
    EXPECT_EQ(rows[i]->Find("Label")->GetComponent<Text>()->m_alignment, expected[i].text);
  }
  // Comparing positions shows that the layout has acted on the alignment, beyond the fields being
  // set.
  EXPECT_GT(rows[0]->Find("Label")->Position().x, rows[1]->Find("Label")->Position().x);
}

}  // namespace
