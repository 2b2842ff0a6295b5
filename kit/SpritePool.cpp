/*
 * Turns the JSON skin table into cup, plug and background skins, named single pictures and
 * particle effects. Parse fills a temporary Loaded, reading effects before the skins that refer to
 * them by name, and LoadText moves the result into the pool only when the table as a whole could
 * be parsed. The small readers either fall back to a default or throw, and a throw costs just the
 * entry being read. Lookups answer with a shared empty object when nothing matches, so callers
 * always get a valid reference.
 */
#include "kit/SpritePool.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/Resources.h"

namespace {

using Json = nlohmann::json;

using CupSkinSet = SpritePool::CupSkinSet;
using PlugSkinSet = SpritePool::PlugSkinSet;
using BGSkinSet = SpritePool::BGSkinSet;
using GetFrom = SpritePool::GetFrom;
using PlugSize = SpritePool::PlugSize;

// Staging area for one parse: the pool's own lists stay untouched until Parse has returned true.
struct Loaded {
  std::vector<CupSkinSet> cups;
  std::vector<PlugSkinSet> plugs;
  std::vector<BGSkinSet> backgrounds;
  std::map<std::string, Sprite, std::less<>> sprites;
  std::map<std::string, ParticleTemplate, std::less<>> effects;
};

// A missing or null picture is an invalid sprite (a flat-bottomed glass has no bottom piece).
Sprite PictureOf(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return {};
  return Sprite::Load(it->get<std::string>());
}

// Takes the fallback when the key is absent or is not a two-element array. Two elements that are
// not numbers throw instead, which skips the whole entry.
FloatRange RangeOf(const Json& entry, const char* key, FloatRange fallback) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_array() || it->size() != 2) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Matches the exact spelling, case included. An unknown word throws, so its skin is skipped and
// logged rather than offered through the wrong source.
GetFrom GetFromOf(const std::string& text) {
  struct Name {
    const char* text;
    GetFrom value;
  };
  static constexpr Name NAMES[] = {{"ShopGold", GetFrom::ShopGold}, {"ShopAds", GetFrom::ShopAds},
                                   {"PassLow", GetFrom::PassLow},   {"PassHigh", GetFrom::PassHigh},
                                   {"Login", GetFrom::Login},       {"Gift", GetFrom::Gift}};
  for (const auto& n : NAMES)
    if (text == n.text) return n.value;
  throw std::invalid_argument("unknown getFrom \"" + text + "\"");
}

PlugSize PlugSizeOf(const std::string& text) {
  if (text == "Small") return PlugSize::Small;
  if (text == "Medium") return PlugSize::Medium;
  if (text == "Large") return PlugSize::Large;
  throw std::invalid_argument("unknown plugSize \"" + text + "\"");
}

// "water" gives nullopt, meaning no fixed colour. Anything else must be '#' and six more
// characters: "#1A2B3C" passes "1A2B3C" on to ColorFromHex.
std::optional<Color> ColorOf(const std::string& text) {
  if (text == "water") return std::nullopt;
  if (text.size() != 7 || text[0] != '#') throw std::invalid_argument("bad colour \"" + text + "\"");
  return ColorFromHex(std::string_view(text).substr(1));
}

