// A whole session against cuplora-house on a free loopback port: the boot fetches the remote
// configuration from it and asks for the promotion list, whose generated sample video arrives; the
// menu (in English and Korean) and the clear screen play the promotion (headless pictures of them;
// set CUPLORA_SHOT_DIR to keep them), and a rating's feedback lands in the house's SQLite file. The house's request lines and the game's log carry no
// params and no player text. The house executable itself answers --help and serves the same way.
#include <cstdio>
#include <fstream>
#include <mutex>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "CanvasBox.h"
#include "app/HouseServer.h"
#include "app/MakerServer.h"
#include "core/ClearPopup.h"
#include "data/ConfigManager.h"
#include "data/Define.h"
#include "e2e/GameFixture.h"
#include "engine/draw/PixelImage.h"
#include "engine/draw/PixelPicture.h"
#include "engine/draw/VideoPlayer.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/services/Http.h"
#include "engine/services/PushMessaging.h"
#include "kit/ApiManager.h"
#include "kit/CrossPromotion.h"
#include "kit/Screens.h"
#include "shell/ReviewPopup.h"
#include "data/GameData.h"
#include "shell/MenuPopup.h"
#include "shell/SplashScene.h"

namespace {

class HouseSessionTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    std::ofstream(m_house.Path() / HouseServer::CONFIG_FILE) << R"({"REVIEW_POPUP_LEVEL": 7})";
    HouseOptions options;
    options.data = m_house.Path();
    options.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(m_linesMutex);
      m_lines.push_back(line);
    };
    m_server = std::make_unique<HouseServer>(options);
    std::string why;
    ASSERT_TRUE(m_server->Open(&why)) << why;
    m_server->Start();
    m_logSink = std::make_shared<spdlog::sinks::ostream_sink_mt>(m_log);
    spdlog::default_logger()->sinks().push_back(m_logSink);
  }
  void TearDown() override {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_logSink), sinks.end());
    GameFixture::TearDown();
    m_server.reset();
  }
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(Http::WaitIdle(20.0));
      Loop().StepFrames(1);
      if (MainQueue::Current().Empty() && Http::InFlight() == 0) break;
    }
  }
  // The start as the game makes it: the splash scene's boot, then the game scene with its board.
  void Boot() {
    Loop().RegisterScene(Define::SCENE_SPLASH, [](Node& scene) { SplashScene::Template(scene); });
    Loop().RegisterScene(Define::SCENE_GAME, [this](Node& scene) { m_gm = BuildGameScreen(scene); });
    Loop().LoadScene(Define::SCENE_SPLASH);
    // The boot waits for the configuration's fetch, which takes real time: each frame first lets the
    // requests in flight finish, so a loaded machine does not run the virtual clock out meanwhile.
    EXPECT_TRUE(AdvanceUntil(
        [this] {
          EXPECT_TRUE(Http::WaitIdle(20.0));
          return BoardAtRest();
        },
        10.0, "the boot, then the board at rest"));
  }
  // The promotion card of the open menu, playing, with a picture of the menu named `shot`.
  void LookAtTheMenu(const std::string& shot) {
    MenuPopup* menu = TWPopup::FindPopup<MenuPopup>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(UntilShown(menu));
    Settle();
    Loop().Advance(1.0);
    CrossPromotion* card = menu->m_promotion;
    ASSERT_TRUE(card->m_videoPlayer->IsPlaying());
    EXPECT_EQ(card->m_canvasGroup->m_alpha, 1.f);
    Picture picture(Loop(), shot);
    ASSERT_TRUE(picture.Loaded());
    ExpectSkyAndGrass(picture, *card);
  }
  // The sample video's sky fills the top of the card, its grass the bottom.
  static void ExpectSkyAndGrass(const Picture& shot, const CrossPromotion& card) {
    const Node* video = card.m_videoPlayer->GetNode();
    const Rect box = video->LocalRect();
    const Vector2 sky = video->LocalToWorld({box.x + box.w * 0.65f, box.y + box.h * 0.9f});  // right of the tag, left of the sun
    const Vector2 grass = video->LocalToWorld({box.x + box.w * 0.5f, box.y + box.h * 0.05f});
    const Rgba8 s = shot.At(sky.x, sky.y), g = shot.At(grass.x, grass.y);
    EXPECT_GT(s.b, 200) << int(s.r) << "," << int(s.g) << "," << int(s.b);
    EXPECT_GT(g.g, g.r + 40) << int(g.r) << "," << int(g.g) << "," << int(g.b);
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_linesMutex);
    return m_lines;
  }

  // Declared first and so destroyed last: the folder outlasts the server that works in it.
  TempFolder m_house{"cuplora-house"};
  std::unique_ptr<HouseServer> m_server;
  std::mutex m_linesMutex;
  std::vector<std::string> m_lines;
  std::ostringstream m_log;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> m_logSink;
  RecordingPushMessaging m_push;
  // Built from m_push, so it must stay declared after it.
  ScopedService<PushMessaging> m_usePush{m_push};
};

