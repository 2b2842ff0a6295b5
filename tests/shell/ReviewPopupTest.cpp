// The rating request: the split of the stars, the message view, the feedback POST as the server
// receives it, the store link and what each button leaves stored.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "engine/LoopbackServer.h"
#include "engine/draw/Text.h"
#include "engine/platform/NodeQuery.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/services/Http.h"
#include "engine/services/LinkOpener.h"
#include "engine/widgets/TextField.h"
#include "kit/ApiManager.h"
#include "kit/TWMisc.h"
#include "shell/ReviewPopup.h"

namespace {

// The maker's feedback endpoint on a loopback port: each POST's params as it came, answered with
// `status`.
class FeedbackServer {
 public:
  // The status is fixed for the server's life. Params are recorded before the answer is set, so a
  // POST refused with 500 still counts in Received().
  explicit FeedbackServer(int status = 200) {
    m_server.Server().Post("/POST/Feedback", [this, status](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard<std::mutex> lock(m_mutex);
      // A POST without params gets an entry too, so the number of entries stays the number of
      // POSTs.
      m_received.push_back(request.has_param("params") ? request.get_param_value("params") : "<none>");
      response.status = status;
      response.set_content("{}", "application/json");
    });
  }
  std::string Url() { return m_server.Url(""); }
  // Returns a copy made under the lock, so a test can go through it while the handler may still be
  // adding.
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
  }

 private:
  LoopbackServer m_server;
  std::mutex m_mutex;
  std::vector<std::string> m_received;
};

// Opens the popup from its own template and drives it by taps or by calling its handlers directly.
// Links go to a recorder, where the tests read the address asked for.
class ReviewPopupTest : public ShellFixture {
 protected:
  // Waits until the popup is shown before handing it out. The check is an EXPECT because ASSERT
  // can't be used in a function that returns a value.
  ReviewPopup* Open() {
    auto* popup = TWPopup::Create<ReviewPopup>(ReviewPopup::Template, m_popupParent);
    EXPECT_TRUE(UntilShown(popup));
    return popup;
  }
  // Taps the node named Star1 to Star5, then runs a frame so the popup has acted on the tap when
  // the caller looks.
  void TapStar(ReviewPopup* popup, int star) {
    Tap(*popup->GetNode()->FindDeep("Star" + std::to_string(star)));
    Loop().StepFrames(1);
  }
  // The thanks after Send have stood and closed the popup.
  ::testing::AssertionResult UntilThanked() { return UntilNoPopup(ReviewPopup::THANKS_SECONDS + 1.0); }
  // Where ApiManager sends the feedback.
  static void UseFeedbackServer(const std::string& url) {
    // Starts from the settings in force, so only the feedback address changes and the rest of the
    // configuration is kept.
    ApiManager::Settings settings = ApiManager::Instance().GetSettings();
    settings.feedbackServer = url;
    ApiManager::Instance().Configure(settings);
  }
  RecordingLinkOpener m_links;
  // Must stay below m_links: it is built from that member, and members are destroyed in reverse
  // order, so the recorder outlives its registration.
  ScopedService<LinkOpener> m_useLinks{m_links};
};

TEST_F(ReviewPopupTest, HighStarsOpenTheStorePageAndLowOnesTheMessageView) {
  for (int star = 1; star <= 5; ++star) {
    SCOPED_TRACE(star);
    // An earlier round leaves the flag true, which would make the checks below meaningless without
    // this reset.
    GameData::Instance().isReview(false);
    ReviewPopup* popup = Open();
    TapStar(popup, star);
    if (star >= ReviewPopup::HIGH_FROM) {
      EXPECT_TRUE(GameData::Instance().isReview());
      ASSERT_FALSE(m_links.Requests().empty());
      EXPECT_EQ(m_links.Requests().back().url, Define::ReviewUrl());
      // Events add up over the loop, one for each high star: HIGH_FROM itself expects 1, the star
      // above it 2.
      EXPECT_EQ(m_analytics.EventsNamed("ReviewHigh").size(), static_cast<size_t>(star - ReviewPopup::HIGH_FROM + 1));
      EXPECT_TRUE(UntilNoPopup());
    } else {
      EXPECT_EQ(popup->m_score, star);
      // The message view accepts input some time after the tap, not at once, so up to a second is
      // allowed before the state of both views is checked.
      EXPECT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
      EXPECT_FALSE(popup->m_cgReview->GetNode()->ActiveSelf());
      EXPECT_FLOAT_EQ(popup->m_cgMessage->m_alpha, 1.f);
      EXPECT_FALSE(GameData::Instance().isReview()) << "not before the send";
      popup->OnClickSendMail();  // empty: nothing sent, nothing logged
      // With no message there is no server answer to wait for, so the flag is already set when the
      // call returns.
      EXPECT_TRUE(GameData::Instance().isReview());
      EXPECT_TRUE(m_analytics.EventsNamed("ReviewLow").empty());
      // Lets the thanks run out, so the next round opens its popup with no other one standing.
      EXPECT_TRUE(UntilThanked());
    }
  }
}