// Fields read with at() are required and throw when absent; those read with value() or RangeOf are
// optional. RangeOf is given the definition's own defaults for life, size and alpha, so those
// survive a missing key.
ParticleDef EffectOf(const std::string& name, const Json& e) {
  ParticleDef d;
  d.name = name;
  d.ambient = e.at("kind").get<std::string>() == "ambient";
  for (const auto& s : e.at("sprites")) d.sprites.push_back(Sprite::Load(s.get<std::string>()));
  for (const auto& c : e.at("colors")) d.colors.push_back(ColorOf(c.get<std::string>()));
  // An empty "colors" list becomes plain white, so an effect has at least one colour to draw from.
  // The key itself must still be present.
  if (d.colors.empty()) d.colors.push_back(Color::White());
  d.life = RangeOf(e, "life", d.life);
  const Json& v = e.at("velocity");
  d.velocityX = RangeOf(v, "x", {});
  d.velocityY = RangeOf(v, "y", {});
  d.gravity = e.value("gravity", 0.f);
  d.size = RangeOf(e, "size", d.size);
  d.spin = e.value("spin", 0.f);
  // Ambient effects need "rate" and a four-number "area"; every other kind takes the branch below
  // and needs "count". Fields of the branch not taken keep their defaults.
  if (d.ambient) {
    d.rate = e.at("rate").get<float>();
    d.screenSpace = e.value("space", std::string("local")) == "screen";
    const Json& a = e.at("area");
    d.area = {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>(), a.at(3).get<float>()};
    d.alpha = RangeOf(e, "alpha", d.alpha);
    d.sway = e.value("sway", 0.f);
    d.twinkle = e.value("twinkle", false);
    d.prewarm = e.value("prewarm", false);
  } else {
    d.count = e.at("count").get<int>();
    d.spread = e.value("spread", 0.f);
    if (auto it = e.find("offset"); it != e.end() && it->is_array() && it->size() == 2)
      d.offset = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  return d;
}

// No key means no effect, silently. A name that is not among the loaded effects is logged, but the
// skin is still kept, only without its particles.
ParticleTemplate EffectNamed(const Loaded& loaded, const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return {};
  auto found = loaded.effects.find(it->get<std::string>());
  if (found == loaded.effects.end()) {
    spdlog::error("SpritePool: effect \"{}\" is not in the table", it->get<std::string>());
    return {};
  }
  return found->second;
}

// Reads every part of the table it can; a bad entry is logged and skipped.
bool Parse(std::string_view text, Loaded& out) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests along with a root that is not an object.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    spdlog::error("SpritePool: the skin table is not JSON");
    return false;
  }
  // Runs `read` on each element of one list, with the try inside the loop so that one bad entry
  // does not stop the rest. A missing list is logged and stays empty without failing the parse.
  auto each = [&](const char* list, auto&& read) {
    auto it = root.find(list);
    if (it == root.end() || !it->is_array()) {
      spdlog::error("SpritePool: the skin table has no \"{}\" list", list);
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      try {
        read((*it)[i]);
      } catch (const std::exception& e) {
        spdlog::error("SpritePool: {} entry {} skipped: {}", list, i, e.what());
      }
    }
  };

  // Must come before the skin lists: EffectNamed searches out.effects while a skin is being read,
  // and would find nothing there yet.
  if (auto it = root.find("effects"); it != root.end() && it->is_object()) {
    for (auto e = it->begin(); e != it->end(); ++e) {
      try {
        // The right side is evaluated before the key is inserted, so an effect that throws leaves
        // no empty entry behind.
        out.effects[e.key()] = ParticleTemplate(std::make_shared<const ParticleDef>(EffectOf(e.key(), e.value())));
      } catch (const std::exception& ex) {
        spdlog::error("SpritePool: effect \"{}\" skipped: {}", e.key(), ex.what());
      }
    }
  }
  // "frame", "plugSize" and "name" are required, the other pictures optional. The push comes last,
  // so a throw on any field leaves no half-read cup in the list. Because skipped entries take no
  // place, the next good cup moves up: if entry 2 fails, entry 3 lands at index 2.
  each("cups", [&](const Json& e) {
    CupSkinSet s;
    s.cupFrame = Sprite::Load(e.at("frame").get<std::string>());
    s.cupFront = PictureOf(e, "front");
    s.cupInside = PictureOf(e, "inside");
    s.cupBottom = PictureOf(e, "bottom");
    s.cupNeck = PictureOf(e, "neck");
    s.cupWaterfallL = PictureOf(e, "waterfallL");
    s.cupWaterfallR = PictureOf(e, "waterfallR");
    s.cupThumbnail = PictureOf(e, "thumb");
    s.cupPlugSize = PlugSizeOf(e.at("plugSize").get<std::string>());
    s.cupPivot = e.value("pivot", s.cupPivot);
    s.cupParticle = EffectNamed(out, e, "particle");
    s.Name = e.at("name").get<std::string>();
    s.shopPrice = e.value("price", 0);
    // An absent "getFrom" means ShopGold, while a present but unknown word throws and drops the
    // cup.
    s.getFrom = GetFromOf(e.value("getFrom", std::string("ShopGold")));
    out.cups.push_back(std::move(s));
  });
  // All three sizes are required here, so a plug skin lacking one is skipped as a whole.
  each("plugs", [&](const Json& e) {
    PlugSkinSet s;
    s.Small = Sprite::Load(e.at("Small").get<std::string>());
    s.Medium = Sprite::Load(e.at("Medium").get<std::string>());
    s.Large = Sprite::Load(e.at("Large").get<std::string>());
    s.Thumbnail = PictureOf(e, "thumb");
    s.plugParticle = EffectNamed(out, e, "particle");
    s.Name = e.at("name").get<std::string>();
    s.shopPrice = e.value("price", 0);
    s.getFrom = GetFromOf(e.value("getFrom", std::string("ShopGold")));
    out.plugs.push_back(std::move(s));
  });
  each("backgrounds", [&](const Json& e) {
    BGSkinSet s;
    s.bgSkin = Sprite::Load(e.at("background").get<std::string>());
    s.bgThumbnail = PictureOf(e, "thumb");
    s.bgParticle = EffectNamed(out, e, "particle");
    s.Name = e.at("name").get<std::string>();
    s.shopPrice = e.value("price", 0);
    s.getFrom = GetFromOf(e.value("getFrom", std::string("ShopGold")));
    out.backgrounds.push_back(std::move(s));
  });
  // An absent section or a value that is not a string passes without a message here; LoadText
  // reports the names that ended up without a picture.
  if (auto it = root.find("sprites"); it != root.end() && it->is_object()) {
    for (auto e = it->begin(); e != it->end(); ++e)
      if (e.value().is_string()) out.sprites[e.key()] = Sprite::Load(e.value().get<std::string>());
  }
  return true;
}

}  // namespace