TEST_F(HouseSessionTest, ConfigurationPromotionAndFeedbackGoThroughTheHouse) {
  SaveBoard(7, {"R", "RRR"}, 10);
  ConnectMakerServer(m_server->BaseUrl());
  Boot();
  Settle();
  EXPECT_EQ(ConfigManager::Instance().REVIEW_POPUP_LEVEL, 7);
  ASSERT_EQ(ApiManager::Instance().GetPromoDatas().size(), 1u);
  const ApiManager::PromoData& promotion = ApiManager::Instance().GetPromoDatas()[0];
  EXPECT_EQ(promotion.prId, "com.quenlow.pebblegarden");

  // The menu carries the promotion too, in every language.
  for (const char* code : {"en", "ko"}) {
    SCOPED_TRACE(code);
    m_localization.SetCurrentLanguage(code);
    Tap(*m_gm->GetNode()->FindDeep("MenuButton"));
    Loop().StepFrames(1);
    LookAtTheMenu(std::string("house_menu_promotion_") + code);
    TWPopup::FindPopup<MenuPopup>()->Close();
    ASSERT_TRUE(UntilNoPopup());
  }
  m_localization.SetCurrentLanguage("en");

  PourFor(0, 1, 1.0);
  // The clear screen waits for the cork and the pouring cup to come home.
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<ClearPopup>() != nullptr; }, 2.0, "the clear screen"));
  ClearPopup* clear = TWPopup::FindPopup<ClearPopup>();
  ASSERT_NE(clear, nullptr);
  auto* card = clear->GetNode()->FindDeep("CrossPromotion")->GetComponent<CrossPromotion>();
  ASSERT_NE(card, nullptr);
  Loop().Advance(1.5);
  ASSERT_TRUE(card->m_videoPlayer->IsPlaying());
  EXPECT_EQ(card->m_canvasGroup->m_alpha, 1.f);
  EXPECT_GT(card->m_videoPlayer->FrameIndex(), 20);
  Picture shot(Loop(), "house_clear_screen_promotion");
  ASSERT_TRUE(shot.Loaded());
  ExpectSkyAndGrass(shot, *card);
  // Clear of the clear screen's panel and of the item buttons of the board beneath.
  std::vector<const Node*> others{clear->GetNode()->Find("Panel")};
  for (const char* item : {"UndoButton", "AddCupButton", "HintButton", "RestartButton"})
    if (const Node* n = m_gm->GetNode()->FindDeep(item)) others.push_back(n);
  ASSERT_GE(others.size(), 3u);
  for (const Node* part : std::initializer_list<const Node*>{card->GetNode(), card->GetNode()->FindDeep("Tag")})
    for (const Node* other : others) {
      EXPECT_FALSE(CanvasBox::Of(*part).Overlaps(CanvasBox::Of(*other))) << part->Name() << " over " << other->Name();
      for (const char* badge : {"CountBadge", "AdBadge"})
        if (const Node* b = other->FindDeep(badge); b && b->ActiveInHierarchy()) {
          EXPECT_FALSE(CanvasBox::Of(*part).Overlaps(CanvasBox::Of(*b))) << part->Name() << " over " << other->Name() << "/" << badge;
        }
    }

  ApiManager::Instance().SendFeedback(2, "The cups feel too small");
  Settle();
  const std::vector<HouseFeedback> stored = m_server->Feedback();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].game, "Cuplora");
  EXPECT_EQ(stored[0].version, Define::AppVersion());
  EXPECT_EQ(stored[0].score, 2);
  EXPECT_EQ(stored[0].body, "The cups feel too small");

  const std::vector<std::string> lines = Lines();
  const std::vector<std::string> expected = {"GET /JSON/Config 200", "POST /JSON/GetCPI/com.cuplora.game/aos/en 200",
                                             "GET /media/pebble-garden.mp4 200", "POST /POST/Feedback 200"};
  for (const std::string& line : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  for (const std::string& text : lines) {
    EXPECT_EQ(text.find("e30"), std::string::npos) << text;
    EXPECT_EQ(text.find("small"), std::string::npos) << text;
  }
  const std::string log = m_log.str();
  EXPECT_EQ(log.find("e30"), std::string::npos) << log;
  EXPECT_EQ(log.find("small"), std::string::npos) << log;
}

