/*
 * Simulates particles and turns them into quads. Play resets the cycle and runs a zero-length
 * Simulate; Update then feeds frame time to Simulate, which cuts it into slices for Step. Step
 * ages and moves the living particles before it emits, so new ones begin to age on the next step.
 * Draw works out size, colour, sway and twinkle from a particle's age and changes no simulation
 * state.
 */
#include "engine/draw/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace {
constexpr float DEG = 3.14159265358979323846f / 180.f;
// Counted up by each effect built, so two effects with the same settings do not start from the
// same seed.
uint64_t g_nextSeed = 0x9E3779B97F4A7C15ull;
}  // namespace

ParticleEffect::ParticleEffect() : m_random(g_nextSeed++) { m_raycastTarget = false; }

void ParticleEffect::OnEnable() {
  if (m_playOnEnable) Restart();
}

void ParticleEffect::Update(const FrameTime& time) { Simulate(m_realTime ? time.unscaledDeltaTime : time.deltaTime); }

void ParticleEffect::Play() {
  m_playing = true;
  m_cycleTime = 0.f;
  m_emitDebt = 0.f;
  m_nextBurst = 0;
  // Step walks the bursts with one rising index, m_nextBurst, and stops at the first that is not
  // yet due, so they have to be in time order.
  std::sort(m_bursts.begin(), m_bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
  Simulate(0.f);  // bursts at time 0 appear at once
  if (m_prewarm > 0.f) Simulate(m_prewarm);
}

void ParticleEffect::Restart() {
  // Cleared before Play, because Play itself may already emit bursts and prewarmed particles.
  Clear();
  Play();
}

void ParticleEffect::Stop(bool clear) {
  m_playing = false;
  if (clear) Clear();
}

void ParticleEffect::Clear() { m_particles.clear(); }

void ParticleEffect::Emit(int count) {
  // At m_maxParticles the rest of the count is dropped, not put off until there is room.
  for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_maxParticles; ++i) {
    Particle p;
    p.position = {m_random.Range(-0.5f, 0.5f) * m_emitArea.x, m_random.Range(-0.5f, 0.5f) * m_emitArea.y};
    if (m_velocityBox) {
      // A range whose max lies below its min collapses to min, here and in the ranges below.
      p.velocity = {m_random.Range(m_velocityX.min, std::max(m_velocityX.min, m_velocityX.max)),
                    m_random.Range(m_velocityY.min, std::max(m_velocityY.min, m_velocityY.max))};
    } else {
      // The cone is centred on the direction: 90 with a spread of 60 gives angles from 60 to 120
      // degrees.
      const float angle = (m_direction + m_random.Range(-0.5f, 0.5f) * m_spread) * DEG;
      const float speed = m_random.Range(m_speed.min, std::max(m_speed.min, m_speed.max));
      p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    }
    // The floor keeps the lifetime above zero, as Draw divides the age by it.
    p.lifetime = std::max(0.01f, m_random.Range(m_lifetime.min, std::max(m_lifetime.min, m_lifetime.max)));
    p.size = m_random.Range(m_size.min, std::max(m_size.min, m_size.max));
    p.color = Lerp(m_startColor, m_startColorAlt, m_random.Value());
    if (!m_palette.empty()) {
      const Color& pick = m_palette[static_cast<size_t>(m_random.Range(0, static_cast<int>(m_palette.size())))];
      p.color = {pick.r * p.color.r, pick.g * p.color.g, pick.b * p.color.b, pick.a * p.color.a};
    }
    p.phase = m_random.Range(0.f, 6.2831853f);
    p.rotation = m_random.Range(0.f, 360.f);
    p.spin = m_spin * (m_random.Value() < 0.5f ? -1.f : 1.f);
    m_particles.push_back(p);
  }
}

void ParticleEffect::Simulate(float seconds) {
  // A long step (a warm-up, a stalled frame) goes in short slices so particles spread out in time.
  constexpr float SLICE = 1.f / 30.f;
  float left = std::max(0.f, seconds);
  while (left > SLICE) {
    Step(SLICE);
    left -= SLICE;
  }
  // Runs even when nothing is left: Play counts on a step of length 0 to emit the bursts at time
  // 0.
  Step(left);
}

