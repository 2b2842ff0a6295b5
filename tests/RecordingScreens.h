#pragma once
// A Screens that counts what the screens under test ask of the screens above them, installed for
// the life of the object. Each request can also be given a function to run (a test that needs the
// answer, or the real effect).

#include <array>
#include <functional>

#include "kit/Screens.h"

class RecordingScreens : public Screens {
 public:
  int refreshes = 0;       // RefreshGameScreen
  int labelRefreshes = 0;  // RefreshItemLabels
  int goldGrants = 0;
  int reviews = 0;
  int tutorials = 0;
  int dailyChecks = 0;
  int challengeTabs = 0;
  int quits = 0;
  std::function<void(std::array<Button*, 3>)> onTutorial;

  void RefreshGameScreen() override { ++refreshes; }
  void RefreshItemLabels() override { ++labelRefreshes; }
  void ShowGoldGrant(Node*, int, Node*) override { ++goldGrants; }
  void OfferReview() override { ++reviews; }
  void OpenTutorial(std::array<Button*, 3> buttons) override {
    ++tutorials;
    if (onTutorial) onTutorial(buttons);
  }
  void RunDailyCheck() override { ++dailyChecks; }
  void OpenChallengeTab(int, Node*) override { ++challengeTabs; }
  void Quit() override { ++quits; }

 private:
  Scope m_scope{*this};
};