// Against --server, a low rating's message goes to the house (once, as typed) and the rating then
// counts as given; a message with a NUL in it is stored whole. (The message field itself takes no
// control characters, so the NUL comes through the sender.)
TEST_F(HouseSessionTest, ALowRatingsMessageReachesTheHouseOnceAndWhole) {
  SaveBoard(7, {"R", "RRR"}, 10);
  ConnectMakerServer(m_server->BaseUrl());
  Boot();
  Settle();
  GameData::Instance().isReview(false);
  Screens::Current().OfferReview();
  ReviewPopup* popup = nullptr;
  ASSERT_TRUE(AdvanceUntil([&] { return (popup = TWPopup::FindPopup<ReviewPopup>()) != nullptr; }, 1.0, "the popup"));
  Loop().Advance(0.5);
  TapNode(*popup->GetNode()->FindDeep("Star2"));
  ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
  Loop().GetInput().TypeText("컵이 너무 작아요 (stage 7)");
  Loop().StepFrames(1);
  TapNode(*popup->GetNode()->FindDeep("Send"));
  Settle();
  std::vector<HouseFeedback> stored = m_server->Feedback();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].score, 2);
  EXPECT_EQ(stored[0].body, "컵이 너무 작아요 (stage 7)");
  EXPECT_TRUE(GameData::Instance().isReview());

  const std::string withNul("앞\0뒤", 7);
  std::optional<bool> delivered;
  ApiManager::Instance().SendFeedback(1, withNul, [&](bool ok) { delivered = ok; });
  Settle();
  EXPECT_EQ(delivered, true);
  stored = m_server->Feedback();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].body, withNul);
  EXPECT_EQ(stored[1].body.size(), 7u);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "POST /POST/Feedback 200"), 2);
  EXPECT_EQ(m_log.str().find("작아요"), std::string::npos) << "the message is not logged";
}

