#include "kit/HouseAdBoard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/GameData.h"
#include "engine/draw/Image.h"
#include "engine/draw/ParticleEffect.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"
#include "kit/SpritePool.h"
#include "kit/SpritePoolEffect.h"

namespace {

// The promotion pours the game's own red, blue and yellow water, in the codes and colours of the board.
constexpr int R = 0, B = 1, Y = 2, E = HouseAdBoard::EMPTY;

// Three mixed cups and two empty ones, bottom first, and the eight pours that sort them.
constexpr std::array<std::array<int, HouseAdBoard::SLOTS>, HouseAdBoard::CUPS> START = {{
    {R, R, B, Y},
    {B, B, Y, R},
    {Y, Y, R, B},
    {E, E, E, E},
    {E, E, E, E},
}};
struct Move {
  int from, to;
};
constexpr std::array<Move, 8> SCRIPT = {{{0, 3}, {2, 4}, {0, 4}, {2, 0}, {1, 0}, {1, 2}, {3, 2}, {4, 1}}};

// Cup geometry in the cup picture's units (120 × 320, the shared cup template).
constexpr float CUP_W = 120.f, CUP_H = 320.f;
constexpr float WATER_X = 20.f, WATER_W = 80.f, UNIT_H = 50.f, WATER_BOTTOM = 50.f;  // from the bottom edge
constexpr float CUP_SCALE = 0.8f;
constexpr float CUP_SPACING = 116.f;

// Pour animation steps, real seconds.
constexpr float LIFT = 0.28f, TILT = 0.18f, FLOW = 0.38f, RETURN = 0.3f;
constexpr float POUR_TOTAL = LIFT + TILT + FLOW + RETURN;
constexpr float TILT_DEGREES = 85.f;
constexpr float MOUTH_Y = 47.f;                                 // below the picture's top edge
constexpr float MOUTH_HEIGHT = (CUP_H / 2.f - MOUTH_Y) * CUP_SCALE;  // from a cup's centre to its mouth
constexpr float HALF_HEIGHT = CUP_H / 2.f * CUP_SCALE;
constexpr float POUR_GAP = 64.f;                        // the pouring mouth over the receiving one
constexpr float STREAM_WIDTH = 14.f;
constexpr float MAX_MOVE_SECONDS = 1.8f;
// The sorted, corked board stays up this long before it starts over: past the end of a usual
// advert, so the reward comes with the board solved.
constexpr float HOLD_SECONDS = 4.5f;

Image* AddImage(Node& parent, const char* name, const char* sprite) {
  Node* n = parent.CreateChild(name);
  n->SetStretch();
  auto* image = n->AddComponent<Image>(Sprite::Load(sprite));
  image->m_raycastTarget = false;
  return image;
}

}  // namespace

void HouseAdBoard::Setup(float moveSeconds, bool muted) {
  m_moveSeconds = std::clamp(moveSeconds, POUR_TOTAL + 0.1f, MAX_MOVE_SECONDS);
  m_muted = muted;
}

