#pragma once
// cuplora-house: a small real server that stands in for the maker's web server, for development,
// the desktop game and the end-to-end tests. It serves, from its data folder:
//   POST /JSON/GetCPI/{package}/{aos|ios}/{kr|en}  the promotion list ("promotions.json"; the text
//                                                  {BASE} in it becomes the server's own address)
//   GET  /media/{file}                             the promotion media (the media folder: mp4, png)
//   POST /POST/Feedback                            rating feedback, decoded and stored in "feedback.sqlite"
//   GET  /JSON/Config                              the remote configuration ("config.json")
// Requests must carry the "params" form field (Base64 of a JSON object) where the game sends one;
// anything else is answered 400. One line per request is printed: method, path, status (never the
// params, the feedback text or a query). A data folder without "promotions.json" gets a sample list
// of one promotion with a generated sample video; without "config.json", an empty configuration.
//
// Made to stay up for everyone when some clients misbehave: one thread waits on every connection at
// once (poll), so a slow client holds a connection, never the server; each request must arrive whole
// within requestSeconds and its answer be taken within writeSeconds, else the connection is closed; a
// Content-Length that is not plain digits, or larger than MAX_FORM_BYTES, is answered at once (400,
// 413) without reading on. A port another server holds is refused ("cannot listen"), never shared.
// Media are served only as regular files right inside the media folder (no link is followed), and
// the params go through the game's bounded JSON reader. Each answer closes its connection.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct HouseOptions {
  std::filesystem::path data;             // required
  std::filesystem::path media;            // empty: {data}/media
  std::string host = "127.0.0.1";
  int port = 0;                           // 0: any free port
  double requestSeconds = 5.0;            // for a whole request to arrive, from the connection
  double writeSeconds = 60.0;             // for an answer to be taken
  std::function<void(const std::string& line)> log;  // one line per request; none: stdout
};

// One stored feedback message.
struct HouseFeedback {
  std::string game, version, body;
  int score = 0;
};

class HouseServer {
 public:
  static constexpr const char* PROMOTIONS_FILE = "promotions.json";
  static constexpr const char* CONFIG_FILE = "config.json";
  static constexpr const char* FEEDBACK_DB = "feedback.sqlite";
  static constexpr const char* SAMPLE_VIDEO = "pebble-garden.mp4";
  static constexpr size_t MAX_FORM_BYTES = 64u << 10;     // a request body
  static constexpr size_t MAX_HEADER_BYTES = 16u << 10;   // a request's line and headers
  static constexpr size_t MAX_MEDIA_BYTES = 64u << 20;    // one media file served
  static constexpr size_t MAX_CONNECTIONS = 1000;         // at once; more wait in the queue

  explicit HouseServer(HouseOptions options);
  ~HouseServer();
  HouseServer(const HouseServer&) = delete;
  HouseServer& operator=(const HouseServer&) = delete;

  // Creates the folders, the sample files and the feedback store, and listens on the port (requests
  // queue from then on). False with the reason in `why`.
  bool Open(std::string* why);
  int Port() const { return m_port; }
  std::string BaseUrl() const;
  // Serves until Stop() (blocking); Start() does it on a thread of its own.
  void Serve();
  void Start();
  void Stop();

  // The feedback stored so far, oldest first (tests and the operator's look).
  std::vector<HouseFeedback> Feedback() const;

  // One answer.
  struct Reply {
    Reply(int s = 200, std::string t = "text/plain", std::string b = {})
        : status(s), type(std::move(t)), body(std::move(b)) {}
    int status;
    std::string type, body;
  };

 private:
  Reply Handle(const std::string& method, const std::string& path, const std::string& body) const;
  void Log(const std::string& line) const;

  struct Impl;
  std::unique_ptr<Impl> m_impl;
  HouseOptions m_options;
  int m_port = 0;
  std::thread m_thread;
};
