// The moves gauge on its own parts: the thresholds of both kinds, undo bringing a mark back, a won
// move keeping its mark, and a fresh board starting with every mark on.
#include "core/MovesGauge.h"

#include <gtest/gtest.h>

#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "kit/SpritePoolEffect.h"

namespace {

// Builds two gauges by hand under one scene root and binds a single MovesGauge to both, so each
// test drives it through StartBoard and Update and reads the result from the nodes' active flags.
// No test steps m_loop, so a burst stays exactly as the last call left it.
class MovesGaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Node& root = m_loop.SceneRoot();
    m_counter = root.CreateChild("Moves")->AddComponent<Text>("0", 40.f);
    m_stars = Build(root, "Stars");
    m_trophies = Build(root, "Trophies");
    // Bound last, because the gauge is handed the counter and both sets of parts, which must
    // already exist.
    m_gauge.Bind(m_counter, m_stars, m_trophies);
  }
  static GaugeParts Build(Node& root, const char* name) {
    Node* gauge = root.CreateChild(name);
    GaugeParts parts;
    parts.gauge = gauge;
    parts.fill = gauge->CreateChild("Fill")->AddComponent<Image>(Color::White());
    parts.mark2 = gauge->CreateChild("Mark2");
    parts.mark3 = gauge->CreateChild("Mark3");
    parts.burst2 = gauge->CreateChild("Burst2")->AddComponent<SkinEffect>();
    parts.burst3 = gauge->CreateChild("Burst3")->AddComponent<SkinEffect>();
    // As the screen template builds them: marks on, bursts hidden.
    parts.burst2->GetNode()->SetActive(false);
    parts.burst3->GetNode()->SetActive(false);
    return parts;
  }
  const GaugeParts& Parts(GaugeKind kind) const { return kind == GaugeKind::Stars ? m_stars : m_trophies; }
  // Marks on, as "23": both, "3" only the third, "" none.
  std::string Marks(GaugeKind kind) const {
    const GaugeParts& p = Parts(kind);
    return std::string(p.mark2->ActiveSelf() ? "2" : "") + (p.mark3->ActiveSelf() ? "3" : "");
  }

  // Declared first and so destroyed last: m_gauge goes before the scene holding the nodes it was
  // bound to.
  GameLoop m_loop;
  Text* m_counter = nullptr;
  GaugeParts m_stars, m_trophies;
  MovesGauge m_gauge;
};

// With target 10 the counter starts at 20. The third mark goes at move 10 (10 left, half the fill)
// and the second at move 15 (5 left, a quarter). Both kinds run on the same gauge object, so the
// second pass also shows that StartBoard switches the visible gauge.
TEST_F(MovesGaugeTest, BothKindsLoseTheirMarksAtTheSameThresholds) {
  for (const GaugeKind kind : {GaugeKind::Stars, GaugeKind::Trophies}) {
    const GaugeKind other = kind == GaugeKind::Stars ? GaugeKind::Trophies : GaugeKind::Stars;
    m_gauge.StartBoard(kind, 10);
    EXPECT_TRUE(Parts(kind).gauge->ActiveSelf());
    EXPECT_FALSE(Parts(other).gauge->ActiveSelf());
    EXPECT_EQ(m_gauge.Shown(), 20);
    EXPECT_EQ(Marks(kind), "23");
    // Moves 9, 10, 14 and 15 are the edges: "23", "2", "2" and no marks.
    for (int moves = 1; moves <= 16; ++moves) {
      m_gauge.Update(kind, 10, moves, BoardState::InPlay);
      EXPECT_EQ(Marks(kind), moves < 10 ? "23" : moves < 15 ? "2" : "") << "after " << moves << " moves";
      EXPECT_EQ(Parts(kind).burst3->GetNode()->ActiveSelf(), moves >= 10) << "after " << moves << " moves";
    }
    // Undo back over both thresholds: each mark returns and its burst goes.
    m_gauge.Update(kind, 10, 14, BoardState::InPlay);
    EXPECT_EQ(Marks(kind), "2");
    EXPECT_FALSE(Parts(kind).burst2->GetNode()->ActiveSelf());
    m_gauge.Update(kind, 10, 9, BoardState::InPlay);
    EXPECT_EQ(Marks(kind), "23");
  }
}

// Move 10 in play would take the third mark, as the threshold test shows; passing Won with the
// same count must leave the mark on and its burst hidden.
TEST_F(MovesGaugeTest, TheMoveThatWinsKeepsItsMark) {
  m_gauge.StartBoard(GaugeKind::Stars, 10);
  m_gauge.Update(GaugeKind::Stars, 10, 9, BoardState::InPlay);
  m_gauge.Update(GaugeKind::Stars, 10, 10, BoardState::Won);
  EXPECT_EQ(Marks(GaugeKind::Stars), "23");
  EXPECT_FALSE(m_stars.burst3->GetNode()->ActiveSelf());
}

TEST_F(MovesGaugeTest, AFreshBoardStartsWithEveryMarkOnWhateverTheLastOneLeft) {
  struct Case {
    int moves;       // the last board's moves (target 10)
    int nextTarget;  // the fresh board's target
  };
  // 11 moves leave only the second mark, 16 leave none, and 25 run past the 20 the counter started
  // from. The small next targets check that old counts are not measured against the new board.
  const Case cases[] = {{11, 4}, {16, 3}, {16, 10}, {25, 1}};
  for (const auto& c : cases) {
    m_gauge.StartBoard(GaugeKind::Stars, 10);
    for (int m = 1; m <= c.moves; ++m) m_gauge.Update(GaugeKind::Stars, 10, m, BoardState::InPlay);
    m_gauge.StartBoard(GaugeKind::Stars, c.nextTarget);
    EXPECT_EQ(Marks(GaugeKind::Stars), "23") << c.moves << " then " << c.nextTarget;
    EXPECT_FALSE(m_stars.burst2->GetNode()->ActiveSelf()) << c.moves << " then " << c.nextTarget;
    EXPECT_FALSE(m_stars.burst3->GetNode()->ActiveSelf()) << c.moves << " then " << c.nextTarget;
    EXPECT_EQ(m_gauge.Shown(), 2 * c.nextTarget);
  }
}

// The fill is not simply left / (2 * target) when the target is odd: for target 7, 3 left would
// give 3/14, about 0.21, yet the quarter mark is expected. With target 10, 7 left gives 7/20 =
// 0.35.
TEST(MovesGauge, TheFillHasItsQuarterAndHalfMarksExactly) {
  struct Case {
    int target, left;
    float fill;
  };
  const Case cases[] = {{10, 20, 1.f}, {10, 10, 0.5f}, {10, 5, 0.25f}, {10, 7, 0.35f},
                        {7, 3, 0.25f}, {7, 7, 0.5f},   {7, 0, 0.f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(MovesGauge::FillFor(c.target, c.left), c.fill) << c.target << "/" << c.left;
}

}  // namespace
