// The shape every platform service shares (engine/base/Service.h) and the services that only have it so
// far: links, push messaging, store review, share and video.
#include "engine/base/Service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/MainQueue.h"
#include "engine/services/Haptics.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/PushMessaging.h"
#include "engine/services/Share.h"
#include "engine/services/StoreReview.h"

namespace {

// A guard puts back whatever it found when it leaves its scope, so guards nest like the blocks
// they stand in. Addresses are compared, not times, because the point is which object is current.
TEST(ServiceSlot, ScopedInstallsNestAndPutBackWhatWasThere) {
  Clock& system = Clock::Current();
  FixedClock outer(DateTime{2024, 5, 15, 12});
  FixedClock inner(DateTime{2030, 1, 1});
  {
    ScopedService<Clock> useOuter(outer);
    EXPECT_EQ(&Clock::Current(), &outer);
    {
      ScopedService<Clock> useInner(inner);
      EXPECT_EQ(Clock::Current().Now().year, 2030);
      // A null service leaves the slot as it is, so inner stays current both while this guard
      // lives and after it goes.
      ScopedService<Clock> nothing(static_cast<Clock*>(nullptr));  // installs nothing
      EXPECT_EQ(&Clock::Current(), &inner);
    }
    EXPECT_EQ(&Clock::Current(), &outer);
  }
  EXPECT_EQ(&Clock::Current(), &system);
  // Nothing is installed here, yet Current() still gives the system clock: the slot holds only
  // what was put into it, and Current() falls back to a default when it is empty.
  EXPECT_EQ(Clock::Slot().Installed(), nullptr);
}

// SetCurrent has no guard to undo it, so the service itself must empty the slot when it is
// destroyed. Otherwise Current() would hand out a pointer to a dead object after the block.
TEST(ServiceSlot, AServiceThatDiesWhileInstalledIsUninstalled) {
  // Taken before anything is installed, to check at the end that the very same default object is
  // back.
  Haptics& real = Haptics::Current();
  {
    RecordingHaptics recording;
    Haptics::SetCurrent(&recording);
    // The call goes through Current(), so the one recorded pulse shows that the installed object
    // received it.
    Haptics::Current().Weak();
    EXPECT_EQ(recording.Pulses().size(), 1u);
  }
  EXPECT_EQ(Haptics::Slot().Installed(), nullptr);
  EXPECT_EQ(&Haptics::Current(), &real);
}

// --- links ---------------------------------------------------------------------------------

TEST(LinkOpener, OnlyWebAndMailLinksOfLinkCharactersPass) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // A link passes when its scheme is http, https or mailto, in upper or lower case, something
  // follows the scheme, and each character is one a link may hold. Spaces, quotes, backticks, line
  // breaks and raw bytes above ASCII fail, as does a leading dash that a program could take for an
  // option.
  const Case cases[] = {
      {"https://cuplora.example/privacy", true},
      {"HTTPS://cuplora.example/terms?lang=en#top", true},
      {"http://cuplora.example/", true},
      {"mailto:support@cuplora.example?subject=Cuplora%20help", true},
      {"https://cuplora.example/?q=$(id)&x='1';y", true},  // odd, but only characters a link may hold
      {"https:", false},
      {"mailto:", false},
      {"-https://cuplora.example", false},
      {"--help", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://cuplora.example", false},
      {"/usr/bin/id", false},
      {"", false},
      {"https://cuplora.example/a b", false},
      {"https://cuplora.example/\"quoted\"", false},
      {"https://cuplora.example/`id`", false},
      {"https://cuplora.example/\n--help", false},
      {"https://cuplora.example/\xc3\xa9", false},  // not percent-encoded
  };
  for (const Case& c : cases) EXPECT_EQ(LinkOpener::IsAllowed(c.url), c.allowed) << c.url;
}

// Puts a small shell script in the place of the program that opens links, so a test can read back
// exactly which arguments it was started with.
class LinkOpenerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    m_dir = std::filesystem::path(::testing::TempDir()) / ("links-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    m_script = m_dir / "open-link";
    // Must stay the script's path plus ".out", because the script writes to "$0.out".
    m_out = m_dir / "open-link.out";
    // The script appends, so lines left from an earlier run would be read as arguments of this
    // one.
    std::filesystem::remove(m_out);
    // Writes each argument it gets on a line of its own.
    std::ofstream(m_script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$0.out\"\n";
    ::chmod(m_script.c_str(), 0755);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Gives one entry per line written. If the script never ran there is no file, and the result is
  // empty.
  std::vector<std::string> Arguments() const {
    std::ifstream in(m_out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path m_dir, m_script, m_out;
};

TEST_F(LinkOpenerRun, TheLinkReachesTheProgramAsOneArgumentAndNoShellReadsIt) {
  XdgLinkOpener opener(m_script.string());
  // The braces alone get this link refused, so it must never show up among the arguments.
  const std::string tricky = "https://cuplora.example/?q=$(touch%20pwned)&a='1';touch${IFS}pwned";
  ASSERT_FALSE(LinkOpener::IsAllowed(tricky)) << "{ } are not link characters";
  // Each character here is allowed, yet a shell would cut the text at & and ; and expand $( ) and
  // $IFS. Getting it back whole, as one line, shows that no shell came between.
  const std::string odd = "https://cuplora.example/?q=$(touch%20pwned)&a='1';touch$IFS*pwned";
  EXPECT_TRUE(opener.Open(odd));
  EXPECT_TRUE(opener.Open("mailto:support@cuplora.example"));
  EXPECT_FALSE(opener.Open("-https://cuplora.example"));
  EXPECT_FALSE(opener.Open(tricky));
  // Open returns while the program may still be running, so the output can be read only after the
  // children have ended.
  ASSERT_TRUE(opener.WaitIdle(10.0)) << "the children were not reaped";
  EXPECT_EQ(opener.Running(), 0);
  // Two lines for four calls: the refused links were turned away before a program was started.
  EXPECT_EQ(Arguments(), (std::vector<std::string>{odd, "mailto:support@cuplora.example"}));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "pwned"));
}

// Open itself returns false when the program cannot be started, and no child is left in the count,
// so no WaitIdle is needed here.
TEST_F(LinkOpenerRun, AProgramThatCannotRunIsReportedNotWaitedFor) {
  XdgLinkOpener opener((m_dir / "no-such-program").string());
  EXPECT_FALSE(opener.Open("https://cuplora.example/"));
  EXPECT_EQ(opener.Running(), 0);
}

// The twin keeps each request with its verdict: Requests() holds both links, while Opened() leaves
// out the file link that the rule refuses.
TEST(LinkOpener, TheTwinRecordsWhatWouldHaveOpened) {
  RecordingLinkOpener links;
  ScopedService<LinkOpener> use(links);
  LinkOpener::Current().Open("https://cuplora.example/terms");
  LinkOpener::Current().Open("file:///etc/passwd");
  ASSERT_EQ(links.Requests().size(), 2u);
  EXPECT_FALSE(links.Requests()[1].opened);
  EXPECT_EQ(links.Opened(), std::vector<std::string>{"https://cuplora.example/terms"});
}

// The desktop store: a store page is a web page of the package id; an id that is not of package shape
// (it came from a server) puts nothing into a link.
TEST(StoreReview, TheDesktopStoreOpensThePageOfAPackageIdOnly) {
  RecordingLinkOpener links;
  ScopedService<LinkOpener> use(links);
  // The store opens its page through LinkOpener::Current(), so the twin installed above sees what
  // it asks for. The id takes the place of {0}.
  LinkStoreReview store("https://store.example/details?id={0}");
  for (const char* id : {"com.maker.game", "com.a.game&hl=en", "../x", "", "com..a", "-x", "com.a game"})
    store.OpenStorePage(id);
  // One request for seven ids: a malformed id is dropped before the link opener is asked, not
  // refused by it.
  EXPECT_EQ(links.Requests().size(), 1u);
  EXPECT_EQ(links.Opened(), std::vector<std::string>{"https://store.example/details?id=com.maker.game"});

  // Without a {0} there is no place for the id, so nothing is opened and the count stays at 1.
  LinkStoreReview noSlot("https://store.example/");
  noSlot.OpenStorePage("com.maker.game");
  EXPECT_EQ(links.Requests().size(), 1u);
}

// --- push messaging, review, share, video ------------------------------------------------------

struct Listener : PushListener {
  std::vector<std::string> seen;
  void OnTokenReceived(const std::string& token) override { seen.push_back("token " + token); }
  // The title is added only when the message carries a notification; one without it is recorded by
  // its sender alone.
  void OnMessageReceived(const PushMessage& m) override {
    seen.push_back("message from " + m.from + (m.notification ? " titled " + m.notification->title : ""));
  }
};

TEST(PushMessaging, TheTwinHoldsRequestsUntilATestAnswersThem) {
  RecordingPushMessaging push;
  std::vector<std::string> answers;
  push.SetAutoRegistration(true);
  push.RequestToken([&](std::optional<std::string> token) { answers.push_back(token ? *token : "failed"); });
  push.RequestToken([&](std::optional<std::string> token) { answers.push_back(token ? *token : "failed"); });
  push.DeleteToken([&](bool ok) { answers.push_back(ok ? "deleted" : "not deleted"); });
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(push.PendingTokenRequests(), 2);
  // Each call answers one waiting request. The empty optional stands for a failed registration,
  // and the third call returns false because both requests have been used up.
  EXPECT_TRUE(push.AnswerToken("abc"));
  EXPECT_TRUE(push.AnswerToken(std::nullopt));
  EXPECT_FALSE(push.AnswerToken("none waits"));
  // The result says that a request was waiting, not that the deletion worked; the callback gets
  // the false.
  EXPECT_TRUE(push.AnswerDelete(false));
  EXPECT_EQ(answers, (std::vector<std::string>{"abc", "failed", "not deleted"}));
  EXPECT_EQ(push.Calls(), (std::vector<std::string>{"auto on", "token", "token", "delete"}));
  EXPECT_TRUE(push.AutoRegistration());

  Listener listener;
  // A token that arrives without a listener is dropped, not kept for later: the list below starts
  // with t1.
  push.ReceiveToken("lost");  // no listener yet
  push.SetListener(&listener);
  push.ReceiveToken("t1");
  push.ReceiveMessage({"cuplora", PushMessage::Notification{"Daily gold", "Come back"}});
  push.ReceiveMessage({"cuplora", std::nullopt});
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"token t1", "message from cuplora titled Daily gold",
                                                     "message from cuplora"}));
}

