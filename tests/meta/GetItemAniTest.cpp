/*
 * Tests one group of flying icons on its own, with a bare node as the counter and a spawned effect
 * as the burst. Fly creates the group, gives it a target and two callbacks, and m_calls records
 * the order in which they run. The tests then move the clock to points between the stages of an
 * icon: burst, hover, hop, fall, punch and hiding. The group destroys itself after a time that
 * depends on its icon count, so m_group may be used only while Alive() is true.
 */
#include "meta/GetItemAni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "kit/SpritePool.h"
#include "kit/SpritePoolEffect.h"
#include "meta/GrantFixture.h"

namespace {

constexpr Vector2 START{360.f, 400.f};
constexpr Vector2 TARGET{120.f, 1180.f};

class GetItemAniTest : public GrantFixture {
 protected:
  void SetUp() override {
    GrantFixture::SetUp();
    m_to = m_loop->SceneRoot().CreateChild("Counter");
    m_to->SetBox({0.f, 0.f}, {80.f, 80.f});
    m_to->SetPosition(TARGET);
    Node* burst = SpritePool::Instance().Effect("GoldArrive").Spawn(m_to, {}, Color::White(), "Burst");
    ASSERT_NE(burst, nullptr);
    m_par = burst->GetComponent<SkinEffect>();
    // Starts hidden, so that a test can tell that an arrival was what showed it.
    burst->SetActive(false);
  }

  // A gold group at START flying `count` to the counter, recording its callbacks in order.
  GetItemAni* Fly(int count, float yAdd = -1.f) {
    Node* group = Node::Instantiate(GetItemAni::GoldTemplate, &m_loop->SceneRoot(), "Group");
    group->SetPosition(START);
    m_group = group->GetComponent<GetItemAni>();
    // The raw pointer dangles once the group has destroyed itself, while this handle then turns
    // false.
    m_handle = m_group;
    m_group->SetTarget(count, m_to, m_par, yAdd, [this] { m_calls.push_back("checkUi"); },
                       [this] { m_calls.push_back("setItem"); });
    return m_group;
  }
  bool Alive() const { return static_cast<bool>(m_handle); }
  // Reads the group's icons, so the group must still be alive.
  int Visible() const {
    int n = 0;
    for (Node* icon : m_group->m_items) n += icon->ActiveSelf();
    return n;
  }