// A promotion with a picture and no video, served by the house from its media folder, shows its
// picture on the clear screen's card.
TEST_F(HouseSessionTest, APictureOnlyPromotionShowsItsPictureFromTheHouse) {
  PixelImage(64, 64, 0xffe03020u).WritePng((m_house.Path() / "media" / "garden-icon.png").string());
  std::ofstream(m_house.Path() / HouseServer::PROMOTIONS_FILE)
      << R"({"RESULT":true,"PR_CODE":"HOUSE","PR_VERSION":"2","DATA":[{"LINK":"https://store.example/details?id=)"
         R"(com.quenlow.still","ONELINK":"","CODE":"still","PACK":"com.quenlow.still","ICON":"{BASE}/media/)"
         R"(garden-icon.png","BANNER":"","VIDEO":"","ABLINK":""}]})";
  SaveBoard(7, {"R", "RRR"}, 10);
  ConnectMakerServer(m_server->BaseUrl());
  Boot();
  Settle();
  ASSERT_EQ(ApiManager::Instance().GetPromoDatas().size(), 1u);
  PourFor(0, 1, 1.0);
  // The clear screen waits for the cork and the pouring cup to come home.
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<ClearPopup>() != nullptr; }, 2.0, "the clear screen"));
  ClearPopup* clear = TWPopup::FindPopup<ClearPopup>();
  ASSERT_NE(clear, nullptr);
  auto* card = clear->GetNode()->FindDeep("CrossPromotion")->GetComponent<CrossPromotion>();
  // The picture comes over a real socket: each frame first lets its fetch finish.
  ASSERT_TRUE(AdvanceUntil(
      [card] {
        EXPECT_TRUE(Http::WaitIdle(20.0));
        return card->m_picture->Picture() != nullptr && card->m_canvasGroup->m_alpha == 1.f;
      },
      3.0, "the card with its picture"));
  Picture shot(Loop(), "house_clear_screen_picture");
  ASSERT_TRUE(shot.Loaded());
  const Node* video = card->m_videoPlayer->GetNode();
  const Vector2 middle = video->LocalToWorld(video->LocalRect().Center());
  const Rgba8 c = shot.At(middle.x, middle.y);
  EXPECT_GT(c.r, c.b + 80) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /media/garden-icon.png 200"), lines.end());
}

TEST_F(HouseSessionTest, TheHouseRefusesRequestsWithoutParams) {
  const std::string base = m_server->BaseUrl();
  std::vector<int> statuses;
  // Four ways to be refused: no body at all, a platform segment of web where the game sends aos,
  // params without the feedback fields, and params that cannot be decoded.
  for (const auto& [path, body] : std::vector<std::pair<std::string, std::string>>{
           {"/JSON/GetCPI/com.cuplora.game/aos/en", ""},
           {"/JSON/GetCPI/com.cuplora.game/web/en", "params=e30%3D"},
           {"/POST/Feedback", "params=e30%3D"},                 // no fields
           {"/POST/Feedback", "params=not%20base64%21"}}) {
    HttpRequest request;
    request.method = "POST";
    request.url = base + path;
    request.body = body;
    request.contentType = "application/x-www-form-urlencoded";
    // The callback writes to a local vector by reference, so Settle has to deliver the answers
    // before the test returns.
    Http::Send(request, [&statuses](const HttpResponse& r) { statuses.push_back(r.status); });
  }
  // The escaped slash makes the path climb out of the media folder towards the configuration file.
  Http::Get(base + "/media/..%2Fconfig.json", 5.0, [&statuses](const HttpResponse& r) { statuses.push_back(r.status); });
  Settle();
  // Four posts and one get. An answer that never came fails here, where the loop below would
  // simply have one status fewer to check.
  ASSERT_EQ(statuses.size(), 5u);
  for (int status : statuses) EXPECT_GE(status, 400);
  EXPECT_TRUE(m_server->Feedback().empty());
}

TEST(HouseExecutable, HelpNamesItsOptions) {
  const std::string command = std::string(CUPLORA_BINARY_DIR) + "/cuplora-house --help";
  // The pipe carries standard output only, so the help text has to be printed there.
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  // pclose returns the wait status, and 0 means a normal exit with code 0. The loop above has
  // already read the output to its end.
  EXPECT_EQ(pclose(out), 0);
  for (const char* option : {"--data", "--port", "--media", "--host"}) EXPECT_NE(text.find(option), std::string::npos) << option;
}

}  // namespace
