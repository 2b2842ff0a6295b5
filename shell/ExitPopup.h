#pragma once
// The quit confirmation, opened by the back key when nothing else takes it: Quit ends the app at
// once, Cancel, the close button and the back key close it. Its template is PrefabPool's
// `popupExit`. The quit itself goes through Screens::Quit, so the app decides what quitting means
// (the game main ending its loop, an Android activity finishing).
//
// Node names, under ExitPopup: Panel/Title, Panel/Body, Panel/Close, Panel/Cancel, Panel/Quit
// (the two buttons with their Label), Dim.

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class ExitPopup : public TWPopup {
 public:
  // The template: a dialog with the quit title and question, Cancel and Quit.
  static void Template(Node& root);

  void OnClickQuit();

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  Node* m_panel = nullptr;
};
