#pragma once
// The leave-the-challenge confirmation, opened by the back key during a challenge: Leave loads the
// current numbered stage (which ends the challenge) and closes; Cancel, the close button and the
// back key only close. Its template is PrefabPool's `popupBack`. Loading the stage belongs to the
// game screen (Screens::LoadStage).
//
// Node names, under BackPopup: Panel/Title, Panel/Body, Panel/Close, Panel/Cancel, Panel/Leave
// (the two buttons with their Label), Dim.

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class BackPopup : public TWPopup {
 public:
  // The template: a dialog with the leave title and question, Cancel and Leave.
  static void Template(Node& root);

  void OnClickBack();

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  Node* m_panel = nullptr;
};
