// The push switch-over and the push service's events: the log lines in order, the working flag,
// the stored choice after a failure, and no token value in any line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/base/LogText.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/DesktopPush.h"
#include "engine/services/PushMessaging.h"
#include "shell/NotificationManager.h"

namespace {

// Runs the manager without any menu: the recording service holds each request until the test
// answers it, and stepping the loop lets the result reach the manager.
class NotificationManagerTest : public DataFixture {
 protected:
  RecordingPushMessaging m_push;
  ScopedService<PushMessaging> m_usePush{m_push};
  GameLoop m_loop;
};

TEST_F(NotificationManagerTest, ASwitchOverLogsItsStepsAndRunsDoneOnce) {
  // storedAfter follows from the other two flags: a success keeps the wanted value and a failure
  // goes back to its opposite, so "off fails" ends with notifications on.
  struct Case {
    const char* what;
    bool on;
    bool ok;
    std::vector<std::string> lines;
    bool storedAfter;
  };
  const Case cases[] = {
      {"on", true, true, {"GetToken Start", "GetToken Success"}, true},
      {"off", false, true, {"DeleteToken Start", "DeleteToken Success"}, false},
      {"on fails", true, false, {"GetToken Start", "GetToken Failed"}, false},
      {"off fails", false, false, {"DeleteToken Start", "DeleteToken Failed"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::Instance().IsNotificationOn(c.on);  // the menu stores the choice first
    // Set to the opposite of the wanted value, as it would be before a real switch, so a success
    // has to change it and a failure has to leave it at the old state.
    m_push.SetAutoRegistration(!c.on);
    NotificationManager& manager = NotificationManager::Instance();
    // Capturing starts after the preparation, so the exact comparison below sees only the
    // switch-over's own lines.
    LogCapture log;
    int done = 0;
    // Starts as the wrong answer, so the check on it passes only if the callback really wrote the
    // value.
    bool reported = !c.ok;
    manager.SetNotification(c.on, [&](bool ok) {
      ++done;
      reported = ok;
    });
    EXPECT_TRUE(manager.IsWorking());
    if (c.on)
      ASSERT_TRUE(m_push.AnswerToken(c.ok ? std::optional<std::string>("secret-token") : std::nullopt));
    else
      ASSERT_TRUE(m_push.AnswerDelete(c.ok));
    // The callback is counted after two frames, so a second call in the later frame would show up
    // as well.
    m_loop.StepFrames(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(reported, c.ok);
    EXPECT_FALSE(manager.IsWorking()) << "the switch can be used again";
    EXPECT_EQ(GameData::Instance().IsNotificationOn(), c.storedAfter);
    EXPECT_EQ(m_push.AutoRegistration(), c.storedAfter);
    EXPECT_EQ(log.Lines(), c.lines);
    // The successful case hands over this very text as its token, and it must not turn up in any
    // line.
    EXPECT_EQ(log.Count("secret-token"), 0);
  }
}

TEST_F(NotificationManagerTest, TheEventsAreLoggedWithoutTheToken) {
  NotificationManager& manager = NotificationManager::Instance();
  // Init hooks the manager up to the service's events, so it has to come before the first Receive
  // call.
  manager.Init();
  LogCapture log;
  m_push.ReceiveToken("secret-token");
  // An empty token is an event of its own with its own line, not one that is ignored.
  m_push.ReceiveToken("");
  // The braces in the body must come out unchanged, which shows that message text is not treated
  // as a format string.
  m_push.ReceiveMessage({"maker", PushMessage::Notification{"New stages", "50 more {} to play"}});
  m_push.ReceiveMessage({"maker", std::nullopt});
  // The line break in the title is logged as a backslash and an n, so one message stays one log
  // line, and the 300 characters of the body are cut by Excerpt with a limit of 200.
  m_push.ReceiveMessage({"maker", PushMessage::Notification{"one\n[error] forged", std::string(300, 'x')}});
  m_loop.StepFrames(2);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "[Push] Received Registration Token",
                             "[Push] Received Registration Token is Null",
                             "[Push] Received a new message [From: maker, Title: New stages, Body: 50 more {} to play]",
                             "[Push] Received Message is Not Valid",
                             "[Push] Received a new message [From: maker, Title: one\\n[error] forged, Body: " +
                                 LogText::Excerpt(std::string(300, 'x'), 200) + "]",
                         }));
}

// A service that answers by itself (as the game's default does) can still be made to fail once.
TEST_F(NotificationManagerTest, AFailedRequestOfAServiceThatAnswersByItselfPutsTheChoiceBack) {
  RecordingPushMessaging push(/*answerAtOnce=*/true);
  // Takes the place of the fixture's service for this test, so requests go to the one that answers
  // at once.
  ScopedService<PushMessaging> usePush(push);
  NotificationManager& manager = NotificationManager::Instance();
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    GameData::Instance().IsNotificationOn(on);
    push.FailNextRequest();
    // Empty until the callback runs, so a callback that never came is not mistaken for a reported
    // failure.
    std::optional<bool> reported;
    manager.SetNotification(on, [&](bool ok) { reported = ok; });
    m_loop.StepFrames(1);
    EXPECT_EQ(reported, false);
    EXPECT_FALSE(manager.IsWorking());
    EXPECT_EQ(GameData::Instance().IsNotificationOn(), !on);
    // Only the next one: the one after goes through.
    GameData::Instance().IsNotificationOn(on);
    // Emptied again, or the failure reported by the first request would still be there if the
    // second never answered.
    reported.reset();
    manager.SetNotification(on, [&](bool ok) { reported = ok; });
    m_loop.StepFrames(1);
    EXPECT_EQ(reported, true);
    EXPECT_EQ(GameData::Instance().IsNotificationOn(), on);
  }
}

}  // namespace

