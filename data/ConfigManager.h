#pragma once
// The settings the operators change without a release. Each field holds its built-in default until
// InitAsync() has fetched and activated the remote values, and keeps it for any key the source does
// not send (or sends in a form that cannot be read as the field's type). The source is the address
// of the build settings ("RemoteConfigUrl", time-out "RemoteConfigTimeoutSeconds"), or one given to
// UseSource() before InitAsync. Created on first use (TWSingleton). Loop thread only.

#include <memory>
#include <string>

#include "data/TWSingleton.h"
#include "engine/services/RemoteConfig.h"

class ConfigManager : public TWSingleton<ConfigManager> {
 public:
  // Field names are the remote keys.
  int SHOP_ADS_COOLTIME = 30;      // minutes between two free-gold adverts of the shop
  bool AUTO_HINT_ENABLED = true;   // the auto-hint setting of a player who has not chosen
  int REVIEW_POPUP_LEVEL = 10;     // stage interval of the review offer; 0 never, -1 every stage

  // The boot's hold on InitAsync: poll Done() once per frame, or pass a callback to InitAsync.
  class InitTask {
   public:
    enum class State { Running, Succeeded, Failed };
    State state() const { return m_state; }
    bool Done() const { return m_state != State::Running; }

   private:
    friend class ConfigManager;
    State m_state = State::Running;
  };

  // Registers the defaults, fetches anew (cache lifetime zero), activates what arrived and copies
  // the values into the fields, logging each outcome at error level. Ends on the game loop once the
  // fetch has answered (at the latest after the source's time-out). `done` (optional) runs then.
  std::shared_ptr<const InitTask> InitAsync(std::function<void()> done = {});
  // Copies the service's current value of every key into its field.
  void FetchValues();

  // Replaces the source; used before InitAsync (tests, a development file).
  void UseSource(RemoteConfigSource source);
  const RemoteConfigSource& Source() const { return m_remote->Source(); }

 private:
  friend class TWSingleton<ConfigManager>;
  ConfigManager();
  void Continue(RemoteFetchOutcome outcome, const std::shared_ptr<InitTask>& task);

  std::unique_ptr<RemoteConfig> m_remote;
};
