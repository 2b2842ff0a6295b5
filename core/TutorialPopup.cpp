#include "core/TutorialPopup.h"

#include <algorithm>

#include "core/CupScript.h"
#include "core/GameManager.h"
#include "data/GameData.h"
#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "kit/Overlays.h"
#include "kit/UiKit.h"

using namespace UiKit;

namespace {
constexpr Color TUTORIAL_DIM = Color(0.04f, 0.03f, 0.1f, 0.38f);
constexpr Vector2 HAND_SIZE = {150.f, 150.f};
constexpr Vector2 SIGN_SIZE = {96.f, 96.f};
constexpr float MASK_MARGIN = 10.f;
constexpr float TOP_BAR_FREE = 470.f;  // canvas units from the top left uncovered: the bar and the side buttons
constexpr float INSTRUCTION_GAP = 120.f;  // from the cups' feet down to the instruction's centre
const char* const SIGN_YES = "board/sign_yes.svg";
const char* const SIGN_NO = "board/sign_no.svg";

Node* AddInstruction(Node& parent, const std::string& name, const std::string& term) {
  Node* box = AddNode(parent, name, Place::Box({0.5f, 0.2f}, {660.f, 130.f}));  // between the board and the items
  AddPanel(*box, "Panel", Place::Stretch(), "panels/ribbon.svg");
  AddTerm(*box, "Text", Place::Stretch(40.f, 18.f, 40.f, 18.f), term,
          {.size = 38.f, .wrap = true, .minSize = 20.f, .shadow = SHADOW_DROP});
  return box;
}
}  // namespace

void TutorialPopup::Template(Node& root) {
  root.SetName("TutorialPopup");
  root.SetStretch();
  root.AddComponent<GroupAlpha>();
  // The board and the items are covered; the top bar (title, gauge) and the buttons beside it stay
  // free, and whichever of them opens a screen closes the guide first (Update).
  AddDim(*AddNode(root, "Cover", Place::Stretch(0.f, 0.f, 0.f, TOP_BAR_FREE)), "Dim", TUTORIAL_DIM);
  auto* popup = root.AddComponent<TutorialPopup>();

  popup->m_tutorial1 = AddNode(root, "Tutorial1");
  popup->m_step1 = AddInstruction(*popup->m_tutorial1, "Step1", "Tuto_Stage1_Lift");
  popup->m_step2 = AddInstruction(*popup->m_tutorial1, "Step2", "Tuto_Stage1_Pour");
  popup->m_tutorial2 = AddNode(root, "Tutorial2");
  popup->m_step2Of2 = AddInstruction(*popup->m_tutorial2, "Step", "Tuto_Stage2_Choose");

  for (int k = 0; k < 3; ++k) {
    const std::string name = "Mask" + std::to_string(k + 1);
    Button* mask = AddIconButton(root, name, Place::Box({0.5f, 0.5f}, {100.f, 100.f}), "icons/dot.svg",
                                 {.pressedScale = 1.f, .clickSound = false}, [popup, k] { popup->OnMask(k); });
    auto* image = mask->GetNode()->GetComponent<Image>();
    image->SetColor(Color::Clear());
    // The mask is drawn fully clear, so it must be told to take hits where nothing is visible.
    image->m_hitWhenTransparent = true;
    popup->m_masks[static_cast<size_t>(k)] = mask->GetNode();
    popup->m_maskButtons[static_cast<size_t>(k)] = mask;
    popup->m_signs[static_cast<size_t>(k)] =
        AddPicture(*popup->m_tutorial2, "Sign" + std::to_string(k + 1), Place::Box({0.5f, 0.5f}, SIGN_SIZE), SIGN_YES);
  }
  // The hands above the masks' pictures; they never take taps.
  popup->m_hand1 = AddPicture(*popup->m_tutorial1, "Hand1", Place::Box({0.5f, 0.5f}, HAND_SIZE), "icons/hand.svg")->GetNode();
  popup->m_hand2 = AddPicture(*popup->m_tutorial1, "Hand2", Place::Box({0.5f, 0.5f}, HAND_SIZE), "icons/hand.svg")->GetNode();
  popup->m_tuto2Hand = AddPicture(*popup->m_tutorial2, "Hand1", Place::Box({0.5f, 0.5f}, HAND_SIZE), "icons/hand.svg")->GetNode();
}

