// The desktop push service: the token in its file (made once, from the random source, readable by
// the player alone, gone when deleted), the registration switch across starts, the inbox (what is
// a message, what is removed, what is left alone, and only at the poll interval), and the markup
// escaping of notifications.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/DesktopPush.h"

namespace fs = std::filesystem;

namespace {

// Keeps what it is given in order of arrival. The tests declare it after the push object, so it is
// destroyed first; that is why they call SetListener(nullptr) before their scope ends.
class RecordingListener final : public PushListener {
 public:
  void OnTokenReceived(const std::string& token) override { tokens.push_back(token); }
  void OnMessageReceived(const PushMessage& message) override { messages.push_back(message); }
  std::vector<std::string> tokens;
  std::vector<PushMessage> messages;
};

// The temporary stream is closed when the statement ends, so the file is complete before a poll
// can look at it. An existing file is overwritten.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // The mask drops the file type and keeps the permission bits, so that the result can be compared
  // with 0600 directly.
  return info.st_mode & 07777;
}

// Each test gets a fresh data folder and a loop that it steps by hand, so answers, events and
// polls come at points the test chooses. Several push objects over the same Folder() stand for
// several starts of the game.
class DesktopPushTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return m_data.Path() / "push"; }
  // The answer of a token request, after the frame that delivers it.
  std::optional<std::string> Token(DesktopPush& push) {
    std::optional<std::string> answer;
    bool answered = false;
    // The callback writes to locals by reference, so it has to run before this function returns;
    // the single frame stepped below is what delivers it. The checks are EXPECTs because a fatal
    // assertion cannot be used in a function that returns a value.
    push.RequestToken([&](std::optional<std::string> token) {
      answer = std::move(token);
      answered = true;
    });
    EXPECT_FALSE(answered) << "answers come on the loop, not inside the call";
    m_loop.StepFrames(1);
    EXPECT_TRUE(answered);
    return answer;
  }

  TempFolder m_data{"cuplora-push"};
  GameLoop m_loop;
  RecordingNotifier m_notifier;
};

TEST_F(DesktopPushTest, TheTokenIsMadeOnceFromTheRandomSourceAndKeptPrivate) {
  DesktopPush push(Folder(), &m_notifier);
  RecordingListener listener;
  push.SetListener(&listener);
  const std::optional<std::string> first = Token(push);
  ASSERT_TRUE(first);
  // Each random byte is written as two lowercase hex digits.
  EXPECT_EQ(first->size(), DesktopPush::TOKEN_BYTES * 2);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos) << *first;
  EXPECT_EQ(ModeOf(push.TokenPath()), 0600u);
  // The automatic registration was not switched on, so making a token on request reaches the
  // callback and not the listener.
  EXPECT_TRUE(listener.tokens.empty()) << "a request answers; the registration raises the event";

  EXPECT_EQ(Token(push), first) << "asked again, the same token";
  // A second object over the same folder has nothing in memory to go by, so an equal token must
  // have come from the file.
  DesktopPush restarted(Folder(), nullptr);
  EXPECT_EQ(Token(restarted), first) << "and after a restart";

  TempFolder other{"cuplora-push"};
  DesktopPush elsewhere(other.Path() / "push", nullptr);
  const std::optional<std::string> second = Token(elsewhere);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first) << "two fresh folders get different tokens";
  // The listener is destroyed before push, so push must let go of its pointer first.
  push.SetListener(nullptr);
}

TEST_F(DesktopPushTest, DeletingTheTokenRemovesItsFile) {
  DesktopPush push(Folder(), nullptr);
  const std::optional<std::string> first = Token(push);
  ASSERT_TRUE(first);
  std::optional<bool> deleted;
  push.DeleteToken([&](bool ok) { deleted = ok; });
  m_loop.StepFrames(1);
  EXPECT_EQ(deleted, true);
  EXPECT_FALSE(fs::exists(push.TokenPath()));
  EXPECT_FALSE(push.StoredToken());
  // Cleared so that the answer of the first deletion cannot pass for the answer of the second.
  deleted.reset();
  push.DeleteToken([&](bool ok) { deleted = ok; });
  m_loop.StepFrames(1);
  EXPECT_EQ(deleted, true) << "deleting what is not there is no failure";
  const std::optional<std::string> next = Token(push);
  ASSERT_TRUE(next);
  // A different value shows that the deleted token was not kept in memory and written out again.
  EXPECT_NE(*next, *first) << "a new registration gets a new token";
}

