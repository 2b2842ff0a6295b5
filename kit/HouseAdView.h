#pragma once
// The house advert on screen: a full-screen promotion for Cuplora itself (cups of mixed colours
// that sort themselves, a "Play" call to action), with a countdown to the reward and a close
// button. It sits on the overlay root above every popup and takes every tap while it shows. The
// countdown runs on real time, and stands still while the app is paused (minimised, in the
// background); when it reaches zero the reward is earned (onRewarded, once) and the
// label says so. Closing early earns nothing. Made by HouseAdNetwork through Open(); it destroys
// itself when closed. Its callbacks may do anything but destroy the view themselves.
//
// Node names, under Overlay/HouseAdvert: PlayButton/Button (the call to action, with its Label),
// TopBar/Close, TopBar/Countdown/Text, TopBar/Progress, Shelf/Board (the cups), Backdrop.

#include <functional>
#include <string>

#include "engine/base/Localization.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class Button;
class GroupAlpha;
class Node;
class Text;

class HouseAdView : public Component {
 public:
  struct Callbacks {
    std::function<void()> onRewarded;  // the countdown reached zero
    std::function<void()> onClicked;   // the call to action was tapped
    std::function<void()> onClosed;    // the player closed the advert (it is going away)
    std::function<void()> onGone;      // the view is being destroyed, for whatever reason
  };

  static constexpr float FADE_SECONDS = 0.2f;

  // Builds the advert as the last child of `parent` and starts the countdown of `advertSeconds`
  // real seconds. `muted`: the promotion plays no sounds.
  static HouseAdView* Open(Node& parent, float advertSeconds, bool muted, Callbacks callbacks);

  // What the player can do (the buttons call these; tests and the window may too).
  void Close();
  void ClickCallToAction();

  bool RewardEarned() const { return m_rewardEarned; }
  int SecondsLeft() const { return m_secondsLeft; }  // whole seconds shown on the countdown
  bool IsClosing() const { return m_closing; }
  Node* CloseButton() const { return m_closeButton; }
  Node* CallToAction() const { return m_callToAction; }
  const Text* CountdownText() const { return m_countdown; }

 protected:
  void Start() override;
  void Update(const FrameTime& time) override;
  void OnDestroy() override;

 private:
  void Build(float advertSeconds, bool muted);
  void ShowCountdown();
  void RefreshTexts();
  void EarnReward();
  void SetProgress(float fraction);

  Callbacks m_callbacks;
  float m_advertSeconds = 15.f;
  double m_watched = 0.0;  // real seconds on screen while the app was not paused
  float m_progressWidth = 0.f;
  int m_secondsLeft = 0;
  bool m_rewardEarned = false;
  bool m_closing = false;
  GroupAlpha* m_group = nullptr;
  Text* m_countdown = nullptr;
  class Image* m_badge = nullptr;
  class Image* m_progress = nullptr;
  Node* m_countdownPill = nullptr;
  Node* m_closeButton = nullptr;
  Node* m_callToAction = nullptr;
  Node* m_ctaPulse = nullptr;
  class HouseAdBoard* m_board = nullptr;
  LanguageSubscription m_language;
};
