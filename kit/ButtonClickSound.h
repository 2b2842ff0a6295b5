#pragma once
// Gives the button on its node the common click sound: every tap that clicks the button plays
// "Button" through SFXManager, only while the button exists, is enabled and is interactable (a
// disabled or greyed-out button is silent). The sound is a click observer of the button, so a
// screen that replaces the button's listeners keeps it. Owned by its node, next to the button.

#include "engine/scene/Component.h"

class Button;

class ButtonClickSound : public Component {
 public:
  Button* button = nullptr;  // the button of the same node, looked up when the component wakes

  // What a click of the button does here.
  void OnClick();

 protected:
  void Awake() override { Attach(); }
  void Start() override { Attach(); }  // a button added after this component

 private:
  void Attach();
};