  Node* m_to = nullptr;
  SkinEffect* m_par = nullptr;
  GetItemAni* m_group = nullptr;
  Weak<GetItemAni> m_handle;
  std::vector<std::string> m_calls;
};

TEST_F(GetItemAniTest, TwentyFiveFliesTenIconsAndLivesThreeSeconds) {
  Fly(25);
  // The last icon lands at 1.95 s and hides after a 0.2 s punch, at 2.15 s, so at 2.2 s all of
  // them are done.
  Advance(2.2);
  ASSERT_EQ(m_calls.size(), 10u);
  for (int j = 0; j < 9; ++j) EXPECT_EQ(m_calls[j], "checkUi") << j;
  EXPECT_EQ(m_calls[9], "setItem");
  EXPECT_EQ(Plays("Gold"), 10);
  EXPECT_EQ(Visible(), 0) << "every icon is hidden once it arrived";
  EXPECT_TRUE(m_par->GetNode()->ActiveSelf()) << "the first arrival shows the burst";
  Advance(3.0 - 2.2 - 2 * FRAME);
  EXPECT_TRUE(Alive());
  Advance(3 * FRAME);
  EXPECT_FALSE(Alive()) << "destroyed 10 × 0.1 + 2 s after the start";
}

TEST_F(GetItemAniTest, NothingFliesForZeroAndTheGroupGoesAfterTwoSeconds) {
  // Both counts must give the bare 2 s. If -3 went into the lifetime as it stands, the group would
  // be gone after 2 - 0.3 = 1.7 s.
  for (int count : {0, -3}) {
    SCOPED_TRACE(count);
    m_calls.clear();
    Fly(count);
    Advance(2.0 - 2 * FRAME);
    EXPECT_TRUE(Alive());
    EXPECT_EQ(Visible(), 0);
    Advance(3 * FRAME);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(m_calls.empty());
  }
  EXPECT_EQ(Plays("Gold"), 0);
}

TEST_F(GetItemAniTest, FewerThanTenFlyOneEachAndTheLastCallsSetItem) {
  Fly(3);
  // The third icon lands at 1.5 + 2 × 0.05 = 1.6 s.
  Advance(1.7);
  EXPECT_EQ(m_calls, (std::vector<std::string>{"checkUi", "checkUi", "setItem"}));
  // Three icons give a lifetime of 3 × 0.1 + 2 = 2.3 s.
  Advance(3 * 0.1 + 2.0 - 1.7 + FRAME);
  EXPECT_FALSE(Alive());
}

TEST_F(GetItemAniTest, TheBurstUsesTheWholeAngleAsRadiansAndStaggersTheIcons) {
  m_random.Seed(77);
  // With the same seed, the probe repeats the numbers that the group draws. This holds only while
  // the group draws an angle and then a distance for each icon, with no other draw in between.
  Random probe(77);
  Fly(10);
  std::vector<Vector2> expected;
  for (int j = 0; j < 10; ++j) {
    // The whole number goes into sin and cos without conversion from degrees. An angle of 90 gives
    // sin(90) ≈ 0.894 and not 1.
    const int a = probe.Range(0, 360);
    const float d = probe.Range(60.f, 80.f);
    expected.push_back({d * std::sin(static_cast<float>(a)), d * std::cos(static_cast<float>(a))});
  }
  // Icon j shows after 0.05 × j s and has moved out by its offset 0.5 s later.
  Advance(0.05 * 4 - FRAME);
  // Icons 0 to 3 start at 0, 0.05, 0.10 and 0.15 s, and icon 4 is one frame away.
  EXPECT_EQ(Visible(), 4);
  // Ends 0.95 s after the start. The last icon has just finished its burst and the first hovers
  // until 1.0 s, so all ten are at their offsets.
  Advance(0.5 + 0.05 * 9 + FRAME - 0.05 * 4);
  for (int j = 0; j < 10; ++j) {
    const Vector2 p = m_group->m_items[j]->AnchoredPosition();
    EXPECT_NEAR(p.x, expected[j].x, 0.01f) << j;
    EXPECT_NEAR(p.y, expected[j].y, 0.01f) << j;
  }
}

TEST_F(GetItemAniTest, TheFlightHopsThenFallsIntoTheCounterShrinking) {
  struct Case {
    float yAdd;
  };
  for (const Case c : {Case{-1.f}, Case{1.f}}) {
    SCOPED_TRACE(c.yAdd);
    Fly(1, c.yAdd);
    Node* icon = m_group->m_items[0];
    Advance(1.0);  // the burst and the hover are over: the flight starts now
    const Vector2 lifted = icon->Position();
    Advance(0.2);
    // The sign of yAdd sets the direction of the hop, which takes the first 0.2 s of the flight.
    // The fall takes the other 0.3 s.
    EXPECT_NEAR(icon->Position().y, lifted.y + c.yAdd * GetItemAni::SCENE_UNIT, 0.5f) << "the hop";
    Advance(0.3 - FRAME / 2);
    EXPECT_EQ(m_calls.size(), 0u);
    Advance(FRAME);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_NEAR(icon->Position().x, TARGET.x, 0.01f);
    EXPECT_NEAR(icon->Position().y, TARGET.y, 0.01f);
    EXPECT_TRUE(icon->ActiveSelf()) << "the punch plays before it hides";
    Advance(0.2 + FRAME);
    EXPECT_FALSE(icon->ActiveSelf());
    Advance(0.2);
    // Has to be read before 2.1 s, when a group of one icon is destroyed.
    EXPECT_NEAR(icon->Scale().x, GetItemAni::ARRIVAL_SCALE, 1e-4f);
    // Lets this group end before the next case starts one.
    Advance(1.0);
    m_calls.clear();
  }
}

TEST_F(GetItemAniTest, KillAniStopsTheIconsInFlight) {
  Fly(10);
  // All ten icons are out by 0.45 s and none lands before 1.5 s, so the kill catches every one.
  Advance(0.9);
  ASSERT_EQ(Visible(), 10);
  m_group->KillAni();
  // Now at 2.4 s, well past the 1.95 s at which the last icon would have landed.
  Advance(1.5);
  EXPECT_TRUE(m_calls.empty());
  EXPECT_EQ(Plays("Gold"), 0);
  EXPECT_TRUE(Alive()) << "the group still ends at its own time";
  Advance(1.0);
  EXPECT_FALSE(Alive());
}

TEST_F(GetItemAniTest, EveryArrivalAfterTheFirstRestartsTheBurst) {
  Fly(2);
  Advance(1.5 + 2 * FRAME);
  ASSERT_TRUE(m_par->GetNode()->ActiveSelf()) << "the first arrival shows the burst, which starts it";
  EXPECT_GT(m_par->ParticleCount(), 0);
  // Moves only the particles ahead. The clock stands still, so the second icon is still in flight.
  for (ParticleEffect* part : m_par->Parts()) part->Simulate(2.f);  // let that burst die out completely
  ASSERT_FALSE(m_par->IsAlive());
  Advance(0.05);  // the second icon arrives 0.05 s after the first
  ASSERT_EQ(m_calls.size(), 2u);
  // The burst's node was already active, so showing it again would not be enough. The arrival has
  // to restart the effect.
  EXPECT_TRUE(m_par->IsPlaying());
  EXPECT_GT(m_par->ParticleCount(), 0);
}

}  // namespace
