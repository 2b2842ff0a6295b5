/*
 * Switches the device's push registration on or off, one switch-over at a time, and logs what the
 * push service delivers. SetNotification raises m_isWorking and starts a token request or
 * deletion; the service's answer goes to Finish, which undoes the switch on failure, lowers the
 * flag and then tells the caller.
 */
#include "shell/NotificationManager.h"

#include <spdlog/spdlog.h>

#include "data/GameData.h"
#include "engine/base/LogText.h"
#include "engine/base/Weak.h"

namespace {
constexpr const char* TAG = "[Push]";
constexpr size_t MAX_LOGGED = 200;  // bytes of each text of a message
}

NotificationManager::~NotificationManager() {
  // Clears the listener only while it is still this object, so one set by other code after Init
  // stays in place.
  if (m_listening && PushMessaging::Current().Listener() == this) PushMessaging::Current().SetListener(nullptr);
}

void NotificationManager::Init() {
  PushMessaging::Current().SetListener(this);
  m_listening = true;
}

void NotificationManager::SetNotification(bool isOn, std::function<void(bool ok)> done) {
  if (m_isWorking) {
    if (done) done(false);
    return;
  }
  m_isWorking = true;
  PushMessaging& push = PushMessaging::Current();
  if (isOn) {
    spdlog::info("GetToken Start");
    push.SetAutoRegistration(true);
    // The answer may come after this object is gone, so the callback holds it weakly; in that case
    // done is not called either.
    push.RequestToken([self = Weak<NotificationManager>(this), isOn, done = std::move(done)](std::optional<std::string> token) {
      if (token) spdlog::info("GetToken Success");
      if (NotificationManager* manager = self.Get()) manager->Finish(isOn, token.has_value(), done);
    });
  } else {
    spdlog::info("DeleteToken Start");
    push.SetAutoRegistration(false);
    push.DeleteToken([self = Weak<NotificationManager>(this), isOn, done = std::move(done)](bool ok) {
      if (ok) spdlog::info("DeleteToken Success");
      if (NotificationManager* manager = self.Get()) manager->Finish(isOn, ok, done);
    });
  }
}

void NotificationManager::Finish(bool isOn, bool ok, const std::function<void(bool)>& done) {
  if (!ok) {
    spdlog::error("{}", isOn ? "GetToken Failed" : "DeleteToken Failed");
    // The device stays as it was: so does the stored choice and the registration switch.
    GameData::Instance().IsNotificationOn(!isOn);
    // A failed switch-on (isOn true) stores false and turns automatic registration off again,
    // since SetNotification had already turned it on before asking.
    PushMessaging::Current().SetAutoRegistration(!isOn);
  }
  // Lowered before done runs, so done may start another switch-over without being refused.
  m_isWorking = false;
  if (done) done(ok);
}

void NotificationManager::OnTokenReceived(const std::string& token) {
  if (token.empty())
    spdlog::error("{} Received Registration Token is Null", TAG);
  else
    spdlog::info("{} Received Registration Token", TAG);  // never the token itself
}

void NotificationManager::OnMessageReceived(const PushMessage& message) {
  // The log line below reads the notification part, so a message without one stops here.
  if (!message.notification) {
    spdlog::error("{} Received Message is Not Valid", TAG);
    return;
  }
  // The texts come from outside: escaped and cut short, so no message can forge a line of the log.
  spdlog::info("{} Received a new message [From: {}, Title: {}, Body: {}]", TAG, LogText::Excerpt(message.from, MAX_LOGGED),
               LogText::Excerpt(message.notification->title, MAX_LOGGED), LogText::Excerpt(message.notification->body, MAX_LOGGED));
}