TEST_F(DesktopPushTest, ADamagedTokenFileIsReplaced) {
  DesktopPush push(Folder(), nullptr);
  // The text has the wrong length and characters that are not hex digits, so it is not accepted as
  // a token and the request makes a new one. The last check compares with StoredToken() to show
  // that the replacement reached the file.
  WriteFile(push.TokenPath(), "not a token");
  const std::optional<std::string> token = Token(push);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->size(), DesktopPush::TOKEN_BYTES * 2);
  EXPECT_EQ(push.StoredToken(), token);
}

TEST_F(DesktopPushTest, ATokenThatCannotBeStoredFailsTheRequest) {
  DesktopPush push(Folder(), nullptr);
  // create_directory makes no parent folders, so this works only because the constructor has
  // already made the folder that holds the token. A directory in that place cannot be opened for
  // writing, which makes the storing fail.
  fs::create_directory(push.TokenPath());  // something in the token's place that is no file
  LogCapture log;
  // The request still answers, with no token, instead of handing out one that would be lost at the
  // next start.
  EXPECT_FALSE(Token(push));
  EXPECT_TRUE(log.Contains("cannot store the token"));
}

TEST_F(DesktopPushTest, TheRegistrationSwitchIsKeptAcrossStartsAndRegistersAtStartUp) {
  {
    DesktopPush push(Folder(), nullptr);
    EXPECT_FALSE(push.AutoRegistration()) << "off until switched on";
    RecordingListener listener;
    push.SetListener(&listener);
    m_loop.StepFrames(1);
    EXPECT_TRUE(listener.tokens.empty()) << "no registration while the switch is off";
    push.SetAutoRegistration(true);
    m_loop.StepFrames(1);
    // The listener hears of the token on the frame after the switch, without any RequestToken
    // call.
    ASSERT_EQ(listener.tokens.size(), 1u) << "switching on registers";
    EXPECT_EQ(ModeOf(push.AutoRegistrationPath()), 0600u);
    push.SetListener(nullptr);
  }
  {
    // A new object over the same folder reads the switch back from its file, and setting a
    // listener is then enough to raise the token event.
    DesktopPush push(Folder(), nullptr);
    EXPECT_TRUE(push.AutoRegistration());
    RecordingListener listener;
    push.SetListener(&listener);
    m_loop.StepFrames(1);
    EXPECT_EQ(listener.tokens, std::vector<std::string>{*push.StoredToken()}) << "the token at start-up";
    // Taking the listener away and setting it again within one run must not raise the event a
    // second time, so the count stays at 1.
    push.SetListener(nullptr);
    push.SetListener(&listener);
    m_loop.StepFrames(1);
    EXPECT_EQ(listener.tokens.size(), 1u) << "once a run";
    push.SetAutoRegistration(false);
    push.SetListener(nullptr);
  }
  // The switch was turned off at the end of the second run; this third start shows that off is
  // stored as well as on.
  DesktopPush push(Folder(), nullptr);
  EXPECT_FALSE(push.AutoRegistration());
}

