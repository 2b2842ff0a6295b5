#pragma once
// The gold strip: the coin capsule that shows the player's gold and the presentation of a grant
// (coins or item icons flying in from where the reward was paid, the count rising with each
// arrival, a yellow "+n" beside it that fades). It only shows: callers have already credited the
// grant through GameData. Two uses:
// - standalone, PrefabPool's `popupGetGold` (Template), opened after a stage clear over the game
//   screen: laid over the screen's own gold counter (StandInFor), rewound with
//   SetItemUI(-gold).CheckItemUI(), then GetGold(gold, true, from), and it closes itself 3 s later;
// - embedded (Embed), the gold counter at the top of the shop, missions, pass, mail and stage
//   select, which call GetGold / GetItem with close false. It never enters the popup registry.
// The back key is swallowed while the standalone strip is on top. Owned by its view; every call
// is safe from an arrival callback or a button.
//
// Node names, under GetGoldPopup (standalone and embedded alike): GoldStrip/Gold (the count),
// GoldStrip/Coin, GoldStrip/AddText (the "+n").

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class GetItemAni;
class SkinEffect;
class Text;

class GetGoldPopup : public TWPopup {
 public:
  OverlayKind Kind() const override { return OverlayKind::Grant; }
  static constexpr const char* ARRIVAL_EFFECT = "GoldArrive";  // of the sprite pool
  // The "+n" label's colour: opaque yellow (255, 235, 4).
  static constexpr Color ADD_TEXT_COLOR = Color(1.f, 0.92156863f, 0.015686275f, 1.f);
  static constexpr float CLOSE_DELAY = 3.f;  // seconds from a grant with `close` to the close
  // Where a fly-in group starts when no source is given: the scene's origin, the screen's middle.
  static constexpr Vector2 WORLD_ORIGIN{DESIGN_CANVAS_SIZE.x / 2.f, DESIGN_CANVAS_SIZE.y / 2.f};

  // --- parts, set by the template ---
  Node::Template m_goldObj;   // the fly-in group of gold
  SkinEffect* m_goldPar = nullptr;  // the burst at the counter on each arrival (hidden until then)
  Node* m_goldTo = nullptr;   // the arrival point: the counter's coin
  Text* m_goldText = nullptr;
  Node::Template m_undoObj, m_hintObj, m_cupAddObj;  // the fly-in groups of the items
  Text* m_addText = nullptr;  // the transient "+n"
  Node* m_strip = nullptr;    // the capsule (embedding screens may move it)

  // --- state ---
  int m_goldCount = 0;  // the amount displayed
  int m_addCount = 0;   // the n of "+n"
  bool isInit = true;   // until the first CheckItemUI
  std::vector<Weak<GetItemAni>> m_anis;  // every fly-in spawned here (never pruned)

  // The counter shows the stored gold plus `gold` (0: the stored amount; minus a grant just
  // credited: the amount before it, so the fly-in counts up to the stored one).
  GetGoldPopup& SetItemUI(int gold);
  // Shows the count ("0" for none or less), has the game screen refresh its labels, clears isInit.
  GetGoldPopup& CheckItemUI();
  // Flies `gold` coins' worth from `from` (the middle of the screen when absent) into the counter;
  // with `close`, the strip closes 3 s later. 0 does nothing at all; a negative amount only closes.
  void GetGold(int gold, bool close, Node* from = nullptr);
  // Flies the item icons into the counter (the count of gold does not change); "Purchase" once.
  void GetItem(int undo, int hint, int cupAdd, bool close, Node* undoFrom = nullptr, Node* hintFrom = nullptr,
               Node* cupAddFrom = nullptr);

  // Lays the capsule over `counter` (a screen's own gold counter), its box and the look of it: the
  // grant counts up where the player's gold always shows, and nothing else on the screen is
  // covered. The "+n" then shows under the capsule, so it stays on the screen at the right edge.
  void StandInFor(const Node& counter);

  // --- templates ---
  // The standalone strip (`popupGetGold`): a full-screen view that fades, the strip at the top.
  static void Template(Node& root);
  // An embedded strip over `parent` (the capsule at its top); never registered as a popup.
  static GetGoldPopup* Embed(Node& parent);

 protected:
  void OnStart() override;
  void OnDisable() override;
  void OnBackButtonPressed() override {}

 private:
  static void BuildStrip(Node& root, GetGoldPopup& popup);
  // Spawns one fly-in group under this strip, at `from` or the scene's origin.
  GetItemAni* Spawn(const Node::Template& prefab, Node* from);
  void SetAddLabel();
  void ResetAddLabel();
  void CloseLater();
};
