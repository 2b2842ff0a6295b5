#include "shell/ReviewPopup.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "data/Define.h"
#include "data/GameData.h"
#include "engine/Analytics.h"
#include "engine/Button.h"
#include "engine/GroupAlpha.h"
#include "engine/Http.h"
#include "engine/LinkOpener.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "shell/kit/TWMisc.h"
#include "shell/kit/TWPopupView.h"
#include "shell/kit/UiKit.h"

using UiKit::Place;

namespace {
constexpr double FEEDBACK_TIMEOUT = 15.0;
constexpr float STAR_SIZE = 92.f;
}  // namespace

void ReviewPopup::Template(Node& root) {
  root.SetName("ReviewPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, {640.f, 600.f}, "Ui_Review_Title", "");
  if (view.body) view.body->GetNode()->SetActive(false);
  auto* popup = root.AddComponent<ReviewPopup>();
  popup->m_panel = view.panel;
  popup->m_server = Define::FeedbackServer();
  view.close->AddListener([popup] { popup->OnClickLater(); });
  Node& panel = *view.panel;

  Node* rating = UiKit::AddNode(panel, "Rating", Place::Stretch(20.f, 20.f, 20.f, 120.f));
  popup->m_cgReview = rating->AddComponent<GroupAlpha>();
  UiKit::AddTerm(*rating, "Desc", Place::Box({0.5f, 1.f}, {560.f, 60.f}, {0.f, -40.f}), "Ui_Review_Desc",
                 {.size = 32.f, .color = UiKit::INK, .weight = FontWeight::Regular});
  for (int star = 1; star <= 5; ++star) {
    const float x = (static_cast<float>(star) - 3.f) * (STAR_SIZE + 12.f);
    UiKit::AddIconButton(*rating, "Star" + std::to_string(star),
                         Place::Box({0.5f, 1.f}, {STAR_SIZE, STAR_SIZE}, {x, -150.f}), "icons/star_on.svg", {},
                         [popup, star] {
                           if (star >= HIGH_FROM)
                             popup->OnClickHighScore();
                           else
                             popup->OnClickLowScore(star);
                         });
  }
  UiKit::AddPillButton(*rating, "Later", Place::Box({0.5f, 0.f}, {240.f, 96.f}, {-135.f, 70.f}),
                       "buttons/ButtonBlue.svg", "Ui_Later", {}, [popup] { popup->OnClickLater(); });
  UiKit::AddPillButton(*rating, "No", Place::Box({0.5f, 0.f}, {240.f, 96.f}, {135.f, 70.f}), "buttons/ButtonRed.svg",
                       "Ui_No", {}, [popup] { popup->OnClickNo(); });

  Node* message = UiKit::AddNode(panel, "Message", Place::Stretch(20.f, 20.f, 20.f, 120.f));
  popup->m_cgMessage = message->AddComponent<GroupAlpha>();
  UiKit::AddTerm(*message, "Title", Place::Box({0.5f, 1.f}, {560.f, 50.f}, {0.f, -30.f}), "Ui_Review_Message",
                 {.size = 30.f, .color = UiKit::INK, .weight = FontWeight::Regular});
  Node* box = UiKit::AddNode(*message, "Box", Place::Box({0.5f, 1.f}, {540.f, 200.f}, {0.f, -170.f}));
  UiKit::AttachImage(*box, "panels/list_row.svg", {.type = ImageType::Sliced});
  popup->m_txtMessage = UiKit::AddText(*box, "Text", Place::Stretch(20.f, 14.f, 20.f, 14.f), "",
                                       {.size = 28.f, .color = UiKit::INK, .weight = FontWeight::Regular,
                                        .alignment = TextAlign::UpperLeft, .wrap = true, .shrinkToFit = false});
  UiKit::AddPillButton(*message, "Send", Place::Box({0.5f, 0.f}, {260.f, 96.f}, {0.f, 70.f}), "buttons/ButtonOn.svg",
                       "Ui_Send", {}, [popup] { popup->OnClickSendMail(); });
  message->SetActive(false);
  popup->m_cgMessage->SetAlpha(0.f);
  popup->m_cgMessage->m_interactable = false;
}

void ReviewPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
}

void ReviewPopup::OnClickLowScore(int score) {
  if (IsClosed() || !m_cgReview || !m_cgReview->m_interactable) return;
  m_score = score;
  m_cgReview->m_interactable = false;
  m_cgReview->TweenAlpha(0.f, 0.25f).SetLink(this).OnComplete([this] {
    m_cgReview->GetNode()->SetActive(false);
    m_cgMessage->GetNode()->SetActive(true);
    m_cgMessage->m_interactable = false;
    m_cgMessage->TweenAlpha(1.f, 0.15f).SetLink(this).OnComplete([this] {
      m_cgMessage->m_interactable = true;
      m_cgMessage->m_blocksRaycasts = true;
    });
  });
}

void ReviewPopup::SetMessage(std::string_view text) {
  size_t size = std::min(text.size(), static_cast<size_t>(MAX_MESSAGE));
  while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  if (m_txtMessage) m_txtMessage->m_text = std::string(text.substr(0, size));
}

std::string ReviewPopup::FeedbackParams(std::string_view game, std::string_view version, int score,
                                        std::string_view body) {
  nlohmann::ordered_json doc;
  doc["game"] = std::string(game);
  doc["version"] = std::string(version);
  doc["score"] = score;
  doc["body"] = std::string(body);
  return TWMisc::EncodeBase64(doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string ReviewPopup::FeedbackUrl(std::string_view server) {
  if (server.empty()) return {};
  std::string url(server);
  if (url.back() != '/') url += '/';
  return url + "POST/Feedback";
}

void ReviewPopup::OnClickSendMail() {
  if (IsClosed()) return;
  GameData::Instance().isReview(true);
  const std::string body = m_txtMessage ? m_txtMessage->m_text : std::string();
  if (!body.empty()) {
    const std::string url = FeedbackUrl(m_server);
    if (url.empty()) {
      spdlog::warn("no feedback server in this build; the message is not sent");
    } else {
      // The answer is not looked at; the message itself is never logged.
      Http::PostForm(url, {{"params", FeedbackParams(Define::DisplayName(), Define::AppVersion(), m_score, body)}},
                     FEEDBACK_TIMEOUT, [](const HttpResponse&) {});
    }
    Analytics::Current().LogEvent("ReviewLow");
  }
  Close();
}

void ReviewPopup::OnClickHighScore() {
  if (IsClosed()) return;
  GameData::Instance().isReview(true);
  LinkOpener::Current().Open(Define::ReviewUrl());
  Analytics::Current().LogEvent("ReviewHigh");
  Close();
}

void ReviewPopup::OnClickLater() {
  if (IsClosed()) return;
  Close();
}

void ReviewPopup::OnClickNo() {
  if (IsClosed()) return;
  GameData::Instance().isReview(true);
  Close();
}
