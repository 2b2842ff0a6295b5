/*
 * Checks how the promotion list is requested, judged and turned into loaded entries, with a local
 * server supplying the replies and counting the requests. The pure helpers for type names, link
 * ids and cache paths are tested first, without a server. The other tests share one rhythm:
 * SetReply fixes the next list, Load asks for it, and Drain waits until the requests and their
 * callbacks are over, so checks placed before Drain see only what happens at once. Callbacks add
 * their names to m_events, while the hit counters tell a download from a cache hit. ApiManager is
 * a singleton that remembers the set it loaded, so tests change the version or destroy the
 * singletons when they need a fresh load.
 */
#include "kit/ApiManager.h"

#include <gtest/gtest.h>

#include "shell/PromotionFixture.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;
// The callbacks of a load that fails as a whole, in order. A single failed download does not
// produce "failed": its entry gives only "start" and "end".
const Events FAILED{"start", "failed", "end"};

// Adds nothing to the fixture but gives these tests their own suite name. GoogleTest does not
// allow TEST and TEST_F in one suite, which is why the checks without a fixture use
// ApiManagerChecks.
class ApiManagerTest : public PromotionFixture {};

TEST(ApiManagerChecks, TypeNames) {
  // The type is a set of bits, so 5 = 1 + 4 reads "AssetBundle & Video". Values outside 1 to 7
  // give an empty name. Testing bits alone would not do: -1 has all three low bits set and must
  // still come out empty.
  const std::pair<int, const char*> cases[] = {{1, "AssetBundle"}, {2, "IconList"}, {3, "AssetBundle & IconList"},
                                               {4, "Video"}, {5, "AssetBundle & Video"}, {6, "IconList & Video"},
                                               {7, "AssetBundle & IconList & Video"}, {0, ""}, {8, ""}, {-1, ""}};
  for (const auto& [type, name] : cases) EXPECT_EQ(ApiManager::TYPE_TO_STRING(type), name) << type;
}

TEST(ApiManagerChecks, TheAppIdIsTheIdQueryParameterWhenItLooksLikeAPackage) {
  // The id is decoded before it is judged: "com%2Ea.game" becomes "com.a.game" and passes, while
  // "com.a.game%26x%3D1" becomes "com.a.game&x=1" and is refused. A refused or absent id is an
  // empty string, not an error.
  const std::pair<const char*, const char*> cases[] = {
      {"https://store.example/details?id=com.example.game", "com.example.game"},
      {"https://store.example/details?id=com.a.game&hl=en", "com.a.game"},
      {"https://store.example/details?hl=en&id=com.a.game", "com.a.game"},
      {"https://store.example/details?id=com%2Ea.game#top", "com.a.game"},
      {"https://store.example/details?appid=com.a.game", ""},        // not the parameter named "id"
      {"https://store.example/details?xid=1&id=com.b.game", "com.b.game"},
      {"https://store.example/details/id=com.a.game", ""},           // no query
      {"https://store.example/details?id=", ""},
      {"https://store.example/details?id=com.a.game%26x%3D1", ""},   // decodes to something else
      {"https://store.example/details?id=../../etc", ""},
      {"https://store.example/details?id=com.a game", ""},
      {"https://store.example/details?id=%zz", ""},
      {"", ""},
  };
  for (const auto& [link, id] : cases) EXPECT_EQ(ApiManager::AppIdFromLink(link), id) << link;
}