void TutorialPopup::OnShow() {
  // A kept or reused view starts blank until InitTutorial sets it up for this opening.
  m_ready = false;
}

void TutorialPopup::InitTutorial(std::array<Button*, 3> cupButtons) {
  m_cupButtons = cupButtons;
  m_cups = {};
  if (GameManager* gm = GameManager::Instance) {
    for (CupScript* cup : gm->m_Cups)
      for (int k = 0; k < 3; ++k)
        if (cup->m_button == cupButtons[static_cast<size_t>(k)]) m_cups[static_cast<size_t>(k)] = cup;
  }
  m_stage = GameData::Instance().Stage();
  m_stepTwo = false;
  m_signShown = {};
  for (int k = 0; k < 3; ++k) {
    m_masks[static_cast<size_t>(k)]->SetActive(false);
    m_maskButtons[static_cast<size_t>(k)]->SetInteractable(true);
    m_maskButtons[static_cast<size_t>(k)]->m_standsFor = nullptr;
    m_signs[static_cast<size_t>(k)]->GetNode()->SetActive(false);
  }
  const bool haveCups = m_cups[0] && m_cups[1] && m_cups[2];
  if (!haveCups || (m_stage != 1 && m_stage != 2)) {
    m_tutorial1->SetActive(false);
    m_tutorial2->SetActive(false);
    Close();
    return;
  }
  float lowest = 1e9f;
  for (int k = 0; k < 3; ++k) {
    PlaceMask(k);
    lowest = std::min(lowest, m_cupButtons[static_cast<size_t>(k)]->GetNode()->WorldBounds().y);
  }
  // The instruction sits under the cups, clear of them and of the item buttons.
  const float x = GetNode()->WorldBounds().Center().x;
  for (Node* step : {m_step1, m_step2, m_step2Of2}) step->SetPosition({x, lowest - INSTRUCTION_GAP});
  m_tutorial1->SetActive(m_stage == 1);
  m_tutorial2->SetActive(m_stage == 2);
  if (m_stage == 1) {
    m_step1->SetActive(true);
    m_step2->SetActive(false);
    m_hand1->SetActive(true);
    m_hand2->SetActive(false);
    m_masks[0]->SetActive(true);
    m_masks[1]->SetActive(true);
    PassOn(0, true);
  } else {
    m_tuto2Hand->SetActive(true);
    for (int k = 0; k < 3; ++k) {
      m_masks[static_cast<size_t>(k)]->SetActive(true);
      PassOn(k, true);
    }
  }
  m_ready = true;
}

void TutorialPopup::PlaceMask(int k) {
  Node& root = *GetNode();
  const Rect bounds = m_cupButtons[static_cast<size_t>(k)]->GetNode()->WorldBounds();
  // The size is set in the root's own units, so the corners are converted first, while the
  // position is given in world units. A cup 100 by 200 units in the root gets a mask of 120 by
  // 220.
  const Vector2 lo = root.WorldToLocal(bounds.Min());
  const Vector2 hi = root.WorldToLocal(bounds.Max());
  const Vector2 size = {hi.x - lo.x + 2.f * MASK_MARGIN, hi.y - lo.y + 2.f * MASK_MARGIN};
  const Vector2 centre = bounds.Center();
  Node* mask = m_masks[static_cast<size_t>(k)];
  mask->SetSize(size);
  mask->SetPosition(centre);
  // The hand points at the cup's mouth from above and to the right; the sign floats over the cup.
  const Vector2 top = {centre.x, bounds.y + bounds.h};
  const Vector2 handAt = {top.x + 45.f, top.y - 10.f};
  if (k == 0) {
    m_hand1->SetPosition(handAt);
    m_tuto2Hand->SetPosition(handAt);
  }
  if (k == 1) m_hand2->SetPosition(handAt);
  m_signs[static_cast<size_t>(k)]->GetNode()->SetPosition({top.x, top.y + SIGN_SIZE.y * 0.6f});
}

void TutorialPopup::PassOn(int k, bool passes) {
  // A tap area that hands its taps to its cup stands for the cup's button, so whoever checks where a
  // tap on the cup lands (a script, the reachability sweep) finds it reaches the cup.
  m_maskButtons[static_cast<size_t>(k)]->m_standsFor = passes ? m_cupButtons[static_cast<size_t>(k)]->GetNode() : nullptr;
}

