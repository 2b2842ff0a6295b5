/*
 * Runs a small HTTP/1.1 server whose single loop polls a wake descriptor, the listening socket and
 * the open connections. Received bytes gather in a Connection until ParseHead has read the header
 * and the whole body is in; Handle then turns the request into a Reply, which is serialized and
 * sent, and that ends the connection. Open must succeed before Serve or Start, and Stop wakes the
 * loop and joins the thread. The connections belong to the loop alone, while the feedback database
 * is also read by callers of Feedback, so both sides hold dbMutex.
 */
#include "app/HouseServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/base/JsonText.h"
#include "engine/draw/Video.h"
#include "kit/TWMisc.h"

namespace fs = std::filesystem;

namespace {

// The {BASE} mark stays in the stored file and is filled in for each request, because with port 0
// the address can change from run to run. The file name in VIDEO has to match SAMPLE_VIDEO.
const char* SAMPLE_PROMOTIONS = R"({
  "RESULT": true,
  "PR_CODE": "house",
  "PR_VERSION": "1",
  "DATA": [
    {
      "LINK": "https://store.example/details?id=com.quenlow.pebblegarden&hl=en",
      "ONELINK": "https://onelink.example/pebblegarden",
      "CODE": "pebblegarden",
      "PACK": "com.quenlow.pebblegarden",
      "ICON": "",
      "BANNER": "",
      "VIDEO": "{BASE}/media/pebble-garden.mp4",
      "ABLINK": ""
    }
  ]
}
)";

// An empty file gives an empty string, which differs from the nothing returned for a file that
// cannot be opened.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// The sample promotion: four seconds of a sunny garden of bouncing pebbles, 320 × 180 at 24 fps.
constexpr int W = 320, H = 180, FPS = 24, FRAMES = 96;
bool WriteSampleVideo(const fs::path& file, std::string* why) {
  // Each frame is drawn from its number alone, with no state carried over from the frame before.
  // Pixels are 0xAARRGGBB, row by row from the top.
  return WriteMp4(
      file, W, H, FPS, FRAMES,
      [](int frame, uint32_t* px) {
        const double t = static_cast<double>(frame) / FPS;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            // Sky to grass.
            int r, g, b;
            // The sky brightens downwards: red goes from 120 at the top to 174 at row 109, and
            // green from 190 to 217.
            if (y < 110) {
              r = 120 + y / 2;
              g = 190 + y / 4;
              b = 250;
            } else {
              // The remainders add a speckle of 0 to 19 to red and 0 to 24 to green. They depend
              // on position only, so the grass does not flicker between frames.
              r = 70 + (x * 7 + y * 3) % 20;
              g = 170 + (x * 3 + y * 5) % 25;
              b = 80;
            }
            px[y * W + x] = 0xff000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                            static_cast<uint32_t>(b);
          }
        // The sun and five pebbles hopping in turn.
        auto disc = [px](double cx, double cy, double rad, uint32_t colour) {
          // The bounds are clipped to the picture, so a disc that reaches over an edge writes
          // nothing outside the pixel buffer.
          for (int y = std::max(0, static_cast<int>(cy - rad)); y < std::min(H, static_cast<int>(cy + rad) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(cx - rad)); x < std::min(W, static_cast<int>(cx + rad) + 1); ++x)
              if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad) px[y * W + x] = colour;
        };
        disc(270, 36, 22, 0xffffd94a);
        const uint32_t colours[5] = {0xffe8505b, 0xfff9a43c, 0xff54c6eb, 0xff8e6fe0, 0xfff2f2f2};
        for (int i = 0; i < 5; ++i) {
          // A hop lasts two thirds of a second, and each pebble is a fifth of a hop ahead of the
          // one to its left. The sine covers half a turn, so the hop never goes below the ground:
          // at t = 0 pebble 2 has phase 0.4 and is about 43 pixels up.
          const double phase = std::fmod(t * 1.5 + i * 0.2, 1.0);
          const double hop = std::sin(phase * 3.14159265) * 45.0;
          // The dark disc is one pixel larger and three lower, and it is drawn first so that its
          // edge shows as a rim under the coloured one.
          disc(40 + i * 60, 128 - hop, 17, 0xff3a2f5a);
          disc(40 + i * 60, 125 - hop, 16, colours[i]);
        }
      },
      why);
}

// The allowed characters include no path separator, so the name stays a single component of the
// media folder. The names "." and ".." would pass the character test and are refused separately.
// The cast matters because isalnum is undefined for a negative char.
bool SafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// A request as it came off the wire.
struct Request {
  std::string method, path;  // the path percent-decoded, without its query
  std::string body;
};