TEST(ApiManagerChecks, CacheNamesStayInsideTheCacheFolder) {
  const fs::path folder = "/data/QuenlowCPI";
  struct Case {
    const char *code, *prCode, *prVersion;
    bool ok;
  };
  // Lives outside the table because the last case keeps only a pointer to its characters. At 65
  // characters it is refused for length alone, since every character in it is a plain letter.
  const std::string longPart(65, 'a');
  const Case cases[] = {
      {"game1", "SET", "1", true},
      {"a.b-c_D", "2024.05", "v-3", true},
      {"../../x", "SET", "1", false},
      {"a/b", "SET", "1", false},
      {"..", "SET", "1", false},
      {".", "SET", "1", false},
      {"", "SET", "1", false},
      {"game", "SE/T", "1", false},
      {"game", "SET", "..", false},
      {"game", "SET", "1\\..\\x", false},
      {"ga me", "SET", "1", false},
      {"game", "SET", "1%2F", false},
      {longPart.c_str(), "SET", "1", false},
  };
  // Each of the three parts is judged by itself, so one bad part is enough to give no path. An
  // accepted path lies directly in the folder: "game1", "SET" and "1" give game1_SET_1.mp4.
  for (const Case& c : cases) {
    const auto path = ApiManager::CachePath(folder, c.code, c.prCode, c.prVersion);
    ASSERT_EQ(path.has_value(), c.ok) << c.code << " " << c.prCode << " " << c.prVersion;
    if (path) {
      EXPECT_EQ(path->parent_path(), folder);
      EXPECT_EQ(path->filename().string(), std::string(c.code) + "_" + c.prCode + "_" + c.prVersion + ".mp4");
    }
  }
}

TEST_F(ApiManagerTest, TheRequestNamesPackagePlatformAndLanguageWithEmptyParams) {
  SetReply(Reply({}));
  Load();
  Drain();
  // Changed between two loads of the same manager, so the language has to be read for each request
  // and not once at the start. "Korean" goes out as "kr" in the address.
  m_language = "Korean";
  Load();
  Drain();
  ASSERT_EQ(m_listPaths.size(), 2u);
  EXPECT_EQ(m_listPaths[0], "/JSON/GetCPI/com.cuplora.game/aos/en");
  EXPECT_EQ(m_listPaths[1], "/JSON/GetCPI/com.cuplora.game/aos/kr");
  // Base64 of "{}", the empty parameter object.
  EXPECT_EQ(m_listParams[0], "e30=");
}

// Every malformed reply ends in the failure callbacks, run from the loop without throwing.
TEST_F(ApiManagerTest, RepliesThatAreNotAListFail) {
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "Service Unavailable"},
      {"an array", "[]"},
      {"RESULT false", R"({"RESULT":false,"PR_CODE":"S","PR_VERSION":"1","DATA":[]})"},
      {"RESULT a string", R"({"RESULT":"true","PR_CODE":"S","PR_VERSION":"1","DATA":[]})"},
      {"PR_CODE a number", R"({"RESULT":true,"PR_CODE":5,"PR_VERSION":"1","DATA":[]})"},
      {"PR_VERSION missing", R"({"RESULT":true,"PR_CODE":"S","DATA":[]})"},
      {"DATA missing", R"({"RESULT":true,"PR_CODE":"S","PR_VERSION":"1"})"},
      {"DATA null", R"({"RESULT":true,"PR_CODE":"S","PR_VERSION":"1","DATA":null})"},
      {"DATA a string", R"({"RESULT":true,"PR_CODE":"S","PR_VERSION":"1","DATA":"x"})"},
      {"DATA an object", R"({"RESULT":true,"PR_CODE":"S","PR_VERSION":"1","DATA":{"CODE":"a"}})"},
  };
  for (const auto& [name, body] : cases) {
    // Each case gets a new manager, so neither a set nor a list kept from the case before can
    // influence the result.
    TWSingletonRegistry::DestroyAll();
    ConfigureApi();
    m_events.clear();
    SetReply(body);
    Load();
    Drain();
    EXPECT_EQ(m_events, FAILED) << name;
    EXPECT_TRUE(ApiManager::Instance().GetPromoDatas().empty()) << name;
  }
}

