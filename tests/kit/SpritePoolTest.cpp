// The sprite pool read from the art table: skin lists, the named pictures in order, the effects.
#include "kit/SpritePool.h"

#include <gtest/gtest.h>

#include "data/TWSingleton.h"
#include "engine/base/Log.h"
#include "engine/base/Resources.h"
#include "engine/scene/GameLoop.h"

namespace {

// The pool is a singleton that tests may reload with another table. Destroying it before and after
// each test makes the next Instance() call start from a new pool, so neither an earlier suite nor
// the broken-table test can leak its lists into another test.
class SpritePoolTest : public ::testing::Test {
 protected:
  void SetUp() override { TWSingletonRegistry::DestroyAll(); }
  void TearDown() override { TWSingletonRegistry::DestroyAll(); }
};

// A sprite counts as present when it is valid and its path also resolves to a resource, so a
// misspelt file name in the table fails here.
bool Exists(const Sprite& s) { return s.IsValid() && Resources::SpritePath(s.Path()).has_value(); }

TEST_F(SpritePoolTest, SkinListsComeFromTheTableInOrder) {
  const SpritePool& pool = SpritePool::Instance();
  // These sizes are asserted, not just expected, because the loop below indexes the three lists
  // with 0 to 4.
  ASSERT_EQ(pool.CupSkins.size(), 5u);
  ASSERT_EQ(pool.PlugSkins.size(), 5u);
  ASSERT_EQ(pool.BgSkins.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const auto& cup = pool.CupSkins[i];
    // A skin's place in its list is part of its name: index 3 must be Skin_Cup_03. Reordering the
    // table would break this link.
    EXPECT_EQ(cup.Name, "Skin_Cup_0" + std::to_string(i));
    for (const Sprite* s : {&cup.cupFrame, &cup.cupFront, &cup.cupInside, &cup.cupWaterfallL, &cup.cupWaterfallR,
                            &cup.cupThumbnail})
      EXPECT_TRUE(Exists(*s)) << cup.Name << " " << s->Path();
    EXPECT_TRUE(cup.cupParticle.IsValid()) << cup.Name;
    EXPECT_GT(cup.cupPivot, 0.f);
    const auto& plug = pool.PlugSkins[i];
    EXPECT_EQ(plug.Name, "Skin_Plug_0" + std::to_string(i));
    for (const Sprite* s : {&plug.Small, &plug.Medium, &plug.Large, &plug.Thumbnail}) EXPECT_TRUE(Exists(*s));
    EXPECT_TRUE(plug.plugParticle.IsValid());
    const auto& bg = pool.BgSkins[i];
    EXPECT_EQ(bg.Name, "Skin_Back_0" + std::to_string(i));
    EXPECT_TRUE(Exists(bg.bgSkin) && Exists(bg.bgThumbnail));
    EXPECT_TRUE(bg.bgParticle.IsValid());
    // Background effects have to be ambient, meaning they go on playing; a burst would fade and
    // leave the background still.
    EXPECT_TRUE(bg.bgParticle.Def()->ambient);
  }
  // Round bottoms only where the glass has one.
  EXPECT_TRUE(Exists(pool.CupSkins[0].cupBottom));
  EXPECT_FALSE(pool.CupSkins[1].cupBottom.IsValid());
  EXPECT_TRUE(Exists(pool.CupSkins[4].cupBottom));
  // Neck masks only where the glass narrows above the full line.
  EXPECT_FALSE(pool.CupSkins[0].cupNeck.IsValid());
  EXPECT_FALSE(pool.CupSkins[1].cupNeck.IsValid());
  for (size_t i : {2u, 3u, 4u}) EXPECT_TRUE(Exists(pool.CupSkins[i].cupNeck)) << i;
  // Where the fixed rewards come from, and what the shop sells.
  using G = SpritePool::GetFrom;
  EXPECT_EQ(pool.CupSkins[2].getFrom, G::PassLow);
  EXPECT_EQ(pool.PlugSkins[2].getFrom, G::Gift);
  EXPECT_EQ(pool.PlugSkins[3].getFrom, G::PassHigh);
  EXPECT_EQ(pool.BgSkins[2].getFrom, G::Login);
  EXPECT_EQ(pool.BgSkins[3].getFrom, G::PassHigh);
  EXPECT_EQ(pool.CupSkins[4].getFrom, G::ShopGold);
  EXPECT_EQ(pool.CupSkins[4].shopPrice, 1500);
}

TEST_F(SpritePoolTest, NamedPicturesInThePoolsOrder) {
  const SpritePool& pool = SpritePool::Instance();
  const auto sprites = pool.Sprites();
  // SPRITE_NAMES and Sprites() run in parallel, so index i must mean the same picture in both.
  for (size_t i = 0; i < SpritePool::SPRITE_NAMES.size(); ++i) {
    EXPECT_TRUE(Exists(*sprites[i])) << SpritePool::SPRITE_NAMES[i];
    // Addresses are compared, not contents: both ways of access must lead to the pool's own sprite
    // and not to a copy.
    EXPECT_EQ(sprites[i], &pool.Named(SpritePool::SPRITE_NAMES[i]));
  }
  EXPECT_EQ(&pool.Named("SoundOn"), &pool.SoundOn);
  EXPECT_EQ(&pool.Named("ItemCupAdd"), &pool.ItemCupAdd);
  EXPECT_EQ(pool.ItemCoin.Path(), "icons/coin.svg");
  // An unknown name yields an invalid sprite, so callers can test IsValid() and need no separate
  // lookup first.
  EXPECT_FALSE(pool.Named("NoSuchPicture").IsValid());
}

TEST_F(SpritePoolTest, EffectsSpawnAPartPerPictureWithTheirCounts) {
  GameLoop loop;
  const SpritePool& pool = SpritePool::Instance();
  const auto names = pool.EffectNames();
  // A lower bound, so effects can be added to the table without touching this test.
  EXPECT_GE(names.size(), 19u);
  for (const auto& name : names) {
    const ParticleTemplate& fx = pool.Effect(name);
    // Asserted because the definition is dereferenced on the next line.
    ASSERT_TRUE(fx.IsValid()) << name;
    const ParticleDef& def = *fx.Def();
    Node* holder = fx.Spawn(&loop.SceneRoot(), {10.f, 20.f}, Color(0.2f, 0.4f, 0.6f));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Name(), name);
    auto* effect = holder->GetComponent<SkinEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parts().size(), def.sprites.size()) << name;
    // One frame is enough for a burst to emit its full count and for a prewarmed ambient effect to
    // show particles.
    loop.StepFrames(1);
    if (!def.ambient) {
      EXPECT_EQ(effect->ParticleCount(), def.count) << name;  // a burst at once
      // The margin of 0.1 s goes past the longest life a particle can draw: with a maximum of 0.8
      // s the loop would run 0.9 s.
      loop.Advance(def.life.max + 0.1);
      EXPECT_FALSE(effect->IsAlive()) << name << " fades and is over";
    } else {
      EXPECT_TRUE(effect->IsPlaying()) << name;
      if (def.prewarm) {
        EXPECT_GT(effect->ParticleCount(), 0) << name << " starts full";
      }
    }
    // Removes the effect before the next one is spawned, since ambient ones would otherwise keep
    // running in the same scene.
    holder->Destroy();
  }
  // "water" stands for the colour given; other tints are fixed.
  Node* bubbles = pool.Effect("CupBubbles").Spawn(&loop.SceneRoot(), {}, Color(0.2f, 0.4f, 0.6f), "B", false);
  auto* effect = bubbles->GetComponent<SkinEffect>();
  // The last argument of Spawn was false, so the effect has to stay idle even after frames have
  // run. Its palette is filled in all the same.
  loop.StepFrames(2);
  EXPECT_FALSE(effect->IsPlaying()) << "asked not to play";
  EXPECT_EQ(effect->Parts()[0]->m_palette[0], Color(0.2f, 0.4f, 0.6f));
  // The water colour can change after the spawn, and the part's palette has to follow at once,
  // with no frame in between.
  effect->SetWaterColor(Color(1.f, 0.f, 0.f));
  EXPECT_EQ(effect->Parts()[0]->m_palette[0], Color(1.f, 0.f, 0.f));
  EXPECT_FALSE(pool.Effect("NoSuchEffect").IsValid());
  // Spawning from an invalid template returns null and does not crash, which lets callers spawn by
  // name without a check.
  EXPECT_EQ(pool.Effect("NoSuchEffect").Spawn(&loop.SceneRoot()), nullptr);
}