// The value of the form field `name` in an urlencoded body.
std::optional<std::string> FormField(std::string_view body, std::string_view name) {
  // The first pair with the name wins. Decoding comes after splitting, so an encoded separator
  // stays inside its value: in a=1%262&b=3 the field a is "1&2". A name without "=" gives an empty
  // string, while a value that cannot be decoded gives nothing, like an absent field.
  while (!body.empty()) {
    const size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    const size_t eq = pair.find('=');
    if (TWMisc::DecodePercent(pair.substr(0, eq), true) == std::string(name))
      return eq == std::string_view::npos ? std::optional<std::string>("") : TWMisc::DecodePercent(pair.substr(eq + 1), true);
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// The JSON object in the request's "params" field, read with the game's bounded reader; or nothing.
std::optional<nlohmann::json> Params(const Request& req) {
  // The layers come off in order: form field, Base64, JSON. A failure in any of them gives
  // nothing, which Handle answers with 400.
  const std::optional<std::string> field = FormField(req.body, "params");
  if (!field) return std::nullopt;
  const std::optional<std::string> text = TWMisc::DecodeBase64(*field);
  if (!text) return std::nullopt;
  return JsonText::ParseObject(*text, {.maxBytes = HouseServer::MAX_FORM_BYTES, .maxDepth = 8});
}

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty, since it would be found at every
// position and the loop would not end.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

using Response = HouseServer::Reply;

// The length counts the bytes of the body. "Connection: close" keeps the promise of the loop,
// which closes the socket once the answer is out.
std::string Serialize(const Response& res) {
  return "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status) + "\r\nContent-Type: " + res.type +
         "\r\nContent-Length: " + std::to_string(res.body.size()) + "\r\nConnection: close\r\n\r\n" + res.body;
}

// A media file: a regular file right inside the folder, opened without following a link; nothing
// for anything else (a link, a pipe, a folder, too large).
std::optional<std::string> ReadMediaFile(const fs::path& folder, const std::string& name) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  // O_NOFOLLOW guards only the last component of a path, so the name must be a single one, which
  // SafeFileName has seen to. O_NONBLOCK keeps the open from hanging on a pipe without a writer
  // before fstat can tell what it is.
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  close(dir);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info {};
  // The checks are made on the open descriptor, so they hold for the very file that is read, even
  // if the name is pointed elsewhere meanwhile.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= HouseServer::MAX_MEDIA_BYTES) {
    std::string data(static_cast<size_t>(info.st_size), '\0');
    size_t got = 0;
    // A read may return less than asked, so it is repeated until the size seen by fstat is
    // reached. A file that shrinks meanwhile ends early and gives nothing, not a partial body.
    while (got < data.size()) {
      const ssize_t n = read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got == data.size()) bytes = std::move(data);
  }
  close(fd);
  return bytes;
}

}  // namespace

// Owns the database handle and both descriptors. Null and -1 mark what Open has not made, so the
// destructor also cleans up after an Open that stopped halfway.
struct HouseServer::Impl {
  sqlite3* db = nullptr;
  mutable std::mutex dbMutex;
  int listenFd = -1;
  int wakeFd = -1;  // Stop() writes here to end the loop
  std::atomic<bool> stopping{false};

  ~Impl() {
    // sqlite3_open may leave a handle to be closed even when it fails, so the pointer decides here
    // and not the success of Open.
    if (db) sqlite3_close(db);
    if (listenFd >= 0) close(listenFd);
    if (wakeFd >= 0) close(wakeFd);
  }
};

HouseServer::HouseServer(HouseOptions options) : m_impl(std::make_unique<Impl>()), m_options(std::move(options)) {
  if (m_options.media.empty()) m_options.media = m_options.data / "media";
}

// The thread uses the members, so it has to be joined before they go. Destroying a std::thread
// that is still joinable would also end the program.
HouseServer::~HouseServer() { Stop(); }

// Uses the port really bound, not the one asked for, so the address is of use only after Open;
// until then the port reads 0.
std::string HouseServer::BaseUrl() const { return "http://" + m_options.host + ":" + std::to_string(m_port); }

