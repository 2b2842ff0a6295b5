#pragma once
// The push notification switch-over and the push service's events. A self-creating single instance
// that lives to the end of the app; Init (once, at boot) makes it the push service's listener.
// SetNotification registers for (or drops) the push token. The player's choice is stored as
// GameData::IsNotificationOn by the caller before the switch-over; when the service fails, the
// stored choice is put back, so what is stored is always what the device is registered for.
// Loop thread only.

#include <functional>

#include "data/TWSingleton.h"
#include "engine/services/PushMessaging.h"

class NotificationManager : public TWSingleton<NotificationManager>, public PushListener {
 public:
  ~NotificationManager() override;

  void Init();
  bool IsWorking() const { return m_isWorking; }
  // Switches the registration; `done(ok)` runs on the loop when the switch-over ended. On failure
  // the stored choice goes back to `!isOn`. A call while one runs is refused (done(false) at once).
  void SetNotification(bool isOn, std::function<void(bool ok)> done);

  void OnTokenReceived(const std::string& token) override;
  void OnMessageReceived(const PushMessage& message) override;

 private:
  friend class TWSingleton<NotificationManager>;
  NotificationManager() = default;
  void Finish(bool isOn, bool ok, const std::function<void(bool)>& done);

  bool m_isWorking = false;
  bool m_listening = false;
};
