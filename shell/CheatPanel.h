#pragma once
// The testers' panel on the game screen, present only in a debug launch (`cuplora --debug`): previous
// stage, next stage, 3000 gold, and a fresh day (the login check runs again and the free-gold and shop
// advert waits end 5 seconds later). Every operation goes through the player data accessors, so its
// effects are stored like any other change.
//
// Node names, under the game screen: CheatPanel/PrevStage, NextStage, AddGold, ResetLogin (pill
// buttons with their Label).

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

class CheatPanel : public Component {
 public:
  static constexpr int GOLD = 3000;
  static constexpr double ADS_WAIT_SECONDS = 5.0;

  // Adds the panel to the game screen's root.
  static CheatPanel* Attach(Node& gameScreen);

  // Removes the stored scores of the current stage and the one before it and lands on the one before
  // (never below stage 1: from stage 1 the game stays on stage 1).
  static void OnPrevStage();
  // Stores 3 stars for the current stage and goes on, past every stage already at 3.
  static void OnNextStage();
  static void OnAddGold();
  static void OnResetLogin();
};