namespace {
// The single pictures in SPRITE_NAMES order.
constexpr std::array<Sprite SpritePool::*, SpritePool::SPRITE_NAMES.size()> SPRITE_MEMBERS = {
    &SpritePool::SoundOn,      &SpritePool::SoundOff,     &SpritePool::AlarmOn,      &SpritePool::AlarmOff,
    &SpritePool::HapticOn,     &SpritePool::HapticOff,    &SpritePool::BGParticleOn, &SpritePool::BGParticleOff,
    &SpritePool::HintOn,       &SpritePool::HintOff,      &SpritePool::ButtonOn,     &SpritePool::ButtonOff,
    &SpritePool::ButtonActive, &SpritePool::ShopUsing,    &SpritePool::ShopHave,     &SpritePool::ShopBuy,
    &SpritePool::AreaRed,      &SpritePool::AreaGreen,    &SpritePool::AreaSky,      &SpritePool::AreaBlue,
    &SpritePool::AreaYellow,   &SpritePool::AreaGray,     &SpritePool::AreaPurple,   &SpritePool::AreaOrange,
    &SpritePool::TrophyGold,   &SpritePool::TrophySilver, &SpritePool::TrophyBronze, &SpritePool::ItemCoin,
    &SpritePool::ItemUndo,     &SpritePool::ItemHint,     &SpritePool::ItemCupAdd,
    &SpritePool::ColourMarksOn, &SpritePool::ColourMarksOff, &SpritePool::ReducedMotionOn, &SpritePool::ReducedMotionOff};

// The index returned serves both SPRITE_NAMES and SPRITE_MEMBERS, so a new picture needs its name
// and its member at the same position in each. -1 means the name is unknown.
int SpriteIndexOf(std::string_view name) {
  for (size_t i = 0; i < SpritePool::SPRITE_NAMES.size(); ++i)
    if (name == SpritePool::SPRITE_NAMES[i]) return static_cast<int>(i);
  return -1;
}
}  // namespace