TEST(PushMessaging, AnsweringAtOnceStillAnswersOnTheLoopNotInsideTheCall) {
  RecordingPushMessaging push(/*answerAtOnce=*/true);
  // The queue is shared by the whole process, so it is emptied first. The run further down then
  // handles only what this test has put there.
  MainQueue::Current().RunPending();
  std::vector<std::string> answers;
  push.RequestToken([&](std::optional<std::string> token) { answers.push_back(token.value_or("failed")); });
  push.DeleteToken([&](bool ok) { answers.push_back(ok ? "deleted" : "not deleted"); });
  // Callbacks must not run inside the request, or a caller would be re-entered before its own call
  // has returned.
  EXPECT_TRUE(answers.empty());
  MainQueue::Current().RunPending();
  EXPECT_EQ(answers, (std::vector<std::string>{RecordingPushMessaging::LOCAL_TOKEN, "deleted"}));
}

TEST(StoreReview, TheTwinRecordsStorePagesAndAnswersReviews) {
  RecordingStoreReview store;
  ScopedService<StoreReview> use(store);
  std::vector<bool> answers;
  StoreReview::Current().RequestReview([&](bool ok) { answers.push_back(ok); });
  // A request without a callback still counts as a request and waits for its answer like the
  // other.
  StoreReview::Current().RequestReview({});
  StoreReview::Current().OpenStorePage("com.example.other");
  EXPECT_EQ(store.ReviewRequests(), 2);
  EXPECT_EQ(store.Pending(), 2);
  EXPECT_TRUE(store.AnswerReview(true));
  EXPECT_TRUE(store.AnswerReview(false));  // an empty callback is fine
  EXPECT_FALSE(store.AnswerReview(true));
  // Two reviews were answered but only one had a callback, so a single entry is here.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(store.StorePages(), std::vector<std::string>{"com.example.other"});

  // This one is called directly and never installed. In this mode the answer is false, and it
  // comes through the main queue.
  RecordingStoreReview desktop(/*answerAtOnce=*/true);
  MainQueue::Current().RunPending();
  desktop.RequestReview([&](bool ok) { answers.push_back(ok); });
  // Still the one answer from above: the new one waits until the queue runs.
  EXPECT_EQ(answers.size(), 1u);
  MainQueue::Current().RunPending();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST(Share, TheTwinRecordsWhatWouldHaveBeenShared) {
  RecordingShare share;
  ScopedService<Share> use(share);
  Share::Current().ShareText("I sorted stage 50");
  // The twin only records the path; no picture needs to exist there.
  Share::Current().ShareImage("Look", "/tmp/board.jpg");
  ASSERT_EQ(share.Requests().size(), 2u);
  EXPECT_TRUE(share.Requests()[0].image.empty());
  EXPECT_EQ(share.Requests()[1].image, std::filesystem::path("/tmp/board.jpg"));
}

}  // namespace
