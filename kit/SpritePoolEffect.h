#pragma once
// The particle effects of the sprite pool: a definition as art/skins.json writes it, the template
// that builds a living effect from it, and the living effect (SkinEffect). The sealed-cup bursts,
// the bubbles of a filling cup, the background's ambient effect and the game screen's bursts are
// all built this way. Templates are plain values sharing one read-only definition.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/draw/ParticleEffect.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

// One particle effect of the art table, read as written there: y grows downward, units are design
// units, times are seconds. Bursts appear at once and fade out; ambient effects emit for ever.
struct ParticleDef {
  std::string name;
  bool ambient = false;
  std::vector<Sprite> sprites;  // one is picked per particle
  // Tints picked per particle; an empty entry stands for the water colour given when spawning.
  std::vector<std::optional<Color>> colors;
  FloatRange life{0.5f, 1.f};
  FloatRange velocityX{0.f, 0.f};  // units per second
  FloatRange velocityY{0.f, 0.f};  // units per second, positive = down
  float gravity = 0.f;             // units per second², positive = down
  FloatRange size{8.f, 16.f};
  float spin = 0.f;                // degrees per second, random sign
  // Bursts.
  int count = 0;
  float spread = 0.f;  // particles start within this distance of the spawn point
  Vector2 offset;      // from the spawn point, y down
  // Ambient effects.
  float rate = 0.f;          // particles per second
  bool screenSpace = false;  // `area` is measured on the screen (from its top-left), else from the effect
  Rect area;                 // x, y (top-left, y down), width, height
  FloatRange alpha{1.f, 1.f};
  float sway = 0.f;          // sideways drift amplitude, units
  bool twinkle = false;
  bool prewarm = false;      // start as if it had been running for a whole lifetime
};

// Builds a living effect (a node with a SkinEffect) from a definition. An empty template builds
// nothing, so a skin that names an unknown effect simply has no burst.
class ParticleTemplate {
 public:
  ParticleTemplate() = default;
  explicit ParticleTemplate(std::shared_ptr<const ParticleDef> def) : m_def(std::move(def)) {}

  bool IsValid() const { return m_def != nullptr; }
  const ParticleDef* Def() const { return m_def.get(); }
  std::string Name() const { return m_def ? m_def->name : std::string(); }

  // A new effect under `parent`, its spawn point `position` away from the parent's centre (parent's
  // units; screen-space effects instead cover the parent, which should then be the whole screen).
  // `water` tints the particles whose colour is "water". Plays as soon as it is live, unless `play`
  // is false (then it waits for SkinEffect::Play). The node is named `name` (the template's name
  // when empty); nullptr for an empty template. The node belongs to `parent` and is destroyed with
  // it or by Destroy().
  Node* Spawn(Node* parent, Vector2 position = {}, Color water = Color::White(), std::string name = {},
              bool play = true) const;
  // The same as a node template, for Node::Instantiate (spawn point at the parent's centre).
  Node::Template AsTemplate(Color water = Color::White()) const;

 private:
  void Build(Node& holder, Vector2 position, Color water, bool play) const;
  std::shared_ptr<const ParticleDef> m_def;
};

// A living effect: one ParticleEffect per picture of the definition, on child nodes of the holder
// that carries this component. Owned by the holder node; Play, Stop and SetWaterColor act on every
// part at once.
class SkinEffect : public Component {
 public:
  void Play();                    // starts a cycle on every part (particles alive stay)
  void Stop(bool clear = false);  // no more emission
  void Restart();
  bool IsPlaying() const;
  bool IsAlive() const;  // emitting, or particles still visible
  int ParticleCount() const;
  // Re-tints the palette entries that stand for the water colour; particles already alive keep theirs.
  void SetWaterColor(Color water);
  const std::vector<ParticleEffect*>& Parts() const { return m_parts; }
  const ParticleDef* Def() const { return m_def.get(); }

 private:
  friend class ParticleTemplate;
  void AddPart(ParticleEffect* part, std::vector<int> waterSlots);
  std::shared_ptr<const ParticleDef> m_def;    // shared with the template it was built from
  std::vector<ParticleEffect*> m_parts;        // on child nodes, which die with the holder
  std::vector<std::vector<int>> m_waterSlots;  // per part: palette entries that are the water colour
};
