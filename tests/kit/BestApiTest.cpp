/*
 * Checks how BestApi sends its fields and which of its two callbacks follows, against a local
 * server with one route for each kind of answer. The requests run in the background and their
 * callbacks wait in the main queue, so each test sends, calls Drain and only then looks at the
 * results. The handlers note the "params" field they received in m_params, under a mutex because
 * they run on the server's threads.
 */
#include "kit/BestApi.h"

#include <gtest/gtest.h>

#include "engine/LoopbackServer.h"
#include "engine/base/MainQueue.h"
#include "kit/TWMisc.h"

namespace {

class BestApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs whatever an earlier test left in the queue, so that it cannot run in the middle of this
    // one.
    MainQueue::Current().RunPending();
    auto& s = m_server.Server();
    s.Post("/ok", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_params = req.get_param_value("params");
      res.set_content("answer", "text/plain");
    });
    s.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_params = req.get_param_value("params");
      res.set_content("got", "text/plain");
    });
    // The same server under another host name: following would answer.
    s.Post("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
      const std::string url = m_server.Url("/ok");
      res.set_redirect("http://localhost" + url.substr(url.rfind(':')), 307);
    });
    s.Post("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Post("/huge", [](const httplib::Request&, httplib::Response& res) {
      // One byte more than the cap, the smallest reply that has to be refused.
      res.set_content(std::string(BestApi::MAX_REPLY_BYTES + 1, 'x'), "text/plain");
    });
  }
  void Drain() {
    // Waiting alone is not enough: the callbacks run only when the queue is worked off here, on
    // the test's own thread.
    ASSERT_TRUE(Http::WaitIdle(20.0));
    MainQueue::Current().RunPending();
  }
  LoopbackServer m_server;
  std::mutex m_mutex;
  std::string m_params;
};

TEST(BestApiParams, TheFieldsGoAsBase64OfCompactJsonInTheirOrder) {
  EXPECT_EQ(BestApi::Params(nlohmann::ordered_json::object()), "e30=");
  // The ordered kind of JSON object keeps the order of insertion. The plain one sorts its keys and
  // would put "body" first.
  nlohmann::ordered_json fields;
  fields["game"] = "Cuplora";
  fields["score"] = 2;
  fields["body"] = "컵";
  EXPECT_EQ(TWMisc::DecodeBase64(BestApi::Params(fields)), R"({"game":"Cuplora","score":2,"body":"컵"})");
  // For the log, everything from the question mark on is cut, so the fields of a request do not
  // appear there.
  EXPECT_EQ(BestApi::ForLog("http://h/a/b?params=e30%3D#x"), "http://h/a/b");
  // Broken UTF-8 in a text is sent as U+FFFD instead of stopping the request.
  EXPECT_EQ(TWMisc::DecodeBase64(BestApi::Params({{"body", std::string("a\xff")}})), "{\"body\":\"a\xef\xbf\xbd\"}");
}

TEST_F(BestApiTest, AnswersByStatusAndNothingWithoutAnAnswer) {
  struct Case {
    const char* url;
    bool called;
    std::optional<std::string> body;
  };
  const std::string closed = "http://127.0.0.1:1/ok";
  // An answer with an error status still runs the first callback, only without a body: /broken
  // gives 500, and /missing has no route. The second callback is for requests that yield no usable
  // answer at all.
  const Case cases[] = {
      {"/ok", true, "answer"},
      {"/broken", true, std::nullopt},
      {"/missing", true, std::nullopt},
      {"/huge", false, std::nullopt},  // past the cap: no answer to hand on
      {"/elsewhere", false, std::nullopt},  // a redirect to another host is not followed
      {nullptr, false, std::nullopt},  // a closed port
  };
  for (const Case& c : cases) {
    BestApi api;
    bool called = false, noAnswer = false;
    std::optional<std::string> body;
    api.POST(
        c.url ? m_server.Url(c.url) : closed, nlohmann::ordered_json::object(),
        [&](std::optional<std::string> b) {
          called = true;
          body = std::move(b);
        },
        [&] { noAnswer = true; });
    Drain();
    const std::string name = c.url ? c.url : "closed port";
    EXPECT_EQ(called, c.called) << name;
    EXPECT_EQ(body, c.body) << name;
    EXPECT_EQ(noAnswer, !c.called) << name << ": exactly one of the two is told";
  }
  // Only the /ok routes write this, so it still holds the field from the first case.
  EXPECT_EQ(m_params, "e30=");
}

TEST_F(BestApiTest, GetCarriesTheSameFieldInTheQuery) {
  BestApi api;
  std::optional<std::string> body;
  // The route reads the field with get_param_value, which covers form bodies and queries alike, so
  // both methods can be checked the same way.
  api.GET(m_server.Url("/ok"), nlohmann::ordered_json::object(), [&](std::optional<std::string> b) { body = b; });
  Drain();
  EXPECT_EQ(body, "got");
  EXPECT_EQ(m_params, "e30=");
}

TEST_F(BestApiTest, ASenderGoneBeforeTheAnswerCallsNothing) {
  bool called = false;
  {
    // The inner block ends the sender's life while its request is pending. The flag is declared
    // outside because the callback refers to it and must not outlive it.
    BestApi api;
    api.POST(m_server.Url("/ok"), nlohmann::ordered_json::object(), [&](std::optional<std::string>) { called = true; });
  }
  Drain();
  EXPECT_FALSE(called);
}

}  // namespace