TEST_F(ApiManagerTest, EntriesThatAreNotObjectsAreSkippedAndNullFieldsReadAsEmpty) {
  // Four entries that are valid JSON but not objects come before the one that counts. In that one,
  // fields of the wrong type (null, the number 7, false) read as empty text and do not reject the
  // entry.
  SetReply(Reply({"1", R"("text")", "null", "[]",
                  R"({"LINK":"https://store.example/details?id=com.example.nulls","ONELINK":null,"CODE":"nulls",)"
                  R"("PACK":7,"ICON":null,"BANNER":false,"VIDEO":"{BASE}/media/clip.mp4","ABLINK":null})"}));
  Load();
  Drain();
  // One "start" for five entries: the skipped four run no callback.
  EXPECT_EQ(m_events, (Events{"start", "success:nulls", "end"}));
  ASSERT_EQ(ApiManager::Instance().GetPromoDatas().size(), 1u);
  const auto& p = ApiManager::Instance().GetPromoDatas()[0];
  EXPECT_EQ(p.prId, "com.example.nulls");
  EXPECT_EQ(p.prPackage, "");
  EXPECT_EQ(p.oneLink, "");
  // The type follows from the media an entry really has. ICON, BANNER and ABLINK all read as empty
  // here, so only the video is left.
  EXPECT_EQ(p.prType, "Video");
  EXPECT_EQ(p.prCode, "SET");
  EXPECT_EQ(p.prVersion, "1");
}

TEST_F(ApiManagerTest, SkipRulesAndTheImageAddress) {
  // Four entries, two of which survive. An icon is preferred as the image address and the banner
  // stands in when the icon is empty. An entry with no media has nothing to show, and one without
  // code and links has nowhere to lead, even though it has a video.
  const std::string banner =
      R"({"LINK":"https://store.example/details?id=com.example.banner","CODE":"banner","ICON":"",)"
      R"("BANNER":"https://img.example/b.png","VIDEO":"{BASE}/media/clip.mp4"})";
  const std::string icon =
      R"({"LINK":"https://store.example/details?id=com.example.icon","CODE":"icon","ICON":"https://img.example/i.png",)"
      R"("BANNER":"https://img.example/b.png","VIDEO":"{BASE}/media/clip.mp4"})";
  const std::string nothingToShow = R"({"LINK":"https://store.example/details?id=com.example.none","CODE":"none"})";
  const std::string nowhereToGo = R"({"CODE":"","LINK":"","ONELINK":"","VIDEO":"{BASE}/media/clip.mp4"})";
  SetReply(Reply({banner, icon, nothingToShow, nowhereToGo}));
  Load();
  Drain();
  const auto& loaded = ApiManager::Instance().GetPromoDatas();
  ASSERT_EQ(loaded.size(), 2u);
  // Looked up by code because two downloads can run at once, so the order of arrival is not fixed.
  std::map<std::string, std::string> images;
  for (const auto& p : loaded) images[p.contentCode] = p.imgLink;
  EXPECT_EQ(images["banner"], "https://img.example/b.png");
  EXPECT_EQ(images["icon"], "https://img.example/i.png");
  EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "start"), 2);
}

TEST_F(ApiManagerTest, ACachedVideoIsUsedWithoutARequest) {
  // The file has to be there before Load, under the name built from code, set and version: "game",
  // "SET" and "1" give game_SET_1.mp4.
  fs::create_directories(CacheFolder());
  std::ofstream(CacheFolder() / "game_SET_1.mp4", std::ios::binary) << ClipBytes();
  SetReply(Reply({Entry("game")}));
  Load();
  Drain();
  EXPECT_EQ(m_events, (Events{"start", "success:game", "end"}));
  EXPECT_EQ(MediaHits("clip.mp4"), 0);
  ASSERT_EQ(ApiManager::Instance().GetPromoDatas().size(), 1u);
  EXPECT_EQ(*ApiManager::Instance().GetPromoDatas()[0].videoData, CacheFolder() / "game_SET_1.mp4");
}

