/*
 * Shows a full-screen advert for the game itself, with an animated board, a play button, a
 * countdown to a reward and a close button. Open stores the callbacks and builds everything
 * transparent; Start fades it in and launches the Countdown routine, which ends in EarnReward.
 * Update moves the progress bar on its own count of real time and listens for the back key.
 * Closing early is possible and forfeits the reward, since Close stops the routine. m_rewardEarned
 * and m_closing make both steps happen once.
 */
#include "shell/kit/HouseAdView.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/GameLoop.h"
#include "engine/GroupAlpha.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "shell/kit/HouseAdBoard.h"

namespace {

constexpr Color INK = Color::FromBytes(255, 255, 255);
constexpr Color TITLE_SHADOW = Color(0.16f, 0.05f, 0.32f, 0.55f);
constexpr float MOVES_IN_PROMOTION = 8.f;

// An empty result, or the key itself coming back, counts as no font for the language, and "FontEN"
// steps in. Bold is a name suffix, as in "FontEN-Bold".
std::string Font(bool bold) {
  std::string font = Localization::Current().Get("FONT");
  if (font.empty() || font == "FONT") font = "FontEN";
  return bold ? font + "-Bold" : font;
}

Text* AddText(Node& parent, const char* name, float size, Vector2 anchor, Vector2 box, Vector2 position) {
  Node* n = parent.CreateChild(name);
  n->SetBox(anchor, box, position);
  auto* t = n->AddComponent<Text>("", size);
  t->m_color = INK;
  t->m_shrinkToFit = true;
  // Long translations may shrink to half the nominal size: a 42 point line goes down to 21.
  t->m_minFontSize = size * 0.5f;
  return t;
}

Image* AddPicture(Node& parent, const char* name, const char* sprite, Vector2 anchor, Vector2 size, Vector2 position) {
  Node* n = parent.CreateChild(name);
  n->SetBox(anchor, size, position);
  auto* image = n->AddComponent<Image>(Sprite::Load(sprite));
  image->m_raycastTarget = false;
  image->m_preserveAspect = true;
  return image;
}

}  // namespace

HouseAdView* HouseAdView::Open(Node& parent, float advertSeconds, bool muted, Callbacks callbacks) {
  HouseAdView* view = nullptr;
  Node::Instantiate(
      [&](Node& root) {
        view = root.AddComponent<HouseAdView>();
        // The callbacks are in place before Build, so the button listeners made there have them
        // from the start.
        view->m_callbacks = std::move(callbacks);
        view->Build(advertSeconds, muted);
      },
      &parent, "HouseAdvert");
  return view;
}