// The menu's switch as the player uses it, on the desktop push service: on, then off (the token
// deleted, the registration switch "off", the choice stored as 0). A message that comes after is not
// raised, logged or shown; the service drops it (logged by its file name only).
class NotificationSwitchDesktopTest : public DataFixture {
 protected:
  // The order of these members matters: the push service takes its folder from m_folder and keeps
  // a pointer to m_notifier, so both must exist before it and outlive it.
  TempFolder m_folder{"cuplora-push"};
  RecordingNotifier m_notifier;
  DesktopPush m_push{m_folder.Path() / "push", &m_notifier};
  ScopedService<PushMessaging> m_usePush{m_push};
  GameLoop m_loop;
};

// Switching on first and receiving one message proves that the way from the inbox to the desktop
// works; without that, silence after switching off would prove nothing.
TEST_F(NotificationSwitchDesktopTest, AfterSwitchingOffAMessageIsNotShown) {
  NotificationManager& manager = NotificationManager::Instance();
  manager.Init();
  const auto message = [this](const std::string& name) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loop moves on.
    std::ofstream(m_push.Inbox() / name) << R"({"from":"maker","title":"Fifty new stages","body":"Come and play"})";
    // A little more than one polling interval, so at least one look into the inbox falls within
    // it.
    m_loop.Advance(DesktopPush::POLL_SECONDS * 1.1);
  };
  for (const bool on : {true, false}) {
    GameData::Instance().IsNotificationOn(on);
    std::optional<bool> done;
    manager.SetNotification(on, [&](bool ok) { done = ok; });
    m_loop.StepFrames(2);
    ASSERT_EQ(done, true);
    if (on) {
      message("on.json");
      ASSERT_EQ(m_notifier.Notifications().size(), 1u) << "shown while on";
    }
  }
  EXPECT_FALSE(m_push.StoredToken());
  EXPECT_FALSE(m_push.AutoRegistration());
  EXPECT_FALSE(GameData::Instance().IsNotificationOn());
  // Starts after the first message was shown, so its lines cannot disturb the checks for the
  // second.
  LogCapture log;
  message("off.json");
  // The count stays at the one notification from the time it was on.
  EXPECT_EQ(m_notifier.Notifications().size(), 1u) << "nothing more handed to the desktop";
  EXPECT_FALSE(log.Contains("Received a new message"));
  EXPECT_TRUE(log.Contains("off.json came while notifications are off"));
  EXPECT_EQ(log.Count("Fifty"), 0);
  EXPECT_FALSE(std::filesystem::exists(m_push.Inbox() / "off.json")) << "dropped, not kept";
  // The manager is a shared instance that outlives this test, so the link from the service to it
  // is cut while the service is still the current one.
  PushMessaging::Current().SetListener(nullptr);
}
