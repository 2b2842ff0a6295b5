// cuplora-house against clients that misbehave, on 127.0.0.1 only: a port another house holds is
// refused; slow clients hold connections, not the house (a normal request is answered within a
// second while 200 of them drip header bytes) and lose them at the request deadline; bad lengths are
// answered at once; a feedback text with a NUL is stored whole; a link in the media folder is not
// served. Every wait is a bounded wait for an event on a socket or a request's own time-out.
#include "app/HouseServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/DataFixture.h"
#include "engine/base/MainQueue.h"
#include "engine/services/Http.h"
#include "kit/TWMisc.h"

namespace {

// A plain TCP client of the house.
class RawClient {
 public:
  // Leaves the outcome in m_connected instead of failing, so that the test body can assert it.
  // When socket() fails, the && keeps the -1 away from connect().
  explicit RawClient(int port) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() {
    if (m_fd >= 0) close(m_fd);
  }
  // The destructor closes m_fd, so a copy would close the same descriptor twice.
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return m_connected; }
  // One send() must take the whole text; a partial write counts as a failure. MSG_NOSIGNAL turns a
  // write to a connection the house has closed into an error return instead of a SIGPIPE that
  // would end the test binary.
  bool Send(const std::string& bytes) {
    return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What the house sends until it closes the connection, waiting at most `seconds` for each part;
  // nothing when it neither answers nor closes in that time.
  std::optional<std::string> ReadToClose(double seconds) {
    std::string text;
    for (;;) {
      pollfd p{m_fd, POLLIN, 0};
      // poll() takes milliseconds, so 2.0 becomes 2000. It returns 0 when the time runs out and a
      // negative value on an error; both give nullopt.
      if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
      // 0 is an orderly close and a negative value an error such as a reset. Both end the reading,
      // so a connection dropped without an answer gives an empty text, not nullopt.
      if (n <= 0) return text;
      text.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
};

class HouseServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whatever an earlier test left in the main queue runs now, before this test's replies go
    // through it.
    MainQueue::Current().RunPending();
    m_server = Open(m_options);
    // A fatal failure in SetUp makes gtest skip the test body, so the bodies use m_server without
    // checking it again.
    ASSERT_NE(m_server, nullptr);
    m_server->Start();
  }
  // Opens a house but leaves Start() to the caller. Only the data folder and the log are
  // overwritten in `options`, so a test can change another field of m_options and open again. A
  // failure is recorded with its reason and gives nullptr.
  std::unique_ptr<HouseServer> Open(HouseOptions& options) {
    options.data = m_data.Path();
    options.log = [this](const std::string& line) {
      // Pairs with the lock in Lines(): the house may log from another thread while the test
      // reads.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_lines.push_back(line);
    };
    auto server = std::make_unique<HouseServer>(options);
    std::string why;
    if (!server->Open(&why)) {
      ADD_FAILURE() << why;
      return nullptr;
    }
    return server;
  }
  // A request through the game's own client, within `timeout` seconds.
  HttpResponse Request(const std::string& method, const std::string& path, const std::string& body = "",
                       double timeout = 5.0) {
    HttpRequest request;
    request.method = method;
    request.url = m_server->BaseUrl() + path;
    request.body = body;
    if (method == "POST") request.contentType = "application/x-www-form-urlencoded";
    request.timeoutSeconds = timeout;
    std::optional<HttpResponse> reply;
    Http::Send(request, [&](const HttpResponse& r) { reply = r; });
    // The wait is 5 seconds longer than the request's own time-out, so a slow request ends by that
    // time-out first: 1.0 waits up to 6.0.
    EXPECT_TRUE(Http::WaitIdle(timeout + 5.0));
    // The callback writes to the local `reply` by reference, so it has to run before this function
    // returns. Without a reply the caller gets a default HttpResponse.
    MainQueue::Current().RunPending();
    return reply.value_or(HttpResponse{});
  }
  static std::string FeedbackForm(const std::string& body) {
    const nlohmann::ordered_json fields = {{"game", "Cuplora"}, {"version", "1.0"}, {"score", 2}, {"body", body}};
    // The JSON goes into Base64 and then through the form encoding, because Base64's own '+', '/'
    // and '=' have a meaning in a form.
    return Http::FormEncode({{"params", TWMisc::EncodeBase64(fields.dump())}});
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }

  TempFolder m_data{"cuplora-house"};
  HouseOptions m_options;
  std::unique_ptr<HouseServer> m_server;
  std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

TEST_F(HouseServerTest, ASecondHouseOnATakenPortRefusesToStart) {
  HouseOptions second;
  second.port = m_server->Port();
  // Its own data folder, so that the port is the only thing the two houses compete for.
  TempFolder other{"cuplora-house"};
  second.data = other.Path();
  HouseServer house(second);
  std::string why;
  EXPECT_FALSE(house.Open(&why));
  EXPECT_NE(why.find("cannot listen"), std::string::npos) << why;
  EXPECT_EQ(Request("GET", "/JSON/Config").status, 200) << "the first one still answers";

  // The executable says so and ends with a failure.
  const std::string command = std::string(CUPLORA_BINARY_DIR) + "/cuplora-house --data " + other.Path().string() +
                              " --port " + std::to_string(m_server->Port()) + " 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  // The output has been read to its end by now. pclose() waits for the process and returns its
  // wait status, which is 0 only for a normal exit with status 0.
  EXPECT_NE(pclose(out), 0);
  EXPECT_NE(text.find("cannot listen"), std::string::npos) << text;
}

TEST_F(HouseServerTest, SlowClientsHoldConnectionsButNotTheHouse) {
  constexpr int SLOW = 200;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < SLOW; ++i) {
    slow.push_back(std::make_unique<RawClient>(m_server->Port()));
    ASSERT_TRUE(slow.back()->Connected()) << i;
    // The last header line is left open and no blank line follows, so each connection stays a
    // request in progress.
    ASSERT_TRUE(slow.back()->Send("GET /JSON/Config HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
  }
  for (int round = 0; round < 3; ++round) {
    for (auto& client : slow) ASSERT_TRUE(client->Send("a"));  // still dripping
    // The last argument is the request's time-out, which makes a house held up by the 200 others
    // fail the check for 200.
    const HttpResponse answer = Request("GET", "/JSON/Config", "", 1.0);
    EXPECT_EQ(answer.status, 200) << "round " << round << ": " << answer.error;
    EXPECT_EQ(answer.body, "{}\n");
  }
}

TEST_F(HouseServerTest, ARequestThatDoesNotArriveInTimeLosesItsConnection) {
  // The running house goes first, so that two houses are not open on the same data folder; the
  // shorter deadline is set before the new one is built from m_options.
  m_server.reset();
  m_options.requestSeconds = 0.3;
  m_server = Open(m_options);
  ASSERT_NE(m_server, nullptr);
  m_server->Start();
  RawClient client(m_server->Port());
  ASSERT_TRUE(client.Connected());
  // The blank line that ends the headers is missing, so the 0.3 second deadline has to end this
  // connection.
  ASSERT_TRUE(client.Send("GET /JSON/Config HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  const std::optional<std::string> rest = client.ReadToClose(5.0);
  ASSERT_TRUE(rest) << "the house closes it well within the wait";
  EXPECT_EQ(*rest, "") << "no answer to half a request";
  EXPECT_EQ(Request("GET", "/JSON/Config").status, 200);
}

TEST_F(HouseServerTest, BadLengthsAreAnsweredAtOnce) {
  struct Case {
    const char* length;
    const char* status;
  };
  // The second length has more digits than a 64-bit integer holds, yet must still count as too
  // large. The signs and "5x" are forms that C's strtol would accept at least in part. 65537 is
  // one more than 64 KiB.
  const Case cases[] = {
      {"99999999999999", "HTTP/1.1 413"},
      {"99999999999999999999999999", "HTTP/1.1 413"},
      {"-5", "HTTP/1.1 400"},
      {"+5", "HTTP/1.1 400"},
      {"5x", "HTTP/1.1 400"},
      {"", "HTTP/1.1 400"},
      {"65537", "HTTP/1.1 413"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    RawClient client(m_server->Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(std::string("POST /POST/Feedback HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ") +
                            c.length + "\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n"));
    const std::optional<std::string> reply = client.ReadToClose(2.0);
    ASSERT_TRUE(reply) << "answered without waiting for the body";
    // rfind from position 0 can match only at the very start, so this means "begins with".
    EXPECT_EQ(reply->rfind(c.status, 0), 0u) << *reply;
  }
  // Two lengths that disagree, and a body sent in pieces of the right length.
  RawClient twice(m_server->Port());
  // Neither length is too large or malformed alone, so the disagreement is what earns the 400. The
  // missing Host is not the reason: the request in pieces below has none either and gets 200.
  ASSERT_TRUE(twice.Send("POST /POST/Feedback HTTP/1.1\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\n"));
  EXPECT_EQ(twice.ReadToClose(2.0).value_or("").rfind("HTTP/1.1 400", 0), 0u);
  const std::string form = FeedbackForm("조각조각");
  RawClient pieces(m_server->Port());
  // The first 10 bytes of the form are "params=" and three Base64 characters; the rest follows in
  // a second send().
  ASSERT_TRUE(pieces.Send("POST /POST/Feedback HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form.substr(0, 10)));
  ASSERT_TRUE(pieces.Send(form.substr(10)));
  EXPECT_EQ(pieces.ReadToClose(2.0).value_or("").rfind("HTTP/1.1 200", 0), 0u);
  // Exactly one entry also shows that the refused requests above stored nothing.
  ASSERT_EQ(m_server->Feedback().size(), 1u);
  EXPECT_EQ(m_server->Feedback()[0].body, "조각조각");
}

TEST_F(HouseServerTest, FeedbackIsStoredWholeAndBadParamsAreRefused) {
  // The NUL is added as a char, since a literal converted to std::string would stop at it. In
  // UTF-8 the text has 3 + 1 + 4 + 3000 = 3008 bytes.
  const std::string withNul = std::string("앞") + '\0' + "뒤 " + std::string(3000, 'x');
  const HttpResponse stored = Request("POST", "/POST/Feedback", FeedbackForm(withNul));
  EXPECT_EQ(stored.status, 200) << stored.error;
  // A long message: the game's client asks "100 Continue" first.
  ASSERT_EQ(m_server->Feedback().size(), 1u);
  EXPECT_EQ(m_server->Feedback()[0].body, withNul);
  EXPECT_EQ(m_server->Feedback()[0].body.size(), withNul.size());

  // Starts with one bracket, gains 100 pairs and then the last closing one: 101 balanced levels,
  // so it is not refused for a syntax error.
  std::string deep = "[";
  for (int i = 0; i < 100; ++i) deep = "[" + deep + "]";
  deep += "]";
  // In order: text after the closing brace, the deep array in place of a text body, a NUL after
  // the object, and a percent sign without hex digits.
  const std::vector<std::string> refused = {
      Http::FormEncode({{"params", TWMisc::EncodeBase64(R"({"game":"Cuplora","version":"1","score":2,"body":"a"} x)")}}),
      Http::FormEncode({{"params", TWMisc::EncodeBase64(R"({"game":"Cuplora","version":"1","score":2,"body":)" + deep + "}")}}),
      Http::FormEncode({{"params", TWMisc::EncodeBase64(std::string(R"({"game":"C"})") + '\0')}}),
      "params=%zz",
  };
  for (const std::string& body : refused) EXPECT_EQ(Request("POST", "/POST/Feedback", body).status, 400) << body;
  EXPECT_EQ(m_server->Feedback().size(), 1u);
}

TEST_F(HouseServerTest, OnlyRegularFilesInsideTheMediaFolderAreServed) {
  const std::filesystem::path media = m_data.Path() / "media";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // requested.
  std::ofstream(media / "clip.mp4") << "a clip";
  std::ofstream(m_data.Path() / "secret.txt") << "not for the web";
  std::filesystem::create_symlink(m_data.Path() / "secret.txt", media / "link.mp4");
  // A link to a folder: secret.txt behind it is a regular file, and only the way to it leaves the
  // media folder.
  std::filesystem::create_symlink(m_data.Path(), media / "up");
  std::filesystem::create_directory(media / "folder.png");
  struct Case {
    const char* path;
    int status;
  };
  // "..%2F" becomes "../" once decoded, and folder.png is a directory despite its picture
  // extension.
  const Case cases[] = {
      {"/media/clip.mp4", 200},     {"/media/link.mp4", 404},       {"/media/up", 404},
      {"/media/up/secret.txt", 404}, {"/media/folder.png", 404},    {"/media/..%2Fsecret.txt", 404},
      {"/media/missing.mp4", 404},
  };
  for (const Case& c : cases) {
    const HttpResponse reply = Request("GET", c.path);
    EXPECT_EQ(reply.status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(reply.body, "a clip");
      ASSERT_NE(reply.Header("content-type"), nullptr);
      EXPECT_EQ(*reply.Header("content-type"), "video/mp4");
    } else {
      EXPECT_EQ(reply.body.find("not for the web"), std::string::npos) << c.path;
    }
  }
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /media/clip.mp4 200"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /media/link.mp4 404"), lines.end());
}

}  // namespace
