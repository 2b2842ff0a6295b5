#include "core/GameManager.h"

#include <algorithm>
#include <utility>


#include "core/BoardLayout.h"
#include "core/ClearPopup.h"
#include "core/CupTapRule.h"
#include "core/HintBoard.h"
#include "core/HintController.h"
#include "core/ItemOffers.h"
#include "core/MovesGauge.h"
#include "core/TutorialPopup.h"
#include "data/ConfigManager.h"
#include "data/MissionData.h"
#include "data/StoredCount.h"
#include "engine/base/Localization.h"
#include "engine/base/Random.h"
#include "engine/base/Resources.h"
#include "engine/base/Weak.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/services/Analytics.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LayoutGroup.h"
#include "kit/AdsManager.h"
#include "kit/HapticManager.h"
#include "kit/Overlays.h"
#include "kit/PrefabPool.h"
#include "kit/SFXManager.h"
#include "kit/Screens.h"
#include "kit/SpritePool.h"
#include "kit/SpritePoolEffect.h"
#include "kit/TWPopup.h"
#include "levels/RandomStage.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"

namespace {

// Keys that tap the cups of each row, in the order the cups were placed in it. J reaches the
// seventh cup of the lower row, which only the largest stage with its added cup has.
constexpr std::array<Key, 7> ROW0_KEYS = {Key::Q, Key::W, Key::E, Key::R, Key::T, Key::Y, Key::U};
constexpr std::array<Key, 7> ROW1_KEYS = {Key::A, Key::S, Key::D, Key::F, Key::G, Key::H, Key::J};

// The fade-in of a freshly laid-out cup.
constexpr float CUP_FADE_DELAY = 0.1f;   // seconds before cup 0 starts
constexpr float CUP_FADE_STEP = 0.08f;   // seconds between neighbours

constexpr float TUTORIAL_DELAY = 0.1f;   // seconds after a lay-out before the first two stages' guide

// For the optional parts only; every other part of the template is there (checked in Awake).
void SetShown(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

GameManager::GameManager() : m_hints(*this, *this) {}

// ---- lifecycle ----

std::vector<TemplatePart> GameManager::TemplateParts() const {
  std::vector<TemplatePart> parts = {
      {"m_Layout[0]", m_Layout[0]},         {"m_Layout[1]", m_Layout[1]},
      {"m_board", m_board},                 {"m_cupStore", m_cupStore},
      {"m_clickedParent", m_clickedParent}, {"m_popupParent", m_popupParent},
      {"m_textStage", m_textStage},         {"m_txtMoves", m_txtMoves},
      {"m_scoreStar", m_scoreStar},         {"m_imgStarGauge", m_imgStarGauge},
      {"m_imgStar2On", m_imgStar2On},       {"m_imgStar3On", m_imgStar3On},
      {"m_imgStar2Par", m_imgStar2Par},     {"m_imgStar3Par", m_imgStar3Par},
      {"m_scoreTrophy", m_scoreTrophy},     {"m_imgTrophyGauge", m_imgTrophyGauge},
      {"m_imgTrophy2On", m_imgTrophy2On},   {"m_imgTrophy3On", m_imgTrophy3On},
      {"m_imgTrophy2Par", m_imgTrophy2Par}, {"m_imgTrophy3Par", m_imgTrophy3Par},
      {"m_txtGold", m_txtGold},             {"m_goldCounter", m_goldCounter},
      {"m_undoBtn", m_undoBtn},             {"m_cupAddBtn", m_cupAddBtn},
      {"m_hintBtn", m_hintBtn},             {"m_restartBtn", m_restartBtn},
      {"m_undoText", m_undoText},           {"m_cupAddText", m_cupAddText},
      {"m_hintText", m_hintText},           {"m_undoAds", m_undoAds},
      {"m_cupAddAds", m_cupAddAds},         {"m_hintAds", m_hintAds},
      {"m_hintHand", m_hintHand},           {"m_replayHand", m_replayHand},
      {"m_hintBG", m_hintBG},               {"m_hintLoop", m_hintLoop},
      {"m_imageBG", m_imageBG},             {"m_objBGParticle", m_objBGParticle},
      {"m_imageBlack", m_imageBlack},
  };
  for (Node* row : m_Layout) parts.push_back({"a row's LayoutGroup", row ? row->GetComponent<LayoutGroup>() : nullptr});
  // Room for the largest board of any stage with its added cup.
  if (m_Cups.size() < static_cast<size_t>(MAX_CUPS)) parts.push_back({"MAX_CUPS cups in m_Cups", nullptr});
  for (const CupScript* cup : m_Cups) parts.push_back({"a cup of m_Cups", cup});
  return parts;
}

std::vector<std::string> GameManager::MissingTemplateParts() const { return MissingParts(TemplateParts()); }

void GameManager::Awake() {
  ExpectParts("GameManager", TemplateParts());
  m_gauge.Bind(m_txtMoves, {m_scoreStar, m_imgStarGauge, m_imgStar2On, m_imgStar3On, m_imgStar2Par, m_imgStar3Par},
               {m_scoreTrophy, m_imgTrophyGauge, m_imgTrophy2On, m_imgTrophy3On, m_imgTrophy2Par, m_imgTrophy3Par});
  m_hints.Bind({m_hintBtn, m_hintHand, m_replayHand, m_hintBG, m_hintLoop});

  Instance = this;
  m_language = Localization::Current().OnLanguageChanged([this] { CheckText(); });
}

void GameManager::Start() {
  const GameData::UserData user = GameData::Instance().userData();
  ChangeBlack(user.m_CurBlack);
  ChangeBackground(user.m_CurBg);
  ChangePlug(user.m_CurPlug);
  ChangeCup(user.m_CurCup);
  m_objBGParticle->SetActive(GameData::Instance().IsBGParticleOn() && !GameData::Instance().IsReducedMotionOn());
  WaterModel::ShowColourMarks(GameData::Instance().IsColourMarksOn());
  LoadStage();
  CheckLogin();
  CheckAlarm();
  CheckText();
}

void GameManager::OnDestroy() {
  StopAllRoutines();
  m_language.Reset();
  m_hints.CancelAll();
  if (Instance == this) Instance = nullptr;
}

void GameManager::Update(const FrameTime& time) {
  // A rewarded advert owns the screen, the keys and the back key while it shows.
  const AdsManager* ads = AdsManager::NullableInstance();
  if (!ads || !ads->IsFullscreenAdsShowing()) {
    HandleKeys();
    HandleBackKey();
    CountDownAutoHint(time.deltaTime);
  }
  PlayWaitingTapWhenLanded();
  // One gold amount on screen: while the gold strip counts a grant up over the counter, it stands
  // in for it (the stage title beside it stays).
  const bool stripShown = Screens::Current().GrantStripShowing();
  if (m_goldCounter->ActiveSelf() == stripShown) m_goldCounter->SetActive(!stripShown);
}

// ---- the board ----

void GameManager::ArrangeBoard(int cupCount) { ApplyBoardLayout(BoardLayoutFor(cupCount), *m_board, m_Layout); }

void GameManager::ShowRows(int cupCount) {
  m_Layout[0]->SetActive(true);
  m_Layout[1]->SetActive(HasLowerRow(cupCount));
}

void GameManager::RebuildRows() {
  for (Node* row : m_Layout) row->GetComponent<LayoutGroup>()->Rebuild();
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

bool GameManager::InitStage(GameData::StageData stage) {
  // Validate with the one layout rule before anything changes, so a damaged record leaves the board
  // as it was and the loader can fall back to a generated one.
  const auto laid = LayOutWaters(stage.m_waters, stage.m_cupCount, stage.m_hidden);
  if (!laid || stage.m_cupCount > static_cast<int>(m_Cups.size())) return false;

  EndAllTween(TweenCallbacks::Skip);
  ResetStage();

  const int n = stage.m_cupCount;
  ArrangeBoard(n);
  ShowRows(n);
  m_activeCount = n;
  m_layingOut = true;
  m_sealedWhileLayingOut = false;
  m_winCounted = false;
  for (int k = 0; k < n; ++k) {
    CupScript* cup = m_Cups[static_cast<size_t>(k)];
    cup->m_cupRect->SetActive(true);
    PlaceInRow(cup, RowOf(k, n));
    for (int u = 0; u < (*laid)[static_cast<size_t>(k)].count; ++u)
      cup->InitWater((*laid)[static_cast<size_t>(k)].units[static_cast<size_t>(u)].code, stage.m_hidden);
    cup->FadeIn(CUP_FADE_DELAY + CUP_FADE_STEP * static_cast<float>(k));
  }
  m_layingOut = false;
  RebuildRows();

  ShowTitle();

  m_cupAddBtn->SetInteractable(!CurrentRecord().m_cupAdded && n < static_cast<int>(m_Cups.size()));
  ResetAutoHint(HeldHint::Drop);
  m_hintBtn->SetInteractable(true);
  m_undoBtn->SetInteractable(false);
  m_undoAds->SetActive(false);
  CheckItemUI();
  // The win check the cups sealed during the lay-out skipped, now that every cup is filled: only a
  // board that is really sorted from the start opens the clear screen.
  if (m_sealedWhileLayingOut) CheckSorted(WinCheck::OpenClearScreen);
  return true;
}

void GameManager::ResetStage() {
  // The guide belongs to the board it teaches: whatever board comes next, it goes now, and the
  // opening of one still due for the old board is called off.
  m_guideDelay.Stop();
  if (TutorialPopup* guide = TWPopup::FindPopup<TutorialPopup>()) guide->Close();
  GameData::Instance().m_moveLog.clear();
  m_restartBtn->SetInteractable(false);  // restarting a board with no move would change nothing
  // A board laid out anew starts with no pours; a resumed one read its log before this.
  GameData::Instance().BoardMoves(m_isChallenge, {});
  // A fresh board starts with every mark on, whatever the board before left.
  m_gauge.StartBoard(Gauge(), CurrentRecord().m_targetMove);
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
  // A cup lifted on the old board would otherwise pour on the next tap, and a tap waiting for the
  // old board's cups would land on the new one.
  m_cupLastClicked = nullptr;
  m_waitingTap = nullptr;
  ++m_boardNumber;
  m_activeCount = 0;
  m_rowCups[0].clear();
  m_rowCups[1].clear();
  m_Layout[0]->SetActive(false);
  m_Layout[1]->SetActive(false);
}

void GameManager::OnCupClicked(CupScript* clickedCup) {
  mediationDebug = 0;
  if (!clickedCup || !IsActive(clickedCup)) return;
  if (clickedCup->isSorted() && !clickedCup->m_pushReady && !clickedCup->m_pushAniPlaying) return;
  // The remembered tap came first: it is played before this one, on a board at rest.
  LandWaitingTap();
  HandleTap(clickedCup);
}

void GameManager::LandWaitingTap() {
  if (!m_waitingTap) return;
  EndAllTween(TweenCallbacks::Run);
  StopRipplesAndSquare();
  CupScript* waiting = std::exchange(m_waitingTap, nullptr);
  if (IsActive(waiting)) HandleTap(waiting);
}

void GameManager::PlayWaitingTapWhenLanded() {
  if (!m_waitingTap || TapWaits(m_cupLastClicked, *m_waitingTap)) return;
  CupScript* waiting = std::exchange(m_waitingTap, nullptr);
  if (IsActive(waiting)) HandleTap(waiting);
}

void GameManager::HandleTap(CupScript* clickedCup) {
  if (clickedCup->isSorted() && !clickedCup->m_pushReady && !clickedCup->m_pushAniPlaying) return;
  if (m_hints.HandShown()) ResetAutoHint(HeldHint::Keep);

  const CupTap tap = TapCup(m_cupLastClicked, clickedCup, {m_Cups.begin(), m_Cups.begin() + m_activeCount},
                            [this](CupScript* from, CupScript* to, int moved) {
                              ResetAutoHint(HeldHint::Drop);
                              GameData::Instance().m_moveLog.push_back({from->m_boardIndex, to->m_boardIndex, moved});
                            });
  // Only a tap the animations hold up is kept; the board was hurried all the same.
  if (tap.result == CupTap::Result::Hurried && !m_replaying) m_waitingTap = clickedCup;
  if (tap.result != CupTap::Result::Poured) return;
  if (!m_replaying) {
    StoreMoves();
    AddMission(MissionData::MISSION_MOVE);
  }
  m_undoBtn->SetInteractable(true);
  m_restartBtn->SetInteractable(true);
  SetScoreGauge();
}

bool GameManager::CheckSorted(WinCheck check) {
  for (const CupScript* cup : m_Cups)
    if (!cup->isSorted() && !cup->isEmpty()) return false;
  if (check == WinCheck::OpenClearScreen) {
    GameData::Instance().BoardMoves(m_isChallenge, {});
    // Two sealing pours in flight both find the board won: the win counts once per board.
    if (!m_winCounted) AddMission(MissionData::MISSION_STAGE);
    m_winCounted = true;
    // The clear screen waits for the board to come to rest: the last cork has landed and the cup
    // that poured is home. What the win stores is stored already.
    if (BoardSettled())
      PrefabPool::Instance().Open<ClearPopup>(PopupId::Clear, m_popupParent);
    else if (!m_clearWaiting)
      StartRoutine(OpenClearWhenSettled(m_boardNumber));
  }
  return true;
}

bool GameManager::BoardSettled() const {
  for (int k = 0; k < m_activeCount; ++k) {
    const CupScript* cup = m_Cups[static_cast<size_t>(k)];
    if (cup->IsBusy() || cup->m_pushAniPlaying || cup->m_popAniPlaying) return false;
    if (cup->m_cupFrame && cup->m_cupFrame->Parent() != cup->m_cupMom) return false;  // still in the air
  }
  // No cork still falling.
  for (const Tween& tween : Tween::Playing())
    for (int k = 0; k < m_activeCount; ++k) {
      const CupScript* cup = m_Cups[static_cast<size_t>(k)];
      if (cup->m_cupPlugImg && tween.Target() == cup->m_cupPlugImg->GetNode()) return false;
    }
  return true;
}

Routine GameManager::OpenClearWhenSettled(int board) {
  m_clearWaiting = true;
  co_await WaitUntil([this] { return BoardSettled(); });
  m_clearWaiting = false;
  // A board laid out meanwhile (a restart, the stage select) has no clear screen of this one.
  if (board != m_boardNumber || !CheckSorted(WinCheck::TestOnly)) co_return;
  PrefabPool::Instance().Open<ClearPopup>(PopupId::Clear, m_popupParent);
}

void GameManager::SetScoreGauge() {
  m_gauge.Update(Gauge(), CurrentRecord().m_targetMove, static_cast<int>(GameData::Instance().m_moveLog.size()),
                 CheckSorted(WinCheck::TestOnly) ? BoardState::Won : BoardState::InPlay);
}

void GameManager::NextStage() {
  GameData& data = GameData::Instance();
  data.Stage(StoredCount::Add(data.Stage(), 1));
  while (data.GetStageScore(data.Stage()) == 3 && data.Stage() < std::numeric_limits<int>::max())
    data.Stage(StoredCount::Add(data.Stage(), 1));
  const int every = ConfigManager::Instance().REVIEW_POPUP_LEVEL;
  // Stage 0 is the fresh player's place before the first stage, never a stage reached by play.
  if (every != 0 && data.Stage() > 0 && data.Stage() % every == 0 && !data.isReview()) Screens::Current().OfferReview();
  LoadStage();
}

void GameManager::CheckAlarm() {
  GameData& data = GameData::Instance();
  SetShown(m_passAlarm, data.hasPassClaim());
  SetShown(m_coinAlarm, data.hasFreeGoldClaim() || data.hasFreeGoldAds());
  SetShown(m_missionAlarm, data.hasMissionClaim() || !data.LoginClaim());
  SetShown(m_stageAlarm, data.hasStageClaim() || data.hasChallengeClaim() || data.hasChallengePlay());
  SetShown(m_mailAlarm, data.hasMailClaim());
}

std::string GameManager::ChallengeTitle() const {
  const DateTime date = GameData::Instance().Challenge();
  return Screens::Current().ChallengeDateName(date);
}

std::string GameManager::TitleText() const {
  if (m_isChallenge) return ChallengeTitle();
  return Localization::Current().Format("Ui_Level", GameData::Instance().Stage());
}

void GameManager::CheckText() { m_textStage->SetText(TitleText()); }

void GameManager::ShowTitle() {
  Node* title = m_textStage->GetNode();
  title->TweenScale(1.2f, 0.2f).SetEase(Ease::OutSine).OnComplete([this, title] {
    CheckText();
    title->TweenScale(1.f, 0.2f).SetEase(Ease::InSine).SetDelay(0.1f);
  });
}

void GameManager::EndAllTween(TweenCallbacks callbacks) { Tween::CompleteAll(callbacks == TweenCallbacks::Run); }

void GameManager::CheckLogin() {
  Screens::Current().RunDailyCheck();
}

void GameManager::AddMission(int mission, int count) {
  GameData& data = GameData::Instance();
  data.DailyMission(data.DailyMission().AddMissionCount(mission, count));
}

// ---- loading ----

void GameManager::RefreshScreen() {
  CheckAlarm();
  CheckItemUI();
}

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
  Analytics::Current().LogEvent("StageStart", {{"level", data.Stage()}});

  bool laidOut = false;
  if (data.LoadStageData()) {
    const std::vector<GameData::StoredPour> moves = data.BoardMoves(false);
    laidOut = InitStage(data.SavedStageData());
    if (laidOut) ResumeMoves(moves);
  } else if (const auto text = Resources::LoadText(StageTextPath(data.Stage()))) {
    if (const auto stage = ReadStageText(*text)) {
      data.SavedStageData(data.NewStageData(stage->waterList, stage->targetMove, stage->cupCount, stage->isHidden));
      laidOut = InitStage(data.SavedStageData());
    }
  }
  // No text, an unreadable one, or a stored board that cannot be laid out: a generated board, stored
  // at once, so the stage keeps it from now on.
  if (!laidOut) LoadRandomStage();

  const int laidStage = GameData::Instance().Stage();
  if (laidStage != 1 && laidStage != 2) return;
  m_guideDelay = StartRoutine(After(TUTORIAL_DELAY, [this] {
    const int stage = GameData::Instance().Stage();
    // The guide's script is written for the packaged teaching boards; over anything else (a generated
    // fallback, a board already played on) it would lock the player in. It never opens over a dialog
    // or an offer: the player is doing something else.
    if ((stage == 1 || stage == 2) && m_Cups.size() >= 3 && OnPackagedBoard() && Overlays::GuideMayStand())
      Screens::Current().OpenTutorial({m_Cups[0]->m_button, m_Cups[1]->m_button, m_Cups[2]->m_button});
  }));
}

bool GameManager::OverlayDue() const {
  if (m_guideDelay.IsRunning()) return true;
  // Won: its clear screen opens once the last pour has landed (it may already show).
  return std::all_of(m_Cups.begin(), m_Cups.end(), [](const CupScript* cup) { return cup->isSorted() || cup->isEmpty(); });
}

bool GameManager::OnPackagedBoard() const {
  const auto text = Resources::LoadText(StageTextPath(GameData::Instance().Stage()));
  const auto stage = text ? ReadStageText(*text) : std::nullopt;
  if (!stage || stage->cupCount != m_activeCount || m_cupLastClicked || !GameData::Instance().m_moveLog.empty()) return false;
  const auto laid = LayOutWaters(stage->waterList, stage->cupCount, stage->isHidden);
  if (!laid) return false;
  for (int k = 0; k < m_activeCount; ++k) {
    const CupCodes shown = CodesOf(*m_Cups[static_cast<size_t>(k)]);
    const CupContents& packaged = (*laid)[static_cast<size_t>(k)];
    for (int s = 0; s < CUP_CAPACITY; ++s) {
      const int code = s < packaged.count ? packaged.units[static_cast<size_t>(s)].code : CODE_EMPTY;
      if (shown.codes[static_cast<size_t>(s)] != code) return false;
    }
  }
  return true;
}

void GameManager::LoadRandomStage() {
  const SizeClass sizeClass = SizeClassFor(GameData::Instance().Stage());
  CreateRandomStage(DrawCupCount(sizeClass, Random::Current()), sizeClass.hidden ? HiddenColours::On : HiddenColours::Off);
}

// ---- challenge mode ----

void GameManager::LoadChallenge() {
  CheckAlarm();
  m_isChallenge = true;
  SetShown(m_btnStage, false);
  SetShown(m_btnBack, true);

  GameData& data = GameData::Instance();
  Analytics::Current().LogEvent("ChallengeStart", {{"level", ChallengeTitle()}});
  // A stored record that cannot be laid out is replaced by a fresh board, so a damaged save never
  // leaves the numbered stage on the board in challenge mode (whose win would store a trophy).
  const std::vector<GameData::StoredPour> moves = data.BoardMoves(true);
  if (data.LoadChallengeData() && InitChallenge(data.SavedChallengeData()))
    ResumeMoves(moves);
  else
    CreateRandomChallenge(CHALLENGE_CUPS);
  CountChallengeStart();
}

bool GameManager::IsChallengeBoard(const GameData::StageData& record) {
  if (record.m_cupCount != CHALLENGE_CUPS + (record.m_cupAdded ? 1 : 0)) return false;
  const auto laid = LayOutWaters(record.m_waters, record.m_cupCount, record.m_hidden);
  if (!laid) return false;
  return !std::all_of(laid->begin(), laid->end(), [](const CupContents& cup) {
    std::array<int, CUP_CAPACITY> codes = EMPTY_CUP_CODES;
    for (int u = 0; u < cup.count; ++u) codes[static_cast<size_t>(u)] = cup.units[static_cast<size_t>(u)].code;
    return IsSettledCup(codes);
  });
}

bool GameManager::InitChallenge(GameData::StageData challenge) {
  CUPLORA_ASSERT(m_isChallenge, "a challenge is laid out in challenge mode");
  if (!IsChallengeBoard(challenge)) return false;
  return InitStage(std::move(challenge));
}

void GameManager::ResetChallenge() { ResetStage(); }

void GameManager::CreateRandomChallenge(int cupCount) {
  GameData& data = GameData::Instance();
  const StageText board = BuildSolvableBoard(cupCount, false, Random::Current());
  data.SavedChallengeData(data.NewStageData(board.waterList, board.targetMove, board.cupCount, false));
  InitChallenge(data.SavedChallengeData());
}

void GameManager::CountChallengeStart() {
  GameData& data = GameData::Instance();
  const DateTime date = data.Challenge();
  const int count = data.GetChallengeCount(date);
  if (count >= CHALLENGE_COUNT_LIMIT) return;
  OrderedMap<std::string, int> counts = data.ChallengeCount();
  counts.Set(date.ToShortDateString(), StoredCount::Add(count, 1));
  data.ChallengeCount(counts);
}

void GameManager::StoreMoves() {
  std::vector<GameData::StoredPour> moves;
  for (const GameData::MoveLog& pour : GameData::Instance().m_moveLog)
    moves.push_back({pour.from, pour.to, pour.cnt});
  GameData::Instance().BoardMoves(m_isChallenge, moves);
}

void GameManager::ResumeMoves(const std::vector<GameData::StoredPour>& moves) {
  if (moves.empty()) return;
  GameData& data = GameData::Instance();
  const GameData::StageData record = CurrentRecord();
  EndAllTween(TweenCallbacks::Run);
  m_replaying = true;
  m_layingOut = true;
  m_sealedWhileLayingOut = false;
  bool replays = true;
  for (size_t i = 0; i < moves.size() && replays; ++i) {
    const GameData::StoredPour& pour = moves[i];
    const auto valid = [this](int k) { return k >= 0 && k < m_activeCount; };
    replays = valid(pour.from) && valid(pour.to) && pour.from != pour.to && pour.count > 0 &&
              PourCount(CodesOf(*m_Cups[static_cast<size_t>(pour.from)]),
                        CodesOf(*m_Cups[static_cast<size_t>(pour.to)])) == pour.count;
    if (!replays) break;
    StopRipplesAndSquare();
    for (CupScript* cup : m_Cups) cup->UnselectCup();
    m_cupLastClicked = nullptr;
    OnCupClicked(m_Cups[static_cast<size_t>(pour.from)]);
    OnCupClicked(m_Cups[static_cast<size_t>(pour.to)]);
    EndAllTween(TweenCallbacks::Run);
    replays = data.m_moveLog.size() == i + 1;
  }
  StopRipplesAndSquare();
  m_replaying = false;
  m_layingOut = false;
  if (!replays) {
    // A log of another board (or a damaged one): the board starts afresh and the log is dropped.
    InitStage(record);
    return;
  }
  for (int k = 0; k < m_activeCount; ++k) m_Cups[static_cast<size_t>(k)]->ResetCup();
  StoreMoves();
  SetScoreGauge();
  m_undoBtn->SetInteractable(!data.m_moveLog.empty());
  if (m_sealedWhileLayingOut) CheckSorted(WinCheck::OpenClearScreen);
}

void GameManager::OnClickStage() { PrefabPool::Instance().Open(PopupId::StageSelect, m_popupParent); }

void GameManager::CreateRandomStage(int cupCount, HiddenColours hidden) {
  GameData& data = GameData::Instance();
  const StageText board = BuildSolvableBoard(cupCount, hidden == HiddenColours::On, Random::Current());
  data.SavedStageData(data.NewStageData(board.waterList, board.targetMove, board.cupCount, board.isHidden));
  InitStage(data.SavedStageData());
}

// ---- items ----

void GameManager::OfferItem(Item item) {
  // The reward is the player's even when the screen went while the advert showed.
  ItemOffers::Offer(item, [screen = Weak(this)] {
    if (GameManager* gm = screen.Get()) gm->CheckItemUI();
  });
}

void GameManager::SpendItem(Item item) {
  ItemOffers::Use(item);
  CheckItemUI();
}

void GameManager::StopRipplesAndSquare() {
  for (CupScript* cup : m_Cups)
    for (auto& unit : cup->m_Waters) {
      unit.SetWaterWaveOff(true);
      unit.AngleCheck();
    }
}

void GameManager::OnClickMenu() {
  if (++mediationDebug > 9) {
    mediationDebug = 0;
    if (m_testersBuild) AdsManager::Instance().ShowMediationDebugger();
  }
  PrefabPool::Instance().Open(PopupId::Menu, m_popupParent);
}

void GameManager::OnUndoClick() {
  // A won board has no pour to take back, even while the pour that won it is still in the air: the
  // win, its score and its payment stand.
  if (CheckSorted(WinCheck::TestOnly) || TWPopup::ExistsPopup<ClearPopup>()) return;
  ResetAutoHint(HeldHint::Drop);
  GameData& data = GameData::Instance();
  if (data.m_moveLog.empty()) {
    m_undoBtn->SetInteractable(false);
    return;
  }
  if (!ItemOffers::Has(Item::Undo)) {
    OfferItem(Item::Undo);
    return;
  }
  // Pours still in flight are completed first, with their sealing and win check, and a tap made
  // before the undo is played before it.
  LandWaitingTap();
  if (CheckSorted(WinCheck::TestOnly) || data.m_moveLog.empty()) return;
  EndAllTween(TweenCallbacks::Run);
  StopRipplesAndSquare();
  // Completing them neither wins the board (refused above) nor shortens the log, so the item spent
  // below always pays for a pour that is taken back.
  CUPLORA_ASSERT(!data.m_moveLog.empty(), "undo spends its item only on a pour it takes back");
  if (data.m_moveLog.empty()) return;
  m_hintBtn->SetInteractable(true);
  SpendItem(Item::Undo);

  const GameData::MoveLog last = data.m_moveLog.back();
  data.m_moveLog.pop_back();
  StoreMoves();
  CupScript* from = m_Cups[static_cast<size_t>(last.from)];
  CupScript* to = m_Cups[static_cast<size_t>(last.to)];
  // Units go back visible: a unit revealed by the pour stays revealed.
  for (int i = 0; i < last.cnt; ++i) from->PushWater(to->PopWater(), false);
  to->playPopAni(true);
  from->playPushAni(true);
  EndAllTween(TweenCallbacks::Run);
  SetScoreGauge();
  from->ResetCup();
  to->ResetCup();
  // A lifted cup that the undo emptied has nothing left to pour: it goes back down.
  if (m_cupLastClicked && m_cupLastClicked->isEmpty()) {
    m_cupLastClicked->UnselectCup();
    m_cupLastClicked = nullptr;
  }
  if (data.m_moveLog.empty()) {
    m_undoBtn->SetInteractable(false);
    m_restartBtn->SetInteractable(false);
  }
}

void GameManager::OnCupAddClick() {
  ResetAutoHint(HeldHint::Drop);
  GameData& data = GameData::Instance();
  const GameData::StageData record = CurrentRecord();
  // The screen shows at most m_Cups.size() cups; a board that has them all gets no more.
  if (record.m_cupAdded || record.m_cupCount >= static_cast<int>(m_Cups.size())) {
    m_cupAddBtn->SetInteractable(false);
    return;
  }
  if (!ItemOffers::Has(Item::CupAdd)) {
    OfferItem(Item::CupAdd);
    return;
  }
  LandWaitingTap();
  EndAllTween(TweenCallbacks::Run);
  StopRipplesAndSquare();

  GameData::StageData added = record;
  added = added.CupAdd();
  if (m_isChallenge)
    data.SavedChallengeData(added);
  else
    data.SavedStageData(added);
  SpendItem(Item::CupAdd);

  const int n = added.m_cupCount;
  ArrangeBoard(n);
  ShowRows(n);
  CupScript* cup = m_Cups[static_cast<size_t>(n - 1)];
  cup->m_cupRect->SetActive(true);
  m_activeCount = n;
  cup->FadeIn(0.f);

  m_rowCups[0].clear();
  m_rowCups[1].clear();
  for (int k = 0; k < n; ++k) PlaceInRow(m_Cups[static_cast<size_t>(k)], RowOf(k, n));
  RebuildRows();

  m_hintBtn->SetInteractable(true);
  m_cupAddBtn->SetInteractable(false);
  PlayCupSound("CupAdd");
}

void GameManager::OnRestartClick() {
  GameData& data = GameData::Instance();
  if (data.m_moveLog.empty()) return;
  if (!m_isChallenge) {
    Analytics::Current().LogEvent("StageRestart", {{"level", data.Stage()}});
    const GameData::StageData record = data.SavedStageData();
    if (!InitStage(record)) LoadRandomStage();
  } else {
    Analytics::Current().LogEvent("ChallengeRestart", {{"level", ChallengeTitle()}});
    const GameData::StageData record = data.SavedChallengeData();
    if (!InitChallenge(record)) CreateRandomChallenge(CHALLENGE_CUPS);
    CountChallengeStart();
  }
}

void GameManager::CheckItemUI() {
  const auto label = [](Text* text, Node* badge, Item item) {
    const int count = ItemOffers::Count(item);
    text->SetText(count <= 0 ? "-" : std::to_string(count));
    badge->SetActive(count <= 0);
  };
  label(m_cupAddText, m_cupAddAds, Item::CupAdd);
  label(m_hintText, m_hintAds, Item::Hint);
  label(m_undoText, m_undoAds, Item::Undo);
  m_txtGold->SetText(std::to_string(std::max(GameData::Instance().userData().m_Gold, 0)));
}

// ---- hints ----

bool GameManager::IsHintSearching() const { return m_hints.IsSearching(); }
void GameManager::OnHintClick() { m_hints.OnHintClick(); }
void GameManager::OnHintCancel() { m_hints.OnHintCancel(); }
void GameManager::MoveByHint() { m_hints.MoveByHint(); }
void GameManager::StartAutoHint() { m_hints.StartAutoHint(); }
void GameManager::ResetAutoHint(HeldHint held) { m_hints.ResetAutoHint(held); }
void GameManager::AutoHintCancel() { m_hints.AutoHintCancel(); }

std::vector<HintCup> GameManager::HintCups() const { return HintCupsOf(BoardCups()); }

void GameManager::PlayHintMove(const HintMove& move) {
  LandWaitingTap();
  EndAllTween(TweenCallbacks::Run);
  StopRipplesAndSquare();
  for (CupScript* cup : m_Cups) cup->UnselectCup();
  m_cupLastClicked = nullptr;
  if (move.moveFrom < 0 || move.moveFrom >= m_activeCount || move.moveTo < 0 || move.moveTo >= m_activeCount) return;
  OnCupClicked(m_Cups[static_cast<size_t>(move.moveFrom)]);
  OnCupClicked(m_Cups[static_cast<size_t>(move.moveTo)]);
}

// ---- per frame ----

void GameManager::HandleKeys() {
  const Input& input = GameLoop::Current().GetInput();
  if (input.KeysDown().empty()) return;
  // A key taps a cup as its button would, so not while something covers the board; under the guide
  // alone it goes where a tap would, through the guide's tap areas.
  if (m_hintBG->GetNode()->ActiveSelf()) return;
  TutorialPopup* guide = nullptr;
  if (TWPopup::GetPopupCount() > 0) {
    guide = TWPopup::FindPopup<TutorialPopup>();
    if (!guide || TWPopup::GetPopupCount() != 1) return;
  }
  const auto tap = [guide](CupScript* cup) {
    if (guide) {
      guide->KeyTap(cup);
    } else {
      cup->Click();
    }
  };
  for (size_t i = 0; i < ROW0_KEYS.size(); ++i)
    if (input.GetKeyDown(ROW0_KEYS[i]) && i < m_rowCups[0].size()) tap(m_rowCups[0][i]);
  for (size_t i = 0; i < ROW1_KEYS.size(); ++i)
    if (input.GetKeyDown(ROW1_KEYS[i]) && i < m_rowCups[1].size()) tap(m_rowCups[1][i]);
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
    PrefabPool::Instance().Open(PopupId::Exit, m_popupParent);
  }
}

void GameManager::OnClickBack() { PrefabPool::Instance().Open(PopupId::Back, m_popupParent); }

void GameManager::CountDownAutoHint(float seconds) {
  if (TWPopup::GetPopupCount() > 0 || m_cupLastClicked) return;
  m_hints.CountDown(seconds);
}

// ---- CupHost ----

void GameManager::PlayCupSound(std::string_view name) {
  if (!m_replaying) SFXManager::Instance().PlayEffect(std::string(name), 0.f);
}

void GameManager::CountSortedCup() {
  if (!m_replaying) AddMission(MissionData::MISSION_SORT);
}

void GameManager::VibrateWeakAfter(float seconds) {
  if (!m_replaying) StartRoutine(VibrateLater(seconds));
}

Routine GameManager::VibrateLater(float seconds) {
  co_await WaitSeconds(seconds);
  HapticManager::VibrateWeek();
}

void GameManager::CheckBoardSorted() {
  if (m_layingOut) {
    m_sealedWhileLayingOut = true;
    return;
  }
  CheckSorted(WinCheck::OpenClearScreen);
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

void GameManager::ChangeBlack(int level) { m_imageBlack->m_color = Color(0.f, 0.f, 0.f, BlackAlpha(level)); }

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
  m_imageBG->m_sprite = skin.bgSkin;
  if (m_objBGParticle->ChildCount() > 0) m_objBGParticle->Child(0)->Destroy();
  skin.bgParticle.Spawn(m_objBGParticle);
  GameData& data = GameData::Instance();
  data.userData(data.userData().SetBG(checked));
}