// The stars wait unlit for the player's choice; a tap lights the stars up to it. Send thanks the
// player, and the thanks close the popup by themselves or at once with OK or the back key; Send is
// not there before a star is chosen, and does nothing when called without one.
TEST_F(ReviewPopupTest, StarsStartUnlitAndSendThanksThePlayer) {
  for (int star = 1; star <= 5; ++star) {
    SCOPED_TRACE(star);
    GameData::Instance().isReview(false);
    ReviewPopup* popup = Open();
    EXPECT_EQ(popup->LitStars(), 0);
    TapStar(popup, star);
    EXPECT_EQ(popup->LitStars(), star);
    if (star >= ReviewPopup::HIGH_FROM) {
      EXPECT_TRUE(UntilNoPopup());  // to the store
      // A high star closes the popup by itself, so there is no message view to wait for.
      continue;
    }
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
    // Later closes the popup without sending, which keeps this loop to the lighting of the stars.
    popup->OnClickLater();
    EXPECT_TRUE(UntilNoPopup());
  }

  // One way for the thanks to end: the action taken on the popup and the longest it may then take
  // to go.
  struct Ending {
    const char* what;
    std::function<void(ReviewPopup*)> end;
    double within;  // seconds of game time for the popup to be gone
  };
  // The first ending does nothing, so its limit is the full THANKS_SECONDS and half a second more.
  // The other two close the popup on request and get 0.6 seconds.
  const std::vector<Ending> endings = {
      {"left to stand", [](ReviewPopup*) {}, ReviewPopup::THANKS_SECONDS + 0.5},
      {"OK", [this](ReviewPopup* p) { Tap(*p->GetNode()->Find("Panel/Thanks/OK")); }, 0.6},
      {"the back key", [](ReviewPopup*) { TWPopup::BackButtonPressed(); }, 0.6},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    GameData::Instance().isReview(false);
    ReviewPopup* popup = Open();
    EXPECT_FALSE(NodeQuery::IsShown(*popup->GetNode()->FindDeep("Send")));
    // Called directly because the hidden button can't be tapped; this shows that the method itself
    // refuses to send without a score.
    popup->OnClickSendMail();  // no star chosen: nothing
    EXPECT_FALSE(popup->Thanking());
    EXPECT_FALSE(GameData::Instance().isReview());
    TapStar(popup, 2);
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
    Tap(*popup->GetNode()->FindDeep("Send"));
    Loop().StepFrames(1);
    // Thanking() is true a frame after the tap, before the thanks accept input, so the OK tap
    // below has to wait for m_interactable as well.
    EXPECT_TRUE(popup->Thanking());
    EXPECT_TRUE(GameData::Instance().isReview());
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgThanks->m_interactable; }, 1.0, "the thanks"));
    EXPECT_FALSE(popup->m_cgMessage->GetNode()->ActiveSelf());
    EXPECT_TRUE(NodeQuery::IsShown(*popup->GetNode()->Find("Panel/Thanks/Text")));
    EXPECT_FALSE(popup->IsClosed());
    Loop().StepFrames(1);
    e.end(popup);
    EXPECT_TRUE(UntilNoPopup(e.within));
  }
}

// Later and the back key close the popup with the flag still false, so the offer can come again;
// No sets it. No comes last because the flag isn't reset between the parts.
TEST_F(ReviewPopupTest, LaterLeavesTheOfferAndNoEndsIt) {
  ReviewPopup* popup = Open();
  popup->OnClickLater();
  EXPECT_TRUE(UntilNoPopup());
  EXPECT_FALSE(GameData::Instance().isReview());
  popup = Open();
  EXPECT_TRUE(TWPopup::BackButtonPressed());
  EXPECT_TRUE(UntilNoPopup());
  EXPECT_FALSE(GameData::Instance().isReview());
  popup = Open();
  popup->OnClickNo();
  EXPECT_TRUE(UntilNoPopup());
  EXPECT_TRUE(GameData::Instance().isReview());
}

