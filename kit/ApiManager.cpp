/*
 * Fetches the list of cross-promotion entries for this game, downloads their videos and pictures
 * into a cache folder, and hands each usable record to the caller; it also posts player feedback.
 * LoadPromotion posts the request and HandleReply checks the answer and turns its entries into
 * records. Each record then gets a Load that StepLoad takes through video, picture and report,
 * pausing while a download runs. Downloads share one queue, which Pump empties a limited number at
 * a time. A generation number, raised with each new set, keeps late downloads of an older set out
 * of the results.
 */
#include "kit/ApiManager.h"

#include <system_error>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "data/Define.h"
#include "engine/base/DataDir.h"
#include "engine/base/JsonText.h"
#include "engine/base/Localization.h"
#include "engine/draw/PictureFile.h"
#include "engine/draw/Video.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "kit/TWMisc.h"

namespace fs = std::filesystem;

namespace {

// A string member, or empty for anything else (missing, null, a number…).
std::string Text(const nlohmann::json& object, const char* key) {
  // A member of the wrong type counts as missing, so one odd field does not throw or spoil the
  // entry; HandleReply decides later whether enough is left.
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts 1 to 255 ASCII letters, digits, underscores and dots, with no dot at either end.
// "com.a.b" passes; "com.a-b" and ".com" do not.
bool IsPackageId(std::string_view id) {
  if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
      return false;
  return true;
}

}  // namespace

// The type is a sum of 1 (bundle), 2 (icons) and 4 (video), so 5 is bundle and video. Zero and
// anything above 7 give an empty string. The result ends up in prType and is sent with each
// recorded click.
std::string ApiManager::TYPE_TO_STRING(int type) {
  switch (type) {
    case 1: return "AssetBundle";
    case 2: return "IconList";
    case 3: return "AssetBundle & IconList";
    case 4: return "Video";
    case 5: return "AssetBundle & Video";
    case 6: return "IconList & Video";
    case 7: return "AssetBundle & IconList & Video";
    default: return {};
  }
}

void ApiManager::OnCreated() {
  Settings settings;
  settings.serverUrl = Define::ServerUrl();
  // Feedback goes to the main server when no separate one is defined.
  settings.feedbackServer = Define::FeedbackServer().empty() ? Define::ServerUrl() : Define::FeedbackServer();
  settings.platform = Define::PromotionPlatform();
  settings.package = Define::PackageName();
  settings.appName = Define::AppName();
  settings.appVersion = Define::AppVersion();
  // Without a data directory the folder stays empty. CachePath then gives no path, and HandleReply
  // skips the entries whose media would have to be stored.
  if (!DataDir::Path().empty()) settings.cacheFolder = DataDir::Path() / CACHE_FOLDER;
  Configure(std::move(settings));
}

ApiManager::~ApiManager() {
  // The download callbacks hold a plain pointer to this object, so the running ones are cancelled
  // before it goes away.
  for (HttpHandle& h : m_downloads) h.Cancel();
}

void ApiManager::Configure(Settings settings) {
  m_settings = std::move(settings);
  // The URL builders add paths that begin with a slash, so trailing ones are removed here to avoid
  // a double slash. An address made only of slashes becomes empty, which means no server.
  for (std::string* url : {&m_settings.serverUrl, &m_settings.feedbackServer})
    while (!url->empty() && url->back() == '/') url->pop_back();
  RemoveLeftovers();
}

std::string ApiManager::PromotionUrl() const {
  return m_settings.serverUrl.empty() ? std::string() : m_settings.serverUrl + "/JSON/GetCPI";
}

void ApiManager::RemoveLeftovers() const {
  if (m_settings.cacheFolder.empty()) return;
  // Error codes are used throughout, so a missing or unreadable folder ends the loop without an
  // exception. The removal has a code of its own, because a file that cannot be deleted must not
  // stop the scan.
  std::error_code ec;
  for (fs::directory_iterator it(m_settings.cacheFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().find(".part-") != std::string::npos) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
}

// --- checks ---------------------------------------------------------------------------------------

std::optional<ApiManager::Reply> ApiManager::ParseReply(std::string_view text) {
  // There are three outcomes. Nothing is returned when the text is no object, RESULT is not the
  // boolean true, or the code or version is not a string. A reply without data means that DATA is
  // missing or no array. A reply with data may still hold an empty list.
  const auto parsed = JsonText::ParseObject(text);
  if (!parsed) return std::nullopt;
  const nlohmann::json& doc = *parsed;
  const auto result = doc.find("RESULT");
  if (result == doc.end() || !result->is_boolean() || !result->get<bool>()) return std::nullopt;
  const auto code = doc.find("PR_CODE");
  const auto version = doc.find("PR_VERSION");
  if (code == doc.end() || !code->is_string() || version == doc.end() || !version->is_string()) return std::nullopt;
  Reply reply{code->get<std::string>(), version->get<std::string>(), std::nullopt};
  const auto data = doc.find("DATA");
  if (data == doc.end() || !data->is_array()) return reply;
  std::vector<Entry> entries;
  for (const nlohmann::json& item : *data) {
    // Only entries that were kept count towards the limit; items that are no objects are passed
    // over.
    if (entries.size() >= MAX_ENTRIES) break;
    if (!item.is_object()) continue;
    entries.push_back({Text(item, "LINK"), Text(item, "ONELINK"), Text(item, "CODE"), Text(item, "PACK"),
                       Text(item, "ICON"), Text(item, "BANNER"), Text(item, "VIDEO"), Text(item, "ABLINK")});
  }
  reply.data = std::move(entries);
  return reply;
}

// Finds the "id" parameter of a store link: "details?id=com.a.b&hl=en" gives "com.a.b". The first
// "id" decides, and the result is empty when its value does not decode or is no package id, even
// if another "id" follows.
std::string ApiManager::AppIdFromLink(std::string_view link) {
  const size_t q = link.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view query = link.substr(q + 1);
  // The fragment is cut off first, or it would become part of the last value. With no '#', find
  // gives npos and substr keeps everything.
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == "id") {
      const std::optional<std::string> value = TWMisc::DecodePercent(pair.substr(eq + 1), true);
      // Checked after decoding, so an escaped slash or space is refused like a plain one.
      return value && IsPackageId(*value) ? *value : std::string();
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

// Server strings become part of a file name, so just ASCII letters, digits, dot, underscore and
// hyphen are let through. Path separators and drive colons are thus excluded, and the names "."
// and ".." are refused on their own.
bool ApiManager::IsSafeNamePart(std::string_view part) {
  if (part.empty() || part.size() > MAX_NAME_PART || part == "." || part == "..") return false;
  for (char c : part)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-'))
      return false;
  return true;
}

std::optional<fs::path> ApiManager::CachePath(const fs::path& folder, std::string_view code, std::string_view prCode,
                                               std::string_view prVersion, std::string_view extension) {
  // Builds the name from all three parts: code "ad1", set "7", version "2" and ".png" give
  // "ad1_7_2.png". A new version of a set therefore gets new files and does not pick up the old
  // ones. The extension is not checked and has to come from the code, not from the server.
  if (folder.empty() || !IsSafeNamePart(code) || !IsSafeNamePart(prCode) || !IsSafeNamePart(prVersion))
    return std::nullopt;
  const fs::path dir = folder.lexically_normal();
  const fs::path file = (dir / (std::string(code) + "_" + std::string(prCode) + "_" + std::string(prVersion) + std::string(extension)))
                            .lexically_normal();
  // The file must lie directly in the folder. The comparison is exact, so the folder has to be
  // given without a trailing separator, which would make it differ from the file's parent path.
  if (file.parent_path() != dir) return std::nullopt;
  return file;
}

std::string ApiManager::FeedbackUrl() const {
  return m_settings.feedbackServer.empty() ? std::string() : m_settings.feedbackServer + "/POST/Feedback";
}

void ApiManager::SendFeedback(int score, const std::string& body, std::function<void(bool delivered)> done) {
  const std::string url = FeedbackUrl();
  if (url.empty()) {
    spdlog::error("ApiManager: no feedback server; the feedback is not sent");
    // Here the caller is told before SendFeedback returns.
    if (done) done(false);
    return;
  }
  nlohmann::ordered_json fields;
  fields["game"] = m_settings.appName;
  fields["version"] = m_settings.appVersion;
  fields["score"] = score;
  fields["body"] = body;
  // Both handlers below need the callback, so they share one copy of it. It may be empty, hence
  // the test before each call.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
  m_bestApi.POST(
      url, fields,
      [shared](std::optional<std::string> reply) {
        if (!reply) spdlog::error("ApiManager: the feedback was refused by the server");
        if (*shared) (*shared)(reply.has_value());
      },
      [shared] {
        if (*shared) (*shared)(false);
      });
}

// --- the list --------------------------------------------------------------------------------------

void ApiManager::LoadPromotion(int loadType, Callback onLoadStart, SuccessCallback onLoadSuccess, Callback onLoadEnd,
                               Callback onLoadFailed) {
  const std::string& platform = m_settings.platform;
  // On another platform, or with no server set, none of the callbacks runs. A caller must not wait
  // for onLoadEnd in that case.
  if ((platform != "aos" && platform != "ios") || m_settings.serverUrl.empty()) return;
  if (m_settings.networkReachable && !m_settings.networkReachable()) {
    // Being offline is reported in the same order as a refused reply, start, failed, end, so the
    // caller sees one complete cycle.
    if (onLoadStart) onLoadStart();
    if (onLoadFailed) onLoadFailed();
    if (onLoadEnd) onLoadEnd();
    return;
  }
  const std::string language =
      m_settings.language ? m_settings.language() : Localization::Current().CurrentLanguage();
  // The path is the package, the platform and the language, for example "/com.a.b/aos/kr". Every
  // language other than Korean asks for "en".
  const std::string url = PromotionUrl() + "/" + m_settings.package + "/" + platform + "/" +
                          (language == "Korean" ? "kr" : "en");
  m_bestApi.POST(url, nlohmann::ordered_json::object(),
                 [this, loadType, onLoadStart, onLoadSuccess, onLoadEnd, onLoadFailed](std::optional<std::string> body) {
                   HandleReply(loadType, std::move(body), onLoadStart, onLoadSuccess, onLoadEnd, onLoadFailed);
                 });
}

void ApiManager::HandleReply(int loadType, std::optional<std::string> body, const Callback& onLoadStart,
                             const SuccessCallback& onLoadSuccess, const Callback& onLoadEnd,
                             const Callback& onLoadFailed) {
  auto fail = [&] {
    if (onLoadStart) onLoadStart();
    if (onLoadFailed) onLoadFailed();
    if (onLoadEnd) onLoadEnd();
  };
  // A missing body and one that does not parse take the same failure path.
  const std::optional<Reply> reply = body ? ParseReply(*body) : std::nullopt;
  if (!reply) {
    spdlog::error("ApiManager: the promotion list was refused");
    fail();
    return;
  }
  if (m_lastSet && m_lastSet->first == reply->prCode && m_lastSet->second == reply->prVersion) {
    // The same set as already loaded in this run: replay it, download nothing.
    const std::vector<PromoData> loaded = m_promoDatas;
    // The loop runs over a copy, since a callback may start another load that ends up changing
    // m_promoDatas. That list holds just the records that were reported with media, so entries
    // that failed or are still downloading are not replayed.
    for (const PromoData& promotion : loaded) {
      if (onLoadStart) onLoadStart();
      if (onLoadSuccess) onLoadSuccess(promotion);
      if (onLoadEnd) onLoadEnd();
    }
    return;
  }
  // A new set replaces the old one as a whole. Raising the generation marks the loads still
  // running for the old set as outdated, so they cannot add their records to the list that was
  // just emptied.
  m_promoDatas.clear();
  m_lastSet.emplace(reply->prCode, reply->prVersion);
  ++m_generation;
  if (!reply->data) {
    spdlog::error("ApiManager: the promotion list has no entries");
    fail();
    return;
  }
  const bool wantsVideo = (loadType & TYPE_VIDEO) != 0;
  const bool wantsPicture = (loadType & TYPE_SPRITE) != 0;
  for (const Entry& entry : *reply->data) {
    PromoData record;
    record.prCode = reply->prCode;
    record.prVersion = reply->prVersion;
    record.prId = AppIdFromLink(entry.link);
    record.prType = TYPE_TO_STRING(loadType);
    record.prPackage = entry.pack;
    record.storeLink = entry.link;
    record.oneLink = entry.oneLink;
    record.contentCode = entry.code;
    // The icon is preferred; the banner is used only when there is no icon.
    record.imgLink = !entry.icon.empty() ? entry.icon : entry.banner;
    record.videoLink = entry.video;
    record.abLink = entry.abLink;
    // An entry needs something that identifies or opens it, and at least one medium. Entries
    // dropped here or below get no callbacks, not even onLoadStart.
    if (entry.code.empty() && entry.link.empty() && entry.oneLink.empty()) continue;
    if (record.imgLink.empty() && record.videoLink.empty() && record.abLink.empty()) continue;
    // The cache name matters only for media that this load type asks for. A picture-only request
    // does not reject an entry for the sake of its video.
    if (((wantsVideo && !record.videoLink.empty()) || (wantsPicture && !record.imgLink.empty())) &&
        !CachePath(m_settings.cacheFolder, record.contentCode, record.prCode, record.prVersion)) {
      spdlog::error("ApiManager: a promotion with an unusable cache name is skipped");
      continue;
    }
    // Has to come before the record is moved into the load on the next line.
    record.onClick = ClickAction(record);
    LoadPromotionResource(loadType, onLoadStart, onLoadSuccess, onLoadEnd, std::move(record));
  }
}

std::function<void(CrossPromotion*)> ApiManager::ClickAction(const PromoData& record) const {
  // Everything is captured by value and this object is not, so the action keeps working in copies
  // of the record that outlive the list or the service.
  return [package = record.prPackage, appId = record.prId, type = record.prType,
          campaign = m_settings.package](CrossPromotion*) {
    Analytics::Current().LogEvent("CrossPromotionClick", {{"Package", package}});
    Attribution::Current().RecordCrossPromotionClick(appId, campaign, {{"af_siteid", type}});
  };
}

// --- the media of one record ----------------------------------------------------------------------

struct ApiManager::Load {
  int loadType = 0;
  Callback onLoadStart;
  SuccessCallback onLoadSuccess;
  Callback onLoadEnd;
  PromoData record;
  // The value of m_generation when the load began; compared at the report step.
  uint64_t generation = 0;
  // Set once one medium is usable. A record whose video failed but whose picture arrived still
  // counts as loaded.
  bool loaded = false;
  int step = 0;  // 0 bundle, 1 video, 2 picture, 3 report
};

void ApiManager::LoadPromotionResource(int loadType, Callback onLoadStart, SuccessCallback onLoadSuccess,
                                       Callback onLoadEnd, PromoData promoData) {
  // Shared between the steps and the download callbacks, which keep it alive until the last one
  // has run.
  auto load = std::make_shared<Load>();
  load->loadType = loadType;
  load->onLoadStart = std::move(onLoadStart);
  load->onLoadSuccess = std::move(onLoadSuccess);
  load->onLoadEnd = std::move(onLoadEnd);
  load->record = std::move(promoData);
  load->generation = m_generation;
  if (load->onLoadStart) load->onLoadStart();
  // When all wanted media are cached, the whole load, its callbacks included, finishes inside this
  // call.
  StepLoad(std::move(load));
}

// Runs the steps of one load in order; a step that downloads continues from its download's end.
void ApiManager::StepLoad(std::shared_ptr<Load> load) {
  // The step number is raised before the step runs, so a call from a finished download goes on
  // with the next one. With a video to fetch and a cached picture, step 1 starts the download and
  // returns; its callback enters again at step 2, finds the picture and reports at step 3.
  for (;;) {
    const int step = load->step++;
    if (step == 0) {
      if (!load->record.abLink.empty() && (load->loadType & TYPE_BUNDLE))
        spdlog::warn("ApiManager: template bundles are not loaded on this platform");
    } else if (step == 1) {
      // False means that a download now owns the continuation. Carrying on here as well would run
      // the remaining steps twice.
      if (!LoadVideo(load)) return;
    } else if (step == 2) {
      if (!LoadPicture(load)) return;
    } else {
      // A load of an outdated set, or one without any usable medium, is neither stored nor
      // reported as a success; it still gets its onLoadEnd. The callback receives the load's own
      // record, not the list element, so changes to the list during the call do not touch it.
      if (load->loaded && load->generation == m_generation) {
        m_promoDatas.push_back(load->record);
        if (load->onLoadSuccess) load->onLoadSuccess(load->record);
      }
      if (load->onLoadEnd) load->onLoadEnd();
      return;
    }
  }
}

// Returns true when the step is finished: no video wanted, no cache path, or a usable cached file.
// It returns false after queueing a download whose end calls StepLoad.
bool ApiManager::LoadVideo(const std::shared_ptr<Load>& load) {
  if (load->record.videoLink.empty() || !(load->loadType & TYPE_VIDEO)) return true;
  const std::optional<fs::path> path =
      CachePath(m_settings.cacheFolder, load->record.contentCode, load->record.prCode, load->record.prVersion);
  if (!path) return true;
  const VideoLimits limits{MAX_VIDEO_BYTES};
  std::error_code ec;
  if (fs::exists(*path, ec)) {
    std::string why;
    // A file in the cache is examined again on each load. An unusable one is deleted and fetched
    // anew in the same call, so a damaged file does not block the promotion for good.
    if (ProbeVideoFile(*path, limits, &why)) {
      load->record.videoData = *path;
      load->loaded = true;
      return true;
    }
    spdlog::error("ApiManager: a cached promotion video is not usable ({}); fetched again", why);
    fs::remove(*path, ec);
  }
  Download(load->record.videoLink, *path, MAX_VIDEO_BYTES, [this, load, file = *path, limits](bool ok) {
    if (ok) {
      std::string why;
      if (ProbeVideoFile(file, limits, &why)) {
        load->record.videoData = file;
        load->loaded = true;
      } else {
        spdlog::error("ApiManager: a downloaded promotion video is refused ({})", why);
        std::error_code removeError;
        fs::remove(file, removeError);
      }
    }
    // Runs after a failure too, so a missing video does not keep the picture from loading.
    StepLoad(load);
  });
  return false;
}

// Follows the same contract as LoadVideo, but the picture is decoded into memory, while a video is
// only remembered by its path.
bool ApiManager::LoadPicture(const std::shared_ptr<Load>& load) {
  if (load->record.imgLink.empty() || !(load->loadType & TYPE_SPRITE)) return true;
  const std::optional<fs::path> path = CachePath(m_settings.cacheFolder, load->record.contentCode,
                                                 load->record.prCode, load->record.prVersion, ".png");
  if (!path) return true;
  const PictureLimits limits{MAX_PICTURE_BYTES, MAX_PICTURE_SIDE, MAX_PICTURE_SIDE};
  // The picture when the file reads as one, else the file is deleted.
  auto accept = [load, limits](const fs::path& file, const char* what) {
    std::string why;
    if (std::optional<PixelImage> picture = LoadPictureFile(file, limits, &why)) {
      // Copies of the record, in the list and in replays, share these pixels, which is why they
      // are const.
      load->record.imgData = std::make_shared<const PixelImage>(std::move(*picture));
      load->loaded = true;
      return true;
    }
    spdlog::error("ApiManager: a {} promotion picture is refused ({})", what, why);
    std::error_code ec;
    fs::remove(file, ec);
    return false;
  };
  std::error_code ec;
  // A refused cached file has already been deleted by accept, so falling through to the download
  // replaces it.
  if (fs::exists(*path, ec) && accept(*path, "cached")) return true;
  Download(load->record.imgLink, *path, MAX_PICTURE_BYTES, [this, load, file = *path, accept](bool ok) {
    // The result needs no check: accept has set the loaded flag or deleted the file, and the load
    // goes on either way.
    if (ok) accept(file, "downloaded");
    StepLoad(load);
  });
  return false;
}

void ApiManager::Download(std::string url, fs::path file, uintmax_t maxBytes, std::function<void(bool)> done) {
  // Jobs start in the order they were queued, and the first may start at once.
  m_waiting.push_back({std::move(url), std::move(file), maxBytes, std::move(done)});
  Pump();
}

void ApiManager::Pump() {
  // The handles are kept only so that the destructor can cancel them; finished ones are dropped
  // here. The limit is enforced by m_running, not by the length of this list.
  std::erase_if(m_downloads, [](const HttpHandle& h) { return h.Done(); });
  while (m_running < MAX_DOWNLOADS && !m_waiting.empty()) {
    Job job = std::move(m_waiting.front());
    m_waiting.pop_front();
    HttpRequest request;
    request.url = job.url;
    request.downloadTo = job.file;
    request.maxDownloadBytes = job.maxBytes;
    request.timeoutSeconds = DOWNLOAD_TIMEOUT_SECONDS;
    // Counted before sending, so that the decrement in the callback has its match whenever the
    // callback runs.
    ++m_running;
    ++m_downloadsStarted;
    m_downloads.push_back(Http::Send(std::move(request), [this, done = std::move(job.done)](const HttpResponse& r) {
      // The slot is freed first, because done may lead StepLoad to queue the next medium of the
      // same record, and that Download calls Pump itself. The Pump at the end starts waiting jobs
      // when done queued nothing.
      --m_running;
      if (!r.Ok())
        spdlog::error("ApiManager: a promotion download failed ({})",
                      r.tooLong ? "too long" : r.error.empty() ? "status " + std::to_string(r.status) : "no answer");
      done(r.Ok());
      Pump();
    }));
  }
}