// The result is not checked: after a failed load the skin lists stay empty and the lookups answer
// with their empty objects.
void SpritePool::OnCreated() { Load(); }

bool SpritePool::Load(std::string_view path) {
  auto text = Resources::LoadText(path);
  if (!text) {
    spdlog::error("SpritePool: cannot read {}", path);
    return false;
  }
  return LoadText(*text);
}

// On false the pool keeps what it had. On true everything is replaced, even when single entries
// were skipped or pictures are missing.
bool SpritePool::LoadText(std::string_view text) {
  Loaded loaded;
  if (!Parse(text, loaded)) return false;
  CupSkins = std::move(loaded.cups);
  PlugSkins = std::move(loaded.plugs);
  BgSkins = std::move(loaded.backgrounds);
  m_effects = std::move(loaded.effects);
  std::string missing;
  for (size_t i = 0; i < SPRITE_NAMES.size(); ++i) {
    auto it = loaded.sprites.find(SPRITE_NAMES[i]);
    // A name absent from the new table is reset to an empty sprite, so no picture of an earlier
    // table lingers. The missing names are gathered into one log line.
    this->*SPRITE_MEMBERS[i] = it == loaded.sprites.end() ? Sprite{} : it->second;
    if (it == loaded.sprites.end()) missing += std::string(missing.empty() ? "" : ", ") + SPRITE_NAMES[i];
  }
  if (!missing.empty()) spdlog::error("SpritePool: no pictures for {}", missing);
  return true;
}

// The reference is to the pool's own member, so after another LoadText it shows the new picture.
const Sprite& SpritePool::Named(std::string_view name) const {
  static const Sprite none;
  const int i = SpriteIndexOf(name);
  return i < 0 ? none : this->*SPRITE_MEMBERS[static_cast<size_t>(i)];
}

// Pointers into the pool in SPRITE_NAMES order, none of them null; a picture that was not loaded
// is an empty sprite behind its pointer.
std::array<const Sprite*, SpritePool::SPRITE_NAMES.size()> SpritePool::Sprites() const {
  std::array<const Sprite*, SPRITE_NAMES.size()> out{};
  for (size_t i = 0; i < SPRITE_NAMES.size(); ++i) out[i] = &(this->*SPRITE_MEMBERS[i]);
  return out;
}

// The empty test comes first because an empty list has no index to give. The reference points into
// CupSkins, so it must not be held across a LoadText, which replaces that list.
const SpritePool::CupSkinSet& SpritePool::CupSkin(int num) const {
  static const CupSkinSet none;
  return CupSkins.empty() ? none : CupSkins[static_cast<size_t>(CupSkinIndex(num))];
}

const SpritePool::PlugSkinSet& SpritePool::PlugSkin(int num) const {
  static const PlugSkinSet none;
  return PlugSkins.empty() ? none : PlugSkins[static_cast<size_t>(PlugSkinIndex(num))];
}

const SpritePool::BGSkinSet& SpritePool::BgSkin(int num) const {
  static const BGSkinSet none;
  return BgSkins.empty() ? none : BgSkins[static_cast<size_t>(BgSkinIndex(num))];
}

// An unknown name gives the empty template without logging. The reference lasts only until the
// next LoadText replaces the effects.
const ParticleTemplate& SpritePool::Effect(std::string_view name) const {
  static const ParticleTemplate none;
  auto it = m_effects.find(name);
  return it == m_effects.end() ? none : it->second;
}

// Copies the names, so the list stays usable after a reload. They come in the map's sorted order,
// not the table's.
std::vector<std::string> SpritePool::EffectNames() const {
  std::vector<std::string> names;
  for (const auto& [name, effect] : m_effects) names.push_back(name);
  return names;
}