TEST_F(ReviewPopupTest, TheServerReceivesOneFeedbackPostWhoseParamsDecodeToTheJson) {
  struct Case {
    // The text put into the field and the body expected at the server, which differ where the
    // field changes line breaks.
    std::string typed, sent;
  };
  const std::vector<Case> cases = {
      {"He said \"nice\" \\ and left", "He said \"nice\" \\ and left"},
      // The field makes one line break of "\r\n" as of "\n".
      {"line one\nline two\r\nline three", "line one\nline two\nline three"},
      {"물 붓기가 너무 어려워요", "물 붓기가 너무 어려워요"},
      {"score >>> 9 ~~~", "score >>> 9 ~~~"},  // Base64 of this text holds '+' and '/'
  };
  // Makes sure the case does its work: ">>>" encodes here as "Pj4+". In form data a '+' that isn't
  // escaped is read as a space, which would spoil the Base64.
  ASSERT_NE(TWMisc::EncodeBase64(cases[3].sent).find_first_of("+/"), std::string::npos);
  for (const auto& [typed, body] : cases) {
    SCOPED_TRACE(typed);
    // A new server for each case, so Received() holds this case's POST alone and its size can be
    // compared with 1.
    FeedbackServer server;
    GameData::Instance().isReview(false);
    UseFeedbackServer(server.Url());
    ReviewPopup* popup = Open();
    popup->OnClickLowScore(2);
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
    popup->SetMessage(typed);
    popup->OnClickSendMail();
    // The order matters: first the request finishes, then the frames let the loop deliver its
    // result, which sets the flag checked below.
    ASSERT_TRUE(Http::WaitIdle(10.0));
    Loop().StepFrames(2);
    const std::vector<std::string> received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    const auto decoded = TWMisc::DecodeBase64(received[0]);
    ASSERT_TRUE(decoded.has_value()) << received[0];
    // ordered_json keeps the keys in the order written, so comparing the dumped text also fixes
    // their order: game, version, score, body.
    const nlohmann::ordered_json expected = {
        {"game", Define::DisplayName()}, {"version", Define::AppVersion()}, {"score", 2}, {"body", body}};
    EXPECT_EQ(*decoded, expected.dump());
    EXPECT_TRUE(nlohmann::json::parse(*decoded)["score"].is_number());
    EXPECT_TRUE(GameData::Instance().isReview()) << "the server has it";
    EXPECT_TRUE(UntilThanked());
  }
  // One event for each delivered message, counted over all the cases.
  EXPECT_EQ(m_analytics.EventsNamed("ReviewLow").size(), cases.size());
}

