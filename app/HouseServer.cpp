#include "app/HouseServer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/draw/Video.h"
#include "kit/TWMisc.h"

namespace fs = std::filesystem;

namespace {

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
  return WriteMp4(
      file, W, H, FPS, FRAMES,
      [](int frame, uint32_t* px) {
        const double t = static_cast<double>(frame) / FPS;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            // Sky to grass.
            int r, g, b;
            if (y < 110) {
              r = 120 + y / 2;
              g = 190 + y / 4;
              b = 250;
            } else {
              r = 70 + (x * 7 + y * 3) % 20;
              g = 170 + (x * 3 + y * 5) % 25;
              b = 80;
            }
            px[y * W + x] = 0xff000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                            static_cast<uint32_t>(b);
          }
        // The sun and five pebbles hopping in turn.
        auto disc = [px](double cx, double cy, double rad, uint32_t colour) {
          for (int y = std::max(0, static_cast<int>(cy - rad)); y < std::min(H, static_cast<int>(cy + rad) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(cx - rad)); x < std::min(W, static_cast<int>(cx + rad) + 1); ++x)
              if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad) px[y * W + x] = colour;
        };
        disc(270, 36, 22, 0xffffd94a);
        const uint32_t colours[5] = {0xffe8505b, 0xfff9a43c, 0xff54c6eb, 0xff8e6fe0, 0xfff2f2f2};
        for (int i = 0; i < 5; ++i) {
          const double phase = std::fmod(t * 1.5 + i * 0.2, 1.0);
          const double hop = std::sin(phase * 3.14159265) * 45.0;
          disc(40 + i * 60, 128 - hop, 17, 0xff3a2f5a);
          disc(40 + i * 60, 125 - hop, 16, colours[i]);
        }
      },
      why);
}

bool SafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// The JSON object in the request's "params" field, or nothing.
std::optional<nlohmann::json> Params(const httplib::Request& req) {
  if (!req.has_param("params")) return std::nullopt;
  const std::optional<std::string> text = TWMisc::DecodeBase64(req.get_param_value("params"));
  if (!text) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  return doc;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

struct HouseServer::Impl {
  httplib::Server server;
  sqlite3* db = nullptr;
  mutable std::mutex dbMutex;

  ~Impl() {
    if (db) sqlite3_close(db);
  }
};

HouseServer::HouseServer(HouseOptions options) : m_impl(std::make_unique<Impl>()), m_options(std::move(options)) {
  if (m_options.media.empty()) m_options.media = m_options.data / "media";
}

HouseServer::~HouseServer() { Stop(); }

std::string HouseServer::BaseUrl() const { return "http://" + m_options.host + ":" + std::to_string(m_port); }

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
  char* error = nullptr;
  if (sqlite3_exec(m_impl->db,
                   "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY, received TEXT NOT NULL DEFAULT "
                   "CURRENT_TIMESTAMP, game TEXT, version TEXT, score INTEGER, body TEXT)",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error ? error : "unknown";
    sqlite3_free(error);
    return fail("cannot prepare the feedback store: " + text);
  }

  httplib::Server& s = m_impl->server;
  s.set_payload_max_length(MAX_FORM_BYTES);
  auto log = m_options.log;
  s.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
    const std::string line = req.method + " " + req.path + " " + std::to_string(res.status);
    if (log) {
      log(line);
    } else {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
  });

  const fs::path data = m_options.data;
  s.Post(R"(/JSON/GetCPI/([A-Za-z0-9._]{1,255})/(aos|ios)/(kr|en))",
         [this, data](const httplib::Request& req, httplib::Response& res) {
           if (!Params(req)) {
             res.status = 400;
             return;
           }
           std::optional<std::string> body = ReadFile(data / PROMOTIONS_FILE);
           if (!body) {
             res.status = 500;
             return;
           }
           Replace(*body, "{BASE}", BaseUrl());
           res.set_content(*body, "application/json");
         });
  s.Get(R"(/media/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    const fs::path file = m_options.media / name;
    std::error_code fileError;
    if (!SafeFileName(name) || !fs::is_regular_file(file, fileError)) {
      res.status = 404;
      return;
    }
    const std::optional<std::string> bytes = ReadFile(file);
    if (!bytes) {
      res.status = 500;
      return;
    }
    res.set_content(*bytes, name.ends_with(".mp4")   ? "video/mp4"
                            : name.ends_with(".png") ? "image/png"
                                                     : "application/octet-stream");
  });
  s.Post("/POST/Feedback", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<nlohmann::json> params = Params(req);
    auto text = [&](const char* key) {
      const auto it = params->find(key);
      return it != params->end() && it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
    };
    if (!params) {
      res.status = 400;
      return;
    }
    const auto game = text("game"), version = text("version"), body = text("body");
    const auto score = params->find("score");
    if (!game || !version || !body || score == params->end() || !score->is_number_integer()) {
      res.status = 400;
      return;
    }
    std::lock_guard<std::mutex> lock(m_impl->dbMutex);
    sqlite3_stmt* st = nullptr;
    bool stored = sqlite3_prepare_v2(m_impl->db, "INSERT INTO feedback (game, version, score, body) VALUES (?, ?, ?, ?)",
                                     -1, &st, nullptr) == SQLITE_OK;
    if (stored) {
      sqlite3_bind_text(st, 1, game->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, version->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 3, score->get<int64_t>());
      // By its length: a message may hold a NUL, and all of it is kept.
      sqlite3_bind_text(st, 4, body->data(), static_cast<int>(body->size()), SQLITE_TRANSIENT);
      stored = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    if (!stored) {
      res.status = 500;
      return;
    }
    res.set_content(R"({"RESULT":true})", "application/json");
  });
  s.Get("/JSON/Config", [data](const httplib::Request&, httplib::Response& res) {
    const std::optional<std::string> body = ReadFile(data / CONFIG_FILE);
    if (!body) {
      res.status = 500;
      return;
    }
    res.set_content(*body, "application/json");
  });

  m_port = m_options.port > 0 ? (s.bind_to_port(m_options.host, m_options.port) ? m_options.port : -1)
                              : s.bind_to_any_port(m_options.host);
  if (m_port <= 0) {
    m_port = 0;
    return fail("cannot listen on " + m_options.host + ":" + std::to_string(m_options.port));
  }
  return true;
}

void HouseServer::Serve() { m_impl->server.listen_after_bind(); }

void HouseServer::Start() {
  m_thread = std::thread([this] { Serve(); });
  // Until the accept loop runs, a stop would not reach it.
  while (!m_impl->server.is_running()) std::this_thread::yield();
}

void HouseServer::Stop() {
  m_impl->server.stop();
  if (m_thread.joinable()) m_thread.join();
}

std::vector<HouseFeedback> HouseServer::Feedback() const {
  std::vector<HouseFeedback> out;
  std::lock_guard<std::mutex> lock(m_impl->dbMutex);
  if (!m_impl->db) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(m_impl->db, "SELECT game, version, score, body FROM feedback ORDER BY id", -1, &st,
                         nullptr) != SQLITE_OK)
    return out;
  auto column = [st](int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
  };
  while (sqlite3_step(st) == SQLITE_ROW)
    out.push_back({column(0), column(1), column(3), sqlite3_column_int(st, 2)});
  sqlite3_finalize(st);
  return out;
}
