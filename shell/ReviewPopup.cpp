/*
 * Asks the player for a star rating and sends high and low ratings different ways. Template lays
 * three views over the same area of the panel: Rating, Message and Thanks, of which only Rating
 * starts active. A high rating opens the review link and closes the popup; a low one fades to a
 * message field, whose text goes out as feedback before the thanks appear. The views'
 * m_interactable flags, m_score and m_thanking keep the steps in order, and GameData's isReview
 * records that the offer is settled.
 */
#include "shell/ReviewPopup.h"

#include <spdlog/spdlog.h>

#include "data/Define.h"
#include "data/GameData.h"
#include "engine/base/Localization.h"
#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Tween.h"
#include "engine/services/Analytics.h"
#include "engine/services/LinkOpener.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextField.h"
#include "kit/ApiManager.h"
#include "kit/TWPopupView.h"
#include "kit/UiKit.h"

using UiKit::Place;

namespace {
constexpr float STAR_SIZE = 92.f;
constexpr const char* STAR_ON = "icons/star_on.svg";
constexpr const char* STAR_OFF = "icons/star_off.svg";

// Keeps the message field in the current language's font with its placeholder in the current
// language (typed text keeps what it is; the font falls back per text for other scripts).
class MessageLanguage : public Component {
 public:
  explicit MessageLanguage(TextField* field) : m_field(field) {}

 protected:
  void Awake() override {
    Refresh();
    m_subscription = Localization::Current().OnLanguageChanged([this] { Refresh(); });
  }
  // The subscription's callback captures this, so it has to end before the component is gone.
  void OnDestroy() override { m_subscription.Reset(); }

 private:
  void Refresh() {
    m_field->m_font = UiKit::Font(FontWeight::Regular);
    m_field->SetPlaceholder(Localization::Current().Get("Ui_Review_Placeholder"));
  }
  // Not owned. Template puts the field and this component on the same node.
  TextField* m_field;
  LanguageSubscription m_subscription;
};
}  // namespace