TEST_F(DesktopPushTest, AMessageFileIsReadAsAMessage) {
  struct Case {
    const char* what;
    const char* json;
    bool valid;
    std::string from, title, body;
    bool notification;
  };
  // The sender is required and must be a text. Title and body are optional, but one that is
  // present must be a text; with either there is a notification part, the other left empty, and
  // with neither there is none. Other fields such as data are allowed, yet still count towards the
  // nesting limit.
  const Case cases[] = {
      {"whole", R"({"from":"maker","title":"New stages","body":"50 more"})", true, "maker", "New stages", "50 more", true},
      {"title only", R"({"from":"maker","title":"Hi"})", true, "maker", "Hi", "", true},
      {"no notification part", R"({"from":"maker","data":{"x":1}})", true, "maker", "", "", false},
      {"Korean and escapes", R"({"from":"m","title":"새 단계","body":"a\n\"b\""})", true, "m", "새 단계", "a\n\"b\"", true},
      {"no sender", R"({"title":"t","body":"b"})", false, "", "", "", false},
      {"sender not a text", R"({"from":7,"title":"t"})", false, "", "", "", false},
      {"title not a text", R"({"from":"m","title":["t"]})", false, "", "", "", false},
      {"an array", R"(["from","m"])", false, "", "", "", false},
      {"cut short", R"({"from":"m","title":"t)", false, "", "", "", false},
      {"not UTF-8", "{\"from\":\"m\",\"title\":\"\xff\xfe\"}", false, "", "", "", false},
      {"empty", "", false, "", "", "", false},
      {"something after it", R"({"from":"m"} {"from":"n"})", false, "", "", "", false},
      {"nested too deep", R"({"from":"m","data":[[[[[[[[[1]]]]]]]]]})", false, "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<PushMessage> message = DesktopPush::ParseMessage(c.json);
    ASSERT_EQ(message.has_value(), c.valid);
    // A refused text has no fields to compare. The check below does the same for a message without
    // a notification part.
    if (!message) continue;
    EXPECT_EQ(message->from, c.from);
    ASSERT_EQ(message->notification.has_value(), c.notification);
    if (!message->notification) continue;
    EXPECT_EQ(message->notification->title, c.title);
    EXPECT_EQ(message->notification->body, c.body);
  }
}

TEST_F(DesktopPushTest, TheInboxDeliversMessagesAndRemovesWhatIsNotOne) {
  DesktopPush push(Folder(), &m_notifier);
  // Without a token the device would not count as registered, and the messages below would be
  // dropped instead of delivered.
  ASSERT_TRUE(Token(push)) << "a registered device";
  RecordingListener listener;
  push.SetListener(&listener);
  const fs::path inbox = push.Inbox();
  const std::string secret = "do-not-log-this";
  WriteFile(inbox / "001.json", R"({"from":"maker","title":"New stages","body":"50 more"})");
  WriteFile(inbox / "002.json", R"({"from":"maker"})");
  // Exactly at the limit is still a message.
  std::string padded = R"({"from":"maker","title":"Big","body":")";
  // The 2 is the closing quote and brace appended after the filling, so the whole text comes to
  // exactly MAX_MESSAGE_BYTES.
  padded += std::string(DesktopPush::MAX_MESSAGE_BYTES - padded.size() - 2, 'x') + "\"}";
  ASSERT_EQ(padded.size(), DesktopPush::MAX_MESSAGE_BYTES);
  WriteFile(inbox / "003.json", padded);
  // The filling alone has the full permitted size, so together with the JSON around it the file is
  // over the limit.
  WriteFile(inbox / "big.json", R"({"from":"m","body":")" + secret + std::string(DesktopPush::MAX_MESSAGE_BYTES, 'y') + "\"}");
  WriteFile(inbox / "broken.json", "{\"from\":\"" + secret);
  // A space, a leading dot and letters outside ASCII: these three files hold valid messages, so
  // only their names can get them refused. They are the 3 counted in the log below.
  WriteFile(inbox / "odd name.json", R"({"from":"m","title":")" + secret + "\"}");
  WriteFile(inbox / ".hidden.json", R"({"from":"m","title":")" + secret + "\"}");
  WriteFile(inbox / "писмо.json", R"({"from":"m","title":")" + secret + "\"}");
  // The name does not end in .json, so the poll passes it by; a sender can write under such a name
  // and rename the file once it is complete.
  WriteFile(inbox / "later.json.part", R"({"from":"m","title":"not yet"})");
  const fs::path outside = m_data.Path() / "outside.json";
  WriteFile(outside, R"({"from":"m","title":"through a link"})");
  fs::create_symlink(outside, inbox / "link.json");
  fs::create_directory(inbox / "folder.json");
  // Opening a FIFO for reading blocks until a writer comes, so a poll that simply opened every
  // name would hang here.
  ASSERT_EQ(mkfifo((inbox / "pipe.json").c_str(), 0600), 0);

  LogCapture log;
  // The three are 001, 002 and 003. Only two reach the notifier, as 002 has neither title nor
  // body.
  EXPECT_EQ(push.Poll(), 3);
  ASSERT_EQ(listener.messages.size(), 3u);
  EXPECT_EQ(listener.messages[0].from, "maker");
  ASSERT_TRUE(listener.messages[0].notification);
  EXPECT_EQ(listener.messages[0].notification->title, "New stages");
  EXPECT_EQ(listener.messages[0].notification->body, "50 more");
  EXPECT_FALSE(listener.messages[1].notification) << "a message without a notification part";
  ASSERT_TRUE(listener.messages[2].notification);
  EXPECT_EQ(listener.messages[2].notification->title, "Big");
  ASSERT_EQ(m_notifier.Notifications().size(), 2u) << "only notification parts are shown";
  EXPECT_EQ(m_notifier.Notifications()[0].title, "New stages");
  EXPECT_EQ(m_notifier.Notifications()[0].body, "50 more");

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(inbox)) left.push_back(entry.path().filename().string());
  // directory_iterator gives the entries in no set order, so they are sorted before the
  // comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder.json", "later.json.part"}))
      << "messages taken, bad files removed, a file being written and a folder left alone";
  EXPECT_TRUE(fs::exists(outside)) << "a link is removed, not what it points to";
  // The secret stands in the five files that are refused for size, content or name; the log may
  // give their names but nothing from inside them.
  EXPECT_EQ(log.Count(secret), 0) << "no content in the log";
  EXPECT_TRUE(log.Contains("big.json is larger than"));
  EXPECT_TRUE(log.Contains("broken.json is not a message"));
  EXPECT_EQ(log.Count("name of another shape"), 3);
  EXPECT_TRUE(log.Contains("link.json is not a plain file"));
  EXPECT_TRUE(log.Contains("pipe.json is not a plain file"));

  EXPECT_EQ(push.Poll(), 0) << "each message once";
  push.SetListener(nullptr);
}

