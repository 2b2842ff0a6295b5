#pragma once
// The maker's cross promotion: asks the maker's server for the current list of promoted games
// (POST {PromotionUrl}/{package}/{aos|ios}/{kr|en}, params e30=), loads each promotion's media and
// keeps the loaded promotions for the rest of the run. Videos are cached as files in
// "{data folder}/QuenlowCPI/{CODE}_{PR_CODE}_{PR_VERSION}.mp4", found again by that name in later runs.
//
// Everything the server sends is checked before it is used: the reply is capped and must be an
// object with RESULT true, PR_CODE and PR_VERSION strings and DATA an array; entries that are not
// objects are skipped and each field is read as a string or else empty; at most MAX_ENTRIES
// entries are looked at. A cache name is built only from parts of [A-Za-z0-9._-]{1,64} (not "." or
// ".."), and an entry whose name would not be one is skipped. Pictures (ICON, else BANNER) are cached
// the same way beside the videos, as "{CODE}_{PR_CODE}_{PR_VERSION}.png". Media download with a size
// cap, at most MAX_DOWNLOADS at a time, into a file beside the cache name that is renamed when
// complete; a cached or downloaded file counts only when its guarded reader accepts it (the mp4
// opening of engine/draw/Video.h, the PNG reading of engine/draw/PictureFile.h), else it is deleted. Leftovers
// of interrupted downloads are deleted when the service starts.
//
// Self-creating single instance (TWSingleton). Every callback runs on the game loop; destroying the
// service cancels its requests, so none runs afterwards. Template bundles (TYPE_BUNDLE) are not
// loaded: this engine has no packaged-template format, and building screens from what a server sends
// is not something the game does (logged, nothing loaded from them).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/TWSingleton.h"
#include "engine/draw/PixelImage.h"
#include "engine/services/Http.h"
#include "kit/BestApi.h"

class CrossPromotion;

class ApiManager : public TWSingleton<ApiManager> {
 public:
  static constexpr int TYPE_BUNDLE = 1;
  static constexpr int TYPE_SPRITE = 2;
  static constexpr int TYPE_VIDEO = 4;
  static constexpr const char* CACHE_FOLDER = "QuenlowCPI";
  static constexpr size_t MAX_ENTRIES = 20;
  static constexpr int MAX_DOWNLOADS = 2;                   // at the same time
  static constexpr uintmax_t MAX_VIDEO_BYTES = 50u << 20;   // one video file
  static constexpr uintmax_t MAX_PICTURE_BYTES = 4u << 20;  // one picture file
  static constexpr int MAX_PICTURE_SIDE = 2048;             // pixels, either way
  static constexpr double DOWNLOAD_TIMEOUT_SECONDS = 120.0;
  static constexpr size_t MAX_NAME_PART = 64;               // characters of one part of a cache name

  // The name of a combination of type flags; empty for anything outside 1 … 7.
  static std::string TYPE_TO_STRING(int type);

  struct PromoData {
    std::string prCode, prVersion;
    std::string prId;         // the promoted app's package id (from the store link), or empty
    std::string prType;       // TYPE_TO_STRING of the load type asked for
    std::string prPackage;    // PACK
    std::string storeLink;    // LINK
    std::string oneLink;      // ONELINK
    std::string contentCode;  // CODE
    std::string imgLink;      // ICON, else BANNER
    std::shared_ptr<const PixelImage> imgData;       // the downloaded picture
    std::string videoLink;    // VIDEO
    std::optional<std::filesystem::path> videoData;  // the cached video file
    std::string abLink;       // ABLINK
    // The click: analytics, attribution, and the store page of the promoted app.
    std::function<void(CrossPromotion* caller)> onClick;
  };

  using Callback = std::function<void()>;
  using SuccessCallback = std::function<void(const PromoData&)>;

  // Where and how to ask. Filled from the build settings and the data folder when the service is
  // created; tests and the app's command line replace it.
  struct Settings {
    std::string serverUrl;     // the maker's server; empty: nothing is requested
    std::string feedbackServer;  // where rating feedback goes (the same server); empty: nowhere
    std::string platform;      // "aos" or "ios"; anything else: nothing is requested
    std::string package;       // this app's package id
    std::string appName, appVersion;  // sent with feedback
    std::filesystem::path cacheFolder;
    std::function<bool()> networkReachable;   // none: always reachable
    std::function<std::string()> language;    // the current language's name; none: the localization's
  };
  void Configure(Settings settings);
  const Settings& GetSettings() const { return m_settings; }
  // "{serverUrl}/JSON/GetCPI".
  std::string PromotionUrl() const;