void ReviewPopup::Template(Node& root) {
  root.SetName("ReviewPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, {640.f, 600.f}, "Ui_Review_Title", "");
  // The dialog's own body text is built with an empty term and hidden, because the three views
  // below fill that space.
  if (view.body) view.body->GetNode()->SetActive(false);
  auto* popup = root.AddComponent<ReviewPopup>();
  popup->m_panel = view.panel;
  view.close->AddListener([popup] { popup->OnClickLater(); });
  Node& panel = *view.panel;

  Node* rating = UiKit::AddNode(panel, "Rating", Place::Stretch(20.f, 20.f, 20.f, 120.f));
  popup->m_cgReview = rating->AddComponent<GroupAlpha>();
  UiKit::AddTerm(*rating, "Desc", Place::Box({0.5f, 1.f}, {560.f, 60.f}, {0.f, -40.f}), "Ui_Review_Desc",
                 {.size = 32.f, .color = UiKit::INK, .weight = FontWeight::Regular});
  for (int star = 1; star <= 5; ++star) {
    // Centres the row on star 3. One step is 92 + 12 = 104, so star 1 sits at -208 and star 5 at
    // 208.
    const float x = (static_cast<float>(star) - 3.f) * (STAR_SIZE + 12.f);
    Button* button = UiKit::AddIconButton(*rating, "Star" + std::to_string(star),
                                          Place::Box({0.5f, 1.f}, {STAR_SIZE, STAR_SIZE}, {x, -150.f}), STAR_OFF, {},
                                          [popup, star] { popup->OnClickStar(star); });
    // Stars count from 1 and the array from 0. LightStars later swaps the sprite of this same
    // image to show a star lit or unlit.
    popup->m_imgStars[static_cast<size_t>(star - 1)] = button->GetNode()->GetComponent<Image>();
  }
  UiKit::AddPillButton(*rating, "Later", Place::Box({0.5f, 0.f}, {240.f, 96.f}, {-135.f, 70.f}),
                       "buttons/ButtonBlue.svg", "Ui_Later", {}, [popup] { popup->OnClickLater(); });
  UiKit::AddPillButton(*rating, "No", Place::Box({0.5f, 0.f}, {240.f, 96.f}, {135.f, 70.f}), "buttons/ButtonRed.svg",
                       "Ui_No", {}, [popup] { popup->OnClickNo(); });

  Node* message = UiKit::AddNode(panel, "Message", Place::Stretch(20.f, 20.f, 20.f, 120.f));
  popup->m_cgMessage = message->AddComponent<GroupAlpha>();
  UiKit::AddTerm(*message, "Title", Place::Box({0.5f, 1.f}, {560.f, 50.f}, {0.f, -30.f}), "Ui_Review_Message",
                 {.size = 30.f, .color = UiKit::INK, .weight = FontWeight::Regular});
  Node* box = UiKit::AddNode(*message, "Box", Place::Box({0.5f, 1.f}, {540.f, 236.f}, {0.f, -188.f}));
  UiKit::AttachImage(*box, "panels/list_row.svg", {.type = ImageType::Sliced, .takesTaps = true});
  TextField* field = box->AddComponent<TextField>();
  field->SetMultiline(true);
  field->SetMaxLength(MAX_MESSAGE);
  field->m_fontSize = 28.f;
  field->m_padding = 18.f;
  field->m_textColor = UiKit::INK;
  field->m_caretColor = UiKit::INK;
  field->m_placeholderColor = UiKit::INK.WithAlpha(0.45f);
  box->AddComponent<MessageLanguage>(field);
  popup->m_txtMessage = field;
  UiKit::AddPillButton(*message, "Send", Place::Box({0.5f, 0.f}, {260.f, 96.f}, {0.f, 70.f}), "buttons/ButtonOn.svg",
                       "Ui_Send", {}, [popup] { popup->OnClickSendMail(); });
  // Message and Thanks both start inactive, transparent and not interactable. The handlers
  // activate a view first and then fade it in from alpha 0, so all three settings are needed here.
  message->SetActive(false);
  popup->m_cgMessage->SetAlpha(0.f);
  popup->m_cgMessage->m_interactable = false;

  Node* thanks = UiKit::AddNode(panel, "Thanks", Place::Stretch(20.f, 20.f, 20.f, 120.f));
  popup->m_cgThanks = thanks->AddComponent<GroupAlpha>();
  UiKit::AddPicture(*thanks, "Heart", Place::Box({0.5f, 1.f}, {120.f, 120.f}, {0.f, -110.f}), "icons/heart.svg");
  UiKit::AddTerm(*thanks, "Text", Place::Box({0.5f, 1.f}, {560.f, 110.f}, {0.f, -250.f}), "Ui_Review_Thanks",
                 {.size = 36.f, .color = UiKit::INK});
  UiKit::AddPillButton(*thanks, "OK", Place::Box({0.5f, 0.f}, {240.f, 96.f}, {0.f, 70.f}), "buttons/ButtonOn.svg",
                       "Ui_OK", {}, [popup] { popup->Close(); });
  thanks->SetActive(false);
  popup->m_cgThanks->SetAlpha(0.f);
  popup->m_cgThanks->m_interactable = false;
}

// Lights the first count stars and puts out the rest: a count of 3 lights indices 0 to 2, and 0
// puts out the whole row.
void ReviewPopup::LightStars(int count) {
  for (size_t i = 0; i < m_imgStars.size(); ++i)
    if (m_imgStars[i]) m_imgStars[i]->m_sprite = Sprite::Load(static_cast<int>(i) < count ? STAR_ON : STAR_OFF);
}

// Counts from the sprites actually shown, as no separate number of lit stars is kept. It therefore
// relies on LightStars loading exactly STAR_ON.
int ReviewPopup::LitStars() const {
  int lit = 0;
  for (const Image* star : m_imgStars)
    if (star && star->m_sprite.Path() == STAR_ON) ++lit;
  return lit;
}

void ReviewPopup::OnClickStar(int star) {
  // OnClickLowScore makes the rating view non-interactable as its fade starts, so a second tap
  // during the fade changes neither the stars nor the score.
  if (IsClosed() || !m_cgReview || !m_cgReview->m_interactable || star < 1 || star > 5) return;
  // The chosen stars stay lit while the rating view fades out (to the message view or the store).
  LightStars(star);
  if (star >= HIGH_FROM)
    OnClickHighScore();
  else
    OnClickLowScore(star);
}

void ReviewPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
}