void HouseAdView::Build(float advertSeconds, bool muted) {
  m_advertSeconds = std::max(advertSeconds, 0.f);
  // Rounded up so that a started second still counts: 7.5 seconds show as 8. A negative length has
  // already become 0, which earns the reward as soon as Countdown runs.
  m_secondsLeft = static_cast<int>(std::ceil(m_advertSeconds));
  Node& root = *GetNode();
  root.SetStretch();
  m_group = root.AddComponent<GroupAlpha>();
  m_group->m_alpha = 0.f;

  // The backdrop takes every tap, so nothing under the advert can be reached while it shows.
  Node* backdrop = root.CreateChild("Backdrop");
  backdrop->SetStretch();
  backdrop->AddComponent<Image>(Sprite::Load("backgrounds/bg1.svg"));
  Node* shade = root.CreateChild("Shade");
  shade->SetStretch();
  shade->AddComponent<Image>(Color(0.10f, 0.04f, 0.22f, 0.18f))->m_raycastTarget = false;

  Text* title = AddText(root, "Title", 120.f, {0.5f, 1.f}, {680.f, 150.f}, {0.f, -300.f});
  title->m_text = "Cuplora";
  title->m_font = "DejaVuSans-Bold";
  title->m_outline = 5.f;
  title->m_outlineColor = Color::FromBytes(92, 52, 170);
  title->m_shadowOffset = {0.f, -8.f};
  title->m_shadowColor = TITLE_SHADOW;
  m_tagline = AddText(root, "Tagline", 42.f, {0.5f, 1.f}, {640.f, 70.f}, {0.f, -400.f});
  m_tagline->m_outline = 2.5f;
  m_tagline->m_outlineColor = Color::FromBytes(92, 52, 170);

  Node* stars = root.CreateChild("Stars");
  stars->SetBox({0.5f, 1.f}, {320.f, 60.f}, {0.f, -470.f});
  for (int i = 0; i < 5; ++i)
    AddPicture(*stars, "Star", "icons/star_on.svg", {0.5f, 0.5f}, {60.f, 60.f}, {(i - 2) * 62.f, 0.f});

  Node* shelf = root.CreateChild("Shelf");
  shelf->SetBox({0.5f, 0.5f}, {660.f, 420.f}, {0.f, -70.f});
  auto* shelfImage = shelf->AddComponent<Image>(Sprite::Load("panels/dark.svg"));
  shelfImage->m_type = ImageType::Sliced;
  shelfImage->m_color = Color(1.f, 1.f, 1.f, 0.55f);
  shelfImage->m_raycastTarget = false;
  Node* board = shelf->CreateChild("Board");
  board->SetStretch(0.f, 20.f, 0.f, 10.f);
  m_board = board->AddComponent<HouseAdBoard>();
  // An advert of 30 seconds passes (30 - 3) / 8 = 3.375 to the board.
  m_board->Setup((m_advertSeconds - 3.f) / MOVES_IN_PROMOTION, muted);

  // The pulse sits on a holder, so the button's own press feedback never fights it.
  Node* ctaHolder = root.CreateChild("PlayButton");
  ctaHolder->SetBox({0.5f, 0.f}, {440.f, 128.f}, {0.f, 190.f});
  m_ctaPulse = ctaHolder;
  Node* cta = ctaHolder->CreateChild("Button");
  cta->SetStretch();
  auto* ctaImage = cta->AddComponent<Image>(Sprite::Load("buttons/ButtonOn.svg"));
  ctaImage->m_type = ImageType::Sliced;
  auto* ctaButton = cta->AddComponent<Button>();
  ctaButton->m_pressedScale = 0.95f;
  ctaButton->AddListener([this] { ClickCallToAction(); });
  m_ctaLabel = AddText(*cta, "Label", 56.f, {0.5f, 0.5f}, {380.f, 96.f}, {0.f, 6.f});
  m_ctaLabel->m_shadowOffset = {0.f, -4.f};
  m_ctaLabel->m_shadowColor = Color(0.f, 0.25f, 0.f, 0.45f);
  m_callToAction = cta;

  // The top: a dark fade carrying the countdown pill, the progress bar and the close button.
  Node* top = root.CreateChild("TopBar");
  top->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  top->SetPivot({0.5f, 1.f});
  top->SetSizeDelta({0.f, 170.f});
  top->SetAnchoredPosition({0.f, 0.f});
  top->AddComponent<Image>(Sprite::Load("panels/top_bar.svg"))->m_raycastTarget = false;

  Node* pill = top->CreateChild("Countdown");
  pill->SetBox({0.f, 1.f}, {360.f, 76.f}, {24.f, -28.f}, {0.f, 1.f});
  auto* pillImage = pill->AddComponent<Image>(Sprite::Load("panels/dark.svg"));
  pillImage->m_type = ImageType::Sliced;
  pillImage->m_borderScale = 0.75f;
  pillImage->m_raycastTarget = false;
  m_badge = AddPicture(*pill, "Badge", "icons/ad_badge.svg", {0.f, 0.5f}, {56.f, 56.f}, {42.f, 0.f});
  m_countdown = AddText(*pill, "Text", 32.f, {0.f, 0.5f}, {270.f, 64.f}, {80.f + 135.f, 0.f});
  m_countdown->m_alignment = TextAlign::MiddleLeft;
  m_countdownPill = pill;

  Node* bar = top->CreateChild("Progress");
  // Both pictures are 48 high with round ends: the border scale keeps the ends round at this height.
  bar->SetBox({0.5f, 1.f}, {672.f, 22.f}, {0.f, -122.f}, {0.5f, 1.f});
  auto* barBack = bar->AddComponent<Image>(Sprite::Load("panels/gauge_bg.svg"));
  barBack->m_type = ImageType::Sliced;
  barBack->m_borderScale = 22.f / 48.f;
  barBack->m_raycastTarget = false;
  // The fill is a pill that grows from the left, so its ends stay round at every length.
  Node* fill = bar->CreateChild("Fill");
  // Anchored to the bar's full height but to its left edge only, so the width comes from
  // SetProgress alone. The size delta of -6 makes the fill 16 high inside the 22 high bar, hence
  // the 16 / 48 border scale.
  fill->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  fill->SetPivot({0.f, 0.5f});
  fill->SetSizeDelta({0.f, -6.f});
  fill->SetAnchoredPosition({3.f, 0.f});
  m_progress = fill->AddComponent<Image>(Sprite::Load("panels/gauge_fill_green.svg"));
  m_progress->m_type = ImageType::Sliced;
  m_progress->m_borderScale = 16.f / 48.f;
  m_progress->m_raycastTarget = false;
  // Leaves 3 units free at each end of the 672 wide bar, matching the fill's left offset.
  // SetProgress needs this width and m_progress set first.
  m_progressWidth = 672.f - 6.f;
  SetProgress(0.f);

  Node* close = top->CreateChild("Close");
  close->SetBox({1.f, 1.f}, {92.f, 92.f}, {-22.f, -20.f}, {1.f, 1.f});
  close->AddComponent<Image>(Sprite::Load("icons/close.svg"));
  auto* closeButton = close->AddComponent<Button>();
  closeButton->m_pressedScale = 0.92f;
  closeButton->AddListener([this] { Close(); });
  m_closeButton = close;

  // Comes last because it writes to the tagline, the button label and the countdown text, all made
  // above.
  RefreshTexts();
}

