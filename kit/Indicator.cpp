/*
 * Shows a busy spinner that blocks taps, and fades the screen to black and back around a change of
 * scene. Both live in one view on the loop's overlay root, which EnsureView builds on demand. When
 * the loop destroys that view, IndicatorView calls ViewGone, which clears the pointers so that the
 * next use builds a new one.
 */
#include "kit/Indicator.h"

#include <spdlog/spdlog.h>

#include "engine/draw/Image.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "kit/UiKit.h"
#include "kit/Overlays.h"

// Tells the service when the loop takes its view away (the loop ended).
class IndicatorView : public Component {
 protected:
  void OnDestroy() override {
    // The node is compared so that only the current view clears the pointers; the service itself
    // may already be gone.
    if (Indicator* owner = Indicator::NullableInstance(); owner && owner->canvas == GetNode()) owner->ViewGone();
  }
};

void Indicator::OnCreated() {
  EnsureView();
  Hide();
}

Indicator::~Indicator() {
  if (canvas && !canvas->IsDestroyed()) canvas->Destroy();
}

// False means there is no loop to hold a view, and callers must then leave the node pointers
// alone.
bool Indicator::EnsureView() {
  if (canvas) return true;
  GameLoop* loop = GameLoop::CurrentOrNull();
  if (!loop) return false;
  canvas = Node::Instantiate(
      [this](Node& root) {
        root.SetStretch();
        root.AddComponent<IndicatorView>();

        indicator = root.CreateChild("Indicator");
        indicator->SetStretch();
        auto* catcher = indicator->AddComponent<Image>(Color::Clear());
        catcher->m_hitWhenTransparent = true;  // the screen underneath takes no taps while busy
        Node* black = indicator->CreateChild("Black");
        black->SetStretch();
        imgBlack = black->AddComponent<Image>(DIM_BLACK);
        using UiKit::Place;
        Node* panel = UiKit::AddPanel(*indicator, "Panel", Place::Box({0.5f, 0.5f}, {180.f, 180.f}), "panels/dark.svg")
                          ->GetNode();
        m_spinner = UiKit::AddPicture(*panel, "Spinner", Place::Box({0.5f, 0.5f}, {104.f, 104.f}), "board/spinner.svg")
                        ->GetNode();
        indicator->SetActive(false);

        m_fadeNode = root.CreateChild("Fade");
        m_fadeNode->SetStretch();
        cgFade = m_fadeNode->AddComponent<GroupAlpha>();
        m_fadeNode->AddComponent<Image>(Color::Black());
        m_fadeNode->SetActive(false);
      },
      &loop->OverlayRoot(), "Indicator");
  return true;
}

void Indicator::ViewGone() {
  canvas = indicator = m_spinner = m_fadeNode = nullptr;
  imgBlack = nullptr;
  cgFade = nullptr;
}

// Calls are not counted: one Hide ends any number of Shows. Without `black` the dimming is off,
// but the clear catcher still takes the taps.
void Indicator::Show(bool black) {
  if (!EnsureView()) return;
  Overlays::Raise(*canvas, OverlayKind::Busy);
  indicator->SetActive(true);
  imgBlack->SetEnabled(black);
  imgBlack->SetColor(DIM_BLACK);
  // A repeated Show leaves a running spin alone, so the spinner does not jump. A full linear turn
  // ends where it began, which makes the endless loop seamless.
  if (!m_spin.IsActive()) {
    m_spinner->SetRotation(0.f);
    m_spin = m_spinner->TweenRotation(-360.f, SPIN_SECONDS).SetEase(Ease::Linear).SetRealTime().SetLoops(-1);
  }
}

void Indicator::Hide() {
  if (!canvas) return;
  m_spin.Kill();
  indicator->SetActive(false);
}

bool Indicator::IsActive() const { return indicator && indicator->ActiveInHierarchy(); }

void Indicator::FadeScene(const std::string& sceneName, float delay) {
  // The name is captured by value and the loop looked up again, as this runs only when the screen
  // is black.
  FadeScene(
      [sceneName] {
        if (GameLoop* loop = GameLoop::CurrentOrNull()) loop->LoadScene(sceneName);
      },
      delay);
}

void Indicator::FadeScene(std::function<void()> between, float delay) {
  // With nothing to fade, `between` still runs, at once and ignoring the delay, so the caller's
  // change is not lost.
  if (!EnsureView()) {
    spdlog::error("Indicator: a scene fade without a game loop switches at once");
    if (between) between();
    return;
  }
  m_fade.Kill();
  Overlays::Raise(*canvas, OverlayKind::Busy);
  cgFade->SetAlpha(0.f);
  // Hidden until the tween's OnStart turns it on, so the black layer is not active merely because
  // a fade was requested.
  m_fadeNode->SetActive(false);
  m_fade = cgFade->TweenAlpha(1.f, FADE_SECONDS)
               .SetDelay(delay)
               .OnStart([this] { m_fadeNode->SetActive(true); })
               .OnComplete([this, between] {
                 // Runs at full black, so the change is not seen. It may end the loop, and
                 // ViewGone then nulls `cgFade`, which is why the pointer is tested before fading
                 // back in.
                 if (between) between();
                 if (!cgFade) return;  // the change ended the loop the view lived on
                 m_fade = cgFade->TweenAlpha(0.f, FADE_SECONDS).OnComplete([this] { m_fadeNode->SetActive(false); });
               });
}

// `m_fade` holds first the fade to black and then the fade back, so this covers both halves.
bool Indicator::IsFading() const { return m_fade.IsActive(); }