TEST_F(SpritePoolTest, ABrokenTableChangesNothingAndABadEntryIsSkipped) {
  SpritePool& pool = SpritePool::Instance();
  LogCapture log;
  // A load that fails must leave the current lists as they were, both for text that does not parse
  // and for a table that cannot be found.
  EXPECT_FALSE(pool.LoadText("{ not json"));
  EXPECT_EQ(pool.CupSkins.size(), 5u);
  EXPECT_FALSE(pool.Load("art/no_such_table.json"));
  EXPECT_EQ(pool.PlugSkins.size(), 5u);

  // Cup A asks for the plug size "Huge" and is dropped. Cup B names an unknown effect but is kept
  // without one. The other lists are empty on purpose, to show that a valid table may empty the
  // pool.
  const char* table = R"({
    "cups": [
      {"name": "A", "frame": "cups/cup0_frame.svg", "plugSize": "Huge", "getFrom": "ShopGold"},
      {"name": "B", "frame": "cups/cup1_frame.svg", "plugSize": "Small", "getFrom": "Login", "pivot": 0.3,
       "particle": "Nope"}
    ],
    "plugs": [], "backgrounds": [], "sprites": {}, "effects": {}
  })";
  // A skipped entry does not make the load fail. The lists are replaced as a whole: five cups
  // become one and five plugs become none.
  EXPECT_TRUE(pool.LoadText(table));
  ASSERT_EQ(pool.CupSkins.size(), 1u);
  EXPECT_EQ(pool.CupSkins[0].Name, "B");
  EXPECT_EQ(pool.CupSkins[0].cupPlugSize, SpritePool::PlugSize::Small);
  EXPECT_FALSE(pool.CupSkins[0].cupParticle.IsValid());  // an unknown effect: no burst
  EXPECT_TRUE(pool.PlugSkins.empty());
  EXPECT_TRUE(log.Contains("cups entry 0 skipped"));
  EXPECT_TRUE(log.Contains("\"Nope\""));
  EXPECT_EQ(pool.PlugSkin(3).Name, "");  // an empty list hands out an empty set
  // Load() without a path brings the packaged table back. Five cups, not six, shows that loading
  // replaces the list and does not append to it.
  EXPECT_TRUE(pool.Load());
  EXPECT_EQ(pool.CupSkins.size(), 5u);
}

}  // namespace
