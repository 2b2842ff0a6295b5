#include "kit/HouseAdView.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "kit/HouseAdBoard.h"
#include "kit/UiKit.h"
#include "kit/Overlays.h"

namespace {

using UiKit::Place;

constexpr Color TITLE_SHADOW = Color(0.16f, 0.05f, 0.32f, 0.55f);
constexpr Color TITLE_OUTLINE = Color::FromBytes(92, 52, 170);
constexpr float MOVES_IN_PROMOTION = 8.f;

}  // namespace

HouseAdView* HouseAdView::Open(Node& parent, float advertSeconds, bool muted, Callbacks callbacks) {
  HouseAdView* view = nullptr;
  Node::Instantiate(
      [&](Node& root) {
        view = root.AddComponent<HouseAdView>();
        view->m_callbacks = std::move(callbacks);
        view->Build(advertSeconds, muted);
      },
      &parent, "HouseAdvert");
  if (view) Overlays::Raise(*view->GetNode(), OverlayKind::HouseAdvert);
  return view;
}

void HouseAdView::Build(float advertSeconds, bool muted) {
  m_advertSeconds = std::max(advertSeconds, 0.f);
  m_secondsLeft = static_cast<int>(std::ceil(m_advertSeconds));
  Node& root = *GetNode();
  root.SetStretch();
  m_group = root.AddComponent<GroupAlpha>();
  m_group->m_alpha = 0.f;

  // The backdrop takes every tap, so nothing under the advert can be reached while it shows.
  UiKit::AttachImage(*UiKit::AddNode(root, "Backdrop"), "backgrounds/bg1.svg", {.takesTaps = true});
  Node* shade = root.CreateChild("Shade");
  shade->SetStretch();
  shade->AddComponent<Image>(Color(0.10f, 0.04f, 0.22f, 0.18f))->m_raycastTarget = false;

  // The advert's texts take as many lines as they need and shrink to half their size at most. The
  // game's name is the same word in every language.
  UiKit::AddText(root, "Title", Place::Box({0.5f, 1.f}, {680.f, 150.f}, {0.f, -300.f}), "Cuplora",
                 {.size = 120.f,
                  .latin = true,
                  .wrap = true,
                  .minSize = 60.f,
                  .outline = 5.f,
                  .outlineColor = TITLE_OUTLINE,
                  .shadow = {0.f, -8.f},
                  .shadowColor = TITLE_SHADOW});
  UiKit::AddTerm(root, "Tagline", Place::Box({0.5f, 1.f}, {640.f, 70.f}, {0.f, -400.f}), "Ui_Ad_Tagline",
                 {.size = 42.f, .wrap = true, .minSize = 21.f, .outline = 2.5f, .outlineColor = TITLE_OUTLINE});

  Node* stars = root.CreateChild("Stars");
  stars->SetBox({0.5f, 1.f}, {320.f, 60.f}, {0.f, -470.f});
  for (int i = 0; i < 5; ++i)
    UiKit::AddPicture(*stars, "Star", Place::Box({0.5f, 0.5f}, {60.f, 60.f}, {(i - 2) * 62.f, 0.f}),
                      "icons/star_on.svg");

  Node* shelf = UiKit::AddPanel(root, "Shelf", Place::Box({0.5f, 0.5f}, {660.f, 420.f}, {0.f, -70.f}),
                                "panels/dark.svg", {.color = Color(1.f, 1.f, 1.f, 0.55f)})
                    ->GetNode();
  Node* board = shelf->CreateChild("Board");
  board->SetStretch(0.f, 20.f, 0.f, 10.f);
  m_board = board->AddComponent<HouseAdBoard>();
  m_board->Setup((m_advertSeconds - 3.f) / MOVES_IN_PROMOTION, muted);

  // The pulse sits on a holder, so the button's own press feedback never fights it. The advert's
  // buttons do not click: it may be muted.
  m_ctaPulse = root.CreateChild("PlayButton");
  m_ctaPulse->SetBox({0.5f, 0.f}, {440.f, 128.f}, {0.f, 190.f});
  const UiKit::PillStyle ctaStyle{
      .label = Place::Box({0.5f, 0.5f}, {380.f, 96.f}, {0.f, 6.f}),
      .text = {.size = 56.f,
               .wrap = true,
               .minSize = 28.f,
               .shadow = {0.f, -4.f},
               .shadowColor = Color(0.f, 0.25f, 0.f, 0.45f)},
      .clickSound = false,
  };
  m_callToAction = UiKit::AddPillButton(*m_ctaPulse, "Button", Place::Stretch(), "buttons/ButtonOn.svg", "Ui_Play",
                                        ctaStyle, [this] { ClickCallToAction(); })
                       .button->GetNode();

  // The top: a dark fade carrying the countdown pill, the progress bar and the close button.
  Node* top = root.CreateChild("TopBar");
  top->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  top->SetPivot({0.5f, 1.f});
  top->SetSizeDelta({0.f, 170.f});
  top->SetAnchoredPosition({0.f, 0.f});
  UiKit::AttachImage(*top, "panels/top_bar.svg");

  Node* pill = UiKit::AddPanel(*top, "Countdown", Place::Box({0.f, 1.f}, {360.f, 76.f}, {24.f, -28.f}, {0.f, 1.f}),
                               "panels/dark.svg", {.borderScale = 0.75f})
                   ->GetNode();
  m_badge = UiKit::AddPicture(*pill, "Badge", Place::Box({0.f, 0.5f}, {56.f, 56.f}, {42.f, 0.f}), "icons/ad_badge.svg");
  m_countdown = UiKit::AddText(*pill, "Text", Place::Box({0.f, 0.5f}, {270.f, 64.f}, {80.f + 135.f, 0.f}), "",
                               {.size = 32.f, .alignment = TextAlign::MiddleLeft, .wrap = true, .minSize = 16.f});
  m_countdownPill = pill;

  // Both pictures are 48 high with round ends: the border scale keeps the ends round at this height.
  Node* bar = UiKit::AddPanel(*top, "Progress", Place::Box({0.5f, 1.f}, {672.f, 22.f}, {0.f, -122.f}, {0.5f, 1.f}),
                              "panels/gauge_bg.svg", {.borderScale = 22.f / 48.f})
                  ->GetNode();
  // The fill is a pill that grows from the left, so its ends stay round at every length.
  Node* fill = bar->CreateChild("Fill");
  fill->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  fill->SetPivot({0.f, 0.5f});
  fill->SetSizeDelta({0.f, -6.f});
  fill->SetAnchoredPosition({3.f, 0.f});
  m_progress =
      UiKit::AttachImage(*fill, "panels/gauge_fill_green.svg", {.type = ImageType::Sliced, .borderScale = 16.f / 48.f});
  m_progressWidth = 672.f - 6.f;
  SetProgress(0.f);

  m_closeButton =
      UiKit::AddIconButton(*top, "Close", Place::Box({1.f, 1.f}, {92.f, 92.f}, {-22.f, -20.f}, {1.f, 1.f}),
                           "icons/close.svg", {.preserveAspect = false, .clickSound = false}, [this] { Close(); })
          ->GetNode();

  RefreshTexts();
}