// The tweens and the countdown run on real time, so a changed or stopped game time scale doesn't
// hold up the advert.
void HouseAdView::Start() {
  m_group->TweenAlpha(1.f, FADE_SECONDS).SetRealTime();
  m_ctaPulse->TweenScale(1.06f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetRealTime();
  m_language = Localization::Current().OnLanguageChanged([this] { RefreshTexts(); });
  StartRoutine(Countdown());
}

// Runs at the end of Build and again on each language change. The fonts are set along with the
// words, as the font name is itself looked up per language.
void HouseAdView::RefreshTexts() {
  const Localization& loc = Localization::Current();
  m_tagline->m_text = loc.Get("Ui_Ad_Tagline");
  m_tagline->m_font = Font(true);
  m_ctaLabel->m_text = loc.Get("Ui_Play");
  m_ctaLabel->m_font = Font(true);
  m_countdown->m_font = Font(true);
  ShowCountdown();
}

void HouseAdView::ShowCountdown() {
  const Localization& loc = Localization::Current();
  m_countdown->m_text = m_rewardEarned ? loc.Get("Ui_Ad_Reward_Granted") : loc.Format("Ui_Ad_Reward_In", m_secondsLeft);
}

Routine HouseAdView::Countdown() {
  // The first step is the fraction of a second, so the label changes on whole seconds left.
  float step = m_advertSeconds - static_cast<float>(std::max(m_secondsLeft - 1, 0));
  // With 7.5 seconds the label starts at 8, the first wait is 0.5 and seven waits of 1 follow, 7.5
  // in all. With a whole number such as 30 the first wait is 30 - 29 = 1.
  while (m_secondsLeft > 0) {
    ShowCountdown();
    co_await WaitRealSeconds(step);
    step = 1.f;
    --m_secondsLeft;
  }
  EarnReward();
}

void HouseAdView::EarnReward() {
  if (m_rewardEarned || m_closing) return;
  // Set before ShowCountdown, which chooses the granted text by this flag, and it also stops
  // Update from moving the bar back from full.
  m_rewardEarned = true;
  m_secondsLeft = 0;
  SetProgress(1.f);
  m_badge->m_sprite = Sprite::Load("icons/check.svg");
  ShowCountdown();
  m_closeButton->PunchScale({0.25f, 0.25f}, 0.4f, 6, 0.8f).SetRealTime();
  // Called on a copy and as the last step, so a handler that brings the view down doesn't destroy
  // the function it is running in.
  if (auto cb = m_callbacks.onRewarded) cb();
}

void HouseAdView::Update(const FrameTime& time) {
  // The check on the length keeps the division below from dividing by zero.
  if (!m_rewardEarned && m_advertSeconds > 0.f) {
    m_watched += time.unscaledDeltaTime;
    SetProgress(m_watched / m_advertSeconds);
  }
  // The back key is the phone's way out of an advert: the same as the close button.
  if (GameLoop::Current().GetInput().BackKeyDown()) Close();
}

void HouseAdView::SetProgress(float fraction) {
  const float height = 16.f;
  const float width = std::clamp(fraction, 0.f, 1.f) * m_progressWidth;
  // A fill narrower than 8 is hidden, and from there to 16 it is drawn 16 wide, as a pill shorter
  // than its height would lose its round ends. Of 666 units, 1 percent is 6.66 and hidden; 2
  // percent is 13.32 and drawn as 16.
  m_progress->GetNode()->SetActive(width >= height * 0.5f);
  m_progress->GetNode()->SetSizeDelta({std::max(width, height), -6.f});
}

void HouseAdView::Close() {
  if (m_closing) return;
  m_closing = true;
  // Stopping the countdown at once means no reward can fall due during the fade out.
  StopAllRoutines();
  m_group->m_interactable = false;
  m_group->TweenAlpha(0.f, FADE_SECONDS).SetRealTime().OnComplete([this] {
    // Taken out before Destroy, because OnDestroy empties m_callbacks. From there on only the
    // local is used, not the view.
    auto onClosed = std::move(m_callbacks.onClosed);
    GetNode()->Destroy();
    if (onClosed) onClosed();
  });
}

// Reports the tap and leaves the advert open, so several taps report several times until closing
// begins.
void HouseAdView::ClickCallToAction() {
  if (m_closing) return;
  if (auto cb = m_callbacks.onClicked) cb();
}

// Unlike onClosed, which only Close leads to, onGone also runs when the node is destroyed from
// elsewhere. The remaining callbacks are dropped before it is called.
void HouseAdView::OnDestroy() {
  auto onGone = std::move(m_callbacks.onGone);
  m_callbacks = {};
  if (onGone) onGone();
}
