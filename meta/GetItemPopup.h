#pragma once
// The item strip, twin of the gold strip for the three items: a bar of undo, hint and add-cup
// counters at the bottom of the screen into which granted item icons fly (hopping up, then falling
// in), each counter counting up as its icons arrive. It only shows: callers have already credited
// the items through GameData. PrefabPool's `popupGetItem`; it swallows the back key. Owned by its
// view; every call is safe from an arrival callback or a button.
//
// Node names, under GetItemPopup: ItemBar/Undo, ItemBar/Hint, ItemBar/CupAdd (each with its Icon
// and Badge/Count).

#include <memory>
#include <vector>

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class SkinEffect;
class Text;

class GetItemPopup : public TWPopup {
 public:
  OverlayKind Kind() const override { return OverlayKind::Grant; }
  static constexpr float CLOSE_DELAY = 3.f;
  static constexpr const char* ARRIVAL_EFFECT = "ItemArrive";  // of the sprite pool  // seconds from a grant with `close` to the close

  // --- parts, set by the template ---
  Node::Template m_hintObj, m_undoObj, m_cupAddObj;  // the fly-in groups
  SkinEffect* m_hintPar = nullptr;  // bursts at the counters on each arrival (hidden until then)
  SkinEffect* m_undoPar = nullptr;
  SkinEffect* m_cupAddPar = nullptr;
  Node* m_hintTo = nullptr;  // arrival points: the counters' icons
  Node* m_undoTo = nullptr;
  Node* m_cupAddTo = nullptr;
  Text* m_hintText = nullptr;
  Text* m_undoText = nullptr;
  Text* m_cupAddText = nullptr;

  // --- state ---
  int m_hintCount = 0;  // the counts displayed
  int m_undoCount = 0;
  int m_cupAddCount = 0;
  bool isInit = true;  // until the first CheckItemUI

  // Each counter shows the stored count of its item plus the argument.
  GetItemPopup& SetItemUI(int undo, int hint, int cupAdd);
  // Shows the counts ("-" for none or less), has the game screen refresh its labels, clears isInit.
  GetItemPopup& CheckItemUI();
  // For undo, hint and add-cup, each positive count flies that item's icons from its source (the
  // middle of the screen when absent) into its counter, which rises by the count over the
  // arrivals. No sound. With `close`, the strip closes 3 s later.
  void GetItem(int undo, int hint, int cupAdd, bool close, Node* undoFrom = nullptr, Node* hintFrom = nullptr,
               Node* cupAddFrom = nullptr);

  static void Template(Node& root);

 protected:
  void OnStart() override;
  void OnBackButtonPressed() override {}

 private:
  void Fly(int count, const Node::Template& prefab, Node* from, Node* to, SkinEffect* par, int* displayed);
};