void HouseAdView::Start() {
  m_group->TweenAlpha(1.f, FADE_SECONDS).SetRealTime();
  m_ctaPulse->TweenScale(1.06f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetRealTime();
  m_language = Localization::Current().OnLanguageChanged([this] { RefreshTexts(); });
  ShowCountdown();
}

// The tagline and the call to action follow the language by themselves (UiKit::AddTerm), and the
// countdown's font does; its text is the view's.
void HouseAdView::RefreshTexts() { ShowCountdown(); }

void HouseAdView::ShowCountdown() {
  const Localization& loc = Localization::Current();
  m_countdown->m_text = m_rewardEarned ? loc.Get("Ui_Ad_Reward_Granted") : loc.Format("Ui_Ad_Reward_In", m_secondsLeft);
}

void HouseAdView::EarnReward() {
  if (m_rewardEarned || m_closing) return;
  m_rewardEarned = true;
  m_secondsLeft = 0;
  SetProgress(1.f);
  m_badge->m_sprite = Sprite::Load("icons/check.svg");
  ShowCountdown();
  m_closeButton->PunchScale({0.25f, 0.25f}, 0.4f, 6, 0.8f).SetRealTime();
  if (auto cb = m_callbacks.onRewarded) cb();
}

void HouseAdView::Update(const FrameTime& time) {
  // The advert counts real seconds on screen, and none while the window is minimised or the app is
  // in the background: nobody watches it there.
  if (!m_rewardEarned && !m_closing) {
    if (!GameLoop::Current().App().IsPaused()) m_watched += time.unscaledDeltaTime;
    const double left = static_cast<double>(m_advertSeconds) - m_watched;
    const int secondsLeft = std::max(0, static_cast<int>(std::ceil(left - 1e-6)));
    if (secondsLeft != m_secondsLeft) {
      m_secondsLeft = secondsLeft;
      ShowCountdown();
    }
    if (m_advertSeconds > 0.f) SetProgress(static_cast<float>(m_watched / m_advertSeconds));
    if (left <= 1e-6) EarnReward();
  }
  // The back key is the phone's way out of an advert: the same as the close button.
  if (GameLoop::Current().GetInput().BackKeyDown()) Close();
}

void HouseAdView::SetProgress(float fraction) {
  const float height = 16.f;
  const float width = std::clamp(fraction, 0.f, 1.f) * m_progressWidth;
  m_progress->GetNode()->SetActive(width >= height * 0.5f);
  m_progress->GetNode()->SetSizeDelta({std::max(width, height), -6.f});
}

void HouseAdView::Close() {
  if (m_closing) return;
  m_closing = true;
  StopAllRoutines();
  m_group->m_interactable = false;
  m_group->TweenAlpha(0.f, FADE_SECONDS).SetRealTime().OnComplete([this] {
    auto onClosed = std::move(m_callbacks.onClosed);
    GetNode()->Destroy();
    if (onClosed) onClosed();
  });
}

void HouseAdView::ClickCallToAction() {
  if (m_closing) return;
  if (auto cb = m_callbacks.onClicked) cb();
}

void HouseAdView::OnDestroy() {
  auto onGone = std::move(m_callbacks.onGone);
  m_callbacks = {};
  if (onGone) onGone();
}
