#include "core/ClearPopup.h"

#include <array>

#include "core/ClearScore.h"
#include "core/GameManager.h"
#include "core/ScreenMotion.h"
#include "data/GameData.h"
#include "data/MissionData.h"
#include "engine/Analytics.h"
#include "engine/Attribution.h"
#include "engine/Button.h"
#include "engine/GroupAlpha.h"
#include "engine/Image.h"
#include "engine/Localization.h"
#include "engine/LocalizationFormat.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "shell/ButtonClickSound.h"
#include "shell/SFXManager.h"
#include "shell/SpritePool.h"
#include "shell/SpritePoolEffect.h"
#include "shell/TWPopupTerm.h"

namespace {

const Color INK = Color::FromBytes(70, 52, 128);
const Color SHADOW = Color(0.05f, 0.02f, 0.2f, 0.45f);

std::string UiFont(bool bold = true) {
  std::string font = Localization::Current().Get("FONT");
  if (font == "FONT") font = "FontEN";
  return bold ? font + "-Bold" : font;
}

Text* AddText(Node& parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
              const std::string& text, float fontSize, Color color, bool bold = true) {
  Node* n = parent.CreateChild(name);
  n->SetBox(anchor, size, position);
  auto* t = n->AddComponent<Text>(text, fontSize);
  t->m_font = UiFont(bold);
  t->m_color = color;
  t->m_wrap = false;
  t->m_shrinkToFit = true;
  return t;
}

Node* AddPicture(Node& parent, const std::string& name, const char* art, Vector2 anchor, Vector2 size,
                 Vector2 position = {}) {
  Node* n = parent.CreateChild(name);
  n->SetBox(anchor, size, position);
  auto* image = n->AddComponent<Image>(Sprite::Load(art));
  image->m_preserveAspect = true;
  image->m_raycastTarget = false;
  return n;
}

Button* AddPillButton(Node& parent, const std::string& name, const char* art, Vector2 position, const char* term,
                      std::function<void()> onClick) {
  Node* n = parent.CreateChild(name);
  n->SetBox({0.5f, 0.5f}, {240.f, 104.f}, position);
  auto* pill = n->AddComponent<Image>(Sprite::Load(art));
  pill->m_type = ImageType::Sliced;
  auto* button = n->AddComponent<Button>();
  button->m_pressedScale = 0.95f;
  n->AddComponent<ButtonClickSound>();
  button->AddListener(std::move(onClick));
  Text* label = AddText(*n, "Label", {0.5f, 0.5f}, {200.f, 70.f}, {0.f, 4.f}, "", 40.f, Color::White());
  label->GetNode()->AddComponent<TWPopupTerm>(term, true);
  label->m_shadowOffset = {0.f, -3.f};
  label->m_shadowColor = SHADOW;
  return button;
}

// One star of the row: the empty slot and the lit star over it.
Node* AddStar(Node& row, const std::string& name, Vector2 position, float size, float tilt) {
  Node* slot = AddPicture(row, name + "Slot", "icons/star_off.svg", {0.5f, 0.5f}, {size, size}, position);
  slot->SetRotation(tilt);
  Node* star = AddPicture(*slot, name, "icons/star_on.svg", {0.5f, 0.5f}, {size, size});
  star->SetActive(false);
  return star;
}

}  // namespace

// ---- scoring ----

void ClearPopup::OnStart() {
  ScoreAndPay();
  Present();
}

