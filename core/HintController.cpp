/*
 * Runs two kinds of solver search in slices, one slice a frame, and turns their results into moves
 * or pointing hands. A requested search sits in m_hint from the click on, and its first move is
 * played when it ends. An idle search sits in m_autoHint and is handed over to m_hint once done,
 * so a later click plays from it without searching. Each routine holds its own pointer to its
 * search and compares it with the field afterwards, so a dropped or replaced search ends without
 * effect.
 */
#include "core/HintController.h"

#include "data/Define.h"
#include "data/GameData.h"
#include "engine/base/Localization.h"
#include "engine/draw/Text.h"
#include "engine/scene/Component.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "levels/HintScript.h"

namespace {
constexpr float OVERLAY_FADE = 0.25f;      // seconds each way of the overlay's blink as a search starts
constexpr float OVERLAY_HIDE = 0.1f;       // seconds of its fade once the search ends
}  // namespace

HintController::HintController(HintHost& host, Component& owner) : m_host(host), m_owner(owner) {}

HintController::~HintController() = default;

void HintController::Bind(const HintParts& parts) { m_parts = parts; }

bool HintController::IsSearching() const { return m_hint && m_hint->IsRunning(); }

bool HintController::HandShown() const { return m_parts.hintHand->ActiveSelf() || m_parts.replayHand->ActiveSelf(); }

void HintController::HideHands() {
  m_parts.hintHand->SetActive(false);
  m_parts.replayHand->SetActive(false);
}

void HintController::ShowHandFor(HintScript& solution) {
  // Passing false only looks at the next move, so pointing a hand does not use up a step of the
  // solution.
  const bool solvable = !solution.GetNextMove(false).isNull();
  (solvable ? m_parts.hintHand : m_parts.replayHand)->SetActive(true);
}

void HintController::OnHintClick() {
  // Keep matters here: the held solution is what the branch on m_hint below plays from, and Drop
  // would force a new search on every click.
  ResetAutoHint(HeldHint::Keep);
  m_parts.hintButton->SetInteractable(false);
  if (!ItemOffers::Has(Item::Hint)) {
    m_host.OfferItem(Item::Hint);
    m_parts.hintButton->SetInteractable(true);
    return;
  }
  if (m_hint) {
    // A search still going, or a solution with no move left: the button stays off.
    if (m_hint->IsRunning() || m_hint->GetNextMove(false).isNull()) return;
    MoveByHint();
    m_parts.hintButton->SetInteractable(true);
    return;
  }

  m_hint = std::make_shared<HintScript>();
  m_hint->SetCups(m_host.HintCups());
  if (m_hint->isSorted) return;
  m_hint->m_txtLoop = [text = m_parts.progress](const std::string& steps) {
    text->SetText(Localization::Current().Format("Ui_Hint_Steps", steps));
  };
  m_parts.progress->SetText(Localization::Current().Format("Ui_Hint_Steps", 0));
  GroupAlpha* overlay = m_parts.overlay;
  overlay->GetNode()->SetActive(true);
  overlay->GetNode()->KillTweens();
  overlay->TweenAlpha(0.f, OVERLAY_FADE).OnComplete([overlay] { overlay->TweenAlpha(1.f, OVERLAY_FADE); });
  // CountDown returns at once for values of 0 or less, so no idle search starts beside the
  // requested one.
  m_autoHintTime = -1.f;
  m_owner.StartRoutine(GetHintMove(m_hint));
}

Routine HintController::GetHintMove(std::shared_ptr<HintScript> search) {
  search->GetHint();
  while (!search->RunSlice(m_sliceSteps > 0 ? m_sliceSteps : HintScript::SLICE_STEPS)) co_await NextFrame();
  GroupAlpha* overlay = m_parts.overlay;
  // A blink still under way would otherwise raise the alpha back to 1 from its completion
  // callback, against the fade that hides the overlay.
  overlay->GetNode()->KillTweens();
  overlay->TweenAlpha(0.f, OVERLAY_HIDE).OnComplete([overlay] { overlay->GetNode()->SetActive(false); });
  // The pointer comparison catches a search that was dropped or replaced while it ran; the flag
  // catches CancelAll, which leaves m_hint in place.
  if (m_hint == search && !search->m_isCancel) MoveByHint();
}

void HintController::MoveByHint() {
  if (!m_hint) return;
  const HintMove move = m_hint->GetNextMove(true);
  if (move.isNull()) {
    m_parts.replayHand->SetActive(true);
    return;
  }
  // OnHintClick switched the button off and returned when the search began, so on that path it
  // comes back on here.
  m_parts.hintButton->SetInteractable(true);
  // The pour drops the held solution; keep it so the next request plays the following move.
  const std::shared_ptr<HintScript> solution = m_hint;
  m_host.PlayHintMove(move);
  m_hint = solution;
  m_host.SpendItem(Item::Hint);
}

void HintController::OnHintCancel() {
  // The cancelled search is dropped with its flag, so the next request searches afresh instead of
  // finding an empty solution.
  if (m_hint) {
    m_hint->m_isCancel = true;
    m_hint.reset();
  }
  m_parts.hintButton->SetInteractable(true);
  m_autoHintTime = Define::AUTO_HINT_TIME;
}

void HintController::StartAutoHint() {
  if (m_hint) {
    if (!m_hint->IsRunning()) ShowHandFor(*m_hint);
    return;
  }
  m_autoHint = std::make_shared<HintScript>();
  m_autoHint->SetCups(m_host.HintCups());
  if (m_autoHint->isSorted) {
    m_autoHint.reset();
    m_parts.hintButton->SetInteractable(false);
    return;
  }
  m_owner.StartRoutine(GetAutoHint(m_autoHint));
}

Routine HintController::GetAutoHint(std::shared_ptr<HintScript> search) {
  search->GetHint();
  while (!search->RunSlice(m_sliceSteps > 0 ? m_sliceSteps : HintScript::SLICE_STEPS)) co_await NextFrame();
  if (m_autoHint != search || search->m_isCancel) co_return;
  m_autoHint.reset();
  ShowHandFor(*search);
  // From here on a hint click finds m_hint set and plays its next move at once.
  m_hint = search;
}

void HintController::ResetAutoHint(HeldHint held) {
  HideHands();
  m_autoHintTime = Define::AUTO_HINT_TIME;
  AutoHintCancel();
  if (held == HeldHint::Drop && m_hint) {
    m_hint->m_isCancel = true;  // a search still running stops at its next slice
    m_hint.reset();
  }
}

void HintController::AutoHintCancel() {
  if (!m_autoHint) return;
  m_autoHint->m_isCancel = true;
  m_autoHint.reset();
}

void HintController::CountDown(float seconds) {
  if (!GameData::Instance().IsHintOn() || m_autoHintTime <= 0.f || HandShown()) return;
  m_autoHintTime -= seconds;
  // The count crosses zero once: with 0.01 left, a frame of 0.016 gives -0.006 and starts the
  // search, and the next frame stops at the check above until a reset.
  if (m_autoHintTime <= 0.f) StartAutoHint();
}

void HintController::CancelAll() {
  if (m_hint) m_hint->m_isCancel = true;
  if (m_autoHint) m_autoHint->m_isCancel = true;
}
