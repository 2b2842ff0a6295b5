#pragma once
// One fly-in of a grant: up to ten icons burst out of the group's place, hover, then fly in an arc
// to a counter (`to`), shrinking, and are punched and hidden there as they arrive; every arrival
// replays the counter's sparkle burst and the "Gold" sound and calls back, so the counter can count
// up. A component on the root of a template (GoldTemplate, UndoTemplate, …); the grant strips make
// one per grant and item kind. The group destroys itself n × 0.1 + 2 seconds after SetTarget; its
// callbacks may destroy it earlier (KillAni first stops its icons). Held weakly as Weak<GetItemAni>.

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/scene/Component.h"

class Node;
class SkinEffect;

class GetItemAni : public Component {
 public:
  static constexpr int MAX_ICONS = 10;
  // The hop `yAdd` is given in the scene's units: one unit is a tenth of the screen height.
  static constexpr float SCENE_UNIT = 128.f;
  static constexpr float ARRIVAL_SCALE = 0.54f;

  // The icons of the template, hidden until they fly (up to MAX_ICONS).
  std::vector<Node*> m_items;

  // Flies min(count, 10) icons to `to` (a node that outlives the flight): `par` is the burst at the
  // target (an effect of the sprite pool, hidden until the first arrival shows it), `yAdd` the hop (in scene units) before the fall, `checkUi` runs on every arrival but
  // the last and `setItem` on the last. Callbacks and `par` may be absent.
  void SetTarget(int count, Node* to, SkinEffect* par, float yAdd, std::function<void()> checkUi,
                 std::function<void()> setItem);
  // The flight of one icon `tr`; `done` (may be absent) runs on arrival.
  void setPath(Node* tr, Node* to, SkinEffect* par, float yAdd, std::function<void()> done);
  // Stops the running animations of every visible icon.
  void KillAni();

  // --- templates: a group of ten icons of one kind ---
  static void GoldTemplate(Node& root);
  static void UndoTemplate(Node& root);
  static void HintTemplate(Node& root);
  static void CupAddTemplate(Node& root);
  // The same for any picture under assets/art/: the icons are named "Image-<kind>-<j>".
  static void BuildTemplate(Node& root, const char* sprite, const char* kind, Vector2 iconSize);

 private:
  void Arrive(Node* tr, SkinEffect* par, const std::function<void()>& done);
  // The reduced-motion grant: the icon fades in where it would land and out again, arriving (done)
  // when a flight would have.
  void FadeIn(Node* icon, Node* to, float delay, std::function<void()> done);
};
