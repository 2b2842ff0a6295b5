/*
 * Exercises the HTTP client against a server on the loopback address, so no outside network is
 * needed. Workers carry out the requests, while each callback waits in MainQueue until the test
 * runs it. A test therefore sends, waits for the workers, runs the queue, and only then reads the
 * locals its callbacks filled. Server handlers run on the server's own threads, so what they share
 * with the test is read after that drain or guarded by a mutex.
 */
#include "engine/services/Http.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "engine/LoopbackServer.h"
#include "engine/base/MainQueue.h"
#include "engine/base/Weak.h"

namespace {

// Waits for the workers, then runs what they handed to the loop, the way a frame would.
void DrainRequests() {
  // The order matters: a queue run before the workers finish could miss their replies. A failed
  // ASSERT leaves only this helper, not the calling test, so callers still assert that a reply
  // arrived before they read it.
  ASSERT_TRUE(Http::WaitIdle(10.0));
  MainQueue::Current().RunPending();
}

class HttpTest : public ::testing::Test {
 protected:
  // The queue is shared by the whole process, so anything an earlier test left in it is run now
  // and cannot mix with this test's replies.
  void SetUp() override { MainQueue::Current().RunPending(); }
  LoopbackServer m_server;
};

TEST_F(HttpTest, AnswersArriveOnTheLoopWithStatusBodyAndHeaders) {
  m_server.Server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Retry-After", "30");
    res.set_content("{\"a\":1}", "application/json");
  });
  m_server.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });

  std::optional<HttpResponse> hello, missing;
  auto handle = Http::Get(m_server.Url("/hello"), 5.0, [&](const HttpResponse& r) { hello = r; });
  Http::Get(m_server.Url("/missing"), 5.0, [&](const HttpResponse& r) { missing = r; });
  ASSERT_TRUE(Http::WaitIdle(10.0));
  EXPECT_FALSE(hello) << "a result must wait for the loop";
  MainQueue::Current().RunPending();

  ASSERT_TRUE(hello && missing);
  EXPECT_TRUE(hello->Ok());
  EXPECT_EQ(hello->status, 200);
  EXPECT_EQ(hello->body, "{\"a\":1}");
  // The server sent "Retry-After" and the lookup uses lower case, so header names must match
  // regardless of case. Header returns a pointer, null when the header is absent, hence the check
  // before the dereference.
  ASSERT_NE(hello->Header("retry-after"), nullptr);
  EXPECT_EQ(*hello->Header("retry-after"), "30");
  EXPECT_TRUE(handle.Done());
  EXPECT_FALSE(missing->Ok());
  EXPECT_EQ(missing->status, 404);
  // A 404 is a complete answer: Ok is false, yet error stays empty. The error text is for requests
  // that got no usable answer, such as the time-out tested below.
  EXPECT_TRUE(missing->error.empty());
}

TEST_F(HttpTest, FormPostSendsEncodedFieldsInOrder) {
  std::string body, type;
  m_server.Server().Post("/POST/Feedback", [&](const httplib::Request& req, httplib::Response& res) {
    // Kept as raw bytes, so the test can check the exact encoding and field order, which the
    // decoded value sent back in the reply would hide.
    body = req.body;
    type = req.get_header_value("Content-Type");
    res.set_content(req.get_param_value("params"), "text/plain");
  });
  std::optional<HttpResponse> reply;
  Http::PostForm(m_server.Url("/POST/Feedback"), {{"params", "eyJhIjoxfQ=="}, {"note", "a b&c"}}, 5.0,
                 [&](const HttpResponse& r) { reply = r; });
  DrainRequests();
  ASSERT_TRUE(reply && reply->Ok());
  // Worked through: each "=" inside the first value becomes %3D, the space in "a b" becomes %20
  // rather than "+", and "&" becomes %26. The only bare "=" and "&" left are the separators.
  EXPECT_EQ(body, "params=eyJhIjoxfQ%3D%3D&note=a%20b%26c");
  EXPECT_EQ(type, "application/x-www-form-urlencoded");
  EXPECT_EQ(reply->body, "eyJhIjoxfQ==");
}