void ClearPopup::ScoreAndPay() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  GameData& data = GameData::Instance();
  const GameData::StageData& record = gm->CurrentRecord();
  const int moves = static_cast<int>(data.m_moveLog.size());
  m_score = ClearScoreFor(record.m_targetMove, moves);
  const bool challenge = gm->m_isChallenge;
  if (m_layoutStage) m_layoutStage->SetActive(!challenge);
  if (m_layoutChallenge) m_layoutChallenge->SetActive(challenge);

  if (!challenge) {
    const int stage = data.Stage();
    const int best = data.GetStageScore(stage);
    if (best == 0 || best < m_score) {
      m_getScore = m_score - best;
      OrderedMap<int, int> scores = data.StageScore();
      scores.Set(stage, m_score);
      data.StageScore(scores);
      if (best == 0 && IsReachMilestone(stage)) {
        const std::string reach = FormatText("StageReach_{0}", stage);
        Analytics::Current().LogEvent(reach);
        Attribution::Current().SendEvent(reach);
      }
    }
    Analytics::Current().LogEvent("StageClear", {{"level", stage}, {"value", data.GetStageScore(stage)}});
  } else {
    const DateTime date = data.Challenge();
    const int best = data.GetChallengeScore(date);
    if (best == 0 || best < m_score) {
      m_getScore = m_score - best;
      OrderedMap<std::string, int> scores = data.ChallengeScore();
      scores.Set(date.ToShortDateString(), m_score);
      data.ChallengeScore(scores);
    }
    Analytics::Current().LogEvent("ChallengeClear",
                        {{"level", gm->ChallengeTitle()}, {"value", data.GetChallengeScore(date)}});
  }

  const int pick = m_score == 3 ? Random::Current().Range(1, 6) : Random::Current().Range(6, 11);
  if (m_txtClear) m_txtClear->SetText(Localization::Current().Get(FormatText("Ui_Clear_Text_{0:00}", pick)));

  if (m_objStars) m_objStars->SetActive(!challenge);
  if (challenge) {
    if (m_objBronze) m_objBronze->SetActive(m_score < 2);
    if (m_objSilver) m_objSilver->SetActive(m_score == 2);
    if (m_objGold) m_objGold->SetActive(m_score == 3);
  }

  m_getGold = ClearGoldFor(m_score, m_getScore);
  data.GetGold(m_getGold, "Game Clear", GameData::LogType::ModAndLog);
  if (m_txtGold) m_txtGold->SetText(FormatText("+{0}", m_getGold));
  if (m_objGoldRow) m_objGoldRow->SetActive(m_getGold > 0);
  SFXManager::Instance().PlayEffect("StageWin", 0.f);
  data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_STAR, m_getScore));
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
    star->SetActive(k < m_score);
    if (k >= m_score) continue;
    star->SetScale(0.f);
    star->TweenScale(1.f, 0.4f).SetEase(Ease::OutBack).SetDelay(0.35f + 0.28f * static_cast<float>(k)).OnComplete([star] {
      star->PunchScale({0.15f, 0.15f}, 0.25f, 6, 1.f);
    });
  }
  for (Node* trophy : {m_objBronze, m_objSilver, m_objGold}) {
    if (!trophy || !trophy->ActiveSelf()) continue;
    trophy->SetScale(0.f);
    trophy->TweenScale(1.f, 0.45f).SetEase(Ease::OutBack).SetDelay(0.35f);
  }
  if (m_objConfetti) {
    std::vector<SkinEffect*> bursts;
    m_objConfetti->GetComponentsInChildren(bursts);
    for (SkinEffect* burst : bursts) burst->Restart();
  }
}

// ---- buttons ----

void ClearPopup::FlyGold() {
  GameManager* gm = GameManager::Instance;
  if (m_getGold <= 0 || !gm) return;
  if (ShowGoldGrant) ShowGoldGrant(gm->m_popupParent, m_getGold, m_trGold);
}

void ClearPopup::OnClickNext() {
  if (isNextClicked) return;
  isNextClicked = true;
  if (GameManager::Instance) GameManager::Instance->NextStage();
  FlyGold();
  Close();
}

void ClearPopup::OnClickReplay() {
  if (isNextClicked) return;
  isNextClicked = true;
  if (GameManager::Instance) GameManager::Instance->LoadStage();
  FlyGold();
  Close();
}

void ClearPopup::OnClickConfirm() {
  if (isNextClicked) return;
  isNextClicked = true;
  if (GameManager::Instance) GameManager::Instance->LoadStage();
  if (OpenChallengeTab) OpenChallengeTab(m_getGold, m_trGold);
  Close();
}

// ---- template ----

