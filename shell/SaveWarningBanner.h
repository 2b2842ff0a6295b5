#pragma once
// The small banner that tells the player, once a run, that progress cannot be saved and why, and
// once that a damaged save was repaired at the start (some progress may be gone). It watches the
// current preference store: the first time the store reports a problem (at the start or in the
// middle of play) or a repair, the banner fades in near the top of the screen in the player's
// language, stays a few seconds of real time and fades out; a tap sends it away sooner. It lives
// on the loop's overlay root, so it survives scene switches and shows over every popup, and lets
// taps beside it through to the screen. Owned by its node. Loop thread only.

#include <string>

#include "engine/scene/Component.h"
#include "engine/store/PreferenceStore.h"

class GameLoop;
class GroupAlpha;
class Node;
class TWPopupTerm;

class SaveWarningBanner : public Component {
 public:
  static constexpr float SHOW_SECONDS = 8.f;   // real time, between the fades
  static constexpr float FADE_SECONDS = 0.3f;  // each fade, real time
  static constexpr const char* TITLE_TERM = "Ui_Save_Failed";
  static constexpr const char* REPAIRED_TITLE_TERM = "Ui_Save_Repaired";
  static constexpr const char* REPAIRED_TERM = "Ui_Save_Reason_Repaired";

  // Puts the banner on the loop's overlay root; the one already there when called again.
  static SaveWarningBanner* Attach(GameLoop& loop);
  // The term that says why, for a problem ("Ui_Save_Reason_DiskFull"); empty for none.
  static std::string ReasonTerm(SaveProblem problem);

  // The problem it told the player of; None before it has shown.
  SaveProblem Shown() const { return m_shown; }
  // Whether it told the player of a repaired save.
  bool ShownRepair() const { return m_shownRepair; }
  bool IsShowing() const;
  Node* Panel() const { return m_panel; }
  // Fades the banner out now (what a tap on it does).
  void Dismiss();

 protected:
  void Awake() override;
  void Update(const FrameTime& time) override;

 private:
  void Show(const char* title, const std::string& reason);
  void Fade(float seconds);

  SaveProblem m_shown = SaveProblem::None;
  bool m_shownRepair = false;
  Node* m_view = nullptr;  // what shows; the banner's own node stays active to keep watching
  Node* m_panel = nullptr;
  GroupAlpha* m_group = nullptr;
  TWPopupTerm* m_title = nullptr;
  TWPopupTerm* m_reason = nullptr;
  float m_age = 0.f;      // real seconds since it began to show
  float m_leaveAt = 0.f;  // when it begins to fade out
};
