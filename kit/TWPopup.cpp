#include "kit/TWPopup.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "kit/Screens.h"

TWPopup::~TWPopup() {
  // A view freed without its destruction step (a subtree that never went live) must not leave a
  // dangling entry behind.
  Unregister();
}

// --- the registry ------------------------------------------------------------------------------

TWPopup* TWPopup::FindRegistered(const std::function<bool(const Node&)>& carries, bool activeOnly) {
  for (TWPopup* p : listPopup) {
    const Node* view = p->GetNode();
    if (!view || view->IsDestroyed()) continue;
    if (activeOnly && !view->ActiveInHierarchy()) continue;
    if (carries(*view)) return p;
  }
  return nullptr;
}

int TWPopup::GetPopupCount() {
  return static_cast<int>(std::count_if(listPopup.begin(), listPopup.end(), [](const TWPopup* p) {
    return p->GetNode() && p->GetNode()->ActiveInHierarchy();
  }));
}

bool TWPopup::BackButtonPressed() {
  for (auto it = listPopup.rbegin(); it != listPopup.rend(); ++it) {
    TWPopup* p = *it;
    if (!p->GetNode() || !p->GetNode()->ActiveInHierarchy()) continue;
    GameLoop::CallbackScope scope(GameLoop::CurrentOrNull());
    p->OnBackButtonPressed();
    return true;
  }
  return false;
}

bool TWPopup::IsRegistered() const {
  return std::find(listPopup.begin(), listPopup.end(), this) != listPopup.end();
}

void TWPopup::Unregister() { std::erase(listPopup, this); }

// --- opening -----------------------------------------------------------------------------------

std::unique_ptr<Node> TWPopup::BuildView(const Node::Template& prefab) {
  if (!prefab) return nullptr;
  auto view = Node::Create("Popup");
  prefab(*view);
  return view;
}

void TWPopup::ReportMissing(bool builtView) {
  if (builtView)
    spdlog::error("TWPopup::Create: the template builds no popup of the asked type on its root");
  else
    spdlog::error("TWPopup::Create: the popup's template is not set");
}

void TWPopup::Attach(std::unique_ptr<Node> view, Node* parent) {
  if (!parent) {
    spdlog::error("TWPopup::Create without a parent; the popup opens on the scene root");
    parent = &GameLoop::Current().SceneRoot();
  }
  // Fill the parent the way the template's anchors say, whatever size the template was drawn at.
  view->SetScale(1.f);
  view->SetSizeDelta({0.f, 0.f});
  Node* live = parent->AddChild(std::move(view));  // OnEnable: the show step
  live->SetLocalPosition({0.f, 0.f});
}

GroupAlpha* TWPopup::Group() const { return GetNode() ? GetNode()->GetComponent<GroupAlpha>() : nullptr; }

void TWPopup::ShowStep(bool fromCurrentAlpha) {
  if (!dontAddList && !IsRegistered()) listPopup.push_back(this);
  isClosed = false;
  m_fadingOut = false;
  if (GroupAlpha* group = Group()) {
    m_fade.Kill();
    if (m_blockedTaps) {
      group->m_interactable = true;
      m_blockedTaps = false;
    }
    if (!fromCurrentAlpha) group->SetAlpha(0.f);
    m_fade = group->TweenAlpha(1.f, FADE_SECONDS);
  }
  GetNode()->SetAsLastSibling();
}

void TWPopup::OnEnable() {
  ShowStep();
  OnShow();
}

void TWPopup::Start() {
  // Closed before its first frame: the second show step must not undo the close.
  if (!isClosed) ShowStep();
  OnStart();
}

void TWPopup::BringBack() {
  Node* view = GetNode();
  if (!view->ActiveSelf()) {
    view->SetActive(true);  // OnEnable: the show step and OnShow
    return;
  }
  if (!m_fadingOut) return;  // showing: no second copy, no new fade, no new place
  // A tap during the fade-out of a close: the popup stays instead of vanishing under the player.
  ShowStep(true);
  OnShow();
}

// --- closing -----------------------------------------------------------------------------------

void TWPopup::OnClose() {
  Screens::Current().RefreshGameScreen();
}

void TWPopup::Close() {
  if (isClosed) return;
  isClosed = true;
  {
    GameLoop::CallbackScope scope(GameLoop::CurrentOrNull());
    if (auto fn = onClose) fn();  // a copy: the callback may set a new one
    OnClose();
  }
  // The callbacks may have destroyed the view, or opened this popup again.
  if (!GetNode() || GetNode()->IsDestroyed() || !isClosed) return;
  GroupAlpha* group = Group();
  if (!group) {
    FinishClose();
    return;
  }
  m_fade.Kill();
  if (group->m_interactable) {
    group->m_interactable = false;  // no second confirm while it fades
    m_blockedTaps = true;
  }
  m_fadingOut = true;
  m_fade = group->TweenAlpha(0.f, FADE_SECONDS);
  StartRoutine(FinishAfterFade(m_fade));
}

Routine TWPopup::FinishAfterFade(Tween fade) {
  // Awaited rather than a completion callback: finishing every tween at once without their
  // callbacks (a board laid out during the fade) still ends the close, instead of leaving an
  // invisible popup open.
  const bool ended = co_await fade;
  if (!ended || !m_fadingOut) co_return;  // brought back meanwhile: the fade was called off
  m_fadingOut = false;
  FinishClose();
}

void TWPopup::FinishClose() {
  Node* view = GetNode();
  view->SetActive(false);
  if (remainOnClose) return;  // stays registered in its old place, hidden
  if (!dontAddList) Unregister();
  view->Destroy();
}

void TWPopup::OnDestroy() {
  if (!dontAddList) Unregister();
  if (!isClosed) {
    // Destroyed without a close (the scene ended): the close callbacks still run, once.
    isClosed = true;
    if (auto fn = onClose) fn();
    OnClose();
  }
  OnRemove();
}