void ClearPopup::Template(Node& root) {
  root.SetStretch();
  root.AddComponent<GroupAlpha>();
  auto* popup = root.AddComponent<ClearPopup>();

  Node* dim = root.CreateChild("Dim");
  dim->SetStretch();
  dim->AddComponent<Image>(Color(0.03f, 0.02f, 0.1f, 0.62f));

  Node* glow = AddPicture(root, "Glow", "particles/glow.svg", {0.5f, 0.5f}, {760.f, 760.f}, {0.f, 250.f});
  glow->GetComponent<Image>()->m_color = Color(1.f, 0.9f, 0.45f, 0.55f);
  glow->AddComponent<ScreenMotion>()->m_pulse = 0.08f;
  glow->GetComponent<ScreenMotion>()->m_period = 2.4f;

  Node* panel = root.CreateChild("Panel");
  panel->SetBox({0.5f, 0.5f}, {600.f, 640.f}, {0.f, 10.f});
  auto* card = panel->AddComponent<Image>(Sprite::Load("panels/popup.svg"));
  card->m_type = ImageType::Sliced;

  Node* ribbon = panel->CreateChild("Ribbon");
  ribbon->SetBox({0.5f, 1.f}, {500.f, 124.f}, {0.f, 10.f});
  auto* band = ribbon->AddComponent<Image>(Sprite::Load("panels/ribbon.svg"));
  band->m_type = ImageType::Sliced;
  band->m_raycastTarget = false;
  popup->m_objTitle = ribbon;
  popup->m_txtTitle = AddText(*ribbon, "Title", {0.5f, 0.5f}, {330.f, 70.f}, {0.f, 12.f},
                              Localization::Current().Get("Ui_Stage_Clear"), 44.f, Color::White());
  popup->m_txtTitle->m_shadowOffset = {0.f, -3.f};
  popup->m_txtTitle->m_shadowColor = SHADOW;

  // Stars in a gentle arch, the middle one larger.
  Node* stars = panel->CreateChild("Stars");
  stars->SetBox({0.5f, 1.f}, {560.f, 200.f}, {0.f, -180.f});
  popup->m_objStars = stars;
  popup->m_objStar1 = AddStar(*stars, "Star1", {-160.f, -16.f}, 132.f, 12.f);
  popup->m_objStar2 = AddStar(*stars, "Star2", {0.f, 14.f}, 168.f, 0.f);
  popup->m_objStar3 = AddStar(*stars, "Star3", {160.f, -16.f}, 132.f, -12.f);

  Node* trophies = panel->CreateChild("Trophies");
  trophies->SetBox({0.5f, 1.f}, {220.f, 220.f}, {0.f, -180.f});
  popup->m_objBronze = AddPicture(*trophies, "Bronze", "icons/trophy_bronze.svg", {0.5f, 0.5f}, {200.f, 200.f});
  popup->m_objSilver = AddPicture(*trophies, "Silver", "icons/trophy_silver.svg", {0.5f, 0.5f}, {200.f, 200.f});
  popup->m_objGold = AddPicture(*trophies, "GoldTrophy", "icons/trophy_gold.svg", {0.5f, 0.5f}, {200.f, 200.f});
  for (Node* t : {popup->m_objBronze, popup->m_objSilver, popup->m_objGold}) t->SetActive(false);

  popup->m_txtClear = AddText(*panel, "Congratulation", {0.5f, 0.5f}, {520.f, 70.f}, {0.f, 10.f}, "", 46.f, INK);

  Node* goldRow = panel->CreateChild("GoldRow");
  goldRow->SetBox({0.5f, 0.5f}, {300.f, 80.f}, {0.f, -80.f});
  auto* pill = goldRow->AddComponent<Image>(Sprite::Load("panels/gold_strip.svg"));
  pill->m_type = ImageType::Sliced;
  pill->m_raycastTarget = false;
  popup->m_trGold = AddPicture(*goldRow, "Coin", "icons/coin.svg", {0.f, 0.5f}, {96.f, 96.f}, {20.f, 2.f});
  popup->m_txtGold = AddText(*goldRow, "Amount", {0.5f, 0.5f}, {180.f, 60.f}, {30.f, 0.f}, "+0", 40.f,
                             Color::FromBytes(255, 230, 90));
  popup->m_txtGold->m_shadowOffset = {0.f, -3.f};
  popup->m_txtGold->m_shadowColor = SHADOW;
  popup->m_objGoldRow = goldRow;

  Node* stageRow = panel->CreateChild("StageButtons");
  stageRow->SetBox({0.5f, 0.f}, {560.f, 120.f}, {0.f, 90.f});
  AddPillButton(*stageRow, "ReplayButton", "buttons/ButtonBlue.svg", {-135.f, 0.f}, "Ui_Replay",
                [popup] { popup->OnClickReplay(); });
  AddPillButton(*stageRow, "NextButton", "buttons/ButtonOn.svg", {135.f, 0.f}, "Ui_Next",
                [popup] { popup->OnClickNext(); });
  popup->m_layoutStage = stageRow;

  Node* challengeRow = panel->CreateChild("ChallengeButtons");
  challengeRow->SetBox({0.5f, 0.f}, {560.f, 120.f}, {0.f, 90.f});
  AddPillButton(*challengeRow, "ConfirmButton", "buttons/ButtonOn.svg", {0.f, 0.f}, "Ui_Confirm",
                [popup] { popup->OnClickConfirm(); });
  challengeRow->SetActive(false);
  popup->m_layoutChallenge = challengeRow;

  // Confetti thrown up from the panel's lower corners and from beside its stars.
  Node* confetti = root.CreateChild("Confetti");
  confetti->SetStretch();
  for (const Vector2 at : {Vector2{-220.f, -260.f}, Vector2{220.f, -260.f}, Vector2{-260.f, 120.f}, Vector2{260.f, 120.f}}) {
    Node* spot = confetti->CreateChild("Burst");
    spot->SetBox({0.5f, 0.5f}, {10.f, 10.f}, at);
    if (Node* burst = SpritePool::Instance().Effect("ClearConfetti").Spawn(spot))
      burst->GetComponent<SkinEffect>()->Stop(true);
  }
  popup->m_objConfetti = confetti;
}
