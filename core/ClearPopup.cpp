/*
 * Runs the screen shown over a won board, in two steps from OnStart. ScoreAndPay has PayClear
 * score, store and pay the clear, keeps the result in m_score and m_getGold, and picks the trophy,
 * button row and gold row that apply; Present then sets the title and lights and animates the
 * stars from that result. The button handlers share isNextClicked, so the first one to run wins;
 * it moves the game on, hands over the gold to show and closes the popup. Template builds the node
 * tree and fills the pointers the other methods work on.
 */
#include "core/ClearPopup.h"

#include <array>

#include "core/ClearScore.h"
#include "core/GameManager.h"
#include "core/ScreenMotion.h"
#include "data/GameData.h"
#include "data/MissionData.h"
#include "engine/base/Localization.h"
#include "engine/base/LocalizationFormat.h"
#include "engine/base/Random.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "kit/CrossPromotion.h"
#include "kit/SFXManager.h"
#include "kit/Screens.h"
#include "kit/SpritePool.h"
#include "kit/SpritePoolEffect.h"
#include "kit/UiKit.h"

namespace {

using UiKit::Place;

constexpr Color CLEAR_INK = Color::FromBytes(70, 52, 128);
constexpr Color CLEAR_DIM = Color(0.03f, 0.02f, 0.1f, 0.62f);
constexpr Color GOLD_AMOUNT = Color::FromBytes(255, 230, 90);
// The size with the gold row in place. LayOutGoldRow works from this constant, not from the
// panel's current size, so calling it again never shortens the panel twice.
constexpr Vector2 PANEL_SIZE{600.f, 640.f};
constexpr Vector2 PANEL_AT{0.f, 10.f};
constexpr Vector2 CONGRATULATION_AT{0.f, 10.f};  // from the panel's middle
constexpr Vector2 GOLD_ROW_AT{0.f, -80.f};
// What the gold row takes of the panel's height: a clear that pays nothing is laid out without it.
constexpr float GOLD_ROW_ROOM = CONGRATULATION_AT.y - GOLD_ROW_AT.y;

// One star of the row: the empty slot and the lit star over it.
Node* AddStar(Node& row, const std::string& name, Vector2 position, float size, float tilt) {
  // The lit star is a child of its slot, so it takes over the tilt and sits exactly on it. The
  // slot stays visible for a star not earned. The node returned is the lit star, hidden until
  // Present turns it on.
  Node* slot =
      UiKit::AddPicture(row, name + "Slot", Place::Box({0.5f, 0.5f}, {size, size}, position), "icons/star_off.svg")
          ->GetNode();
  slot->SetRotation(tilt);
  Node* star = UiKit::AddPicture(*slot, name, Place::Box({0.5f, 0.5f}, {size, size}), "icons/star_on.svg")->GetNode();
  star->SetActive(false);
  return star;
}

}  // namespace

// ---- scoring ----

void ClearPopup::OnStart() {
  // The order matters: Present reads m_score and the trophies' active flags, which ScoreAndPay
  // sets.
  ScoreAndPay();
  Present();
}

void ClearPopup::ScoreAndPay() {
  GameManager* gm = GameManager::Instance;
  // Without a GameManager nothing is scored or paid: m_score keeps its initial 3 and m_getGold its
  // 0, so Present still lights three stars and FlyGold does nothing.
  if (!gm) return;
  GameData& data = GameData::Instance();
  const bool challenge = gm->m_isChallenge;
  // The move count is the length of the move log. The payment is complete after this call; the
  // buttons later pass the amount on just to show it.
  const ClearReward reward = PayClear(challenge, gm->CurrentRecord().m_targetMove,
                                      static_cast<int>(data.m_moveLog.size()), challenge ? gm->ChallengeTitle() : "");
  m_score = reward.score;
  m_getScore = reward.newStars;
  m_getGold = reward.gold;
  if (m_layoutStage) m_layoutStage->SetActive(!challenge);
  if (m_layoutChallenge) m_layoutChallenge->SetActive(challenge);

  // A three-star clear draws its congratulation from the first range of texts, a lower score from
  // the second. The number is padded to two digits, so a pick of 7 reads the key Ui_Clear_Text_07.
  const int pick = m_score == 3 ? Random::Current().Range(1, 6) : Random::Current().Range(6, 11);
  if (m_txtClear) m_txtClear->SetText(Localization::Current().Get(FormatText("Ui_Clear_Text_{0:00}", pick)));

  if (m_objStars) m_objStars->SetActive(!challenge);
  if (challenge) {
    // Exactly one trophy applies: bronze for a score of 1, silver for 2, gold for 3. For a
    // numbered stage this is skipped and all three stay hidden, as Template left them.
    if (m_objBronze) m_objBronze->SetActive(m_score < 2);
    if (m_objSilver) m_objSilver->SetActive(m_score == 2);
    if (m_objGold) m_objGold->SetActive(m_score == 3);
  }

  if (m_txtGold) m_txtGold->SetText(FormatText("+{0}", m_getGold));
  LayOutGoldRow(m_getGold > 0);
  SFXManager::Instance().PlayEffect("StageWin", 0.f);
}

