#pragma once
// The base of every screen that opens over the game screen (menu, shop, clear screen, the two
// confirmations…): a component on the popup's view, the root node its template builds.
//
// What the base owns: the registry of popups that are open or kept hidden for reuse (a type is
// never open twice), opening from a template or bringing back the registered one, the 0.15 s fades
// of the view's GroupAlpha (none without one: the view then shows and hides at once), one close per
// opening with its callbacks, and the back key, which goes to the most recently registered popup
// that is showing.
//
// Template settings: `remainOnClose` (closing only hides the view, which stays registered and is
// brought back by the next Create of its type) and `dontAddList` (never registered, so invisible to
// Create's reuse, ExistsPopup, FindPopup, GetPopupCount and the back key).
//
// The back key on the popups of the game: close on the confirmations, menu, language list, review,
// missions, stage select, shop, pass and mailbox; the clear screen does what its Next button does;
// the tutorial, the gold strip and the item strip swallow it (they do nothing, and no other popup
// gets it). The game screen asks first: with GetPopupCount() > 0 it calls BackButtonPressed(), and
// only otherwise hides its help overlay or opens BackPopup (in a challenge) or ExitPopup.
//
// A popup dies with its view: Close() (without remainOnClose) destroys it after the fade, and a
// view destroyed any other way (the scene ends) still runs its close callbacks once. Everything may
// be called from the popup's own callbacks and button listeners. Loop thread only.

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"
#include "kit/Overlays.h"

class GroupAlpha;

class TWPopup : public Component {
 public:
  static constexpr float FADE_SECONDS = 0.15f;

  // --- settings from the template ---
  bool remainOnClose = false;
  bool dontAddList = false;
  // Run once per close, before OnClose(); set by the subclass or its opener. It stays set for the
  // next opening of a kept popup.
  std::function<void()> onClose;

  // Opens a popup of type T from `prefab` under `parent`, or brings back the registered one of that
  // type: a hidden kept one is shown again (its show step and OnShow run), one that is showing is
  // returned as it is (no new fade, no new place), and one that is fading out after a close is
  // brought back (the fade-out is cancelled, so the caller gets a popup that stays). A new view is
  // placed to fill `parent` as its template's anchors say (scale 1, at the origin, no size offset).
  // nullptr (logged) when the template is empty or builds no T on its root.
  template <class T>
  static T* Create(const Node::Template& prefab, Node* parent) {
    static_assert(std::is_base_of_v<TWPopup, T>, "popups derive from TWPopup");
    auto carries = [](const Node& view) { return view.GetComponent<T>() != nullptr; };
    if (TWPopup* registered = FindRegistered(carries, false)) {
      registered->BringBack();
      return registered->GetNode()->GetComponent<T>();
    }
    std::unique_ptr<Node> view = BuildView(prefab);
    T* popup = view ? view->GetComponent<T>() : nullptr;
    if (!popup) {
      ReportMissing(view != nullptr);
      return nullptr;
    }
    Attach(std::move(view), parent);
    return popup;
  }

  // A registered popup whose view is active carries a T.
  template <class T>
  static bool ExistsPopup() {
    return FindPopup<T>() != nullptr;
  }
  // The first such popup in registry order, or nullptr.
  template <class T>
  static T* FindPopup() {
    TWPopup* p = FindRegistered([](const Node& view) { return view.GetComponent<T>() != nullptr; }, true);
    return p ? p->GetNode()->GetComponent<T>() : nullptr;
  }
  // Registered popups whose view is active: hidden kept popups do not count, closing ones do.
  static int GetPopupCount();
  // Passes the back key to the last registered popup whose view is active (only that one). False
  // when there is none.
  static bool BackButtonPressed();
  // The registry in its order: a popup enters when it first becomes active and keeps its place
  // until its view is destroyed.
  static const std::vector<TWPopup*>& ListPopup() { return listPopup; }

  // The close protocol: once per opening (a second call does nothing), onClose, OnClose(), then the
  // fade-out (taps on the view do nothing during it), then the view is hidden and, unless
  // remainOnClose, destroyed. Buttons that dismiss a popup call this.
  void Close();
  // The base of every close: the game screen refreshes its notification dots and item counters
  // (Screens::RefreshGameScreen), after onClose. Runs once per opening, from Close() or when the
  // view is destroyed without one (also for popups destroyed with the scene).
  void OnClose();

  // What kind of overlay the popup is (kit/Overlays.h: how it stacks, whether an offer waits for it).
  virtual OverlayKind Kind() const { return OverlayKind::Dialog; }

  // True from the moment a close begins until the popup is shown again.
  bool IsClosed() const { return isClosed; }
  // The close's fade-out is running.
  bool IsFadingOut() const { return m_fadingOut; }

 protected:
  // Hooks for the subclasses. The base step always runs first (the show step before OnShow and
  // OnStart; the registry removal, and the close callbacks of a popup destroyed without a close,
  // before OnRemove), so an override does not call the base.
  //
  // OnShow: every time the view becomes active (the first time too), and when a closing popup is
  // brought back. OnStart: once, on the first frame after the first activation, after the show step
  // has run a second time (it restarts the fade-in and changes nothing else). OnRemove: when the
  // view is destroyed.
  virtual void OnShow() {}
  virtual void OnStart() {}
  virtual void OnRemove() {}
  // What the back key does while this popup is the one addressed.
  virtual void OnBackButtonPressed() = 0;

  void OnEnable() final;
  void Start() final;
  void OnDestroy() final;

 public:
  ~TWPopup() override;

 private:
  static TWPopup* FindRegistered(const std::function<bool(const Node&)>& carries, bool activeOnly);
  static std::unique_ptr<Node> BuildView(const Node::Template& prefab);
  static void Attach(std::unique_ptr<Node> view, Node* parent);
  static void ReportMissing(bool builtView);

  GroupAlpha* Group() const;
  bool IsRegistered() const;
  void Unregister();
  // Registers, clears isClosed, restarts the fade-in (from 0, or from where a cancelled fade-out
  // left the opacity), moves the view above its siblings.
  void ShowStep(bool fromCurrentAlpha = false);
  void BringBack();
  Routine FinishAfterFade(Tween fade);
  // Hides the view; destroys it unless remainOnClose.
  void FinishClose();

  static inline std::vector<TWPopup*> listPopup;

  bool isClosed = false;
  bool m_fadingOut = false;
  bool m_blockedTaps = false;  // the fade-out switched the group's interaction off
  Tween m_fade;
};