TEST_F(DesktopPushTest, APollTakesABoundedNumberOfMessagesInNameOrder) {
  DesktopPush push(Folder(), nullptr);
  ASSERT_TRUE(Token(push));
  RecordingListener listener;
  push.SetListener(&listener);
  const int total = DesktopPush::MAX_MESSAGES_PER_POLL + 3;
  // Written from the last to the first, so that the order of creation is the reverse of the order
  // expected. The three-digit number makes the order of names the order of numbers: m002 comes
  // before m010.
  for (int i = total - 1; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%03d.json", i);
    WriteFile(push.Inbox() / name, R"({"from":")" + std::to_string(i) + "\"}");
  }
  EXPECT_EQ(push.Poll(), DesktopPush::MAX_MESSAGES_PER_POLL);
  // The limit leaves three files in the inbox, and the next poll picks them up; none is lost or
  // delivered twice.
  EXPECT_EQ(push.Poll(), 3);
  ASSERT_EQ(listener.messages.size(), static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) EXPECT_EQ(listener.messages[static_cast<size_t>(i)].from, std::to_string(i));
  push.SetListener(nullptr);
}

TEST_F(DesktopPushTest, TheInboxIsLookedAtOnTheLoopWhileAListenerIsSet) {
  DesktopPush push(Folder(), &m_notifier);
  ASSERT_TRUE(Token(push));
  WriteFile(push.Inbox() / "a.json", R"({"from":"maker","title":"t","body":"b"})");
  RecordingListener listener;
  // Two whole intervals pass, enough for a poll if one were running.
  m_loop.Advance(DesktopPush::POLL_SECONDS * 2);
  EXPECT_TRUE(listener.messages.empty());
  EXPECT_TRUE(fs::exists(push.Inbox() / "a.json")) << "without a listener the inbox is not read";

  push.SetListener(&listener);
  EXPECT_TRUE(push.Polling());
  m_loop.Advance(DesktopPush::POLL_SECONDS * 0.9);
  EXPECT_TRUE(listener.messages.empty()) << "not before the interval";
  // 0.9 and 0.2 make 1.1 intervals: past the first poll and short of a second.
  m_loop.Advance(DesktopPush::POLL_SECONDS * 0.2);
  EXPECT_EQ(listener.messages.size(), 1u);
  EXPECT_EQ(m_notifier.Notifications().size(), 1u);

  // A time scale of 0 stops scaled time, so the delivery below shows that the poll counts real
  // loop time.
  m_loop.SetTimeScale(0.f);  // a paused game still receives
  WriteFile(push.Inbox() / "b.json", R"({"from":"maker","title":"t2"})");
  m_loop.Advance(DesktopPush::POLL_SECONDS * 1.1);
  EXPECT_EQ(listener.messages.size(), 2u);

  push.SetListener(nullptr);
  EXPECT_FALSE(push.Polling());
  WriteFile(push.Inbox() / "c.json", R"({"from":"maker","title":"t3"})");
  m_loop.Advance(DesktopPush::POLL_SECONDS * 2);
  EXPECT_EQ(listener.messages.size(), 2u);
}