void ClearPopup::LayOutGoldRow(bool shown) {
  if (m_objGoldRow) m_objGoldRow->SetActive(shown);
  // Without the row the panel is that much shorter about the same middle, its top half keeping
  // the congratulation's distance from the stars and its bottom the buttons' distance below it.
  const float cut = shown ? 0.f : GOLD_ROW_ROOM;
  // Without the row, cut is 10 - (-80) = 90: the panel goes from 640 to 550 high and the
  // congratulation from 10 down to -35. Its distance to the top edge stays 310 (320 - 10 before,
  // 275 + 35 after).
  if (Node* panel = GetNode()->Find("Panel")) panel->SetSizeDelta({PANEL_SIZE.x, PANEL_SIZE.y - cut});
  if (m_txtClear) m_txtClear->GetNode()->SetAnchoredPosition({CONGRATULATION_AT.x, CONGRATULATION_AT.y - cut / 2.f});
}

// The celebration: the panel springs up, the earned stars pop in one after another.
void ClearPopup::Present() {
  Node* panel = GetNode()->Find("Panel");
  if (panel) {
    panel->SetScale(0.7f);
    panel->TweenScale(1.f, 0.35f).SetEase(Ease::OutBack);
  }
  if (m_txtTitle) m_txtTitle->SetText(Localization::Current().Get(
      GameManager::Instance && GameManager::Instance->m_isChallenge ? "Ui_Challenge_Clear" : "Ui_Stage_Clear"));
  const std::array<Node*, 3> stars = {m_objStar1, m_objStar2, m_objStar3};
  for (int k = 0; k < 3; ++k) {
    Node* star = stars[static_cast<size_t>(k)];
    if (!star) continue;
    // Star k is earned when k < m_score: a score of 2 lights the first two and turns the third
    // off, which leaves its empty slot showing.
    star->SetActive(k < m_score);
    if (k >= m_score) continue;
    // The scale drops to zero at once because the tween first waits out its delay; otherwise the
    // star would stand there at full size until then. The delays are 0.35, 0.63 and 0.91 seconds.
    // The punch waits for the growth to end, since both drive the scale.
    star->SetScale(0.f);
    star->TweenScale(1.f, 0.4f).SetEase(Ease::OutBack).SetDelay(0.35f + 0.28f * static_cast<float>(k)).OnComplete([star] {
      star->PunchScale({0.15f, 0.15f}, 0.25f, 6, 1.f);
    });
  }
  for (Node* trophy : {m_objBronze, m_objSilver, m_objGold}) {
    // The active flag set by ScoreAndPay tells which trophy was won, so it must not be changed in
    // between. For a numbered stage none is active and the loop does nothing.
    if (!trophy || !trophy->ActiveSelf()) continue;
    trophy->SetScale(0.f);
    trophy->TweenScale(1.f, 0.45f).SetEase(Ease::OutBack).SetDelay(0.35f);
  }
  // Template leaves the bursts stopped, so with reduced motion on they simply never start.
  if (m_objConfetti && !GameData::Instance().IsReducedMotionOn()) {
    std::vector<SkinEffect*> bursts;
    m_objConfetti->GetComponentsInChildren(bursts);
    for (SkinEffect* burst : bursts) burst->Restart();
  }
}

// ---- buttons ----

void ClearPopup::FlyGold() {
  GameManager* gm = GameManager::Instance;
  // Nothing to show for a clear that paid nothing, and the strip needs the GameManager's popup
  // parent to stand in.
  if (m_getGold <= 0 || !gm) return;
  Screens::Current().ShowGoldGrant(gm->m_popupParent, m_getGold, m_trGold);
}

