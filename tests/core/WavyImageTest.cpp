// The rippling water body: the wave formula, the strength rates, rebuilding only when something
// changed, and the cut to the glass.
#include "core/WavyImage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CupBoard.h"
#include "engine/scene/GameLoop.h"

namespace {

constexpr float PI = 3.14159265358979323846f;

// An 80 by 50 body with a centred pivot, so its corners lie at x -40 and 40, y -25 and 25. The
// loop is declared before the pointers into its scene and must live as long as they are used.
struct Body {
  GameLoop loop;
  Node* node = nullptr;
  WavyImage* image = nullptr;
  explicit Body(int segments) {
    node = loop.SceneRoot().CreateChild("Water0");
    node->SetBox({0.5f, 0.5f}, {80.f, 50.f});
    image = node->AddComponent<WavyImage>();
    image->m_WaveSegments = segments;
    image->m_WaveMultiplier = 2;
    image->m_WaveSpeed = 1.f;
    loop.StepFrames(1);
  }
};

// Four segments give 5 by 5 vertices. Only rows v 0.75 and 1 rise; the row at exactly 0.5 stays
// flat. At u 0 the raise is 6 * (1 + sin(0.3 * PI)), about 10.85, so the top left vertex sits near
// y 35.85. The raise is never negative.
TEST(WavyImage, UpperHalfIsRaisedByTheWaveFormula) {
  Body b(4);
  b.image->SetWaveStrength(6.f);
  b.image->waveAnimationTime = 0.3f;
  // Rebuilt by hand, because a stepped frame could move the phase set above.
  b.image->Rebuild();
  const auto& v = b.image->Vertices();
  ASSERT_EQ(v.size(), 25u);
  for (const auto& x : v) {
    const float flatY = -25.f + 50.f * x.uv.y;
    const float raise = x.uv.y > 0.5f ? 6.f * (1.f + std::sin(PI * (0.3f + x.uv.x * 2.f))) : 0.f;
    EXPECT_NEAR(x.position.y, flatY + raise, 1e-4f) << "u " << x.uv.x << " v " << x.uv.y;
    EXPECT_NEAR(x.position.x, -40.f + 80.f * x.uv.x, 1e-4f);
  }
}

TEST(WavyImage, NoSegmentsIsAPlainRectangle) {
  Body b(0);
  b.image->SetWaveStrength(10.f);
  b.image->Rebuild();
  EXPECT_EQ(b.image->Vertices().size(), 4u);
  EXPECT_EQ(b.image->Indices().size(), 6u);
  for (const auto& x : b.image->Vertices()) EXPECT_LE(x.position.y, 25.f);  // nothing waves
}

TEST(WavyImage, StrengthIsClampedAndRequestsARebuild) {
  Body b(4);
  const int before = b.image->RebuildCount();
  b.image->SetWaveStrength(25.f);
  EXPECT_EQ(b.image->WaveStrength(), WavyImage::MAX_STRENGTH);
  b.loop.StepFrames(1);
  EXPECT_GT(b.image->RebuildCount(), before);
  b.image->SetWaveStrength(-3.f);
  EXPECT_EQ(b.image->WaveStrength(), 0.f);
}

TEST(WavyImage, FlatBodyIsNotRebuiltEveryFrameAndARippleIsFullIn50ms) {
  CupBoard board({2}, {{3, 3}});
  WaterModel& top = board[0].m_Waters[1];
  // Lets the set-up finish before the rebuild count is taken as the baseline.
  board.Advance(0.5);
  const int settled = top.m_image->RebuildCount();
  board.Advance(1.0);
  EXPECT_EQ(top.m_image->RebuildCount(), settled) << "a flat body at rest costs nothing";

  top.SetWaterWaveOn(false);
  board.loop.StepFrames(3);  // 0.05 s at 200 per second
  // Three frames at 60 per second make 0.05 s, and 0.05 * 200 = 10, the full strength.
  EXPECT_FLOAT_EQ(top.WaveStrength(), 10.f);
  const int waving = top.m_image->RebuildCount();
  board.loop.StepFrames(10);
  EXPECT_EQ(top.m_image->RebuildCount(), waving + 10) << "a ripple is rebuilt every frame";
  const float phase = top.m_image->waveAnimationTime;
  EXPECT_GT(phase, 0.f);

  top.SetWaterWaveOff(false);
  board.Advance(0.5);
  // Half a second takes off 5; the tolerance allows for about one frame, 10 / 60 = 0.17. The next
  // 0.6 s carries the total past the full second needed to reach 0.
  EXPECT_NEAR(top.WaveStrength(), 5.f, 0.2f);  // dies away at 10 per second
  board.Advance(0.6);
  EXPECT_EQ(top.WaveStrength(), 0.f);
  const int flat = top.m_image->RebuildCount();
  board.Advance(1.0);
  EXPECT_EQ(top.m_image->RebuildCount(), flat);

  top.SetWaterWaveOn(true);  // immediate: full at once, phase from 0
  EXPECT_EQ(top.WaveStrength(), 10.f);
  EXPECT_EQ(top.m_image->waveAnimationTime, 0.f);
  top.SetWaterWaveOff(true);
  EXPECT_EQ(top.WaveStrength(), 0.f);
}

// Each angle gets a fresh board, so no tilt inherits a shape from the one before. AngleCheck
// follows the rotation, and the frame after it lets the body rebuild before its vertices are read.
TEST(WavyImage, TheBodyIsCutToTheGlassAtEveryTilt) {
  for (float angle : {0.f, -33.f, -67.f, -90.f, 52.f}) {
    CupBoard board({2}, {{3, 3, 3}});
    CupScript& cup = board[0];
    cup.m_cupFrame->SetRotation(angle);
    cup.AngleCheck();
    board.loop.StepFrames(1);
    WavyImage* body = cup.m_Waters[0].m_image;
    Node* glass = body->m_clipRect;
    ASSERT_NE(glass, nullptr);
    const Rect box = glass->LocalRect();
    // Takes vertices from the body's space through world space into the glass's own, where the
    // glass is an upright box at any tilt and plain x and y limits suffice.
    const Affine2 toGlass = glass->WorldMatrix().Inverse() * body->GetNode()->WorldMatrix();
    // Without this an empty mesh would pass the loop below unchecked.
    ASSERT_FALSE(body->Vertices().empty()) << angle;
    for (const auto& v : body->Vertices()) {
      const Vector2 p = toGlass.Apply(v.position);
      EXPECT_GE(p.x, box.x - 1e-2f) << angle;
      EXPECT_LE(p.x, box.x + box.w + 1e-2f) << angle;
      EXPECT_GE(p.y, box.y - 1e-2f) << angle;
      EXPECT_LE(p.y, box.y + box.h + 1e-2f) << angle;
    }
  }
}

}  // namespace
