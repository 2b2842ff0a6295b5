/*
 * Checks the widgets and drawing components by building a small scene, setting a component's
 * fields and comparing what it reports with values worked out by hand. Where time matters, the
 * test advances the game loop itself, so tweens, particles and states are inspected at chosen
 * moments. Layout and mesh results are asked for with an explicit Rebuild. The font and sprite
 * tests mostly call static functions and depend on the game's own font and art files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/draw/Fonts.h"
#include "engine/draw/Image.h"
#include "engine/draw/MeshWidget.h"
#include "engine/draw/ParticleEffect.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/LayoutGroup.h"

namespace {

TEST(Animator, PlayingAStateKillsWhatThePreviousOneStarted) {
  GameLoop loop;
  Node* plug = loop.SceneRoot().CreateChild("Plug");
  plug->SetAnchoredPosition({0.f, 100.f});
  auto* anim = plug->AddComponent<Animator>();
  std::vector<std::string> events;
  // The function given to AddState is what starts the state's tweens, on the node it is handed.
  // This one starts a move of 0.3 s and a callback due at 0.2 s.
  anim->AddState("Plug Close", [&](Node& n) {
    n.TweenAnchoredPositionY(0.f, 0.3f).SetEase(Ease::OutBack);
    n.TweenDelay(0.2f).OnComplete([&] { events.push_back("close sound"); });
  });
  anim->AddState("Plug Open", [&](Node& n) { n.TweenAnchoredPositionY(100.f, 0.2f); });
  EXPECT_FALSE(anim->Play("Plug Wobble"));
  ASSERT_TRUE(anim->Play("Plug Close"));
  // 0.1 s is before both the callback and the end of the move, so the switch interrupts them while
  // they are pending.
  loop.Advance(0.1);
  EXPECT_TRUE(anim->IsPlaying());
  anim->Play("Plug Open");  // the close state's move and its sound never finish
  // The clock reaches 0.6 s, past the time when the close state's callback and move would have
  // ended. Had they survived, the event list would not be empty.
  loop.Advance(0.5);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(plug->AnchoredPosition().y, 100.f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(anim->CurrentState(), "Plug Open");
}

TEST(LayoutGroup, ARowPlacesItsActiveChildrenFromTheLeftEdge) {
  GameLoop loop;
  Node* row = loop.SceneRoot().CreateChild("Row0");
  row->SetBox({0.5f, 0.5f}, {720.f, 300.f});
  auto* layout = row->AddComponent<LayoutGroup>();
  layout->m_spacing = 20.f;
  std::vector<Node*> cups;
  for (int i = 0; i < 4; ++i) {
    Node* cup = row->CreateChild("Cup" + std::to_string(i));
    cup->SetSizeDelta({100.f, 250.f});
    cups.push_back(cup);
  }
  // Counting the fourth cup would make the content 460 wide and put the first centre at 180
  // instead of 240.
  cups[3]->SetActive(false);  // inactive children take no place
  layout->Rebuild();
  // Three cups of 100 with gaps of 20: 340 wide, centred in 720, so the first starts at 190.
  const float expected[] = {240.f, 360.f, 480.f};
  // The expected values are centres, not left edges: 190 + 50 = 240, and each next cup is 100 + 20
  // further on.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(cups[static_cast<size_t>(i)]->AnchoredPosition().x, expected[i]);
    EXPECT_FLOAT_EQ(cups[static_cast<size_t>(i)]->Position().y, 640.f);  // centred across the row
  }
}

TEST(ParticleEffect, BurstsAndAmbientEmissionFollowTheirSettings) {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("BubblePar");
  auto* par = node->AddComponent<ParticleEffect>();  // plays on enable: a burst at 0
  par->m_playOnEnable = false;
  par->m_bursts = {{0.f, 12}, {0.5f, 5}};
  // Equal ends of the range take the chance out of the lifetime, so the counts below are exact.
  par->m_lifetime = {0.4f, 0.4f};
  par->m_gravity = 500.f;
  par->m_direction = 90.f;
  par->m_spread = 0.f;
  par->m_speed = {100.f, 100.f};
  par->Play();
  // The burst at time 0 is there as soon as Play returns, before the loop has advanced.
  EXPECT_EQ(par->ParticleCount(), 12);
  loop.Advance(0.45);  // the first burst has died, the second is due at 0.5
  EXPECT_EQ(par->ParticleCount(), 0);
  // The clock is at 0.55 s. The five particles born at 0.5 s live until 0.9 s, so the next step,
  // to 1.05 s, outlasts them.
  loop.Advance(0.1);
  EXPECT_EQ(par->ParticleCount(), 5);
  loop.Advance(0.5);
  EXPECT_FALSE(par->IsAlive());  // one cycle, not looping

  par->m_bursts.clear();
  par->m_rate = 20.f;
  par->m_looping = true;
  // With a lifetime longer than the run no particle dies, so the count is simply what was emitted:
  // 20 a second for 2 s is 40, give or take one at a frame's edge.
  par->m_lifetime = {10.f, 10.f};
  par->Restart();
  loop.Advance(2.0);
  EXPECT_NEAR(par->ParticleCount(), 40, 1);
  // The particles still have about 8 s to live, so a count of zero means that stopping with true
  // removes them at once.
  par->Stop(true);
  EXPECT_EQ(par->ParticleCount(), 0);
}

TEST(MeshWidget, GridHasTheCellsAndIsRebuiltOnlyWhenAsked) {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Water0");
  node->SetBox({0.5f, 0.5f}, {100.f, 50.f});
  auto* mesh = node->AddComponent<MeshWidget>();
  mesh->m_gridSegments = 10;
  mesh->Rebuild();
  // Ten segments each way need 11 x 11 = 121 shared corners, and 10 x 10 cells of two triangles
  // need 600 indices.
  EXPECT_EQ(mesh->Vertices().size(), 121u);
  EXPECT_EQ(mesh->Indices().size(), 600u);
  // Positions are relative to the middle of the 100 x 50 box, so the first corner is at minus half
  // of each side.
  EXPECT_EQ(mesh->Vertices().front().position, (Vector2{-50.f, -25.f}));
  EXPECT_EQ(mesh->Vertices().back().uv, (Vector2{1.f, 1.f}));
  loop.StepFrames(10);
  // The single rebuild is the explicit one above; ten frames added none.
  EXPECT_EQ(mesh->RebuildCount(), 1);
}

TEST(Fonts, MissingGlyphsAreTheFontsOwnWhateverAFallbackWouldDraw) {
  struct Case {
    const char* font;
    std::string text;
    std::vector<char32_t> missing;
  };
  // The line break in the first row is not reported as missing, although it has no picture to
  // draw.
  const Case cases[] = {
      {"DejaVuSans", "Stage 12\n", {}},
      {"DejaVuSans", "물 붓기 물", {U'물', U'붓', U'기'}},  // each once, in order; the space is there
      {"FontKR", "물 붓기 ○ ×", {}},
      {"FontKR", "ã ✕ ã", {U'ã', U'✕'}},  // Nanum lacks some Latin letters and signs
      {"FontKR-Bold", "ステージ", {}},
      {"NanumGothic", "選択", {U'択'}},
      {"FontJP", "ステージ選択", {}},
      {"NoSuchFont", "ab", {U'a', U'b'}},  // one that cannot be opened has nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Fonts::MissingGlyphs(c.font, c.text), c.missing) << c.font << " " << c.text;
}

TEST(Text, FallsBackToAKoreanFontAndShrinksToFit) {
  struct Case {
    const char* font;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"DejaVuSans", "Stage 12", "DejaVuSans"},
      {"DejaVuSans", "스테이지 12", "NanumGothic"},
      {"DejaVuSans-Bold", "랜덤생성!", "NanumGothicBold"},
      {"NanumGothic", "Stage 12", "NanumGothic"},
      {"FontKR", "스테이지", "FontKR"},
      {"FontEN", "ステージ選択", "VL-Gothic-Regular"},
  };
  // A font that covers the text is kept under the name it was asked by. Otherwise the choice
  // follows the text's script and, in the Korean rows, the weight: the bold font falls back to a
  // bold one.
  for (const auto& c : cases) EXPECT_EQ(Fonts::ChooseFor(c.font, c.text), c.expected) << c.text;

  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Label");
  node->SetBox({0.5f, 0.5f}, {200.f, 50.f});
  auto* text = node->AddComponent<Text>("Claim all rewards", 40.f);
  // Without wrapping the label stays on one line, so only a smaller size can bring it inside the
  // width of 200.
  text->m_wrap = false;
  EXPECT_EQ(text->FittedFontSize(), 40.f);  // shrinking is asked for, not assumed
  text->m_shrinkToFit = true;
  const float fitted = text->FittedFontSize();
  EXPECT_LT(fitted, 40.f);
  // A size equal to the floor could mean that the text was cut off at the minimum and still did
  // not fit.
  EXPECT_GT(fitted, text->m_minFontSize);  // it fits above the floor
  // The fitted size is set as the plain size and shrinking is turned off, so the width is measured
  // independently. The extra 0.5 allows for rounding.
  text->m_fontSize = fitted;
  text->m_shrinkToFit = false;
  EXPECT_LE(text->PreferredSize().x, 200.5f);
}

// A run of the game ends with the fonts released (a script's restart then starts another run in the
// same process): the next text opens them again instead of drawing nothing.
TEST(Fonts, TextAfterAShutdownOpensTheFontsAgain) {
  // Opening the font first makes sure that the shutdown has something to release. The pointer is
  // not kept, as it must not be used after that.
  ASSERT_NE(Fonts::Get("FontEN-Bold", 30), nullptr);
  Fonts::Shutdown();
  EXPECT_NE(Fonts::Get("FontEN-Bold", 30), nullptr);
  EXPECT_GT(Fonts::Measure("FontEN", 30, "Settings").x, 0.f);
}

TEST(Sprite, BordersComeFromTheSliceTable) {
  // art/slices.json lists [left, top, right, bottom].
  EXPECT_EQ(Sprite::Load("panels/popup_header.svg").Border(), (SpriteBorder{64.f, 64.f, 64.f, 80.f}));
  EXPECT_EQ(Sprite::Load("buttons/ButtonBlue.svg").Border(), (SpriteBorder{56.f, 0.f, 56.f, 0.f}));
  EXPECT_EQ(Sprite::Load("ui/drop.svg").Border(), SpriteBorder{});
  // A border passed by the caller is what the sprite reports.
  EXPECT_EQ(Sprite::Load("ui/panel.svg", {1, 2, 3, 4}).Border(), (SpriteBorder{1.f, 2.f, 3.f, 4.f}));
  EXPECT_EQ(Sprite::Load("ui/drop.svg").Size(), (Vector2{96.f, 128.f}));
}

TEST(SoundSource, VolumeAndPitchTweensCarryTheNodeName) {
  GameLoop loop;
  Node* cup = loop.SceneRoot().CreateChild("Cup4");
  auto* sound = cup->AddComponent<SoundSource>();
  EXPECT_EQ(sound->Source().Name(), "Cup4");
  sound->TweenPitch(2.f, 0.5f).SetEase(Ease::Linear);
  sound->TweenVolume(0.f, 0.3f).SetDelay(0.7f);
  // The volume tween counts as playing even while it waits out its delay. The check is fatal
  // because the next line indexes the list.
  ASSERT_EQ(Tween::Playing().size(), 2u);
  EXPECT_EQ(Tween::Playing()[0].TargetText(), "Cup4");
  // Halfway through a linear tween of 0.5 s, a pitch going from 1 to 2 is about 1.5; the bound of
  // 1.4 leaves room for frame steps.
  loop.Advance(0.25);
  EXPECT_GT(sound->Source().Pitch(), 1.4f);
  // The clock reaches 1.25 s, past the volume tween's end at 0.7 + 0.3 = 1.0 s.
  loop.Advance(1.0);
  EXPECT_EQ(sound->Source().Pitch(), 2.f);
  EXPECT_EQ(sound->Source().Volume(), 0.f);
  sound->TweenVolume(1.f, 1.f);
  cup->Destroy();  // its tweens go with it
  EXPECT_EQ(Tween::Count(), 0);
}

}  // namespace