void ClearPopup::OnClickNext() {
  // All three handlers test and set this one flag, so a tap on Replay after Next cannot load a
  // second board or show the gold twice.
  if (isNextClicked) return;
  isNextClicked = true;
  if (GameManager::Instance) GameManager::Instance->NextStage();
  // Must come before Close, because it hands over m_trGold, a node inside this popup.
  FlyGold();
  Close();
}

void ClearPopup::OnBackButtonPressed() {
  // Both ways go through the click handlers, so the back button obeys the same one-time flag as a
  // tap.
  if (GameManager::Instance && GameManager::Instance->m_isChallenge)
    OnClickConfirm();
  else
    OnClickNext();
}

void ClearPopup::OnClickReplay() {
  if (isNextClicked) return;
  isNextClicked = true;
  // The best score is already stored, so the replay pays only for stars above it: two stars now
  // and three on the replay pay 30 more.
  if (GameManager::Instance) GameManager::Instance->LoadStage();
  FlyGold();
  Close();
}

void ClearPopup::OnClickConfirm() {
  if (isNextClicked) return;
  isNextClicked = true;
  if (GameManager::Instance) GameManager::Instance->LoadStage();
  // Takes the place of FlyGold here: the challenge tab gets the amount, even when it is 0, and the
  // coin node, again before Close.
  Screens::Current().OpenChallengeTab(m_getGold, m_trGold);
  Close();
}

// ---- template ----