TEST_F(ApiManagerTest, TheSameSetAgainReplaysWithoutADownload) {
  SetReply(Reply({Entry("one"), Entry("two")}));
  Load();
  Drain();
  ASSERT_EQ(ApiManager::Instance().GetPromoDatas().size(), 2u);
  // Both entries name the same clip, yet it is fetched twice, because each entry is cached under
  // its own code.
  EXPECT_EQ(MediaHits("clip.mp4"), 2);
  // A copy, not a reference, so that the order of the first load can be compared with the replay
  // whatever the second load does to the list.
  const auto first = ApiManager::Instance().GetPromoDatas();
  m_events.clear();
  fs::remove_all(CacheFolder());  // a download would be needed if anything were fetched again
  Load();
  Drain();
  // The list itself is asked for again, since only its reply tells that the set is the same. The
  // media count below stays at 2.
  EXPECT_EQ(ListHits(), 2u);
  EXPECT_EQ(MediaHits("clip.mp4"), 2);
  EXPECT_EQ(m_events, (Events{"start", "success:" + first[0].contentCode, "end", "start",
                              "success:" + first[1].contentCode, "end"}));
  // A new version is another set: loaded afresh.
  SetReply(Reply({Entry("one")}, "SET", "2"));
  m_events.clear();
  Load();
  Drain();
  EXPECT_EQ(m_events, (Events{"start", "success:one", "end"}));
  // The two downloads of version 1 plus one for version 2. Entry "one" is fetched again because
  // the version is part of its cache name.
  EXPECT_EQ(MediaHits("clip.mp4"), 3);
  EXPECT_EQ(ApiManager::Instance().GetPromoDatas().size(), 1u);
}

// "-1" is an ordinary set name: the first reply is never mistaken for one already loaded.
TEST_F(ApiManagerTest, ASetNamedMinusOneIsLoadedTheFirstTime) {
  SetReply(Reply({Entry("game")}, "-1", "-1"));
  Load();
  Drain();
  EXPECT_EQ(m_events, (Events{"start", "success:game", "end"}));
}

TEST_F(ApiManagerTest, TheSameSetAfterFailedDownloadsStaysEmptyAndCallsNothing) {
  SetReply(Reply({Entry("gone", "missing.mp4")}));
  Load();
  Drain();
  // The list was good and only its download failed, so there is neither "success" nor "failed".
  EXPECT_EQ(m_events, (Events{"start", "end"}));
  m_events.clear();
  // The set counts as loaded although it yielded nothing. With no entries to replay, the second
  // load runs no callback and does not retry the download.
  Load();
  Drain();
  EXPECT_TRUE(m_events.empty());
  EXPECT_TRUE(ApiManager::Instance().GetPromoDatas().empty());
}

TEST_F(ApiManagerTest, OfflineRunsStartFailedEndAtOnce) {
  m_online = false;
  SetReply(Reply({Entry("game")}));
  Load();
  // Checked before Drain on purpose: without a connection the callbacks run inside Load itself.
  // Drain then shows that no request follows.
  EXPECT_EQ(m_events, FAILED);
  Drain();
  EXPECT_EQ(ListHits(), 0u);
}

TEST_F(ApiManagerTest, NoServerOrAnotherPlatformRequestsNothing) {
  ApiManager::Settings settings = ApiManager::Instance().GetSettings();
  // Three settings that must stop a load before any request: no server, no platform, and a
  // platform other than the expected one. Events and hits add up over the loop, so the checks
  // after it cover all three.
  for (const auto& [server, platform] : {std::pair<std::string, std::string>{"", "aos"}, {m_server.Url(""), ""},
                                         {m_server.Url(""), "web"}}) {
    settings.serverUrl = server;
    settings.platform = platform;
    ApiManager::Instance().Configure(settings);
    Load();
    Drain();
  }
  EXPECT_TRUE(m_events.empty());
  EXPECT_EQ(ListHits(), 0u);
}

TEST_F(ApiManagerTest, AClosedPortRunsNoCallback) {
  // Port 1 of the loopback address: nothing listens there.
  ConfigureApi("http://127.0.0.1:1");
  // Unlike the offline case, the connection is reported as present here and the request itself
  // gets no answer. That ends silently, without "failed".
  Load();
  Drain();
  EXPECT_TRUE(m_events.empty());
}

