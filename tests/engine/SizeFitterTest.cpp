/*
 * Checks the height a SizeFitter asks for and the place a LayoutGroup gives its children across
 * its axis. The fitter works from what its node holds: stacked children under a LayoutGroup, or a
 * stretched text with its insets. The tests read PreferredHeight() or call Rebuild() directly, so
 * no frame has to be stepped.
 */
#include "engine/widgets/SizeFitter.h"

#include <gtest/gtest.h>

#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/widgets/LayoutGroup.h"

namespace {

TEST(SizeFitter, AStackedRowAddsItsChildrenPaddingAndSpacing) {
  GameLoop loop;
  Node* row = loop.SceneRoot().CreateChild("Row");
  row->SetBox({0.5f, 0.5f}, {400.f, 10.f});
  auto* layout = row->AddComponent<LayoutGroup>();
  layout->m_axis = LayoutGroup::Axis::Vertical;
  layout->m_paddingTop = 10.f;
  layout->m_paddingBottom = 12.f;
  layout->m_spacing = 5.f;
  for (float h : {50.f, 70.f, 30.f}) row->CreateChild("Part")->SetSizeDelta({100.f, h});
  row->CreateChild("Hidden")->SetActive(false);
  auto* fitter = row->AddComponent<SizeFitter>();
  // 182 in all: three parts, two gaps and both paddings. The inactive child adds neither height
  // nor a gap.
  EXPECT_FLOAT_EQ(fitter->PreferredHeight(), 10.f + 50.f + 5.f + 70.f + 5.f + 30.f + 12.f);
  // The minimum is a floor: 300 wins over the 182 above.
  fitter->m_minHeight = 300.f;
  EXPECT_FLOAT_EQ(fitter->PreferredHeight(), 300.f);
}

TEST(SizeFitter, AWrappedTextNeedsItsLinesAndInsets) {
  GameLoop loop;
  Node* row = loop.SceneRoot().CreateChild("Row");
  row->SetBox({0.5f, 0.5f}, {300.f, 10.f});
  Node* label = row->CreateChild("Label");
  label->SetStretch(10.f, 8.f, 10.f, 12.f);
  auto* text = label->AddComponent<Text>("one two three four five six seven eight nine ten eleven twelve", 30.f);
  auto* fitter = row->AddComponent<SizeFitter>();
  // 280 is the row's 300 less 10 on each side; the 20 added below is the insets 8 and 12.
  const float lines = text->PreferredSize(280.f).y;
  EXPECT_GT(lines, 2.f * 30.f);  // it wraps at the row's width less the insets
  EXPECT_NEAR(fitter->PreferredHeight(), lines + 20.f, 0.01f);
  row->SetSizeDelta({600.f, 10.f});
  EXPECT_LT(fitter->PreferredHeight(), lines + 20.f);  // wider: fewer lines
}

TEST(LayoutGroup, AColumnAlignsItsChildrenAcrossToEitherSide) {
  GameLoop loop;
  Node* column = loop.SceneRoot().CreateChild("Column");
  column->SetBox({0.f, 0.f}, {400.f, 300.f}, {}, {0.f, 0.f});
  auto* layout = column->AddComponent<LayoutGroup>();
  layout->m_axis = LayoutGroup::Axis::Vertical;
  layout->m_paddingLeft = layout->m_paddingRight = 20.f;
  Node* bubble = column->CreateChild("Bubble");
  bubble->SetSizeDelta({100.f, 50.f});
  struct Case {
    LayoutGroup::Align cross;
    float centreX;
  };
  // With 20 of padding and a half width of 50, the centres are 20 + 50 = 70, 400 / 2 = 200 and 400
  // - 20 - 50 = 330.
  for (const Case& c : {Case{LayoutGroup::Align::Start, 70.f}, Case{LayoutGroup::Align::Center, 200.f},
                        Case{LayoutGroup::Align::End, 330.f}}) {
    layout->m_crossAlign = c.cross;
    layout->Rebuild();
    EXPECT_FLOAT_EQ(bubble->Position().x, c.centreX);
  }
}

}  // namespace
