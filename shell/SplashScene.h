#pragma once
// The boot: the splash scene with the logo and its jingle, and the start-up work done behind it,
// in this order: the frame rate; the first-install marker; the launch count; the service start-up
// (CheckAnalytics: user properties, the push handling, the first-start bookkeeping and the remote
// configuration, awaited); the splash screen view; two seconds of logo; the advert service; the
// request for the promotion list (only with the maker's server set, never awaited); then the game
// scene. One per start of the app; nothing of it outlives the switch to the game scene.
//
// Node names: Splash/Background, Splash/Logo, Splash/Title.

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

class Localization;
class PreferenceStore;

class SplashScene : public Component {
 public:
  // Preference keys of the boot.
  static constexpr const char* KEY_RESET = "RESET_1";
  static constexpr const char* KEY_FIRST_OPEN = "FirstOpen";
  static constexpr float LOGO_SECONDS = 2.f;

  // The splash scene's template; its component starts the boot on its first frame.
  static void Template(Node& root);

  // The one-time marker step: a store without the marker gets it. A store that already holds a
  // save (made before the marker existed) keeps every key; an empty one has nothing to lose. Run
  // before anything reads a stored value. True when the marker was missing.
  static bool MarkInstall(PreferenceStore& store);
  // Adds one to the launch count and returns it.
  static int CountLaunch(PreferenceStore& store);
  // The device's language as an English name ("Korean"); the code when the game does not know it.
  static std::string DeviceLanguageName(const Localization& localization);

  // The service start-up (steps of the boot that need the analytics service); sets `done` at its end.
  static Routine CheckAnalytics(std::shared_ptr<bool> done);
  // Asks the maker's server for the promotion list, for the cards to come, when its address is set;
  // returns at once (the answer fills the list whenever it comes, or never).
  static void RequestPromotions();
  // The whole boot, ending in the game scene.
  Routine Boot();

  bool Finished() const { return m_finished; }

 protected:
  void Start() override;

 private:
  Node* m_logo = nullptr;
  bool m_finished = false;
};