namespace {
// A listening socket on host:port, without SO_REUSEPORT: a port another server holds is refused
// instead of shared with it.
int Listen(const std::string& host, int port, int* boundPort, std::string* why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    *why = gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  // Takes the first address that both binds and listens, for a host name may resolve to several,
  // IPv4 and IPv6 alike.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // a restart may bind past TIME_WAIT
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 256) != 0) {
      *why = std::strerror(errno);
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) return -1;
  // The socket is asked for its port because the kernel picks one when port is 0. The storage has
  // room for either address family, and the family tells which field holds the port.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *boundPort = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                                   : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return fd;
}
}  // namespace

bool HouseServer::Open(std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  std::error_code ec;
  fs::create_directories(m_options.data, ec);
  if (ec) return fail("cannot make the data folder: " + ec.message());
  fs::create_directories(m_options.media, ec);
  if (ec) return fail("cannot make the media folder: " + ec.message());
  const fs::path promotions = m_options.data / PROMOTIONS_FILE;
  // The sample video belongs to the sample list: where a promotion list already exists, neither is
  // written.
  if (!fs::exists(promotions)) {
    if (!WriteFile(promotions, SAMPLE_PROMOTIONS)) return fail("cannot write " + promotions.string());
    const fs::path video = m_options.media / SAMPLE_VIDEO;
    std::string videoWhy;
    if (!fs::exists(video) && !WriteSampleVideo(video, &videoWhy)) return fail("cannot make the sample video: " + videoWhy);
  }
  const fs::path config = m_options.data / CONFIG_FILE;
  if (!fs::exists(config) && !WriteFile(config, "{}\n")) return fail("cannot write " + config.string());

  const fs::path dbFile = m_options.data / FEEDBACK_DB;
  if (sqlite3_open(dbFile.c_str(), &m_impl->db) != SQLITE_OK) return fail("cannot open " + dbFile.string());
  // Rows from earlier runs are kept, as the table is made only when absent. SQLite numbers the ids
  // upwards, which lets Feedback sort by them to get the oldest first.
  char* error = nullptr;
  if (sqlite3_exec(m_impl->db,
                   "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY, received TEXT NOT NULL DEFAULT "
                   "CURRENT_TIMESTAMP, game TEXT, version TEXT, score INTEGER, body TEXT)",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite allocates the message, so it is copied before being freed.
    const std::string text = error ? error : "unknown";
    sqlite3_free(error);
    return fail("cannot prepare the feedback store: " + text);
  }

  std::string listenWhy;
  // Comes after the files and the store are ready, because clients can connect from this moment
  // on.
  m_impl->listenFd = Listen(m_options.host, m_options.port, &m_port, &listenWhy);
  if (m_impl->listenFd < 0) {
    m_port = 0;
    return fail("cannot listen on " + m_options.host + ":" + std::to_string(m_options.port) + ": " + listenWhy);
  }
  // An eventfd keeps its count until it is read, so a Stop that comes before the loop reaches poll
  // still wakes it.
  m_impl->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_impl->wakeFd < 0) return fail(std::string("cannot make the stop signal: ") + std::strerror(errno));
  return true;
}

