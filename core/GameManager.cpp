#include "core/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <SDL_keycode.h>

#include "core/BoardLayout.h"
#include "core/ClearPopup.h"
#include "core/HintBoard.h"
#include "data/ConfigManager.h"
#include "data/Define.h"
#include "data/MissionData.h"
#include "engine/Analytics.h"
#include "engine/Button.h"
#include "engine/GameLoop.h"
#include "engine/GroupAlpha.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Localization.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "levels/HintScript.h"
#include "levels/RandomStage.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"
#include "shell/AdsManager.h"
#include "shell/BackPopup.h"
#include "shell/ExitPopup.h"
#include "shell/HapticManager.h"
#include "shell/PrefabPool.h"
#include "shell/SFXManager.h"
#include "shell/SpritePool.h"
#include "shell/SpritePoolEffect.h"
#include "shell/TWPopup.h"

namespace {

// Keys that tap the cups of each row, in the order the cups were placed in it.
constexpr std::array<int, 7> ROW0_KEYS = {SDLK_q, SDLK_w, SDLK_e, SDLK_r, SDLK_t, SDLK_y, SDLK_u};
constexpr std::array<int, 6> ROW1_KEYS = {SDLK_a, SDLK_s, SDLK_d, SDLK_f, SDLK_g, SDLK_h};

// The fade-in of a freshly laid-out cup.
constexpr float CUP_FADE_DELAY = 0.1f;   // seconds before cup 0 starts
constexpr float CUP_FADE_STEP = 0.08f;   // seconds between neighbours

constexpr float TUTORIAL_DELAY = 0.1f;   // seconds after a lay-out before the first two stages' guide

// Whole number shown by a counter text; 0 when it shows nothing numeric.
int ShownNumber(const Text* text) {
  if (!text) return 0;
  const std::string& s = text->m_text;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() ? value : 0;
}

void SetShown(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

bool Shown(const Node* node) { return node && node->ActiveSelf(); }

void SetInteractable(Button* button, bool on) {
  if (button) button->SetInteractable(on);
}

// A lost star's burst: shown and played from its start.
void PlayBurst(SkinEffect* burst) {
  if (!burst) return;
  burst->GetNode()->SetActive(true);
  burst->Restart();
}

void HideBurst(SkinEffect* burst) {
  if (burst) burst->GetNode()->SetActive(false);
}

}  // namespace

// ---- lifecycle ----

void GameManager::Awake() {
  Instance = this;
  TWPopup::SetOnAnyClose([] {
    if (!Instance) return;
    Instance->CheckAlarm();
    Instance->CheckItemUI();
  });
  BackPopup::SetLoadStageHook([] {
    if (Instance) Instance->LoadStage();
  });
  m_language = Localization::Current().OnLanguageChanged([this] { CheckText(); });
}

void GameManager::Start() {
  const GameData::UserData user = GameData::Instance().userData();
  ChangeBlack(user.m_CurBlack);
  ChangeBackground(user.m_CurBg);
  ChangePlug(user.m_CurPlug);
  ChangeCup(user.m_CurCup);
  if (m_objBGParticle) m_objBGParticle->SetActive(GameData::Instance().IsBGParticleOn());
  LoadStage();
  CheckLogin();
  CheckAlarm();
  CheckText();
  autoHintTime = Define::AUTO_HINT_TIME;
}

void GameManager::OnDestroy() {
  StopAllRoutines();
  m_language.Reset();
  if (hint) hint->m_isCancel = true;
  if (autoHint) autoHint->m_isCancel = true;
  if (Instance == this) {
    Instance = nullptr;
    TWPopup::SetOnAnyClose({});
    BackPopup::SetLoadStageHook({});
  }
}

void GameManager::Update(const FrameTime& time) {
  // A rewarded advert owns the screen, the keys and the back key while it shows.
  const AdsManager* ads = AdsManager::NullableInstance();
  if (!ads || !ads->IsFullscreenAdsShowing()) {
    HandleKeys();
    HandleBackKey();
    CountDownAutoHint(time.deltaTime);
  }
  // One gold amount on screen: while the gold strip counts a grant up at the top, it stands in for
  // the counter and the title it covers.
  const bool stripShown = GrantStripShowing && GrantStripShowing();
  for (Node* covered : {m_goldCounter, m_textStage ? m_textStage->GetNode() : nullptr})
    if (covered && covered->ActiveSelf() == stripShown) covered->SetActive(!stripShown);
}

// ---- the board ----

void GameManager::ArrangeBoard(int cupCount) {
  if (!m_board) return;
  const BoardLayout layout = BoardLayoutFor(cupCount);
  m_board->SetScale(layout.scale);
  m_board->SetSizeDelta(DESIGN_CANVAS_SIZE / layout.scale);
  for (size_t r = 0; r < m_Layout.size(); ++r) {
    if (!m_Layout[r]) continue;
    m_Layout[r]->SetAnchoredPosition({0.f, (layout.rowY[r] - DESIGN_CANVAS_SIZE.y / 2.f) / layout.scale});
    if (auto* group = m_Layout[r]->GetComponent<LayoutGroup>()) group->m_spacing = layout.spacing;
  }
}

bool GameManager::IsActive(const CupScript* cup) const {
  for (int k = 0; k < m_activeCount; ++k)
    if (m_Cups[static_cast<size_t>(k)] == cup) return true;
  return false;
}

std::vector<const CupScript*> GameManager::BoardCups() const {
  return {m_Cups.begin(), m_Cups.begin() + m_activeCount};
}

const GameData::StageData& GameManager::CurrentRecord() const {
  GameData& data = GameData::Instance();
  return m_isChallenge ? data.SavedChallengeData() : data.SavedStageData();
}

void GameManager::PlaceInRow(CupScript* cup, int row) {
  Node* rowNode = m_Layout[static_cast<size_t>(row)];
  cup->m_cupRect->SetParent(rowNode, false);
  cup->m_cupRect->SetAsLastSibling();
  cup->m_layoutRect = rowNode;
  m_rowCups[static_cast<size_t>(row)].push_back(cup);
}

bool GameManager::InitStage(GameData::StageData stage, bool isRestart) {
  (void)isRestart;
  // Validate with the one layout rule before anything changes, so a damaged record leaves the board
  // as it was and the loader can fall back to a generated one.
  const auto laid = LayOutWaters(stage.m_waters, stage.m_cupCount, stage.m_hidden);
  if (!laid || stage.m_cupCount > static_cast<int>(m_Cups.size())) return false;

  EndAllTween(false);
  ResetStage();

  const int n = stage.m_cupCount;
  ArrangeBoard(n);
  SetShown(m_Layout[0], true);
  SetShown(m_Layout[1], n > 5);
  m_activeCount = n;
  m_layingOut = true;
  m_sealedWhileLayingOut = false;
  for (int k = 0; k < n; ++k) {
    CupScript* cup = m_Cups[static_cast<size_t>(k)];
    cup->m_cupRect->SetActive(true);
    PlaceInRow(cup, RowOf(k, n));
    for (int u = 0; u < (*laid)[static_cast<size_t>(k)].count; ++u)
      cup->InitWater((*laid)[static_cast<size_t>(k)].units[static_cast<size_t>(u)].code, stage.m_hidden);
    cup->FadeIn(CUP_FADE_DELAY + CUP_FADE_STEP * static_cast<float>(k));
  }
  m_layingOut = false;
  for (Node* row : m_Layout)
    if (auto* layout = row->GetComponent<LayoutGroup>()) layout->Rebuild();

  ShowTitle();

  SetInteractable(m_cupAddBtn, !CurrentRecord().m_cupAdded && n < static_cast<int>(m_Cups.size()));
  ResetAutoHint(false);
  SetInteractable(m_hintBtn, true);
  SetInteractable(m_undoBtn, false);
  SetShown(m_undoAds, false);
  CheckItemUI();
  // The win check the cups sealed during the lay-out skipped, now that every cup is filled: only a
  // board that is really sorted from the start opens the clear screen.
  if (m_sealedWhileLayingOut) CheckSorted(true);
  return true;
}

void GameManager::ResetStage() {
  GameData::Instance().m_moveLog.clear();
  SetScoreGauge();
  for (CupScript* cup : m_Cups) {
    for (auto& unit : cup->m_Waters) unit.SetWaterWaveOff(true);
    cup->ClearCup();
    cup->m_cupRect->SetParent(m_cupStore, false);
    cup->m_layoutRect = nullptr;
    cup->m_clickedParent = m_clickedParent;
    cup->UnselectCup();
    cup->ResetCup();
    cup->m_canvsGroup->SetAlpha(0.f);
    cup->m_cupRect->SetActive(false);
  }
  // A cup lifted on the old board would otherwise pour on the next tap.
  m_cupLastClicked = nullptr;
  m_activeCount = 0;
  m_rowCups[0].clear();
  m_rowCups[1].clear();
  SetShown(m_Layout[0], false);
  SetShown(m_Layout[1], false);
}

void GameManager::SpeedUpBoard() {
  for (int k = 0; k < m_activeCount; ++k) m_Cups[static_cast<size_t>(k)]->SkipAnimation();
}

void GameManager::OnCupClicked(CupScript* clickedCup) {
  mediationDebug = 0;
  if (!clickedCup || !IsActive(clickedCup)) return;
  if (clickedCup->isSorted() && !clickedCup->m_pushReady && !clickedCup->m_pushAniPlaying) return;
  if (HandShown()) ResetAutoHint(true);

  CupScript* selected = m_cupLastClicked;
  if (!selected) {
    // A sorted cup still rising is only sped up: a sealed cup is never lifted.
    if (clickedCup->IsBusy() || clickedCup->isSorted()) {
      SpeedUpBoard();
    } else if (clickedCup->isNotEmpty()) {
      m_cupLastClicked = clickedCup;
      clickedCup->SelectCup();
    }
    return;
  }

  selected->StopSkip();
  clickedCup->StopSkip();
  if (clickedCup->m_popReady) {
    SpeedUpBoard();
    return;
  }

  // The codes move now, before any animation: the next tap, the win test and the solver already see
  // the new board while the pour is still being drawn.
  int moved = 0;
  while (clickedCup != selected) {
    if (clickedCup->isNotEmpty() && clickedCup->PeekWater() != selected->PeekWater()) break;
    if (clickedCup->isFull() || selected->isEmpty() || selected->isHidden()) break;
    clickedCup->PushWater(selected->PopWater(), false);
    ++moved;
  }

  if (moved > 0) {
    ResetAutoHint(false);
    GameData::Instance().m_moveLog.push_back({selected, clickedCup, moved});
    selected->MoveTo(clickedCup, moved);
    m_cupLastClicked = nullptr;  // the pour takes the cup home
    AddMission(MissionData::MISSION_MOVE);
    SetInteractable(m_undoBtn, true);
    clickedCup->TouchCup(true);
    SetScoreGauge();
    return;
  }
  if (clickedCup->isEmpty() || clickedCup->PeekWater() == selected->PeekWater()) {
    if (clickedCup != selected) clickedCup->TouchCup(false);
    selected->UnselectCup();
    m_cupLastClicked = nullptr;
    return;
  }
  if (!clickedCup->m_pushReady && !clickedCup->isSorted()) {
    selected->UnselectCup();
    m_cupLastClicked = clickedCup;
    clickedCup->SelectCup();
    return;
  }
  SpeedUpBoard();
}

bool GameManager::CheckSorted(bool popupOpen) {
  for (const CupScript* cup : m_Cups)
    if (!cup->isSorted() && !cup->isEmpty()) return false;
  if (popupOpen) {
    AddMission(MissionData::MISSION_STAGE);
    TWPopup::Create<ClearPopup>(PrefabPool::Instance().popupClear, m_popupParent);
  }
  return true;
}

void GameManager::SetScoreGauge() {
  const bool challenge = m_isChallenge;
  SetShown(m_scoreStar, !challenge);
  SetShown(m_scoreTrophy, challenge);
  Image* gauge = challenge ? m_imgTrophyGauge : m_imgStarGauge;
  Node* mark2 = challenge ? m_imgTrophy2On : m_imgStar2On;
  Node* mark3 = challenge ? m_imgTrophy3On : m_imgStar3On;
  SkinEffect* burst2 = challenge ? m_imgTrophy2Par : m_imgStar2Par;
  SkinEffect* burst3 = challenge ? m_imgTrophy3Par : m_imgStar3Par;

  const int target = CurrentRecord().m_targetMove;
  const int moves = static_cast<int>(GameData::Instance().m_moveLog.size());
  const int64_t left = std::max<int64_t>(2 * int64_t{target} - moves, 0);  // 64 bits: a stored target may be huge
  const int half = target / 2;
  const int shown = ShownNumber(m_txtMoves);

  // The marks follow the crossing of a threshold between the number shown and the new one, so they
  // also come back by undo and carry over from one board to the next.
  if (left > shown) {
    if (m_txtMoves) {
      Node* counter = m_txtMoves->GetNode();
      counter->TweenScale(1.5f, 0.05f).OnComplete([counter] { counter->TweenScale(1.f, 0.05f); });
    }
    if (half < left && half >= shown) {
      SetShown(mark2, true);
      HideBurst(burst2);
    }
    if (target < left && target >= shown) {
      SetShown(mark3, true);
      HideBurst(burst3);
    }
  } else {
    if (half >= left && half < shown && !CheckSorted(false)) {
      SetShown(mark2, false);
      PlayBurst(burst2);
    }
    if (target >= left && target < shown && !CheckSorted(false)) {
      SetShown(mark3, false);
      PlayBurst(burst3);
    }
  }

  float fill = 0.f;
  if (left == half)
    fill = 0.25f;
  else if (left == target)
    fill = 0.5f;
  else if (target > 0)
    fill = static_cast<float>(left) / (2.f * static_cast<float>(target));
  if (gauge) gauge->TweenFillAmount(fill, 0.2f);
  if (m_txtMoves) m_txtMoves->SetText(std::to_string(left));
}

void GameManager::NextStage() {
  GameData& data = GameData::Instance();
  // The stage number stops at the largest int instead of wrapping round.
  const auto next = [](int stage) { return stage < std::numeric_limits<int>::max() ? stage + 1 : stage; };
  data.Stage(next(data.Stage()));
  while (data.GetStageScore(data.Stage()) == 3 && data.Stage() < std::numeric_limits<int>::max())
    data.Stage(next(data.Stage()));
  const int every = ConfigManager::Instance().REVIEW_POPUP_LEVEL;
  if (every != 0 && data.Stage() % every == 0 && !data.isReview() && OpenReviewPopup) OpenReviewPopup();
  LoadStage();
}

void GameManager::CheckAlarm() {
  GameData& data = GameData::Instance();
  if (m_passAlarm) m_passAlarm->SetActive(data.hasPassClaim());
  if (m_coinAlarm) m_coinAlarm->SetActive(data.hasFreeGoldClaim() || data.hasFreeGoldAds());
  if (m_missionAlarm) m_missionAlarm->SetActive(data.hasMissionClaim() || !data.LoginClaim());
  if (m_stageAlarm) m_stageAlarm->SetActive(data.hasStageClaim() || data.hasChallengeClaim() || data.hasChallengePlay());
  if (m_mailAlarm) m_mailAlarm->SetActive(data.hasMailClaim());
}

std::string GameManager::ChallengeTitle() const {
  const DateTime date = GameData::Instance().Challenge();
  return DateFullName ? DateFullName(date) : date.ToShortDateString();
}

std::string GameManager::TitleText() const {
  if (m_isChallenge) return ChallengeTitle();
  return Localization::Current().Format("Ui_Level", GameData::Instance().Stage());
}

void GameManager::CheckText() {
  if (m_textStage) m_textStage->SetText(TitleText());
}

void GameManager::ShowTitle() {
  if (!m_textStage) return;
  Node* title = m_textStage->GetNode();
  title->TweenScale(1.2f, 0.2f).SetEase(Ease::OutSine).OnComplete([this, title] {
    CheckText();
    title->TweenScale(1.f, 0.2f).SetEase(Ease::InSine).SetDelay(0.1f);
  });
}

void GameManager::EndAllTween(bool callback) { Tween::CompleteAll(callback); }

void GameManager::CheckLogin() {
  if (DailyLoginCheck) DailyLoginCheck();
}

void GameManager::AddMission(int mission, int count) {
  GameData& data = GameData::Instance();
  data.DailyMission(data.DailyMission().AddMissionCount(mission, count));
}

// ---- loading ----

void GameManager::LoadStage() {
  CheckAlarm();
  m_isChallenge = false;
  SetShown(m_btnStage, true);
  SetShown(m_btnBack, false);

  GameData& data = GameData::Instance();
  if (data.Stage() == 0) {
    NextStage();
    return;
  }
  Analytics::LogEvent("StageStart", {{"level", data.Stage()}});

  bool laidOut = false;
  if (data.LoadStageData()) {
    laidOut = InitStage(data.SavedStageData(), false);
  } else if (const auto text = Resources::LoadText(StageTextPath(data.Stage()))) {
    if (const auto stage = ReadStageText(*text)) {
      data.SavedStageData(data.NewStageData(stage->waterList, stage->targetMove, stage->cupCount, stage->isHidden));
      laidOut = InitStage(data.SavedStageData(), false);
    }
  }
  // No text, an unreadable one, or a stored board that cannot be laid out: a generated board, stored
  // at once, so the stage keeps it from now on.
  if (!laidOut) LoadRandomStage();

  GetNode()->TweenDelay(TUTORIAL_DELAY).OnComplete([this] {
    const int stage = GameData::Instance().Stage();
    if ((stage == 1 || stage == 2) && OpenTutorial && m_Cups.size() >= 3)
      OpenTutorial({m_Cups[0]->m_button, m_Cups[1]->m_button, m_Cups[2]->m_button});
  });
}

void GameManager::LoadRandomStage() {
  const SizeClass sizeClass = SizeClassFor(GameData::Instance().Stage());
  CreateRandomStage(DrawCupCount(sizeClass, Random::Current()), sizeClass.hidden);
}

void GameManager::CreateRandomStage(int cupCount, bool hidden) {
  GameData& data = GameData::Instance();
  const StageText board = BuildRandomBoard(cupCount, hidden, Random::Current());
  data.SavedStageData(data.NewStageData(board.waterList, board.targetMove, board.cupCount, board.isHidden));
  InitStage(data.SavedStageData(), false);
}

// ---- items ----

void GameManager::OfferAdvert(const char* placement, std::function<void()> reward) {
  AdsManager::Instance().ShowRewardVideo(
      [this, reward = std::move(reward)] {
        reward();
        if (Instance == this) CheckItemUI();
      },
      nullptr, placement);
}

void GameManager::StopRipplesAndSquare() {
  for (CupScript* cup : m_Cups)
    for (auto& unit : cup->m_Waters) {
      unit.SetWaterWaveOff(true);
      unit.AngleCheck();
    }
}

void GameManager::OnUndoClick() {
  ResetAutoHint(false);
  GameData& data = GameData::Instance();
  if (data.m_moveLog.empty()) {
    SetInteractable(m_undoBtn, false);
    return;
  }
  if (data.userData().m_undoItem <= 0) {
    OfferAdvert("Game - UndoAds", [] {
      GameData& d = GameData::Instance();
      d.userData(d.userData().GetItem_Undo(Define::ITEM_UNDO_ADS_REWARD));
    });
    return;
  }
  // Pours still in flight are completed first, with their sealing and win check.
  EndAllTween(true);
  StopRipplesAndSquare();
  SetInteractable(m_hintBtn, true);
  data.userData(data.userData().UseItem_Undo(1));
  CheckItemUI();

  const GameData::MoveLog last = data.m_moveLog.back();
  data.m_moveLog.pop_back();
  // Units go back visible: a unit revealed by the pour stays revealed.
  for (int i = 0; i < last.cnt; ++i) last.from->PushWater(last.to->PopWater(), false);
  last.to->playPopAni(true);
  last.from->playPushAni(true);
  EndAllTween(true);
  SetScoreGauge();
  last.from->ResetCup();
  last.to->ResetCup();
  if (data.m_moveLog.empty()) SetInteractable(m_undoBtn, false);
}

void GameManager::OnCupAddClick() {
  ResetAutoHint(false);
  GameData& data = GameData::Instance();
  const GameData::StageData record = CurrentRecord();
  // The screen shows at most m_Cups.size() cups; a board that has them all gets no more.
  if (record.m_cupAdded || record.m_cupCount >= static_cast<int>(m_Cups.size())) {
    SetInteractable(m_cupAddBtn, false);
    return;
  }
  if (data.userData().m_cupAddItem < 1) {
    OfferAdvert("Game - CupAdd", [] {
      GameData& d = GameData::Instance();
      d.userData(d.userData().GetItem_CupAdd(Define::ITEM_CUP_ADD_ADS_REWARD));
    });
    return;
  }
  EndAllTween(true);
  StopRipplesAndSquare();

  GameData::StageData added = record;
  added = added.CupAdd();
  if (m_isChallenge)
    data.SavedChallengeData(added);
  else
    data.SavedStageData(added);
  data.userData(data.userData().UseItem_CupAdd(1));
  CheckItemUI();

  const int n = added.m_cupCount;
  ArrangeBoard(n);
  SetShown(m_Layout[0], true);
  SetShown(m_Layout[1], n > 5);
  CupScript* cup = m_Cups[static_cast<size_t>(n - 1)];
  cup->m_cupRect->SetActive(true);
  m_activeCount = n;
  cup->FadeIn(0.f);

  m_rowCups[0].clear();
  m_rowCups[1].clear();
  for (int k = 0; k < n; ++k) PlaceInRow(m_Cups[static_cast<size_t>(k)], RowOf(k, n));
  for (Node* row : m_Layout)
    if (auto* layout = row->GetComponent<LayoutGroup>()) layout->Rebuild();

  SetInteractable(m_hintBtn, true);
  SetInteractable(m_cupAddBtn, false);
  PlayCupSound("CupAdd");
}

void GameManager::OnRestartClick() {
  GameData& data = GameData::Instance();
  if (data.m_moveLog.empty()) return;
  if (!m_isChallenge) {
    Analytics::LogEvent("StageRestart", {{"level", data.Stage()}});
    const GameData::StageData record = data.SavedStageData();
    if (!InitStage(record, false)) LoadRandomStage();
  }
}

bool GameManager::IsHintSearching() const { return hint && hint->IsRunning(); }

void GameManager::OnHintClick() {
  ResetAutoHint(true);
  SetInteractable(m_hintBtn, false);
  GameData& data = GameData::Instance();
  if (data.userData().m_hintItem <= 0) {
    OfferAdvert("Game - HintAds", [] {
      GameData& d = GameData::Instance();
      d.userData(d.userData().GetItem_Hint(Define::ITEM_HINT_ADS_REWARD));
    });
    SetInteractable(m_hintBtn, true);
    return;
  }
  if (hint) {
    // A search still going, or a solution with no move left: the button stays off.
    if (hint->IsRunning() || hint->GetNextMove(false).isNull()) return;
    MoveByHint();
    SetInteractable(m_hintBtn, true);
    return;
  }

  hint = std::make_shared<HintScript>();
  hint->SetCups(HintCupsOf(BoardCups()));
  if (hint->isSorted) return;
  hint->m_txtLoop = [text = m_hintLoop](const std::string& steps) {
    if (text) text->SetText(Localization::Current().Format("Ui_Hint_Steps", steps));
  };
  if (m_hintLoop) m_hintLoop->SetText(Localization::Current().Format("Ui_Hint_Steps", 0));
  if (m_hintBG) {
    m_hintBG->GetNode()->SetActive(true);
    m_hintBG->GetNode()->KillTweens();
    m_hintBG->TweenAlpha(0.f, 0.25f).OnComplete([group = m_hintBG] { group->TweenAlpha(1.f, 0.25f); });
  }
  autoHintTime = -1.f;
  StartRoutine(GetHintMove(hint));
}

Routine GameManager::GetHintMove(std::shared_ptr<HintScript> search) {
  search->GetHint();
  while (!search->RunSlice()) co_await NextFrame();
  if (m_hintBG) {
    GroupAlpha* group = m_hintBG;
    group->GetNode()->KillTweens();
    group->TweenAlpha(0.f, 0.1f).OnComplete([group] { group->GetNode()->SetActive(false); });
  }
  if (hint == search && !search->m_isCancel) MoveByHint();
}

void GameManager::MoveByHint() {
  if (!hint) return;
  const HintMove move = hint->GetNextMove(true);
  if (move.isNull()) {
    ShowHand(m_replayHand, true);
    return;
  }
  SetInteractable(m_hintBtn, true);
  EndAllTween(true);
  StopRipplesAndSquare();
  for (CupScript* cup : m_Cups) cup->UnselectCup();
  m_cupLastClicked = nullptr;

  // The pour drops the held solution; keep it so the next request plays the following move.
  const std::shared_ptr<HintScript> solution = hint;
  if (move.moveFrom >= 0 && move.moveFrom < m_activeCount && move.moveTo >= 0 && move.moveTo < m_activeCount) {
    OnCupClicked(m_Cups[static_cast<size_t>(move.moveFrom)]);
    OnCupClicked(m_Cups[static_cast<size_t>(move.moveTo)]);
  }
  hint = solution;

  GameData& data = GameData::Instance();
  data.userData(data.userData().UseItem_Hint(1));
  CheckItemUI();
}

void GameManager::OnHintCancel() {
  // The cancelled search is dropped with its flag, so the next request searches afresh instead of
  // finding an empty solution.
  if (hint) {
    hint->m_isCancel = true;
    hint.reset();
  }
  SetInteractable(m_hintBtn, true);
  autoHintTime = Define::AUTO_HINT_TIME;
}

void GameManager::StartAutoHint() {
  if (hint) {
    if (hint->IsRunning()) return;
    ShowHand(hint->GetNextMove(false).isNull() ? m_replayHand : m_hintHand, true);
    return;
  }
  autoHint = std::make_shared<HintScript>();
  autoHint->SetCups(HintCupsOf(BoardCups()));
  if (autoHint->isSorted) {
    autoHint.reset();
    SetInteractable(m_hintBtn, false);
    return;
  }
  StartRoutine(GetAutoHint(autoHint));
}

Routine GameManager::GetAutoHint(std::shared_ptr<HintScript> search) {
  search->GetHint();
  while (!search->RunSlice()) co_await NextFrame();
  if (autoHint != search || search->m_isCancel) co_return;
  autoHint.reset();
  ShowHand(search->GetNextMove(false).isNull() ? m_replayHand : m_hintHand, true);
  hint = search;
}

void GameManager::ResetAutoHint(bool excludeHint) {
  ShowHand(m_hintHand, false);
  ShowHand(m_replayHand, false);
  autoHintTime = Define::AUTO_HINT_TIME;
  AutoHintCancel();
  if (!excludeHint && hint) {
    hint->m_isCancel = true;  // a search still running stops at its next slice
    hint.reset();
  }
}

void GameManager::AutoHintCancel() {
  if (!autoHint) return;
  autoHint->m_isCancel = true;
  autoHint.reset();
}

void GameManager::ShowHand(Node* hand, bool shown) { SetShown(hand, shown); }

bool GameManager::HandShown() const { return Shown(m_hintHand) || Shown(m_replayHand); }

void GameManager::CheckItemUI() {
  const GameData::UserData user = GameData::Instance().userData();
  const auto label = [](Text* text, Node* badge, int count) {
    if (text) text->SetText(count <= 0 ? "-" : std::to_string(count));
    SetShown(badge, count <= 0);
  };
  label(m_cupAddText, m_cupAddAds, user.m_cupAddItem);
  label(m_hintText, m_hintAds, user.m_hintItem);
  label(m_undoText, m_undoAds, user.m_undoItem);
  if (m_txtGold) m_txtGold->SetText(std::to_string(std::max(user.m_Gold, 0)));
}

// ---- per frame ----

void GameManager::HandleKeys() {
  const Input& input = GameLoop::Current().GetInput();
  if (input.KeysDown().empty()) return;
  // A key taps a cup as its button would, so not while something covers the board.
  if (TWPopup::GetPopupCount() > 0 || (m_hintBG && m_hintBG->GetNode()->ActiveSelf())) return;
  for (size_t i = 0; i < ROW0_KEYS.size(); ++i)
    if (input.GetKeyDown(ROW0_KEYS[i]) && i < m_rowCups[0].size()) m_rowCups[0][i]->Click();
  for (size_t i = 0; i < ROW1_KEYS.size(); ++i)
    if (input.GetKeyDown(ROW1_KEYS[i]) && i < m_rowCups[1].size()) m_rowCups[1][i]->Click();
}

void GameManager::HandleBackKey() {
  if (!GameLoop::Current().GetInput().BackKeyDown()) return;
  if (TWPopup::GetPopupCount() > 0) {
    TWPopup::BackButtonPressed();
  } else if (m_objHelp && m_objHelp->ActiveSelf()) {
    m_objHelp->SetActive(false);
  } else if (m_isChallenge) {
    OnClickBack();
  } else {
    TWPopup::Create<ExitPopup>(PrefabPool::Instance().popupExit, m_popupParent);
  }
}

void GameManager::OnClickBack() { TWPopup::Create<BackPopup>(PrefabPool::Instance().popupBack, m_popupParent); }

void GameManager::CountDownAutoHint(float seconds) {
  if (!GameData::Instance().IsHintOn() || autoHintTime <= 0.f || HandShown()) return;
  if (TWPopup::GetPopupCount() > 0 || m_cupLastClicked) return;
  autoHintTime -= seconds;
  if (autoHintTime <= 0.f) StartAutoHint();
}

// ---- CupHost ----

void GameManager::PlayCupSound(std::string_view name) { SFXManager::Instance().PlayEffect(std::string(name), 0.f); }

void GameManager::CountSortedCup() { AddMission(MissionData::MISSION_SORT); }

void GameManager::VibrateWeakAfter(float seconds) { StartRoutine(VibrateLater(seconds)); }

Routine GameManager::VibrateLater(float seconds) {
  co_await WaitSeconds(seconds);
  HapticManager::VibrateWeek();
}

void GameManager::CheckBoardSorted() {
  if (m_layingOut) {
    m_sealedWhileLayingOut = true;
    return;
  }
  CheckSorted(true);
}

// ---- skins ----

float GameManager::BlackAlpha(int level) {
  switch (level) {
    case 0: return 0.f;
    case 1: return 80.f / 255.f;
    case 2: return 150.f / 255.f;
    case 3: return 1.f;
    default: return 80.f / 255.f;
  }
}

void GameManager::ChangeBlack(int level) {
  if (m_imageBlack) m_imageBlack->m_color = Color(0.f, 0.f, 0.f, BlackAlpha(level));
}

void GameManager::ChangeCup(int num) {
  SpritePool& pool = SpritePool::Instance();
  const int checked = pool.CupSkinIndex(num);
  for (CupScript* cup : m_Cups) cup->ChangeCupSkin(pool.CupSkin(checked));
  GameData& data = GameData::Instance();
  data.userData(data.userData().SetCup(checked));
  // The plug picture follows the cup skin's plug size.
  ChangePlug(data.userData().m_CurPlug);
}

void GameManager::ChangePlug(int num) {
  SpritePool& pool = SpritePool::Instance();
  const int checked = pool.PlugSkinIndex(num);
  for (CupScript* cup : m_Cups) cup->ChangePlugSkin(pool.PlugSkin(checked));
  GameData& data = GameData::Instance();
  data.userData(data.userData().SetPlug(checked));
}

void GameManager::ChangeBackground(int num) {
  SpritePool& pool = SpritePool::Instance();
  const int checked = pool.BgSkinIndex(num);
  const SpritePool::BGSkinSet& skin = pool.BgSkin(checked);
  if (m_imageBG) m_imageBG->m_sprite = skin.bgSkin;
  if (m_objBGParticle) {
    if (m_objBGParticle->ChildCount() > 0) m_objBGParticle->Child(0)->Destroy();
    skin.bgParticle.Spawn(m_objBGParticle);
  }
  GameData& data = GameData::Instance();
  data.userData(data.userData().SetBG(checked));
}