void ParticleEffect::Step(float dt) {
  for (auto& p : m_particles) {
    p.age += dt;
    p.velocity.y -= m_gravity * dt;
    // Clamped at 0, since a large drag times dt would otherwise turn the velocity round.
    if (m_drag > 0.f) p.velocity *= std::max(0.f, 1.f - m_drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // The dead go before emission, so their places under m_maxParticles are free for new particles
  // in this step.
  std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!m_playing) return;

  float remaining = dt;
  // A long frame may cross the end of a cycle; emission and bursts follow the cycles one by one.
  for (int guard = 0; guard < 64; ++guard) {
    const float cycleLeft = std::max(0.f, m_duration - m_cycleTime);
    const float step = std::min(remaining, cycleLeft);
    const float from = m_cycleTime, to = m_cycleTime + step;
    while (m_nextBurst < m_bursts.size() && m_bursts[m_nextBurst].time <= to + 1e-6f) {
      // A burst before the start of this stretch, such as one with a negative time, is passed over
      // without emitting. The small tolerance absorbs rounding in the summed cycle time.
      if (m_bursts[m_nextBurst].time >= from - 1e-6f) Emit(m_bursts[m_nextBurst].count);
      ++m_nextBurst;
    }
    // Fractions of a particle carry over: a rate of 48 over 1/32 s adds 1.5, so one comes now and
    // the 0.5 left makes the next such step give two.
    m_emitDebt += m_rate * step;
    const int n = static_cast<int>(m_emitDebt);
    if (n > 0) {
      Emit(n);
      m_emitDebt -= static_cast<float>(n);
    }
    m_cycleTime = to;
    remaining -= step;
    if (m_cycleTime >= m_duration - 1e-6f) {
      // The last cycle ends emission here; particles still alive go on moving in later steps until
      // their lifetime is over.
      if (!m_looping) {
        m_playing = false;
        return;
      }
      m_cycleTime = 0.f;
      m_nextBurst = 0;
    }
    if (remaining <= 1e-6f) return;
  }
}

void ParticleEffect::Draw(DrawContext& ctx) {
  if (m_particles.empty()) return;
  const Color tint = DrawColor(ctx);
  if (tint.a <= 0.f) return;
  m_vertices.clear();
  m_indices.clear();
  float largest = 1.f;
  for (const auto& p : m_particles) {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // The factor runs from 1 at birth to m_endSize at the end: with m_endSize 3, half way through
    // it is 2. The end colour is blended in the same way.
    const float size = p.size * (1.f + (m_endSize - 1.f) * t);
    const float h = size * 0.5f;
    largest = std::max(largest, size);
    Color c{p.color.r * (1.f + (m_endColor.r - 1.f) * t), p.color.g * (1.f + (m_endColor.g - 1.f) * t),
            p.color.b * (1.f + (m_endColor.b - 1.f) * t), p.color.a * (1.f + (m_endColor.a - 1.f) * t)};
    if (m_fadeIn > 0.f && t < m_fadeIn) c.a *= t / m_fadeIn;
    if (m_fadeOut > 0.f && t > 1.f - m_fadeOut) c.a *= (1.f - t) / m_fadeOut;
    if (m_twinkle > 0.f)
      c.a *= 1.f - m_twinkle * (0.5f + 0.5f * std::sin(p.phase + p.age * m_twinkleFrequency * 6.2831853f));
    // On whole pixels: a slow drift (ambient bubbles rise about a pixel a frame) then draws a
    // particle again only on the frames it moves a pixel.
    const Vector2 at = ctx.renderer.SnapToPixel(
        ctx.world, m_sway > 0.f ? p.position + Vector2{m_sway * std::sin(p.phase + p.age * m_swayFrequency * 6.2831853f), 0.f}
                                : p.position);
    // Both already include the half size h, so the corners need no further scaling. At rotation 0,
    // cs is h and sn is 0, which gives (-h, -h), (h, -h), (h, h) and (-h, h).
    const float cs = std::cos(p.rotation * DEG) * h, sn = std::sin(p.rotation * DEG) * h;
    const int base = static_cast<int>(m_vertices.size());
    const Vector2 corners[4] = {{-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {cs - sn, sn + cs}, {-cs - sn, -sn + cs}};
    const Vector2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    for (int k = 0; k < 4; ++k) m_vertices.push_back({at + corners[k], uvs[k], c});
    for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + k);
  }
  float ppu = 1.f;
  if (m_sprite.IsValid()) {
    const Vector2 natural = m_sprite.Size();
    const Vector2 ps = ctx.renderer.PixelScale(ctx.world);
    // All quads share one raster, so its detail follows the largest particle of this frame.
    if (natural.x > 0.f) ppu = largest * std::max(ps.x, ps.y) / std::max(natural.x, natural.y);
  }
  ctx.renderer.DrawTriangles(m_sprite, ppu, ctx.world, m_vertices.data(), m_vertices.size(), m_indices.data(),
                             m_indices.size(), tint);
}