TEST_F(ApiManagerTest, AnEndlessStreamStopsAtTheCapAndCachesNothing) {
  SetReply(Reply({Entry("endless", "endless.mp4")}));
  Load();
  Drain();
  EXPECT_EQ(m_events, (Events{"start", "end"}));
  EXPECT_TRUE(ApiManager::Instance().GetPromoDatas().empty());
  // The part received before the cap must be gone as well. is_empty throws for a missing folder,
  // so the line also requires the cache folder to exist by now.
  EXPECT_TRUE(fs::is_empty(CacheFolder()));
}

TEST_F(ApiManagerTest, APageOrPlaylistNamedMp4IsRejectedAndDeleted) {
  fs::create_directories(CacheFolder());
  // A damaged file already in the cache is not trusted: it is deleted and fetched again.
  std::ofstream(CacheFolder() / "stale_SET_1.mp4") << "half a video";
  // The first two entries are served content that is no video under an .mp4 name. The third has a
  // good source but finds the damaged file under its own cache name.
  SetReply(Reply({Entry("page", "page.mp4"), Entry("list", "list.mp4"), Entry("stale", "clip.mp4")}));
  Load();
  Drain();
  ASSERT_EQ(ApiManager::Instance().GetPromoDatas().size(), 1u);
  EXPECT_EQ(ApiManager::Instance().GetPromoDatas()[0].contentCode, "stale");
  EXPECT_FALSE(fs::exists(CacheFolder() / "page_SET_1.mp4"));
  EXPECT_FALSE(fs::exists(CacheFolder() / "list_SET_1.mp4"));
  // The name is the same as before, so only probing the content shows that the text was replaced
  // by a real clip.
  EXPECT_TRUE(ProbeVideoFile(CacheFolder() / "stale_SET_1.mp4"));
}

// Pictures keep to the video's rules: capped while they stream, written beside and renamed, kept
// only when they read as a PNG of bounded size (else deleted), found again in the cache.
TEST_F(ApiManagerTest, PicturesAreKeptOnlyWhenTheyReadAsBoundedPngs) {
  // One picture entry: the code that names its cache file, the file the server is asked for, and
  // whether it should survive. Every case uses a different media name, so the hit counters do not
  // mix.
  struct Case {
    const char* what;
    const char* code;
    const char* media;
    bool kept;
  };
  const Case cases[] = {
      {"a real picture", "good", "pic.png", true},
      {"an HTML page named .png", "page", "page.png", false},
      {"a header announcing 60000 x 60000 pixels", "huge", "huge.png", false},
      {"an endless stream stops at the cap", "endless", "endless.png", false},
      {"a missing file", "gone", "missing.png", false},
  };
  std::vector<std::string> entries;
  for (const Case& c : cases) entries.push_back(PictureEntry(c.code, c.media));
  SetReply(Reply(entries));
  Load(ApiManager::TYPE_SPRITE);
  Drain();
  const auto& loaded = ApiManager::Instance().GetPromoDatas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto it = std::find_if(loaded.begin(), loaded.end(), [&](const auto& p) { return p.contentCode == c.code; });
    // The list and the folder have to agree: a refused picture is missing from both.
    EXPECT_EQ(it != loaded.end(), c.kept);
    EXPECT_EQ(fs::exists(CacheFolder() / (std::string(c.code) + "_SET_1.png")), c.kept);
    EXPECT_EQ(MediaHits(c.media), 1) << "one request, never retried in the same load";
    // A refused picture has no entry to look into, and going on would dereference the end
    // iterator.
    if (it == loaded.end()) continue;
    ASSERT_NE(it->imgData, nullptr);
    EXPECT_EQ(it->imgData->Width(), PICTURE_SIZE);
    // Comparing a pixel in the middle shows that the picture was really decoded and not only
    // measured.
    EXPECT_EQ(it->imgData->Argb(PICTURE_SIZE / 2, PICTURE_SIZE / 2), PICTURE_COLOUR);
    EXPECT_FALSE(it->videoData);
    EXPECT_EQ(it->prType, "IconList");
  }
  // Nothing else is left in the cache: no partial downloads, no refused files.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(CacheFolder())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"good_SET_1.png"});
}