void HouseAdBoard::Awake() {
  Node& root = *GetNode();
  Node* stream = root.CreateChild("Stream");
  stream->SetBox({0.5f, 0.5f}, {STREAM_WIDTH, 100.f}, {}, {0.5f, 1.f});
  m_stream = stream->AddComponent<Image>(Color::White());
  m_stream->m_raycastTarget = false;
  stream->SetActive(false);
  for (int c = 0; c < CUPS; ++c) {
    CupView& view = m_cups[c];
    Node* cup = root.CreateChild("Cup" + std::to_string(c));
    view.restY = 0.f;
    cup->SetBox({0.5f, 0.5f}, {CUP_W, CUP_H}, {(c - (CUPS - 1) / 2.f) * CUP_SPACING, view.restY});
    cup->SetScale(CUP_SCALE);
    view.node = cup;
    AddImage(*cup, "Frame", "cups/cup0_frame.svg");
    AddImage(*cup, "Inside", "cups/cup0_inside.svg");
    for (int k = 0; k < SLOTS; ++k) {
      Node* w = cup->CreateChild("Water" + std::to_string(k));
      w->SetBox({0.f, 0.f}, {WATER_W, UNIT_H}, {WATER_X, WATER_BOTTOM + UNIT_H * k}, {0.f, 0.f});
      view.water[k] = w->AddComponent<Image>(Color::White());
      view.water[k]->m_raycastTarget = false;
    }
    Node* bottom = cup->CreateChild("Bottom");
    bottom->SetBox({0.f, 0.f}, {WATER_W, 40.f}, {WATER_X, WATER_BOTTOM}, {0.f, 1.f});
    view.bottom = bottom->AddComponent<Image>(Sprite::Load("cups/cup0_bottom.svg"));
    view.bottom->m_raycastTarget = false;
    AddImage(*cup, "FrameFront", "cups/cup0_frame.svg");
    AddImage(*cup, "Front", "cups/cup0_front.svg");
    Node* plug = cup->CreateChild("Plug");
    plug->SetBox({0.f, 1.f}, {CUP_W, 64.f}, {0.f, 0.f}, {0.5f, 1.f});
    plug->SetAnchoredPosition({CUP_W / 2.f, 0.f});
    plug->AddComponent<Image>(Sprite::Load("plugs/plug0_large.svg"))->m_raycastTarget = false;
    view.plug = plug;

    // The sealed-cup burst of the glass the promotion shows, on real time like everything here.
    if (Node* burst = SpritePool::Instance().CupSkin(0).cupParticle.Spawn(cup, {0.f, CUP_H / 2.f - MOUTH_Y},
                                                                           Color::White(), "Sparkle", false)) {
      view.sparkle = burst->GetComponent<SkinEffect>();
      for (ParticleEffect* part : view.sparkle->Parts()) part->m_realTime = true;
    }
  }
  Reset();
}

void HouseAdBoard::Start() { StartRoutine(Play()); }

void HouseAdBoard::Reset() {
  m_codes = START;
  m_movesMade = 0;
  m_stream->GetNode()->KillTweens();
  m_stream->GetNode()->SetActive(false);
  for (int c = 0; c < CUPS; ++c) {
    CupView& view = m_cups[c];
    view.node->KillTweens();
    view.node->SetAnchoredPosition({(c - (CUPS - 1) / 2.f) * CUP_SPACING, view.restY});
    view.node->SetRotation(0.f);
    view.plug->KillTweens();
    view.plug->SetScale(1.f);
    view.plug->SetActive(false);
    Paint(c);
  }
}

void HouseAdBoard::Paint(int cup) {
  CupView& view = m_cups[cup];
  for (int k = 0; k < SLOTS; ++k) {
    const int code = m_codes[cup][k];
    view.water[k]->GetNode()->KillTweens();
    view.water[k]->GetNode()->SetScale({1.f, code == EMPTY ? 0.f : 1.f});
    if (code != EMPTY) view.water[k]->m_color = WaterColor(code);
  }
  const int bottomCode = m_codes[cup][0];
  view.bottom->GetNode()->SetActive(bottomCode != EMPTY);
  if (bottomCode != EMPTY) view.bottom->m_color = WaterColor(bottomCode);
}

int HouseAdBoard::Pour(int from, int to) {
  const int moved = PourCount(CupCodes{m_codes[from]}, CupCodes{m_codes[to]});
  for (int k = 0; k < moved; ++k) {
    const int top = TopSlot(CupCodes{m_codes[from]});
    m_codes[to][TopSlot(CupCodes{m_codes[to]}) + 1] = m_codes[from][top];
    m_codes[from][top] = EMPTY;
  }
  return moved;
}

bool HouseAdBoard::IsSealed(int cup) const {
  return IsCompleteCup(m_codes[cup]);
}

bool HouseAdBoard::IsSorted() const {
  for (int c = 0; c < CUPS; ++c)
    if (!IsSettledCup(m_codes[c])) return false;
  return true;
}

Routine HouseAdBoard::Play() {
  for (;;) {
    Reset();
    co_await WaitRealSeconds(0.6f);
    for (const Move& move : SCRIPT) {
      co_await AnimatePour(move.from, move.to);
      co_await WaitRealSeconds(m_moveSeconds - POUR_TOTAL);
    }
    co_await WaitRealSeconds(HOLD_SECONDS);
  }
}