bool TutorialPopup::MaskActive(int k) const {
  return m_ready && m_masks[static_cast<size_t>(k)]->ActiveSelf() && m_maskButtons[static_cast<size_t>(k)]->IsInteractable();
}

// Takes a tap that names a cup and sends it through that cup's mask, so it obeys the same steps as
// a tap on the mask; a cup outside the guide, or one whose mask is off, is ignored.
void TutorialPopup::KeyTap(const CupScript* cup) {
  if (IsClosed()) return;
  for (int k = 0; k < 3; ++k)
    if (m_cups[static_cast<size_t>(k)] == cup && MaskActive(k)) m_maskButtons[static_cast<size_t>(k)]->Click();
}

void TutorialPopup::OnMask(int k) {
  if (!m_ready || IsClosed()) return;
  if (m_stage == 1) {
    // Cup 0 acts only before the lift and cup 1 only after it, so the tap order is fixed.
    if (k == 0 && !m_stepTwo) StepA();
    else if (k == 1 && m_stepTwo) m_cupButtons[1]->Click();
    return;
  }
  StepB(k);
}

void TutorialPopup::StepA() {
  m_cupButtons[0]->Click();
  m_step1->SetActive(false);
  m_step2->SetActive(true);
  m_hand1->SetActive(false);
  m_hand2->SetActive(true);
  // Cup 1's area stays, catching taps without an action, so the lifted cup cannot be put down.
  PassOn(0, false);
  PassOn(1, true);
  m_stepTwo = true;
}

void TutorialPopup::StepB(int k) {
  if (k == 0) m_tuto2Hand->SetActive(false);
  // The click runs the game's own tap handling, and the last clicked cup, read only afterwards,
  // tells whether cup k is now lifted.
  m_cupButtons[static_cast<size_t>(k)]->Click();
  GameManager* gm = GameManager::Instance;
  CupScript* lifted = gm ? gm->m_cupLastClicked : nullptr;
  if (lifted && lifted == m_cups[static_cast<size_t>(k)]) {
    m_signs[static_cast<size_t>(k)]->GetNode()->SetActive(false);
    m_signShown[static_cast<size_t>(k)] = 0;
    for (int other = 0; other < 3; ++other) {
      // Cup k's own button is left on, so a second tap can put it down again.
      if (other == k) continue;
      const CupScript& cup = *m_cups[static_cast<size_t>(other)];
      // A cup with room receives if it is empty or if its top water matches the lifted cup's; a
      // full cup gets the no sign even when the two match.
      const bool receives = cup.isNotFull() && (cup.isEmpty() || cup.PeekWater() == lifted->PeekWater());
      m_maskButtons[static_cast<size_t>(other)]->SetInteractable(receives);
      Image* sign = m_signs[static_cast<size_t>(other)];
      sign->m_sprite = Sprite::Load(receives ? SIGN_YES : SIGN_NO);
      sign->GetNode()->SetActive(true);
      m_signShown[static_cast<size_t>(other)] = receives ? 1 : 2;
    }
    return;
  }
  // Cup k is not lifted now, as after a pour or a cup put back, so each cup is open for the next
  // choice and no sign remains.
  for (int other = 0; other < 3; ++other) {
    m_maskButtons[static_cast<size_t>(other)]->SetInteractable(true);
    m_signs[static_cast<size_t>(other)]->GetNode()->SetActive(false);
    m_signShown[static_cast<size_t>(other)] = 0;
  }
}

// Gives 0 for no sign, 1 for yes and 2 for no; the node's own state decides first, so a hidden
// sign never reports an old value.
int TutorialPopup::Sign(int k) const {
  return m_signs[static_cast<size_t>(k)]->GetNode()->ActiveSelf() ? m_signShown[static_cast<size_t>(k)] : 0;
}

void TutorialPopup::Update(const FrameTime&) {
  // The win watch: the guide leaves on the frame the board is won, before the clear screen needs the taps.
  if (!m_ready || IsClosed()) return;
  GameManager* gm = GameManager::Instance;
  if (!gm || gm->CheckSorted(WinCheck::TestOnly)) {
    Close();
    return;
  }
  // The guide teaches over its board alone: a screen opened from the buttons it leaves free ends it
  // on that board (the player chose to do something else), so it never stands over or under one.
  if (!Overlays::GuideMayStand()) Close();
}