// Goes the player's way from the star to Send, with typed keys and a composed Korean word, and
// compares the body that reaches the server with what was typed.
TEST_F(ReviewPopupTest, WhatThePlayerTypesIsTheFeedbackBody) {
  FeedbackServer server;
  UseFeedbackServer(server.Url());
  ReviewPopup* popup = Open();
  TapStar(popup, 1);
  ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
  TextField* field = popup->m_txtMessage;
  // Nothing has tapped the field: opening the message view gave it the focus.
  EXPECT_TRUE(field->Focused()) << "the view is there to be typed into";
  Input& input = Loop().GetInput();
  // Each piece of text gets a frame of its own, so it is in the field before the next key or piece
  // arrives.
  const auto type = [&](const std::string& text) {
    input.TypeText(text);
    Loop().StepFrames(1);
  };
  type("Stage 12 is ");
  // Key and text arrive as separate events. The letter comes from TypeText, and the key press must
  // add no second one: the text checked below has a single q in "quite".
  input.KeyDown(Key::Q);  // the board's shortcut key types a letter here
  type("q");
  input.KeyUp(Key::Q);
  type("uite hard.");
  // Return comes as a key alone, with no text event, and must still put the "\n" into the field.
  input.KeyDown(Key::Return);
  Loop().StepFrames(1);
  input.KeyUp(Key::Return);
  // 어려워요 as a Korean input method sends it: each syllable composed jamo by jamo and committed
  // when the next one takes its last consonant; the last one still composed when Send is tapped.
  const auto compose = [&](const std::string& preedit) {
    // EditText replaces the syllable being composed rather than adding to it: ㅇ becomes 어, then 얼.
    input.EditText(preedit);
    Loop().StepFrames(1);
  };
  // Commits the finished syllable and starts the next in the same frame. With 얼 composed, the next
  // vowel takes its ㄹ away, so 어 is committed and 려 is composed.
  const auto commitAndCompose = [&](const std::string& committed, const std::string& preedit) {
    input.TypeText(committed);
    input.EditText(preedit);
    Loop().StepFrames(1);
  };
  compose("ㅇ");
  compose("어");
  compose("얼");
  commitAndCompose("어", "려");
  compose("령");
  commitAndCompose("려", "워");
  compose("웡");
  commitAndCompose("워", "요");
  EXPECT_EQ(field->Composition(), "요");
  // Text() leaves out the composition: three syllables are committed and 요 is still pending.
  EXPECT_EQ(field->Text(), "Stage 12 is quite hard.\n어려워");
  Tap(*popup->GetNode()->FindDeep("Send"));
  Loop().StepFrames(1);
  ASSERT_TRUE(Http::WaitIdle(10.0));
  Loop().StepFrames(2);
  const std::vector<std::string> received = server.Received();
  ASSERT_EQ(received.size(), 1u);
  const auto decoded = TWMisc::DecodeBase64(received[0]);
  ASSERT_TRUE(decoded.has_value());
  // The pending 요 is in the body although no commit event was sent, so Send has to take in the
  // composition before it reads the message.
  EXPECT_EQ(nlohmann::json::parse(*decoded)["body"], "Stage 12 is quite hard.\n어려워요");
  EXPECT_EQ(nlohmann::json::parse(*decoded)["score"], 1);
  EXPECT_TRUE(GameData::Instance().isReview());
  EXPECT_TRUE(UntilThanked());
}

TEST_F(ReviewPopupTest, AMessageOfBlanksSendsNothingAndTheBackKeyFirstEndsTheTyping) {
  UseFeedbackServer("http://127.0.0.1:9");  // nothing may be sent there
  ReviewPopup* popup = Open();
  TapStar(popup, 3);
  ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
  Loop().GetInput().TypeText("  \n ");
  Loop().StepFrames(1);
  EXPECT_EQ(popup->m_txtMessage->Text(), "  \n ");
  // The field keeps the blanks as typed, while Message() drops them, and what is left counts as
  // empty.
  EXPECT_EQ(popup->Message(), "");

  // The game screen's back key: to the popup on top.
  struct BackKey : Component {
    void Update(const FrameTime&) override {
      if (GameLoop::Current().GetInput().BackKeyDown()) TWPopup::BackButtonPressed();
    }
  };
  Loop().SceneRoot().CreateChild("Screen")->AddComponent<BackKey>();
  // Press and release get a frame each, so the key is up again before the test goes on.
  const auto back = [this] {
    Loop().GetInput().KeyDown(Key::Escape);
    Loop().StepFrames(1);
    Loop().GetInput().KeyUp(Key::Escape);
    Loop().StepFrames(1);
  };
  back();
  EXPECT_FALSE(popup->m_txtMessage->Focused());
  EXPECT_FALSE(popup->IsClosed()) << "the first press only ends the typing";
  // Blanks take the same path as an empty message: the flag is set and the thanks appear, but no
  // event is logged.
  popup->OnClickSendMail();
  EXPECT_TRUE(GameData::Instance().isReview());
  EXPECT_TRUE(m_analytics.EventsNamed("ReviewLow").empty());
  EXPECT_TRUE(Http::WaitIdle(1.0));
  EXPECT_TRUE(UntilThanked());
}

