#pragma once
// A world for the cross-promotion tests: the data fixture, a loopback server playing the maker's
// server (the list reply is the test's text with {BASE} standing for the server's address; media
// under /media/: a real clip, an HTML page and a playlist named .mp4, a real picture (pic.png), an
// HTML page named .png, a PNG header announcing a huge picture, endless streams, a missing file, and
// a gate that holds downloads until the test opens it), and an ApiManager pointed at it with its
// cache in the data folder. Every callback of a load is recorded in order.

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataFixture.h"
#include "engine/LoopbackServer.h"
#include "engine/base/DataDir.h"
#include "engine/base/MainQueue.h"
#include "engine/draw/PixelImage.h"
#include "engine/draw/Video.h"
#include "engine/scene/GameLoop.h"
#include "engine/services/Attribution.h"
#include "engine/services/Http.h"
#include "kit/ApiManager.h"

// On any fixture built on DataFixture (ShellFixture for the screens that carry a card).
template <class Base>
class PromotionFixtureOn : public Base {
 protected:
  // The bytes of a file made for the test, which goes.
  static std::string TakeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(file);
    return text.str();
  }
  static std::string ClipBytes() {
    static const std::string bytes = [] {
      // One file per process: the test processes run side by side.
      const std::filesystem::path file =
          std::filesystem::temp_directory_path() / ("cuplora-promo-clip-" + std::to_string(::getpid()) + ".mp4");
      WriteMp4(file, 64, 36, 10, 10, [](int i, uint32_t* px) { std::fill(px, px + 64 * 36, 0xff2040c0u + i * 8); });
      return TakeFile(file);
    }();
    return bytes;
  }

  static constexpr int PICTURE_SIZE = 48;
  static constexpr uint32_t PICTURE_COLOUR = 0xffe03020u;  // a warm red, far from the clip's blue
  static std::string PictureBytes() {
    static const std::string bytes = [] {
      const std::filesystem::path file =
          std::filesystem::temp_directory_path() / ("cuplora-promo-pic-" + std::to_string(::getpid()) + ".png");
      PixelImage(PICTURE_SIZE, PICTURE_SIZE, PICTURE_COLOUR).WritePng(file.string());
      return TakeFile(file);
    }();
    return bytes;
  }
  // The PNG signature and an image header announcing 60000 × 60000 pixels, then nothing of use.
  static std::string HugePictureHeader() {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR" + std::string("\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0", 13);
    bytes += std::string(4, '\0') + std::string(64, 'x');
    return bytes;
  }

  void SetUp() override {
    Base::SetUp();
    MainQueue::Current().RunPending();
    auto& s = m_server.Server();
    s.Post(R"(/JSON/GetCPI/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_listPaths.push_back(req.path);
      m_listParams.push_back(req.has_param("params") ? req.get_param_value("params") : "(none)");
      std::string body = m_reply;
      for (size_t at = body.find("{BASE}"); at != std::string::npos; at = body.find("{BASE}"))
        body.replace(at, 6, m_server.Url(""));
      res.set_content(body, "application/json");
    });
    s.Get(R"(/media/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_mediaHits[name];
        if (name.rfind("gated", 0) == 0) {
          ++m_gatedNow;
          m_gatedMost = std::max(m_gatedMost, m_gatedNow);
          m_gateChanged.notify_all();
          m_gateChanged.wait(lock, [this] { return m_gateOpen; });
          --m_gatedNow;
        }
      }
      if (name == "missing.mp4") {
        res.status = 404;
      } else if (name == "pic.png") {
        res.set_content(PictureBytes(), "image/png");
      } else if (name == "page.png") {
        res.set_content("<!doctype html><html><body>Sorry</body></html>", "text/html");
      } else if (name == "huge.png") {
        res.set_content(HugePictureHeader(), "image/png");
      } else if (name == "page.mp4") {
        res.set_content("<!doctype html><html><body>Sorry</body></html>", "text/html");
      } else if (name == "list.mp4") {
        res.set_content("#EXTM3U\n#EXTINF:1,\nfile:///etc/hostname\n", "video/mp4");
      } else if (name.rfind("endless.", 0) == 0) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
          static const std::string chunk(64 * 1024, 'x');
          return sink.write(chunk.data(), chunk.size());
        });
      } else {
        res.set_content(ClipBytes(), "video/mp4");
      }
    });
    ConfigureApi();
  }

  void TearDown() override {
    OpenGate();
    Base::TearDown();
  }

  void ConfigureApi(std::string serverUrl = {}) {
    ApiManager::Settings settings;
    settings.serverUrl = serverUrl.empty() ? m_server.Url("") : serverUrl;
    settings.platform = "aos";
    settings.package = "com.cuplora.game";
    settings.cacheFolder = CacheFolder();
    settings.networkReachable = [this] { return m_online; };
    settings.language = [this] { return m_language; };
    ApiManager::Instance().Configure(settings);
  }

  std::filesystem::path CacheFolder() const { return DataDir::Path() / ApiManager::CACHE_FOLDER; }

  void SetReply(std::string reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply = std::move(reply);
  }
  // A list reply of the set (code, version) with these entries (JSON texts).
  static std::string Reply(const std::vector<std::string>& entries, const std::string& code = "SET",
                           const std::string& version = "1") {
    std::string data;
    for (const std::string& e : entries) data += (data.empty() ? "" : ",") + e;
    return R"({"RESULT":true,"PR_CODE":")" + code + R"(","PR_VERSION":")" + version + R"(","DATA":[)" + data + "]}";
  }
  // An entry promoting com.example.NAME with the video /media/VIDEO and the icon /media/ICON (each
  // left empty when its name is).
  static std::string Entry(const std::string& code, const std::string& video = "clip.mp4",
                           const std::string& icon = "") {
    auto media = [](const std::string& name) { return name.empty() ? std::string() : "{BASE}/media/" + name; };
    return R"({"LINK":"https://store.example/details?id=com.example.)" + code + R"(","ONELINK":"https://one.example/)" +
           code + R"(","CODE":")" + code + R"(","PACK":"com.example.)" + code + R"(","ICON":")" + media(icon) +
           R"(","BANNER":"","VIDEO":")" + media(video) + R"(","ABLINK":""})";
  }
  // An entry with a picture and no video.
  static std::string PictureEntry(const std::string& code, const std::string& icon = "pic.png") {
    return Entry(code, "", icon);
  }

  // Loads with every callback recorded as "start", "success:CODE", "end", "failed".
  void Load(int loadType = ApiManager::TYPE_VIDEO) {
    ApiManager::Instance().LoadPromotion(
        loadType, [this] { m_events.push_back("start"); },
        [this](const ApiManager::PromoData& p) { m_events.push_back("success:" + p.contentCode); },
        [this] { m_events.push_back("end"); }, [this] { m_events.push_back("failed"); });
  }

  // Lets every request finish and hands the answers to the loop, until nothing is left in flight.
  void Drain() {
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(Http::WaitIdle(20.0));
      if (MainQueue::Current().RunPending() == 0 && Http::InFlight() == 0) return;
    }
  }
  // As Drain, with frames of `loop` between (the screens' cards take their answers on frames).
  void Settle(GameLoop& loop) {
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(Http::WaitIdle(20.0));
      loop.StepFrames(1);
      if (MainQueue::Current().Empty() && Http::InFlight() == 0) break;
    }
  }
  // The newest attribution record of that name, or nullptr.
  const AttributionRecord* Last(std::string_view name) const {
    const auto& records = this->m_attribution.Records();
    for (auto it = records.rbegin(); it != records.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  // Runs answers as they come until `done` holds (with a gate closed, some requests stay open).
  template <class Done>
  void DrainUntil(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      Http::WaitIdle(0.01);
      MainQueue::Current().RunPending();
    }
  }
  void WaitForGated(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_gateChanged.wait_for(lock, std::chrono::seconds(20), [&] { return m_gatedNow >= count; });
  }
  void OpenGate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gateOpen = true;
    m_gateChanged.notify_all();
  }

  int MediaHits(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mediaHits[name];
  }
  size_t ListHits() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listPaths.size();
  }

  LoopbackServer m_server;
  std::mutex m_mutex;
  std::condition_variable m_gateChanged;
  bool m_gateOpen = false;
  int m_gatedNow = 0, m_gatedMost = 0;
  std::string m_reply;
  std::vector<std::string> m_listPaths, m_listParams;
  std::map<std::string, int> m_mediaHits;
  std::vector<std::string> m_events;
  bool m_online = true;
  std::string m_language = "English";
};

using PromotionFixture = PromotionFixtureOn<DataFixture>;