TEST_F(ApiManagerTest, ACachedPictureIsUsedWithoutARequestAndADamagedOneIsFetchedAgain) {
  fs::create_directories(CacheFolder());
  std::ofstream(CacheFolder() / "kept_SET_1.png", std::ios::binary) << PictureBytes();
  // In a PNG the signature takes 8 bytes and the header chunk 25, so 40 bytes still hold a
  // complete header. The damage shows only when the image data is read.
  std::ofstream(CacheFolder() / "stale_SET_1.png", std::ios::binary) << PictureBytes().substr(0, 40);
  SetReply(Reply({PictureEntry("kept", "kept.png"), PictureEntry("stale", "pic.png")}));
  Load(ApiManager::TYPE_SPRITE);
  Drain();
  EXPECT_EQ(MediaHits("kept.png"), 0);
  EXPECT_EQ(MediaHits("pic.png"), 1);
  const auto& loaded = ApiManager::Instance().GetPromoDatas();
  ASSERT_EQ(loaded.size(), 2u);
  for (const auto& p : loaded) {
    ASSERT_NE(p.imgData, nullptr) << p.contentCode;
    EXPECT_EQ(p.imgData->Height(), PICTURE_SIZE) << p.contentCode;
  }
  // The full size proves that the shortened file was replaced, not merely passed over in favour of
  // a copy in memory.
  EXPECT_EQ(fs::file_size(CacheFolder() / "stale_SET_1.png"), PictureBytes().size());
}

// Each medium is fetched only when its type is asked for.
TEST_F(ApiManagerTest, TheLoadTypeChoosesWhichMediaAreFetched) {
  struct Case {
    const char* what;
    int type;
    bool video, picture;
  };
  const Case cases[] = {
      {"videos", ApiManager::TYPE_VIDEO, true, false},
      {"pictures", ApiManager::TYPE_SPRITE, false, true},
      {"both", ApiManager::TYPE_VIDEO | ApiManager::TYPE_SPRITE, true, true},
      {"bundles only: nothing loads", ApiManager::TYPE_BUNDLE, false, false},
  };
  // Becomes the version of each reply, so every case is a new set. With the same version the
  // second case would count as already loaded and fetch nothing.
  int set = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(CacheFolder());
    // The hit counters run on through the whole test, so each case compares against their values
    // before its own load.
    const int videosBefore = MediaHits("clip.mp4"), picturesBefore = MediaHits("pic.png");
    SetReply(Reply({Entry("both", "clip.mp4", "pic.png")}, "SET", std::to_string(++set)));
    m_events.clear();
    Load(c.type);
    Drain();
    EXPECT_EQ(MediaHits("clip.mp4") - videosBefore, c.video ? 1 : 0);
    EXPECT_EQ(MediaHits("pic.png") - picturesBefore, c.picture ? 1 : 0);
    const auto& loaded = ApiManager::Instance().GetPromoDatas();
    ASSERT_EQ(loaded.size(), c.video || c.picture ? 1u : 0u);
    // Asking only for bundles still starts and ends the entry, but nothing is loaded, so there is
    // no element 0 to examine.
    if (loaded.empty()) {
      EXPECT_EQ(m_events, (Events{"start", "end"}));
      continue;
    }
    EXPECT_EQ(loaded[0].videoData.has_value(), c.video);
    EXPECT_EQ(loaded[0].imgData != nullptr, c.picture);
  }
}

