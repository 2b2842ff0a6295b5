#pragma once
// Where the game's screens meet: the real Screens (what the game screen and the popups ask of the
// screens above them) and the one table of popups that fills PrefabPool. The game main holds a
// GameWiring for its whole run; the end-to-end tests, which play the game as the app does, hold one
// per test. Loop thread only.

#include "engine/scene/Routine.h"
#include "kit/Screens.h"

class GameScreens : public Screens {
 public:
  void RefreshGameScreen() override;
  void OpenTutorial(std::array<Button*, 3> cupButtons) override;
  void RefreshItemLabels() override;
  void ShowGoldGrant(Node* parent, int gold, Node* from) override;
  bool GrantStripShowing() const override;
  std::string ChallengeDateName(const DateTime& date) const override;
  void OpenChallengeTab(int gold, Node* from) override;
  bool HasLoginBonus() const override { return true; }
  bool OpenLoginBonus(Node* parent) override;
  void RunDailyCheck() override;
  void OfferReview() override;

 private:
  RoutineHandle m_reviewWaits;  // the review offered, waiting for the guide or the clear screen to go
};

// Fills every PrefabPool entry from the game's table of popups.
void RegisterPopups();

// Registers the popups and installs GameScreens for its lifetime (what was installed before comes
// back when it goes).
class GameWiring {
 public:
  GameWiring();

 private:
  GameScreens m_screens;
  Screens::Scope m_scope{m_screens};
};
