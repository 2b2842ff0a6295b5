// Cup and plug skins on real cups: pictures, the plug picture by the cup skin's plug size, the bursts
// of sealed cups swapped at once, and the skin number check.
#include <gtest/gtest.h>

#include "CupBoard.h"
#include "core/WavyImage.h"
#include "engine/draw/Image.h"
#include "kit/SpritePool.h"

namespace {

const ParticleDef* BurstOf(Node* holder) {
  if (!holder) return nullptr;
  auto* effect = holder->GetComponent<SkinEffect>();
  return effect ? effect->Def() : nullptr;
}

TEST(Skin, ChangingTheCupSkinSwapsTheBurstsOfSealedCupsOnly) {
  CupBoard b({3}, {{4, 4, 4, 4}, {1, 2}, {}});
  const SpritePool& pool = SpritePool::Instance();
  ASSERT_NE(b[0].m_cupParticle, nullptr);  // sealed at set-up
  EXPECT_EQ(BurstOf(b[0].m_cupParticle)->name, pool.CupSkin(0).cupParticle.Name());
  for (CupScript* c : b.cups) c->ChangeCupSkin(pool.CupSkin(2));
  ASSERT_NE(b[0].m_cupParticle, nullptr);
  EXPECT_EQ(BurstOf(b[0].m_cupParticle)->name, "CupBurstHearts");
  EXPECT_EQ(b[0].m_cupRect->ChildCount(), 3 + 2) << "the old burst is gone";
  EXPECT_EQ(b[1].m_cupParticle, nullptr);
  EXPECT_EQ(b[2].m_cupParticle, nullptr);

  for (CupScript* c : b.cups) c->ChangePlugSkin(pool.PlugSkin(2));
  EXPECT_EQ(BurstOf(b[0].m_plugParticle)->name, "PlugBurstConfetti");
  EXPECT_EQ(b[1].m_plugParticle, nullptr);

  // A cup sealed later takes the skins it wears now.
  for (int c : {1, 1}) b[2].InitWater(c, false);
  b[2].InitWater(1, false);
  b[2].InitWater(1, false);
  EXPECT_EQ(BurstOf(b[2].m_cupParticle)->name, "CupBurstHearts");
  EXPECT_EQ(BurstOf(b[2].m_plugParticle)->name, "PlugBurstConfetti");
}

TEST(Skin, PlugPictureFollowsTheCupSkinsPlugSize) {
  struct Case {
    int cupSkin;
    SpritePool::PlugSize size;
  };
  const Case cases[] = {{0, SpritePool::PlugSize::Large},
                        {1, SpritePool::PlugSize::Large},
                        {2, SpritePool::PlugSize::Small},
                        {3, SpritePool::PlugSize::Medium},
                        {4, SpritePool::PlugSize::Medium}};
  CupBoard b({1}, {{5, 5, 5, 5}});
  const SpritePool& pool = SpritePool::Instance();  // the board starts with fresh services
  CupScript& cup = b[0];
  for (int plug = 0; plug < static_cast<int>(pool.PlugSkins.size()); ++plug) {
    for (const auto& c : cases) {
      EXPECT_EQ(pool.CupSkin(c.cupSkin).cupPlugSize, c.size);
      cup.ChangeCupSkin(pool.CupSkin(c.cupSkin));
      cup.ChangePlugSkin(pool.PlugSkin(plug));  // the game screen re-applies the plug after a cup change
      EXPECT_EQ(cup.m_cupPlugImg->m_sprite, pool.PlugSkin(plug).Picture(c.size)) << c.cupSkin << "/" << plug;
    }
  }
}

TEST(Skin, CupSkinDressesEveryPicture) {
  CupBoard b({1}, {{5, 5}});
  const SpritePool& pool = SpritePool::Instance();
  CupScript& cup = b[0];
  for (int n = 0; n < static_cast<int>(pool.CupSkins.size()); ++n) {
    const auto& skin = pool.CupSkin(n);
    cup.ChangeCupSkin(skin);
    EXPECT_EQ(cup.m_cupImage->m_sprite, skin.cupFrame);
    EXPECT_EQ(cup.m_cupFrameFront->m_sprite, skin.cupFrame);  // the glass is also the front overlay
    EXPECT_EQ(cup.m_cupInside->m_sprite, skin.cupInside);
    EXPECT_EQ(cup.m_cupFront->m_sprite, skin.cupFront);
    EXPECT_EQ(cup.m_cupWaterfallL->m_sprite, skin.cupWaterfallL);
    EXPECT_EQ(cup.m_cupWaterfallR->m_sprite, skin.cupWaterfallR);
    Image* bottom = cup.m_Waters[0].m_imgBottom;
    EXPECT_EQ(bottom->GetNode()->ActiveSelf(), skin.cupBottom.IsValid()) << n;
    if (skin.cupBottom.IsValid()) {
      EXPECT_EQ(bottom->GetNode()->Size(), skin.cupBottom.Size());
      EXPECT_EQ(bottom->m_color, WaterModel::ColorOf(5));  // the bottom holds slot 0's water
      EXPECT_EQ(bottom->GetNode()->Scale().y, 1.f);
    }
    EXPECT_FLOAT_EQ(cup.CupSkin().cupPivot, skin.cupPivot);
    // The water is cut to the column up to the mouth, or up to the full line under a narrow neck,
    // which then shows it through its mask.
    const Node* column = cup.m_cupFrame->Find("WaterClip");
    const float top = column->AnchoredPosition().y + column->Size().y;
    EXPECT_FLOAT_EQ(top, skin.cupNeck.IsValid() ? CupTemplate::FULL_LINE
                                                : CupTemplate::FRAME_SIZE.y - CupTemplate::MOUTH_FROM_TOP)
        << n;
    for (const auto& w : cup.m_Waters) EXPECT_EQ(w.m_image->m_neckSprite, skin.cupNeck) << n;
  }
}

TEST(Skin, ABadSkinNumberFallsBackToSkinZero) {
  const SpritePool& pool = SpritePool::Instance();
  struct Case {
    int num;
    int expected;
  };
  const Case cases[] = {{0, 0}, {4, 4}, {5, 0}, {-1, 0}, {99, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(pool.CupSkinIndex(c.num), c.expected) << c.num;
    EXPECT_EQ(pool.PlugSkinIndex(c.num), c.expected) << c.num;
    EXPECT_EQ(pool.BgSkinIndex(c.num), c.expected) << c.num;
    EXPECT_EQ(pool.CupSkin(c.num).Name, pool.CupSkins[static_cast<size_t>(c.expected)].Name);
    EXPECT_EQ(pool.PlugSkin(c.num).Name, pool.PlugSkins[static_cast<size_t>(c.expected)].Name);
    EXPECT_EQ(pool.BgSkin(c.num).Name, pool.BgSkins[static_cast<size_t>(c.expected)].Name);
  }
}

TEST(Skin, PourPivotComesFromTheCupSkin) {
  CupBoard b({4}, {{}, {}, {5}, {}}, false, 1.f, /*cupSkin=*/2);
  const SpritePool& pool = SpritePool::Instance();
  ASSERT_FLOAT_EQ(b[2].CupSkin().cupPivot, pool.CupSkin(2).cupPivot);
  ASSERT_EQ(b.Pour(2, 3), 1);
  b.Advance(CupScript::ANI_TIME);
  EXPECT_NEAR(b[2].m_cupFrame->Pivot().x, 0.5f + pool.CupSkin(2).cupPivot, 1e-4f);
}

}  // namespace
