#pragma once
// A simple particle effect: bursts at set times and ambient emission, each particle with a random
// lifetime, speed, size and start colour in the given ranges, moving in the emission cone, pulled by
// gravity, fading and growing toward its end colour and size. Particles live in the node's local
// space (they move with it). Drawn as one batch of quads of `m_sprite` (or squares of colour).
// Owned by its node; advances on game time unless m_realTime. Randomness is the effect's own seeded
// generator, so effects never disturb the game's random sequence.

#include <vector>

#include "engine/base/Random.h"
#include "engine/draw/Renderer.h"
#include "engine/draw/Sprite.h"

struct FloatRange {
  float min = 0.f;
  float max = 0.f;
};

class ParticleEffect : public Graphic {
 public:
  struct Burst {
    float time = 0.f;  // seconds into the cycle
    int count = 10;
  };

  ParticleEffect();

  // --- settings ---
  float m_duration = 1.f;   // one cycle, seconds
  bool m_looping = false;   // start the next cycle when one ends (ambient effects)
  bool m_playOnEnable = true;
  float m_rate = 0.f;       // particles per second during a cycle
  std::vector<Burst> m_bursts;
  int m_maxParticles = 200;
  FloatRange m_lifetime{0.6f, 1.f};  // seconds
  FloatRange m_speed{80.f, 160.f};   // canvas units per second
  FloatRange m_size{8.f, 16.f};      // canvas units
  float m_direction = 90.f;          // degrees, 90 = up
  float m_spread = 360.f;            // full width of the emission cone, degrees
  Vector2 m_emitArea;                // particles start anywhere in this box around the pivot
  float m_gravity = 0.f;             // canvas units per second², pulling down
  float m_drag = 0.f;                // fraction of speed lost per second
  Color m_startColor = Color::White();
  Color m_startColorAlt = Color::White();  // each particle's start colour is a random blend of the two
  Color m_endColor = Color(1.f, 1.f, 1.f, 0.f);  // multiplied into the start colour over the lifetime
  float m_endSize = 1.f;                         // size factor reached at the end of the lifetime
  float m_spin = 0.f;                            // degrees per second (random sign)
  // When not empty, each particle's start colour is one of these (picked at random), times the
  // start blend above (which then only varies the alpha, say).
  std::vector<Color> m_palette;
  // When set, each particle starts with a velocity drawn per axis from these ranges (canvas units
  // per second, y up) instead of the emission cone.
  bool m_velocityBox = false;
  FloatRange m_velocityX, m_velocityY;
  float m_sway = 0.f;            // sideways drift amplitude, canvas units (0 = none)
  float m_swayFrequency = 0.4f;  // drifts per second
  float m_twinkle = 0.f;         // how deep the alpha pulses, 0 … 1 (0 = steady)
  float m_twinkleFrequency = 1.5f;
  // Fractions of each particle's lifetime over which it fades in at the start and out at the end
  // (on top of m_endColor).
  float m_fadeIn = 0.f;
  float m_fadeOut = 0.f;
  // Seconds simulated at once whenever a cycle starts (Play), so an ambient effect starts full.
  float m_prewarm = 0.f;
  bool m_realTime = false;
  Sprite m_sprite;

  // --- control ---
  void Play();     // starts a cycle (keeps particles already alive)
  void Restart();  // clears and plays
  void Stop(bool clear = false);  // no more emission; living particles finish unless cleared
  void Clear();
  void Emit(int count);
  bool IsPlaying() const { return m_playing; }
  bool IsAlive() const { return m_playing || !m_particles.empty(); }
  int ParticleCount() const { return static_cast<int>(m_particles.size()); }
  void Seed(uint64_t seed) { m_random.Seed(seed); }

  // Advances by `seconds`; the loop calls it every frame (exposed for tests and benchmarks).
  void Simulate(float seconds);

  void Draw(DrawContext& context) override;

 protected:
  void OnEnable() override;
  void Update(const FrameTime& time) override;

 private:
  void Step(float seconds);
  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0.f;
    float lifetime = 1.f;
    float size = 10.f;
    float rotation = 0.f;
    float spin = 0.f;
    float phase = 0.f;  // radians; desynchronises sway and twinkle
    Color color;
  };
  std::vector<Particle> m_particles;
  bool m_playing = false;
  float m_cycleTime = 0.f;
  float m_emitDebt = 0.f;
  size_t m_nextBurst = 0;
  Random m_random;
  std::vector<MeshVertex> m_vertices;
  std::vector<int> m_indices;
};