TEST_F(HttpTest, DownloadsAppearOnlyWhenComplete) {
  TempFolder folder;
  m_server.Server().Get("/clip.mp4", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100000, 'v'), "video/mp4");
  });
  m_server.Server().Get("/gone.mp4", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("error page", "text/html");
  });
  // The test does not create the "cache" folder, so a download has to make its target's parent
  // folder itself.
  const auto good = folder.Path() / "cache" / "a.mp4";
  const auto bad = folder.Path() / "cache" / "b.mp4";
  std::optional<HttpResponse> first, second;
  Http::Download(m_server.Url("/clip.mp4"), good, 5.0, [&](const HttpResponse& r) { first = r; });
  Http::Download(m_server.Url("/gone.mp4"), bad, 5.0, [&](const HttpResponse& r) { second = r; });
  DrainRequests();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->Ok());
  // The bytes go to the file, so body stays empty even on success; the size of the file is the
  // proof of the transfer.
  EXPECT_TRUE(first->body.empty());
  EXPECT_EQ(std::filesystem::file_size(good), 100000u);
  // The server does send a body with its 500. It must not end up under the target name, where a
  // later reader would take the error page for the clip.
  EXPECT_FALSE(second->Ok());
  EXPECT_FALSE(std::filesystem::exists(bad));
  // Nothing half-written is left next to them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "cache"), {}), 1);
}

TEST_F(HttpTest, ASilentServerTimesOut) {
  m_server.Hang("/silent");
  std::optional<HttpResponse> reply;
  // The time-out is far below the 10 seconds DrainRequests waits, so the request ends by its own
  // limit and not by a failed wait.
  Http::Get(m_server.Url("/silent"), 0.3, [&](const HttpResponse& r) { reply = r; });
  DrainRequests();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->timedOut);
  EXPECT_FALSE(reply->Ok());
  // Status 0 means no HTTP status was received, which tells a time-out apart from an answer
  // carrying an error status.
  EXPECT_EQ(reply->status, 0);
  EXPECT_FALSE(reply->error.empty());
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack) {
  m_server.Hang("/silent");
  // The callback refers to this local, so the drain must finish before the test returns.
  bool called = false;
  auto handle = Http::Get(m_server.Url("/silent"), 5.0, [&](const HttpResponse&) { called = true; });
  handle.Cancel();
  DrainRequests();  // the transfer stops soon after the cancel, well before its time-out
  EXPECT_FALSE(called);
  EXPECT_TRUE(handle.Done());
}

TEST_F(HttpTest, AReplyBoundToAnOwnerThatWentIsDropped) {
  m_server.Server().Get("/late", [](const httplib::Request&, httplib::Response& res) { res.set_content("late", "text/plain"); });
  // BindAlive needs an owner that offers GetLifetime. The Lifetime member ends with its owner, and
  // that is how the wrapped callback learns that the owner is gone.
  struct Owner {
    const Lifetime& GetLifetime() const { return life; }
    Lifetime life;
  };
  auto staying = std::make_unique<Owner>();
  auto leaving = std::make_unique<Owner>();
  std::vector<std::string> replies;
  // Same address and same kind of callback as the next request; only the owner's fate differs, so
  // a missing reply can be put down to the guard.
  Http::Get(m_server.Url("/late"), 5.0, BindAlive(staying.get(), [&](const HttpResponse& r) { replies.push_back("staying " + r.body); }));
  Http::Get(m_server.Url("/late"), 5.0, BindAlive(leaving.get(), [&](const HttpResponse& r) { replies.push_back("leaving " + r.body); }));
  leaving.reset();  // neither cancelled: the guard alone keeps the late reply away
  DrainRequests();
  EXPECT_EQ(replies, std::vector<std::string>{"staying late"});
}

TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
  TempFolder folder;
  std::ofstream(folder.Path() / "secret.txt") << "local file";
  // One local file, two other schemes and an empty address. A refusal is reported through the
  // callback like any other reply, so callers need no second path for it.
  const std::string refused[] = {"file://" + (folder.Path() / "secret.txt").string(), "ftp://127.0.0.1/x", "", "gopher://x"};
  for (const auto& url : refused) {
    std::optional<HttpResponse> reply;
    Http::Get(url, 5.0, [&](const HttpResponse& r) { reply = r; });
    DrainRequests();
    ASSERT_TRUE(reply) << url;
    EXPECT_FALSE(reply->Ok()) << url;
    EXPECT_TRUE(reply->body.empty()) << url;
  }
  // Nor are redirects to other schemes followed.
  m_server.Server().Get("/jump", [&](const httplib::Request&, httplib::Response& res) {
    // The first address is an ordinary web address and passes, so only a check on the redirect
    // target itself can stop this one.
    res.set_redirect("file://" + (folder.Path() / "secret.txt").string());
  });
  std::optional<HttpResponse> reply;
  Http::Get(m_server.Url("/jump"), 5.0, [&](const HttpResponse& r) { reply = r; });
  DrainRequests();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body.find("local file"), std::string::npos);
  EXPECT_FALSE(reply->Ok());
}

// A request may keep its redirects on its host: a relative or same-host Location is followed, one
// naming another host (here "localhost", the same server under another name, so following would
// answer) ends the request without an answer; requests that allow it follow every one.
TEST_F(HttpTest, RedirectsAcrossHostsAreFollowedOnlyWhereAllowed) {
  const std::string port = std::to_string(std::stoi(m_server.Url("").substr(std::string("http://127.0.0.1:").size())));
  m_server.Server().Get("/answer", [](const httplib::Request&, httplib::Response& res) { res.set_content("arrived", "text/plain"); });
  struct Case {
    const char* what;
    std::string location;
    bool sameHost;  // followed when redirects must stay on the host
  };
  const std::vector<Case> cases = {
      {"relative", "/answer", true},
      {"same host, absolute", "http://127.0.0.1:" + port + "/answer", true},
      {"another host", "http://localhost:" + port + "/answer", false},
      {"another host, scheme-relative", "//localhost:" + port + "/answer", false},
      {"via a same-host hop to another host", "/hop", false},
  };
  // Second step of the last case: /jump leads to /hop on the same host, and /hop leads to
  // localhost. The host rule must therefore be applied at every hop, not just the first.
  m_server.Server().Get("/hop", [port](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://localhost:" + port + "/answer");
  });
  // The loop below rewrites location while the server stays up, and the handler reads it on a
  // server thread, so both sides take this lock.
  std::mutex mutex;
  std::string location;
  m_server.Server().Get("/jump", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex);
    res.set_redirect(location);
  });
  for (const Case& c : cases) {
    {
      // The lock is released before the request is sent. Holding it across the drain would leave
      // the handler waiting for it while the test waits for the handler.
      std::lock_guard<std::mutex> lock(mutex);
      location = c.location;
    }
    for (const bool acrossHosts : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (acrossHosts ? ", any host allowed" : ", host kept"));
      HttpRequest request;
      request.url = m_server.Url("/jump");
      request.timeoutSeconds = 5.0;
      request.redirectsAcrossHosts = acrossHosts;
      std::optional<HttpResponse> reply;
      Http::Send(request, [&](const HttpResponse& r) { reply = r; });
      DrainRequests();
      ASSERT_TRUE(reply);
      // For "another host", acrossHosts true gives followed true and the body "arrived"; false
      // gives followed false, an empty body and status 0. The relative case is followed both
      // times.
      const bool followed = acrossHosts || c.sameHost;
      EXPECT_EQ(reply->Ok(), followed) << reply->error;
      EXPECT_EQ(reply->body, followed ? "arrived" : "");
      if (!followed) {
        EXPECT_EQ(reply->status, 0);
        EXPECT_NE(reply->error.find("another host"), std::string::npos) << reply->error;
      }
    }
  }
}

TEST_F(HttpTest, OverlongRepliesFail) {
  m_server.Server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "text/plain");
  });
  HttpRequest request;
  request.url = m_server.Url("/big");
  // The reply has 5000 bytes against a limit of 1000. The whole request fails and body is left
  // empty, so a caller never gets a cut-off text that looks complete.
  request.maxBodyBytes = 1000;
  std::optional<HttpResponse> reply;
  Http::Send(request, [&](const HttpResponse& r) { reply = r; });
  DrainRequests();
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->Ok());
  EXPECT_TRUE(reply->body.empty());
  EXPECT_NE(reply->error.find("longer than 1000"), std::string::npos);
}

}  // namespace