// A message the maker did not get leaves the rating unreviewed, so it is offered again, and counts
// as no "ReviewLow"; it is sent once, not again behind the player's back.
TEST_F(ReviewPopupTest, AFeedbackThatDidNotArriveLeavesTheOfferOpen) {
  // Lives through all the cases, so a message sent again later would show up in its count.
  FeedbackServer refusing(500);
  struct Case {
    const char* what;
    std::string server;
    // A running total, not a count for the case: the first case brings it to 1, and it must stay
    // there while the other two send elsewhere.
    size_t received;  // by the refusing server
  };
  const std::vector<Case> cases = {
      {"a refusing server", refusing.Url(), 1},
      {"no answer (a closed port)", "http://127.0.0.1:1", 1},
      {"no server at all", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::Instance().isReview(false);
    UseFeedbackServer(c.server);
    ReviewPopup* popup = Open();
    popup->OnClickLowScore(2);
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
    popup->SetMessage("스테이지 12가 너무 어려워요");
    popup->OnClickSendMail();
    // A failed request also has to finish and be handed to the loop before the flag says anything;
    // checked earlier, it would be false in any case.
    ASSERT_TRUE(Http::WaitIdle(10.0));
    Loop().StepFrames(2);
    // The player is thanked even though the message was lost; only the flag and the missing event
    // tell the difference.
    EXPECT_TRUE(UntilThanked());
    EXPECT_FALSE(GameData::Instance().isReview());
    EXPECT_TRUE(m_analytics.EventsNamed("ReviewLow").empty());
    EXPECT_EQ(refusing.Received().size(), c.received);
  }
}

TEST_F(ReviewPopupTest, AVeryLongMessageIsCutAtACharacterBoundary) {
  ReviewPopup* popup = Open();
  // Grows past 10000 bytes: 3333 syllables make 9999, so one more is added, giving 3334 syllables
  // in 10002 bytes.
  std::string text;
  while (text.size() < 10000) text += "가";  // three bytes each
  popup->SetMessage(text);
  const std::string& kept = popup->m_txtMessage->Text();
  // Length() counts characters and size() counts bytes, so a limit of MAX_MESSAGE characters
  // leaves three times as many bytes. A cut by bytes could split a syllable.
  EXPECT_EQ(popup->m_txtMessage->Length(), ReviewPopup::MAX_MESSAGE);
  EXPECT_EQ(kept.size(), 3 * ReviewPopup::MAX_MESSAGE);  // whole syllables only
}

TEST_F(ReviewPopupTest, TheRatingTheMessageAndTheThanksInEnglishAndKorean) {
  for (const char* code : {"en", "ko"}) {
    // Set before the popup opens, so its labels are built in the language of the picture.
    m_localization.SetCurrentLanguage(code);
    ReviewPopup* popup = Open();
    {
      // Each picture has its own block and is gone before the next step changes the screen. The
      // code ends the name, as in review_en and review_ko.
      Picture shot(Loop(), std::string("review_") + code);
      ASSERT_TRUE(shot.Loaded());
    }
    popup->OnClickLowScore(2);
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
    // The std::string makes this a comparison of the text; two char pointers would be compared by
    // address.
    popup->SetMessage(code == std::string("ko") ? "물 붓기가 조금 어려워요." : "The later stages are a bit hard.");
    {
      Picture shot(Loop(), std::string("review_message_") + code);
      ASSERT_TRUE(shot.Loaded());
    }
    popup->OnClickSendMail();
    // Waits until the thanks accept input, so the picture isn't taken in the middle of the change.
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgThanks->m_interactable; }, 1.0, "the thanks"));
    {
      Picture shot(Loop(), std::string("review_thanks_") + code);
      ASSERT_TRUE(shot.Loaded());
    }
    ASSERT_TRUE(UntilThanked());
  }
}

TEST_F(ReviewPopupTest, TheMessageViewWithTypedKoreanAndEnglish) {
  for (const char* code : {"en", "ko"}) {
    m_localization.SetCurrentLanguage(code);
    ReviewPopup* popup = Open();
    popup->OnClickLowScore(2);
    ASSERT_TRUE(AdvanceUntil([popup] { return popup->m_cgMessage->m_interactable; }, 1.0, "the message view"));
    {
      // Taken before any typing, to show the field while it is still empty.
      Picture empty(Loop(), std::string("review_message_empty_") + code);
      ASSERT_TRUE(empty.Loaded());
    }
    Input& input = Loop().GetInput();
    // Both scripts appear in each text, in opposite order, so the syllable composed next follows
    // English in the Korean round and Korean in the English one.
    input.TypeText(code == std::string("ko") ? "12단계부터 너무 어려워요. The pour animation is lovely, but "
                                             : "The pour animation is lovely, but 12단계부터 너무 어려워요. ");
    // Left uncommitted on purpose, so the picture shows a syllable still being composed after the
    // typed text.
    input.EditText("힌");
    Loop().StepFrames(2);
    {
      Picture typed(Loop(), std::string("review_message_typed_") + code);
      ASSERT_TRUE(typed.Loaded());
    }
    // Closes without sending, so the pictures need no feedback server.
    popup->OnClickLater();
    ASSERT_TRUE(UntilNoPopup());
  }
}

}  // namespace