void ClearPopup::Template(Node& root) {
  root.SetName("ClearPopup");
  root.SetStretch();
  root.AddComponent<GroupAlpha>();
  auto* popup = root.AddComponent<ClearPopup>();

  UiKit::AddDim(root, "Dim", CLEAR_DIM);

  Image* glow =
      UiKit::AddPicture(root, "Glow", Place::Box({0.5f, 0.5f}, {760.f, 760.f}, {0.f, 250.f}), "particles/glow.svg");
  glow->m_color = Color(1.f, 0.9f, 0.45f, 0.55f);
  auto* pulse = glow->GetNode()->AddComponent<ScreenMotion>();
  pulse->m_pulse = 0.08f;
  pulse->m_period = 2.4f;

  // LayOutGoldRow and Present look this node up by the name "Panel"; under another name the
  // resizing and the spring would silently be skipped.
  Node* panel = UiKit::AddPanel(root, "Panel", Place::Box({0.5f, 0.5f}, PANEL_SIZE, PANEL_AT),
                                "panels/popup.svg", {.takesTaps = true})
                    ->GetNode();

  Node* ribbon =
      UiKit::AddPanel(*panel, "Ribbon", Place::Box({0.5f, 1.f}, {500.f, 124.f}, {0.f, 10.f}), "panels/ribbon.svg")
          ->GetNode();
  popup->m_objTitle = ribbon;
  popup->m_txtTitle =
      UiKit::AddText(*ribbon, "Title", Place::Box({0.5f, 0.5f}, {330.f, 70.f}, {0.f, 12.f}),
                     Localization::Current().Get("Ui_Stage_Clear"), {.size = 44.f, .shadow = UiKit::SHADOW_DROP});

  // Stars in a gentle arch, the middle one larger.
  Node* stars = panel->CreateChild("Stars");
  // Anchored to the panel's top edge, so the stars move with it when the panel is shortened. The
  // trophies use the same spot, since only one of the two groups is shown.
  stars->SetBox({0.5f, 1.f}, {560.f, 200.f}, {0.f, -180.f});
  popup->m_objStars = stars;
  popup->m_objStar1 = AddStar(*stars, "Star1", {-160.f, -16.f}, 132.f, 12.f);
  popup->m_objStar2 = AddStar(*stars, "Star2", {0.f, 14.f}, 168.f, 0.f);
  popup->m_objStar3 = AddStar(*stars, "Star3", {160.f, -16.f}, 132.f, -12.f);

  Node* trophies = panel->CreateChild("Trophies");
  trophies->SetBox({0.5f, 1.f}, {220.f, 220.f}, {0.f, -180.f});
  const Place trophy = Place::Box({0.5f, 0.5f}, {200.f, 200.f});
  popup->m_objBronze = UiKit::AddPicture(*trophies, "Bronze", trophy, "icons/trophy_bronze.svg")->GetNode();
  popup->m_objSilver = UiKit::AddPicture(*trophies, "Silver", trophy, "icons/trophy_silver.svg")->GetNode();
  popup->m_objGold = UiKit::AddPicture(*trophies, "GoldTrophy", trophy, "icons/trophy_gold.svg")->GetNode();
  for (Node* t : {popup->m_objBronze, popup->m_objSilver, popup->m_objGold}) t->SetActive(false);

  popup->m_txtClear = UiKit::AddText(*panel, "Congratulation", Place::Box({0.5f, 0.5f}, {520.f, 70.f}, CONGRATULATION_AT), "",
                                     {.size = 46.f, .color = CLEAR_INK});

  Node* goldRow =
      UiKit::AddPanel(*panel, "GoldRow", Place::Box({0.5f, 0.5f}, {300.f, 80.f}, GOLD_ROW_AT), "panels/gold_strip.svg")
          ->GetNode();
  popup->m_trGold =
      UiKit::AddPicture(*goldRow, "Coin", Place::Box({0.f, 0.5f}, {96.f, 96.f}, {20.f, 2.f}), "icons/coin.svg")
          ->GetNode();
  popup->m_txtGold = UiKit::AddText(*goldRow, "Amount", Place::Box({0.5f, 0.5f}, {180.f, 60.f}, {30.f, 0.f}), "+0",
                                    {.size = 40.f, .color = GOLD_AMOUNT, .shadow = UiKit::SHADOW_DROP});
  popup->m_objGoldRow = goldRow;

  const UiKit::PillStyle pill{.label = Place::Box({0.5f, 0.5f}, {200.f, 70.f}, {0.f, 4.f})};
  const Vector2 pillSize{240.f, 104.f};
  Node* stageRow = panel->CreateChild("StageButtons");
  // Anchored to the bottom edge, so the buttons follow a shorter panel up. The challenge's row has
  // the same box, and ScoreAndPay shows one of the two.
  stageRow->SetBox({0.5f, 0.f}, {560.f, 120.f}, {0.f, 90.f});
  // The handlers hold the popup by plain pointer, which works because the buttons sit under the
  // same root as the component.
  UiKit::AddPillButton(*stageRow, "ReplayButton", Place::Box({0.5f, 0.5f}, pillSize, {-135.f, 0.f}),
                       "buttons/ButtonBlue.svg", "Ui_Replay", pill, [popup] { popup->OnClickReplay(); });
  UiKit::AddPillButton(*stageRow, "NextButton", Place::Box({0.5f, 0.5f}, pillSize, {135.f, 0.f}),
                       "buttons/ButtonOn.svg", "Ui_Next", pill, [popup] { popup->OnClickNext(); });
  popup->m_layoutStage = stageRow;

  Node* challengeRow = panel->CreateChild("ChallengeButtons");
  challengeRow->SetBox({0.5f, 0.f}, {560.f, 120.f}, {0.f, 90.f});
  UiKit::AddPillButton(*challengeRow, "ConfirmButton", Place::Box({0.5f, 0.5f}, pillSize), "buttons/ButtonOn.svg",
                       "Ui_Confirm", pill, [popup] { popup->OnClickConfirm(); });
  challengeRow->SetActive(false);
  popup->m_layoutChallenge = challengeRow;

  // Confetti thrown up from the panel's lower corners and from beside its stars.
  Node* confetti = root.CreateChild("Confetti");
  confetti->SetStretch();
  for (const Vector2 at : {Vector2{-220.f, -260.f}, Vector2{220.f, -260.f}, Vector2{-260.f, 120.f}, Vector2{260.f, 120.f}}) {
    Node* spot = confetti->CreateChild("Burst");
    spot->SetBox({0.5f, 0.5f}, {10.f, 10.f}, at);
    // Spawn may give no node, and that spot then stays empty. A burst is stopped right away so
    // that it waits for the Restart in Present.
    if (Node* burst = SpritePool::Instance().Effect("ClearConfetti").Spawn(spot))
      burst->GetComponent<SkinEffect>()->Stop(true);
  }
  popup->m_objConfetti = confetti;

  // A promotion of the maker's other games in the gap between the panel and the badges of the item
  // buttons, clear of both; shows nothing until a promotion shows.
  CrossPromotion::Add(root, Place::Box({0.5f, 0.f}, {196.f, 110.f}, {0.f, 213.f}, {0.5f, 0.f}),
                      CrossPromotion::PLACEMENT_CLEAR);
}
