#pragma once
// The one way from a screen to the screens above it in the layers. The game screen (core/) and the
// popups (kit/, meta/, shell/) hold this interface and ask it for what lives above them: a
// gold grant on the strip, the review offer, the tutorial, the daily check, the calendar's date
// names, the challenge tab, quitting, and the refresh of what the game screen shows after a popup
// changed the record (a popup works the same with or without a game screen under it). Every other
// call down to the game screen, from core and above, goes through GameManager::Instance
// (kit/README.md). The
// app installs the implementation that knows every screen (app/GameScreens.h); with none
// installed every call does nothing and answers the neutral value, which is what a test of one
// screen wants (a test that watches a call installs a recording one through Scope).
//
// Popups are opened by id through PrefabPool::Open, whose table the app fills, so opening a popup
// of a higher layer needs no include of it either. Loop thread only; every call may be made from a
// button's or a tween's callback.

#include <array>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Service.h"

class Button;
class Node;

class Screens {
 public:
  virtual ~Screens() = default;

  // The game screen refreshes its notification dots and item counters (after any popup closes).
  virtual void RefreshGameScreen() {}
  // The game screen refreshes its item and gold labels (a grant strip counted up).
  virtual void RefreshItemLabels() {}
  // Presents `gold` already credited: the gold strip over `parent`, coins flying in from `from`.
  virtual void ShowGoldGrant(Node* /*parent*/, int /*gold*/, Node* /*from*/) {}
  // Whether the gold strip shows at the top of the game screen (it stands in for the gold counter).
  virtual bool GrantStripShowing() const { return false; }
  // The rating request, offered on reaching every REVIEW_POPUP_LEVEL-th stage.
  virtual void OfferReview() {}
  // The guide over the first two stages, given the buttons of cups 0, 1 and 2.
  virtual void OpenTutorial(std::array<Button*, 3> /*cupButtons*/) {}
  // The once-a-day reset, run when the game screen is created.
  virtual void RunDailyCheck() {}
  // The display name of a challenge date; the short date text until the calendar gives one.
  virtual std::string ChallengeDateName(const DateTime& date) const { return date.ToShortDateString(); }
  // The stage select on its challenge tab, with `gold` just won flying in from `from`.
  virtual void OpenChallengeTab(int /*gold*/, Node* /*from*/) {}
  // Whether the login bonus can be opened (the shop's go buttons to it stay off until then), and
  // opening it over `parent`; false when it did not open.
  virtual bool HasLoginBonus() const { return false; }
  virtual bool OpenLoginBonus(Node* /*parent*/) { return false; }
  // Ends the app (a phone would finish its activity). The default asks the current loop to end.
  virtual void Quit();

  // The installed implementation, or the do-nothing one.
  static Screens& Current() { return Slot().Current(); }
  static ServiceSlot<Screens>& Slot();
  // Installs `screens` for its lifetime and puts back what was installed before (guards nest).
  using Scope = ScopedService<Screens>;
};