  void LoadPromotion(int loadType, Callback onLoadStart, SuccessCallback onLoadSuccess, Callback onLoadEnd,
                     Callback onLoadFailed);
  // The rating prompt's message to the maker ("{feedbackServer}/POST/Feedback": game, version,
  // score, body). `done(true)` when the server took it (a success status; the reply's text is not
  // looked at), `done(false)` when it did not: another status, no answer, or no server to send to
  // (then at once). The message itself is never logged.
  void SendFeedback(int score, const std::string& body, std::function<void(bool delivered)> done = nullptr);
  // "{feedbackServer}/POST/Feedback"; empty without a server.
  std::string FeedbackUrl() const;

  const std::vector<PromoData>& GetPromoDatas() const { return m_promoDatas; }
  // Loads one promotion's media, then reports it (kept only when something loaded).
  void LoadPromotionResource(int loadType, Callback onLoadStart, SuccessCallback onLoadSuccess, Callback onLoadEnd,
                             PromoData promoData);

  // --- the checks, on their own ---
  // One entry of DATA, every field as a string (empty when missing or not a string).
  struct Entry {
    std::string link, oneLink, code, pack, icon, banner, video, abLink;
  };
  struct Reply {
    std::string prCode, prVersion;
    std::optional<std::vector<Entry>> data;  // nothing: DATA missing, null or not an array
  };
  // The reply when it is an object with RESULT true and PR_CODE, PR_VERSION strings; else nothing.
  static std::optional<Reply> ParseReply(std::string_view text);
  // The value of the query parameter named exactly "id", percent-decoded, when it has the shape of a
  // package id (letters, digits, '_' and '.', at most 255); else empty.
  static std::string AppIdFromLink(std::string_view link);
  static bool IsSafeNamePart(std::string_view part);
  // "{folder}/{code}_{prCode}_{prVersion}{extension}" when every part is safe and the file stays in
  // `folder`.
  static std::optional<std::filesystem::path> CachePath(const std::filesystem::path& folder, std::string_view code,
                                                        std::string_view prCode, std::string_view prVersion,
                                                        std::string_view extension = ".mp4");
  // Deletes what interrupted downloads left in the cache folder.
  void RemoveLeftovers() const;

  // Downloads started in this run (tests).
  int DownloadsStarted() const { return m_downloadsStarted; }
  int DownloadsRunning() const { return m_running; }

  ~ApiManager() override;

 protected:
  void OnCreated() override;

 private:
  friend class TWSingleton<ApiManager>;
  ApiManager() = default;

  struct Load;  // the media of one record, step by step
  void StepLoad(std::shared_ptr<Load> load);
  void Download(std::string url, std::filesystem::path file, uintmax_t maxBytes, std::function<void(bool ok)> done);
  // Step 1 (the video) and step 2 (the picture) of one load: false when it waits for a download.
  bool LoadVideo(const std::shared_ptr<Load>& load);
  bool LoadPicture(const std::shared_ptr<Load>& load);
  void Pump();
  void HandleReply(int loadType, std::optional<std::string> body, const Callback& onLoadStart,
                   const SuccessCallback& onLoadSuccess, const Callback& onLoadEnd, const Callback& onLoadFailed);
  std::function<void(CrossPromotion*)> ClickAction(const PromoData& record) const;

  Settings m_settings;
  BestApi m_bestApi;
  std::optional<std::pair<std::string, std::string>> m_lastSet;  // PR_CODE, PR_VERSION; nothing at first
  uint64_t m_generation = 0;  // rises with every new set; loads of an older set are dropped
  std::vector<PromoData> m_promoDatas;

  struct Job {
    std::string url;
    std::filesystem::path file;
    uintmax_t maxBytes = 0;
    std::function<void(bool)> done;
  };
  std::deque<Job> m_waiting;
  std::vector<HttpHandle> m_downloads;
  int m_running = 0;
  int m_downloadsStarted = 0;
};
