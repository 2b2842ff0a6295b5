#pragma once
// The word that a price is beyond the player's gold, with the way to more: opened over the screen
// whose buy was refused (the shop's rows), as a sheet over the shop's top. Get Gold shows the shop's items tab, where the free coins
// are (opening the shop when it is not the screen beneath), and closes; Close, the close button and
// the back key only close. Its template is PrefabPool's `popupNotEnoughGold`.
//
// Node names, under NotEnoughGoldPopup: Panel/Title, Panel/Body, Panel/Close, Panel/Cancel,
// Panel/GetGold (the two buttons with their Label), Dim.

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class NotEnoughGoldPopup : public TWPopup {
 public:
  static void Template(Node& root);

  void OnClickGetGold();

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  Node* m_panel = nullptr;
};
