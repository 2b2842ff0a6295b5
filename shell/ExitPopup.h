#pragma once
// The quit confirmation, opened by the back key when nothing else takes it: Quit ends the app at
// once, Cancel, the close button and the back key close it. Its template is PrefabPool's
// `popupExit`. The quit itself goes through a hook so the platform (the game main ending its loop,
// an Android activity finishing) decides what quitting means.
//
// Node names, under ExitPopup: Panel/Title, Panel/Body, Panel/Close, Panel/Cancel, Panel/Quit
// (the two buttons with their Label), Dim.

#include <functional>

#include "engine/Node.h"
#include "shell/TWPopup.h"

class ExitPopup : public TWPopup {
 public:
  // What quitting does; without a hook the current game loop is asked to end. An empty function
  // restores that default.
  static void SetQuitHook(std::function<void()> hook);

  // The template: a dialog with the quit title and question, Cancel and Quit.
  static void Template(Node& root);

  void OnClickQuit();

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  Node* m_panel = nullptr;
};
