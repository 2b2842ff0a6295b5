#pragma once
// The shared picture registry: the three skin lists (a skin's number is its index), the named state
// pictures of the menus, shop and rewards, and the particle effects the skins and screens name, all
// read from art/skins.json when the pool is first used. A TWSingleton: one pool for the program's
// lifetime; the records it hands out are values or references that stay valid until it dies.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/TWSingleton.h"
#include "engine/draw/Sprite.h"
#include "kit/SpritePoolEffect.h"

class SpritePool : public TWSingleton<SpritePool> {
 public:
  // Which of a plug skin's three pictures fits a cup skin's mouth (the numbers are the table's).
  enum class PlugSize { Small = 0, Medium = 1, Large = 2 };

  // How a skin is obtained; the shop shows a different row for each.
  enum class GetFrom { ShopGold, ShopAds, PassLow, PassHigh, Login, Gift };

  // One cup skin: the pictures of the glass and the streams, the plug picture size it takes, the
  // pivot shift while tilting, its sealed-cup burst and its shop entry.
  struct CupSkinSet {
    Sprite cupFrame;   // the glass: the body image and its front overlay
    Sprite cupFront;   // highlights over the water
    Sprite cupInside;  // the inner back wall
    Sprite cupBottom;  // the water's round bottom piece; invalid for flat-bottomed glasses
    Sprite cupNeck;    // the inside between the full line and the mouth; invalid where it is straight
    PlugSize cupPlugSize = PlugSize::Large;
    Sprite cupWaterfallL, cupWaterfallR;
    float cupPivot = 0.4f;  // horizontal pivot shift p while tilting (0.5 ± p)
    Sprite cupThumbnail;
    ParticleTemplate cupParticle;
    std::string Name;   // localization term of the shop title
    int shopPrice = 0;  // gold; only for GetFrom::ShopGold
    GetFrom getFrom = GetFrom::ShopGold;
  };

  // One plug skin: a picture per plug size, its sealed-cup burst and its shop entry.
  struct PlugSkinSet {
    Sprite Small, Medium, Large;
    Sprite Thumbnail;
    ParticleTemplate plugParticle;
    std::string Name;
    int shopPrice = 0;
    GetFrom getFrom = GetFrom::ShopGold;

    const Sprite& Picture(PlugSize size) const {
      return size == PlugSize::Small ? Small : size == PlugSize::Medium ? Medium : Large;
    }
  };

  // One background: the picture behind the board, its ambient effect and its shop entry.
  struct BGSkinSet {
    Sprite bgSkin;
    Sprite bgThumbnail;
    ParticleTemplate bgParticle;
    std::string Name;
    int shopPrice = 0;
    GetFrom getFrom = GetFrom::ShopGold;
  };

  static constexpr const char* SKIN_TABLE = "art/skins.json";
  static constexpr const char* BUBBLES_EFFECT = "CupBubbles";

  std::vector<CupSkinSet> CupSkins;
  std::vector<PlugSkinSet> PlugSkins;
  std::vector<BGSkinSet> BgSkins;

  // The single pictures, in the pool's order (SPRITE_NAMES).
  Sprite SoundOn, SoundOff, AlarmOn, AlarmOff, HapticOn, HapticOff, BGParticleOn, BGParticleOff, HintOn, HintOff;
  Sprite ButtonOn, ButtonOff, ButtonActive;
  Sprite ShopUsing, ShopHave, ShopBuy;
  Sprite AreaRed, AreaGreen, AreaSky, AreaBlue, AreaYellow, AreaGray, AreaPurple, AreaOrange;
  Sprite TrophyGold, TrophySilver, TrophyBronze;
  Sprite ItemCoin, ItemUndo, ItemHint, ItemCupAdd;
  Sprite ColourMarksOn, ColourMarksOff, ReducedMotionOn, ReducedMotionOff;

  static constexpr std::array<const char*, 35> SPRITE_NAMES = {
      "SoundOn",   "SoundOff",  "AlarmOn",      "AlarmOff",    "HapticOn",     "HapticOff", "BGParticleOn", "BGParticleOff",
      "HintOn",    "HintOff",   "ButtonOn",     "ButtonOff",   "ButtonActive", "ShopUsing", "ShopHave",     "ShopBuy",
      "AreaRed",   "AreaGreen", "AreaSky",      "AreaBlue",    "AreaYellow",   "AreaGray",  "AreaPurple",   "AreaOrange",
      "TrophyGold", "TrophySilver", "TrophyBronze", "ItemCoin", "ItemUndo",    "ItemHint",  "ItemCupAdd",
      "ColourMarksOn", "ColourMarksOff", "ReducedMotionOn", "ReducedMotionOff"};
  // A single picture by its name in SPRITE_NAMES; an invalid sprite for any other name.
  const Sprite& Named(std::string_view name) const;
  // The single pictures in SPRITE_NAMES order.
  std::array<const Sprite*, SPRITE_NAMES.size()> Sprites() const;

  // The skin number check: `num` when the list holds a set there, else 0.
  int CupSkinIndex(int num) const { return CheckIndex(num, CupSkins.size()); }
  int PlugSkinIndex(int num) const { return CheckIndex(num, PlugSkins.size()); }
  int BgSkinIndex(int num) const { return CheckIndex(num, BgSkins.size()); }
  // The set at the checked number (an empty set when the list itself is empty).
  const CupSkinSet& CupSkin(int num) const;
  const PlugSkinSet& PlugSkin(int num) const;
  const BGSkinSet& BgSkin(int num) const;

  // An effect of the table by name; an empty template (spawns nothing) for an unknown name.
  const ParticleTemplate& Effect(std::string_view name) const;
  std::vector<std::string> EffectNames() const;

  // Reads a skin table (a path under the packaged assets) in place of the present content. A table
  // that cannot be read or parsed leaves the pool as it was and returns false (logged); a single bad
  // entry is skipped (logged) and the rest is kept.
  bool Load(std::string_view path = SKIN_TABLE);
  // The same from a table's text (tests).
  bool LoadText(std::string_view text);

 private:
  friend class TWSingleton<SpritePool>;
  SpritePool() = default;
  void OnCreated() override;
  static int CheckIndex(int num, size_t size) { return num >= 0 && static_cast<size_t>(num) < size ? num : 0; }

  std::map<std::string, ParticleTemplate, std::less<>> m_effects;
};