void ReviewPopup::OnClickLowScore(int score) {
  if (IsClosed() || !m_cgReview || !m_cgReview->m_interactable) return;
  // Stored before the fade because OnClickSendMail refuses to run while the score is below 1.
  m_score = score;
  m_cgReview->m_interactable = false;
  // The two views share one area, so the message view is activated only once the rating view has
  // faded out and been switched off. It takes input, and the field gets the focus, only when its
  // own fade has ended.
  m_cgReview->TweenAlpha(0.f, 0.25f).SetLink(this).OnComplete([this] {
    m_cgReview->GetNode()->SetActive(false);
    m_cgMessage->GetNode()->SetActive(true);
    m_cgMessage->m_interactable = false;
    m_cgMessage->TweenAlpha(1.f, 0.15f).SetLink(this).OnComplete([this] {
      m_cgMessage->m_interactable = true;
      m_cgMessage->m_blocksRaycasts = true;
      if (m_txtMessage) m_txtMessage->Focus();
    });
  });
}

void ReviewPopup::SetMessage(std::string_view text) {
  if (m_txtMessage) m_txtMessage->SetText(std::string(text));
}

// Returns the text without spaces and line breaks at either end; those inside stay. For two
// spaces, "Hi" and a line break, first is 2 and the last kept index is 3, so 3 - 2 + 1 = 2
// characters are copied. Text made only of blanks gives an empty string.
std::string ReviewPopup::Message() const {
  if (!m_txtMessage) return {};
  const std::string& text = m_txtMessage->Text();
  constexpr std::string_view BLANK = " \n";
  const size_t first = text.find_first_not_of(BLANK);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(BLANK) - first + 1);
}

void ReviewPopup::OnClickSendMail() {
  // Send belongs to the message view, which only a chosen star opens; it sends once.
  if (IsClosed() || m_thanking || m_score < 1) return;
  if (m_txtMessage) m_txtMessage->Blur();  // an unfinished composition is part of the message
  const std::string body = Message();
  // With nothing to send there is no delivery to wait for, so the rating counts as given at once.
  if (body.empty()) {
    GameData::Instance().isReview(true);
  } else {
    // The rating counts as given once the maker has the message: a message that did not arrive
    // leaves the offer open, so the player is asked again at the next qualifying stage. The answer
    // may come after the popup is gone; it touches only the player data.
    ApiManager::Instance().SendFeedback(m_score, body, [](bool delivered) {
      if (!delivered) {
        spdlog::error("ReviewPopup: the feedback did not arrive; the rating will be offered again");
        return;
      }
      GameData::Instance().isReview(true);
      Analytics::Current().LogEvent("ReviewLow");
    });
  }
  // Runs without waiting for the delivery answer, so the player sees the same thanks whatever the
  // outcome.
  ShowThanks();
}

void ReviewPopup::ShowThanks() {
  // Set before any fade starts, so another tap on Send is refused from here on.
  m_thanking = true;
  // Without both views there is nothing to fade between, so the popup just closes.
  if (!m_cgMessage || !m_cgThanks) {
    Close();
    return;
  }
  m_cgMessage->m_interactable = false;
  m_cgMessage->TweenAlpha(0.f, 0.15f).SetLink(this).OnComplete([this] {
    m_cgMessage->GetNode()->SetActive(false);
    m_cgThanks->GetNode()->SetActive(true);
    m_cgThanks->TweenAlpha(1.f, 0.15f).SetLink(this).OnComplete([this] {
      m_cgThanks->m_interactable = true;
      m_cgThanks->m_blocksRaycasts = true;
    });
  });
  // This timer starts together with the fade-out, so THANKS_SECONDS includes both 0.15 second
  // fades. The OK button may have closed the popup before it ends, hence the check.
  Tween::Timer(THANKS_SECONDS).SetLink(this).OnComplete([this] {
    if (!IsClosed()) Close();
  });
}

// Reached from OnClickStar for HIGH_FROM stars and up. The offer is recorded as settled before the
// link opens, and whether the player then leaves a rating is not checked.
void ReviewPopup::OnClickHighScore() {
  if (IsClosed()) return;
  GameData::Instance().isReview(true);
  LinkOpener::Current().Open(Define::ReviewUrl());
  Analytics::Current().LogEvent("ReviewHigh");
  Close();
}

// Also serves the dialog's close button. It leaves isReview untouched, unlike OnClickNo, so
// putting the rating off does not settle the offer.
void ReviewPopup::OnClickLater() {
  if (IsClosed()) return;
  Close();
}

// Declining is stored the same way as a given rating, so isReview alone does not tell the two
// apart.
void ReviewPopup::OnClickNo() {
  if (IsClosed()) return;
  GameData::Instance().isReview(true);
  Close();
}