// Requests are logged from the thread that runs Serve. After Start the callback therefore runs off
// the caller's thread, and a slow one holds up every connection.
void HouseServer::Log(const std::string& line) const {
  if (m_options.log) {
    m_options.log(line);
  } else {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
}

namespace {
using SteadyClock = std::chrono::steady_clock;

// One connection: a request read within its deadline, then the answer written within its own.
struct Connection {
  int fd = -1;
  std::string in;
  std::string out;
  // How much of out the kernel has taken; the rest is still to be sent.
  size_t sent = 0;
  SteadyClock::time_point deadline;
  // False while the request comes in. Once answer sets it, the connection is no longer read and
  // the deadline is the one for writing.
  bool writing = false;
  bool continueSent = false;
  std::optional<size_t> headerEnd;  // where the body starts
  size_t contentLength = 0;
  std::string method, target;
};

// Reads the request line and the headers once they are complete. Returns 0 while the request is
// good so far, or the status to refuse it with at once.
int ParseHead(Connection& c) {
  const size_t end = c.in.find("\r\n\r\n");
  // Runs again after each arrival until the blank line is found. The limit also applies while it
  // is missing, so a header that never ends cannot grow the buffer without bound.
  if (end == std::string::npos) return c.in.size() > HouseServer::MAX_HEADER_BYTES ? 431 : 0;
  if (end > HouseServer::MAX_HEADER_BYTES) return 431;
  c.headerEnd = end + 4;
  std::istringstream head(c.in.substr(0, end));
  std::string line;
  std::getline(head, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The target lies between the first and the last space. In "GET /media/a.mp4 HTTP/1.1" they are
  // at 3 and 16, which leaves the 12 characters of the path. With a single space both positions
  // are the same and the line is refused.
  const size_t a = line.find(' '), b = line.rfind(' ');
  if (a == std::string::npos || b == a || line.compare(b + 1, 7, "HTTP/1.") != 0) return 400;
  c.method = line.substr(0, a);
  c.target = line.substr(a + 1, b - a - 1);
  // Kept optional to tell an absent length from a length of 0: a POST without the header gets 411,
  // while one that states 0 goes on to Handle.
  std::optional<size_t> length;
  bool expectContinue = false;
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return 400;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::string value = line.substr(colon + 1);
    // A value of blanks only is emptied by the first erase; in the second, npos + 1 wraps to 0,
    // which is valid on an empty string.
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    if (name == "content-length") {
      // Digits only, no sign; a length past what the house takes is refused before a byte of it is read.
      size_t n = 0;
      const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return 400;
      // A number too big for size_t is reported as out of range, so thirty digits get the same 413
      // as 65537, while 65536 is still accepted.
      if (ec == std::errc::result_out_of_range || n > HouseServer::MAX_FORM_BYTES) return 413;
      // A repeated header has to agree with the first, or the end of the body would be in doubt:
      // 10 and then 12 gives 400.
      if (ec != std::errc() || p != value.data() + value.size() || (length && *length != n)) return 400;
      length = n;
    } else if (name == "transfer-encoding") {
      return 501;  // the game sends lengths
    } else if (name == "expect") {
      std::transform(value.begin(), value.end(), value.begin(), [](unsigned char ch) { return std::tolower(ch); });
      if (value != "100-continue") return 400;
      expectContinue = true;
    }
  }
  if (c.method == "POST" && !length) return 411;
  c.contentLength = length.value_or(0);
  // The interim answer is for a client that holds its body back. If part of the body is already
  // here, or none is to come, it is not needed. The loop sends it while the connection goes on
  // reading.
  if (expectContinue && c.contentLength > 0 && c.in.size() == *c.headerEnd) {
    c.out = "HTTP/1.1 100 Continue\r\n\r\n";
    c.continueSent = true;
  }
  return 0;
}
}  // namespace

// Expects the path decoded and without its query. The routes are tried in turn, and a known path
// with the wrong method falls through to 404 like an unknown one.
HouseServer::Reply HouseServer::Handle(const std::string& method, const std::string& path, const std::string& body) const {
  const Request req{method, path, body};
  Reply res;
  // Built once, on the first call. regex_match wants the whole path to fit, so a slash after "kr"
  // is enough to miss the route.
  static const std::regex PROMOTION(R"(/JSON/GetCPI/([A-Za-z0-9._]{1,255})/(aos|ios)/(kr|en))");
  static const std::regex MEDIA(R"(/media/([^/]+))");
  std::smatch match;
  if (method == "POST" && std::regex_match(path, PROMOTION)) {
    // The params have to be readable, but their content has no effect on the list.
    if (!Params(req)) return {400};
    // Read afresh for each request, so an edited list is served without a restart.
    std::optional<std::string> text = ReadFile(m_options.data / PROMOTIONS_FILE);
    if (!text) return {500};
    Replace(*text, "{BASE}", BaseUrl());
    return {200, "application/json", *text};
  }
  if (method == "GET" && std::regex_match(path, match, MEDIA)) {
    const std::string name = match[1];
    // A refused name, a link and a missing file all give 404, so the client cannot tell them
    // apart.
    if (!SafeFileName(name)) return {404};
    std::optional<std::string> bytes = ReadMediaFile(m_options.media, name);
    if (!bytes) return {404};
    return {200,
            name.ends_with(".mp4")   ? "video/mp4"
            : name.ends_with(".png") ? "image/png"
                                     : "application/octet-stream",
            std::move(*bytes)};
  }
  if (method == "POST" && path == "/POST/Feedback") {
    const std::optional<nlohmann::json> params = Params(req);
    if (!params) return {400};
    // A missing field and one of another type both give nothing, so a version sent as the number 3
    // is refused with 400. In the same way a score of 4.5 fails the integer test below.
    auto text = [&](const char* key) {
      const auto it = params->find(key);
      return it != params->end() && it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
    };
    const auto game = text("game"), version = text("version"), message = text("body");
    const auto score = params->find("score");
    if (!game || !version || !message || score == params->end() || !score->is_number_integer()) return {400};
    std::lock_guard<std::mutex> lock(m_impl->dbMutex);
    sqlite3_stmt* st = nullptr;
    // The values are bound to placeholders and never become part of the SQL, so quotes in a
    // message are stored as plain text.
    bool stored = sqlite3_prepare_v2(m_impl->db, "INSERT INTO feedback (game, version, score, body) VALUES (?, ?, ?, ?)",
                                     -1, &st, nullptr) == SQLITE_OK;
    if (stored) {
      // By their lengths: a text may hold a NUL, and all of it is kept.
      sqlite3_bind_text(st, 1, game->data(), static_cast<int>(game->size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, version->data(), static_cast<int>(version->size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 3, score->get<int64_t>());
      sqlite3_bind_text(st, 4, message->data(), static_cast<int>(message->size()), SQLITE_TRANSIENT);
      stored = sqlite3_step(st) == SQLITE_DONE;
    }
    // Finalizing a null statement does nothing, so this line also serves a prepare that failed.
    sqlite3_finalize(st);
    if (!stored) return {500};
    return {200, "application/json", R"({"RESULT":true})"};
  }
  if (method == "GET" && path == "/JSON/Config") {
    const std::optional<std::string> text = ReadFile(m_options.data / CONFIG_FILE);
    if (!text) return {500};
    return {200, "application/json", *text};
  }
  res.status = 404;
  return res;
}

// Returns after Stop, when poll fails for a reason other than an interrupting signal, or at once
// if there is no listening socket.
void HouseServer::Serve() {
  Impl& impl = *m_impl;
  if (impl.listenFd < 0) return;
  std::map<int, Connection> connections;
  const auto requestTime = std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::duration<double>(m_options.requestSeconds));
  const auto writeTime = std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::duration<double>(m_options.writeSeconds));
  // Erasing destroys the Connection, so the caller must move on at once and not touch its
  // reference again.
  const auto drop = [&connections](int fd) {
    close(fd);
    connections.erase(fd);
  };
  const auto answer = [&](Connection& c, const Response& res, bool logIt) {
    if (logIt) {
      // The query is cut off before logging, and a path that cannot be decoded is logged as it
      // came.
      const std::string path = c.target.substr(0, c.target.find('?'));
      Log(c.method + " " + TWMisc::DecodePercent(path, false).value_or(path) + " " + std::to_string(res.status));
    }
    c.out = Serialize(res);
    c.sent = 0;
    c.writing = true;
    c.deadline = SteadyClock::now() + writeTime;  // nothing more is read; the answer ends the connection
  };

  std::vector<pollfd> polls;
  while (!impl.stopping) {
    polls.clear();
    // The first two slots are fixed, wake descriptor and then listener, and the connections follow
    // from index 2. The list is rebuilt each round because connections and their wishes change.
    polls.push_back({impl.wakeFd, POLLIN, 0});
    // When full, the listener keeps its slot but asks for no events. New clients then wait in the
    // kernel's queue, and poll does not wake again and again for them.
    const bool room = connections.size() < MAX_CONNECTIONS;
    polls.push_back({impl.listenFd, static_cast<short>(room ? POLLIN : 0), 0});
    SteadyClock::time_point next = SteadyClock::now() + std::chrono::seconds(1);
    for (auto& [fd, c] : connections) {
      // During reading, out can hold only the "100 Continue", and then both directions are
      // watched.
      const bool wantsOut = c.writing || c.out.size() > c.sent;
      polls.push_back({fd, static_cast<short>(c.writing ? POLLOUT : (POLLIN | (wantsOut ? POLLOUT : 0))), 0});
      next = std::min(next, c.deadline);
    }
    // Sleeps until the nearest deadline, at most a second. The count drops fractions, so 1 is
    // added: 2.7 ms left gives a wait of 3, and the loop does not spin just before the deadline.
    // The clamp keeps a past deadline from giving a negative timeout, which poll takes as waiting
    // forever.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - SteadyClock::now()).count();
    if (poll(polls.data(), polls.size(), static_cast<int>(std::clamp<long long>(wait + 1, 0, 1000))) < 0 && errno != EINTR)
      break;
    if (polls[0].revents) break;  // Stop()

    if (polls[1].revents & POLLIN) {
      // The cap keeps a burst of new clients from holding up those already connected. Whoever is
      // left makes the listener readable again in the next round.
      for (int accepted = 0; accepted < 64 && connections.size() < MAX_CONNECTIONS; ++accepted) {
        const int fd = accept4(impl.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        Connection c;
        c.fd = fd;
        // Set once at accept and not moved by arriving bytes, so a client that sends one byte at a
        // time runs out of time too.
        c.deadline = SteadyClock::now() + requestTime;
        connections.emplace(fd, std::move(c));
      }
    }

    const auto now = SteadyClock::now();
    // Walks the poll list and not the map, so drop may erase entries on the way. Connections
    // accepted just above have no slot yet and are served from the next round.
    for (size_t i = 2; i < polls.size(); ++i) {
      const int fd = polls[i].fd;
      auto it = connections.find(fd);
      if (it == connections.end()) continue;
      Connection& c = it->second;
      const short events = polls[i].revents;
      if (!c.writing && (events & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[16384];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the client stopped sending before its request was whole, which leaves nothing
        // to answer. EAGAIN and EINTR only mean trying again later.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          drop(fd);
          continue;
        }
        if (n > 0) {
          c.in.append(buffer, static_cast<size_t>(n));
          if (!c.headerEnd) {
            if (const int refused = ParseHead(c)) {
              // Without a method there is no request line to log, as when the header grows too
              // long before it is complete.
              answer(c, {refused}, !c.method.empty());
              continue;
            }
          }
          // Exactly contentLength bytes go to Handle. Bytes after them are ignored, because a
          // connection carries one request.
          if (c.headerEnd && c.in.size() - *c.headerEnd >= c.contentLength) {
            const std::string path = c.target.substr(0, c.target.find('?'));
            const std::optional<std::string> decoded = TWMisc::DecodePercent(path, false);
            const Response res = decoded ? Handle(c.method, *decoded, c.in.substr(*c.headerEnd, c.contentLength))
                                         : Response{400};
            answer(c, res, true);
            continue;
          }
        }
      }
      if ((events & POLLOUT) && c.out.size() > c.sent) {
        // MSG_NOSIGNAL turns a client that has gone into an error return; otherwise SIGPIPE could
        // end the process. The kernel may take only part, and the rest goes out when the socket is
        // writable again.
        const ssize_t n = send(fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
          drop(fd);
          continue;
        }
        if (n > 0) c.sent += static_cast<size_t>(n);
        if (c.writing && c.sent == c.out.size()) {
          drop(fd);
          continue;
        }
        if (!c.writing && c.sent == c.out.size()) {  // the "100 Continue" is out
          c.out.clear();
          c.sent = 0;
        }
      }
      // The 408 appears only in the log; the client sees its connection closed without an answer.
      if (now >= c.deadline) {
        // A request that does not arrive in time (or an answer that is not taken) gives its place up.
        if (!c.writing && !c.method.empty()) Log(c.method + " " + c.target.substr(0, c.target.find('?')) + " 408");
        drop(fd);
      }
    }
  }
  // Answers still under way are cut off here. The listening socket stays open until Impl is
  // destroyed.
  for (auto& [fd, c] : connections) close(fd);
}

void HouseServer::Start() {
  // Must not run again while the thread is still joinable, since assigning over such a std::thread
  // ends the program.
  m_thread = std::thread([this] { Serve(); });
}

void HouseServer::Stop() {
  // Set before the wake-up, and never cleared, so a later Serve returns without serving. Stop may
  // be called twice or without Start, but not from the log callback of the serving thread, which
  // would then wait for itself.
  m_impl->stopping = true;
  if (m_impl->wakeFd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_impl->wakeFd, &one, sizeof one);
  }
  if (m_thread.joinable()) m_thread.join();
}

std::vector<HouseFeedback> HouseServer::Feedback() const {
  std::vector<HouseFeedback> out;
  std::lock_guard<std::mutex> lock(m_impl->dbMutex);
  // An empty list can mean that the store is not open or the query failed, not only that there is
  // no feedback.
  if (!m_impl->db) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(m_impl->db, "SELECT game, version, score, body FROM feedback ORDER BY id", -1, &st,
                         nullptr) != SQLITE_OK)
    return out;
  auto column = [st](int i) {
    // SQL NULL comes back as a null pointer and becomes an empty string. The length is taken from
    // SQLite, so text after an embedded NUL is kept.
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
  };
  // Column 3, the message, goes before column 2, the score, to follow the field order of
  // HouseFeedback.
  while (sqlite3_step(st) == SQLITE_ROW)
    out.push_back({column(0), column(1), column(3), sqlite3_column_int(st, 2)});
  sqlite3_finalize(st);
  return out;
}