// Messages reach the player only while the device is registered: switched on (the token made and
// the switch on) a message is raised and shown; switched off (the token deleted, the switch off) or
// never switched on, it is taken out of the inbox, logged by its name and dropped, and does not come
// back when the player switches on again.
TEST_F(DesktopPushTest, AMessageIsShownOnlyWhileTheDeviceIsRegistered) {
  DesktopPush push(Folder(), &m_notifier);
  RecordingListener listener;
  push.SetListener(&listener);
  // Brings both halves of a registration into the same state, the stored switch and the token.
  // Switching off steps one frame so that the deletion has been dealt with before the next message
  // is written. The null callback means that no answer is wanted.
  const auto switchTo = [&](bool on) {
    push.SetAutoRegistration(on);
    if (on) {
      ASSERT_TRUE(Token(push));
    } else {
      push.DeleteToken(nullptr);
      m_loop.StepFrames(1);
    }
  };
  struct Step {
    const char* what;
    std::optional<bool> set;  // the switch-over before the message; none: as it was
    bool shown;
  };
  const Step steps[] = {
      {"never switched on", std::nullopt, false},
      {"switched on", true, true},
      {"switched off", false, false},
      {"still off after a restart of the poll", std::nullopt, false},
      {"on again", true, true},
  };
  int n = 0;
  size_t shown = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.set) switchTo(*step.set);
    // A step without a switch-over restarts the poll through the listener, except the first, where
    // nothing has run yet. Being unregistered must outlast that restart.
    if (!step.set && n > 0) {
      push.SetListener(nullptr);
      push.SetListener(&listener);
    }
    // Each step uses a new file name and title, so a message that turned up late could not be
    // mistaken for the current one.
    const std::string name = "m" + std::to_string(++n) + ".json";
    WriteFile(push.Inbox() / name, R"({"from":"maker","title":"Stage )" + std::to_string(n) + R"(","body":"new"})");
    LogCapture log;
    m_loop.Advance(DesktopPush::POLL_SECONDS * 1.1);
    if (step.shown) ++shown;
    // shown is a running total, going 0, 1, 1, 1, 2 over the five steps. A dropped message that
    // came back after switching on again would push the count past it.
    EXPECT_EQ(listener.messages.size(), shown);
    ASSERT_EQ(m_notifier.Notifications().size(), shown);
    if (step.shown) {
      EXPECT_EQ(m_notifier.Notifications().back().title, "Stage " + std::to_string(n));
    }
    EXPECT_FALSE(fs::exists(push.Inbox() / name)) << "taken out either way";
    // The log line must be there exactly when the message was not shown, so it is checked in both
    // directions.
    EXPECT_EQ(log.Contains(name + " came while notifications are off"), !step.shown);
    EXPECT_EQ(log.Count("Stage"), 0) << "no content in the log";
  }
  push.SetListener(nullptr);
}

TEST(DesktopNotifierTest, MarkupCharactersAreEscaped) {
  // The text is taken as plain, so an & that already begins an entity is escaped again: "&amp;"
  // becomes "&amp;amp;". Characters produced by the escaping are not escaped a second time, or "<"
  // would end as "&amp;lt;". Korean text passes through unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
      {"it's \"quoted\"", "it&apos;s &quot;quoted&quot;"},
      {"&amp;", "&amp;amp;"},
      {"새 단계 > 50", "새 단계 &gt; 50"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(DesktopNotifier::EscapeMarkup(text), escaped) << text;
}

}  // namespace
