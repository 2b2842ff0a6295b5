#include "kit/SpritePoolEffect.h"

#include <algorithm>
#include <cmath>

namespace {

// How ambient particles come and go: in over the first part of their life, out over the last, so
// nothing pops into or out of the picture.
constexpr float AMBIENT_FADE_IN = 0.15f;
constexpr float AMBIENT_FADE_OUT = 0.25f;
constexpr float TWINKLE_DEPTH = 0.8f;
constexpr float BURST_CYCLE = 0.1f;  // seconds; a burst emits everything at the cycle's start

// The share of `total` that part `index` of `parts` gets (the first ones take the remainder).
int ShareOf(int total, int index, int parts) { return total / parts + (index < total % parts ? 1 : 0); }

}  // namespace

Node* ParticleTemplate::Spawn(Node* parent, Vector2 position, Color water, std::string name, bool play) const {
  if (!m_def || !parent) return nullptr;
  auto holder = Node::Create(name.empty() ? m_def->name : std::move(name));
  Build(*holder, position, water, play);
  return parent->AddChild(std::move(holder));
}

Node::Template ParticleTemplate::AsTemplate(Color water) const {
  ParticleTemplate copy = *this;
  return [copy, water](Node& root) {
    if (copy.m_def) copy.Build(root, {}, water, true);
  };
}

void ParticleTemplate::Build(Node& holder, Vector2 position, Color water, bool play) const {
  const ParticleDef& def = *m_def;
  auto* group = holder.AddComponent<SkinEffect>();
  group->m_def = m_def;

  if (def.ambient && def.screenSpace) {
    holder.SetStretch();
  } else {
    const Vector2 offset = def.ambient ? Vector2{} : Vector2{def.offset.x, -def.offset.y};
    holder.SetBox({0.5f, 0.5f}, {0.f, 0.f}, position + offset);
  }

  // The palette: fixed tints as given, the water entries filled in now and kept track of so the
  // cup can re-tint them for every pour.
  std::vector<Color> palette;
  std::vector<int> waterSlots;
  for (const auto& c : def.colors) {
    if (!c) waterSlots.push_back(static_cast<int>(palette.size()));
    palette.push_back(c ? *c : water);
  }

  const int parts = std::max<int>(1, static_cast<int>(def.sprites.size()));
  for (int i = 0; i < parts; ++i) {
    Node* node = holder.CreateChild(holder.Name() + "Par" + std::to_string(i));
    auto* fx = node->AddComponent<ParticleEffect>();
    if (!def.sprites.empty()) fx->m_sprite = def.sprites[static_cast<size_t>(i)];
    fx->m_palette = palette;
    fx->m_playOnEnable = play;
    fx->m_lifetime = def.life;
    fx->m_velocityBox = true;
    fx->m_velocityX = def.velocityX;
    fx->m_velocityY = {-def.velocityY.max, -def.velocityY.min};  // the table's y grows downward
    fx->m_gravity = def.gravity;
    fx->m_size = def.size;
    fx->m_spin = def.spin;
    fx->m_endSize = 1.f;
    if (def.ambient) {
      fx->m_looping = true;
      fx->m_duration = 1.f;
      fx->m_rate = def.rate / static_cast<float>(parts);
      fx->m_startColor = Color(1.f, 1.f, 1.f, def.alpha.min);
      fx->m_startColorAlt = Color(1.f, 1.f, 1.f, def.alpha.max);
      fx->m_endColor = Color::White();
      fx->m_fadeIn = AMBIENT_FADE_IN;
      fx->m_fadeOut = AMBIENT_FADE_OUT;
      fx->m_sway = def.sway;
      fx->m_twinkle = def.twinkle ? TWINKLE_DEPTH : 0.f;
      fx->m_prewarm = def.prewarm ? def.life.max : 0.f;
      fx->m_maxParticles = static_cast<int>(std::ceil(fx->m_rate * def.life.max * 1.25f)) + 8;
      const Vector2 centre{def.area.x + def.area.w * 0.5f, def.area.y + def.area.h * 0.5f};
      if (def.screenSpace) {
        // Fractions of the holder, which covers the screen.
        node->SetBox({centre.x / DESIGN_CANVAS_SIZE.x, 1.f - centre.y / DESIGN_CANVAS_SIZE.y}, {0.f, 0.f});
      } else {
        node->SetBox({0.5f, 0.5f}, {0.f, 0.f}, {centre.x, -centre.y});
      }
      fx->m_emitArea = {def.area.w, def.area.h};
    } else {
      const int count = ShareOf(def.count, i, parts);
      fx->m_looping = false;
      fx->m_duration = BURST_CYCLE;
      fx->m_rate = 0.f;
      fx->m_bursts = {{0.f, count}};
      fx->m_endColor = Color(1.f, 1.f, 1.f, 0.f);  // bursts fade out over their life
      fx->m_emitArea = {def.spread * 2.f, def.spread * 2.f};
      fx->m_maxParticles = std::max(count, 1);
      node->SetBox({0.5f, 0.5f}, {0.f, 0.f});
    }
    group->AddPart(fx, waterSlots);
  }
}

void SkinEffect::AddPart(ParticleEffect* part, std::vector<int> waterSlots) {
  m_parts.push_back(part);
  m_waterSlots.push_back(std::move(waterSlots));
}

void SkinEffect::Play() {
  for (auto* p : m_parts) p->Play();
}

void SkinEffect::Stop(bool clear) {
  for (auto* p : m_parts) p->Stop(clear);
}

void SkinEffect::Restart() {
  for (auto* p : m_parts) p->Restart();
}

bool SkinEffect::IsPlaying() const {
  for (const auto* p : m_parts)
    if (p->IsPlaying()) return true;
  return false;
}

bool SkinEffect::IsAlive() const {
  for (const auto* p : m_parts)
    if (p->IsAlive()) return true;
  return false;
}

int SkinEffect::ParticleCount() const {
  int n = 0;
  for (const auto* p : m_parts) n += p->ParticleCount();
  return n;
}

void SkinEffect::SetWaterColor(Color water) {
  for (size_t i = 0; i < m_parts.size(); ++i)
    for (int slot : m_waterSlots[i]) m_parts[i]->m_palette[static_cast<size_t>(slot)] = water;
}