TEST_F(ApiManagerTest, PathEscapingNamesAreSkippedAndNothingIsWrittenOutside) {
  const fs::path outside = DataDir::Path();
  std::vector<fs::path> before;
  for (const auto& e : fs::recursive_directory_iterator(outside)) before.push_back(e.path());
  // Each code would leave the cache folder or name a subfolder if it were used in a path. The four
  // backslashes in the source are two in the string, which is how JSON spells one.
  SetReply(Reply({Entry("../../x"), Entry("a/b"), Entry(".."), Entry("a\\\\b"), PictureEntry("../../y")}, "SET"));
  Load(ApiManager::TYPE_VIDEO | ApiManager::TYPE_SPRITE);
  Drain();
  // Here the entry's code is fine and the set's code is not. It is part of every file name, so the
  // whole set is unusable.
  SetReply(Reply({Entry("fine")}, "../up"));
  Load();
  Drain();
  // Refused names are dropped before "start", so they neither run callbacks nor cause the requests
  // counted below.
  EXPECT_TRUE(m_events.empty());
  EXPECT_EQ(MediaHits("clip.mp4"), 0);
  EXPECT_EQ(MediaHits("pic.png"), 0);
  std::vector<fs::path> after;
  for (const auto& e : fs::recursive_directory_iterator(outside))
    if (e.path().extension() == ".mp4" || e.path().extension() == ".png") after.push_back(e.path());
  EXPECT_TRUE(after.empty());
}

TEST_F(ApiManagerTest, AtMostTwoDownloadsRunAndTwentyEntriesCount) {
  std::vector<std::string> entries;
  // Every entry has its own gated file, which the server holds back until OpenGate. 25 entries are
  // more than the 20 that count.
  for (int i = 0; i < 25; ++i) entries.push_back(Entry("g" + std::to_string(i), "gated" + std::to_string(i) + ".mp4"));
  SetReply(Reply(entries));
  Load();
  // The list has to arrive and start the first download before there is anything to wait for at
  // the gate.
  DrainUntil([] { return ApiManager::Instance().DownloadsRunning() > 0; });
  WaitForGated(ApiManager::MAX_DOWNLOADS);
  // Exact, because no download can finish while the gate is closed: a third one would show here.
  EXPECT_EQ(ApiManager::Instance().DownloadsRunning(), ApiManager::MAX_DOWNLOADS);
  // Has to come before Drain, which otherwise would wait for downloads that cannot end.
  OpenGate();
  Drain();
  EXPECT_LE(m_gatedMost, ApiManager::MAX_DOWNLOADS);
  EXPECT_EQ(ApiManager::Instance().GetPromoDatas().size(), ApiManager::MAX_ENTRIES);
  // The five surplus entries are never started, as opposed to being fetched and then thrown away.
  EXPECT_EQ(ApiManager::Instance().DownloadsStarted(), static_cast<int>(ApiManager::MAX_ENTRIES));
}

TEST_F(ApiManagerTest, LeftoversOfInterruptedDownloadsGoAtStart) {
  fs::create_directories(CacheFolder());
  std::ofstream(CacheFolder() / "game_SET_1.mp4.part-0x1234") << "partial";
  std::ofstream(CacheFolder() / "kept_SET_1.mp4", std::ios::binary) << ClipBytes();
  // The sweep belongs to the start of a manager, so the old one goes first and ConfigureApi brings
  // up a new one. Only the ".part-" file may disappear; the finished video beside it stays.
  TWSingletonRegistry::DestroyAll();
  ConfigureApi();
  EXPECT_FALSE(fs::exists(CacheFolder() / "game_SET_1.mp4.part-0x1234"));
  EXPECT_TRUE(fs::exists(CacheFolder() / "kept_SET_1.mp4"));
}

TEST_F(ApiManagerTest, DestroyedBeforeTheAnswerNothingRuns) {
  SetReply(Reply({Entry("game")}));
  Load();
  // The request is still under way at this point. Drain then gives a late answer the chance to
  // arrive, and it must find no one to call.
  TWSingletonRegistry::DestroyAll();
  Drain();
  EXPECT_TRUE(m_events.empty());
}

}  // namespace