Routine HouseAdBoard::AnimatePour(int from, int to) {
  CupView& a = m_cups[from];
  CupView& b = m_cups[to];
  const auto before = m_codes;
  const int moved = Pour(from, to);
  if (moved == 0) co_return;
  ++m_movesMade;

  // The pouring cup rises beside the receiving one and tips until its mouth is over the other's.
  const bool toRight = b.node->AnchoredPosition().x > a.node->AnchoredPosition().x;
  const float tilt = toRight ? -TILT_DEGREES : TILT_DEGREES;
  const float radians = tilt * 3.14159265f / 180.f;
  const Vector2 rest = a.node->AnchoredPosition();
  const Vector2 mouth{b.node->AnchoredPosition().x, b.restY + MOUTH_HEIGHT + POUR_GAP};
  const Vector2 over{mouth.x + MOUTH_HEIGHT * std::sin(radians), mouth.y - MOUTH_HEIGHT * std::cos(radians)};
  a.node->SetAsLastSibling();
  co_await a.node->TweenAnchoredPosition(over, LIFT).SetEase(Ease::OutQuad).SetRealTime();
  co_await a.node->TweenRotation(tilt, TILT).SetEase(Ease::OutSine).SetRealTime();

  // The water runs: the top units of the pouring cup drain while the receiving cup fills, and the
  // stream falls from the mouth to the bottom of the receiving cup, behind its glass.
  int fromTop = SLOTS - 1;
  while (before[from][fromTop] == EMPTY) --fromTop;
  int toNext = 0;
  while (toNext < SLOTS && before[to][toNext] != EMPTY) ++toNext;
  std::vector<Tween> flow;
  for (int i = 0; i < moved; ++i) {
    Image* leaving = a.water[fromTop - i];
    flow.push_back(leaving->GetNode()->TweenScale(Vector2{1.f, 0.f}, FLOW).SetEase(Ease::InSine).SetRealTime());
    Image* arriving = b.water[toNext + i];
    arriving->m_color = WaterColor(m_codes[to][toNext + i]);
    arriving->GetNode()->SetScale({1.f, 0.f});
    flow.push_back(arriving->GetNode()->TweenScale(Vector2{1.f, 1.f}, FLOW).SetEase(Ease::OutSine).SetRealTime());
  }
  const float floor = b.restY - HALF_HEIGHT + WATER_BOTTOM * CUP_SCALE;
  m_stream->m_color = WaterColor(m_codes[to][toNext]);
  Node* stream = m_stream->GetNode();
  stream->KillTweens();
  stream->SetAnchoredPosition(mouth);
  stream->SetSizeDelta({STREAM_WIDTH, mouth.y - floor});
  stream->SetScale({1.f, 0.f});
  stream->SetActive(true);
  stream->TweenScale(Vector2{1.f, 1.f}, 0.1f).SetEase(Ease::OutQuad).SetRealTime();
  flow.push_back(stream->TweenScale(Vector2{0.f, 1.f}, 0.12f).SetDelay(FLOW - 0.12f).SetEase(Ease::InQuad).SetRealTime());
  if (toNext == 0) {
    b.bottom->m_color = WaterColor(m_codes[to][0]);
    b.bottom->GetNode()->SetActive(true);
  }
  if (!m_muted) {
    if (!m_sound) m_sound = std::make_unique<AudioSource>("HouseAd");
    m_sound->SetVolume(GameData::Instance().SoundFxVolumn() * 0.01f);
    m_sound->PlayOneShot(AudioEngine::Current().Clip("Sort"));
  }
  co_await WaitTweens(flow);
  stream->SetActive(false);
  Paint(from);
  Paint(to);

  // The cup goes back upright to its place; a cup the pour sealed gets its cork.
  Tween upright = a.node->TweenRotation(0.f, RETURN * 0.6f).SetEase(Ease::OutSine).SetRealTime();
  Tween home = a.node->TweenAnchoredPosition(rest, RETURN).SetEase(Ease::InOutSine).SetRealTime();
  if (IsSealed(to)) {
    b.plug->SetActive(true);
    b.plug->SetScale(0.2f);
    b.plug->TweenScale(1.f, 0.3f).SetEase(Ease::OutBack).SetRealTime();
    if (b.sparkle) {
      b.sparkle->SetWaterColor(WaterColor(m_codes[to][0]));
      b.sparkle->Restart();
    }
  }
  co_await WaitTweens{upright, home};
}
