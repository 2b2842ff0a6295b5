/*
 * Answers requests that cross between the game's screens by finding the running GameManager or
 * opening a popup from PrefabPool, then driving what comes back. Handlers that need the game
 * screen or a popup return quietly when it is absent, so callers need no check of their own.
 * Popups are opened by PopupId, which means RegisterPopups has to fill the pool before the first
 * Open; constructing a GameWiring does that.
 */
#include "app/GameScreens.h"

#include <utility>

#include "core/ClearPopup.h"
#include "core/GameManager.h"
#include "core/TutorialPopup.h"
#include "data/GameData.h"
#include "kit/Overlays.h"
#include "kit/PrefabPool.h"
#include "meta/CalendarController.h"
#include "meta/DailyCheck.h"
#include "meta/GetGoldPopup.h"
#include "meta/GetItemPopup.h"
#include "meta/MailPopup.h"
#include "meta/MissionPopup.h"
#include "meta/NotEnoughGoldPopup.h"
#include "meta/PassPopup.h"
#include "meta/ShopPopup.h"
#include "meta/StagePopup.h"
#include "shell/BackPopup.h"
#include "shell/ExitPopup.h"
#include "shell/LangPopup.h"
#include "shell/MenuPopup.h"
#include "shell/ReviewPopup.h"

void GameScreens::RefreshGameScreen() {
  if (GameManager* gm = GameManager::Instance) gm->RefreshScreen();
}

void GameScreens::RefreshItemLabels() {
  if (GameManager* gm = GameManager::Instance) gm->CheckItemUI();
}

void GameScreens::ShowGoldGrant(Node* parent, int gold, Node* from) {
  auto* strip = PrefabPool::Instance().Open<GetGoldPopup>(PopupId::GetGold, parent);
  if (!strip) return;
  // Over the game screen's own counter, clear of the stage title beside it.
  if (GameManager* gm = GameManager::Instance; gm && gm->m_goldCounter) strip->StandInFor(*gm->m_goldCounter);
  // Rewound by the grant already credited, so the fly-in counts up to the stored amount.
  strip->SetItemUI(-gold).CheckItemUI();
  // Has to follow the rewind above: with 500 stored and a grant of 100, the counter starts at 400
  // and the fly-in brings it to 500.
  strip->GetGold(gold, true, from);
}

bool GameScreens::GrantStripShowing() const { return TWPopup::ExistsPopup<GetGoldPopup>(); }

std::string GameScreens::ChallengeDateName(const DateTime& date) const {
  return CalendarController::GetDateFullName(date);
}

void GameScreens::OpenChallengeTab(int gold, Node* from) {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  auto* stage = PrefabPool::Instance().Open<StagePopup>(PopupId::StageSelect, gm->m_popupParent);
  if (!stage) return;
  // Pressed as a tap would: the calendar's panel shows and its header rises.
  stage->ChangeTapChallenge();
  // A gold of zero or less just opens the tab, with no fly-in.
  if (gold > 0 && stage->m_aniGold) {
    // Rewound by the gold already credited, so the fly-in counts up to the stored amount.
    stage->m_aniGold->SetItemUI(-gold).CheckItemUI();
    stage->m_aniGold->GetGold(gold, false, from);
  }
}

void GameScreens::OpenTutorial(std::array<Button*, 3> cupButtons) {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  if (auto* guide = PrefabPool::Instance().Open<TutorialPopup>(PopupId::Tutorial, gm->m_popupParent))
    guide->InitTutorial(cupButtons);
}

void GameScreens::OfferReview() {
  GameManager* gm = GameManager::Instance;
  // One offer waits at a time: a second stage reached meanwhile makes the same offer.
  if (!gm || m_reviewWaits.IsRunning()) return;
  // The handle is kept in a member so that the IsRunning test can turn away a repeated offer. Both
  // lambdas hold gm as a raw pointer, so neither may run after that GameManager is gone.
  m_reviewWaits = Overlays::OfferWhenFree(
      *gm, [gm] { return gm->OverlayDue(); },
      [gm] {
        // Read when this callback runs, not when the offer is made, so a flag set during the wait
        // still keeps the popup closed.
        if (!GameData::Instance().isReview()) PrefabPool::Instance().Open(PopupId::Review, gm->m_popupParent);
      });
}

void GameScreens::RunDailyCheck() { DailyCheck::CheckLogin(); }

bool GameScreens::OpenLoginBonus(Node* parent) {
  auto* missions = PrefabPool::Instance().Open<MissionPopup>(PopupId::Mission, parent);
  if (!missions) return false;
  missions->ChangeTapLogin();
  return true;
}

void RegisterPopups() {
  // A new popup needs a row here. The class in the row has to agree with the type given to Open
  // for that id: StageSelect, for one, is opened as StagePopup above.
  const std::pair<PopupId, PrefabPool::Entry> table[] = {
      {PopupId::Exit, PrefabPool::EntryOf<ExitPopup>(ExitPopup::Template)},
      {PopupId::Back, PrefabPool::EntryOf<BackPopup>(BackPopup::Template)},
      {PopupId::Clear, PrefabPool::EntryOf<ClearPopup>(ClearPopup::Template)},
      {PopupId::GetGold, PrefabPool::EntryOf<GetGoldPopup>(GetGoldPopup::Template)},
      {PopupId::GetItem, PrefabPool::EntryOf<GetItemPopup>(GetItemPopup::Template)},
      {PopupId::Mission, PrefabPool::EntryOf<MissionPopup>(MissionPopup::Template)},
      {PopupId::Mail, PrefabPool::EntryOf<MailPopup>(MailPopup::Template)},
      // Stage select with its challenge calendar.
      {PopupId::StageSelect, PrefabPool::EntryOf<StagePopup>(StagePopup::Template)},
      {PopupId::Pass, PrefabPool::EntryOf<PassPopup>(PassPopup::Template)},
      {PopupId::Shop, PrefabPool::EntryOf<ShopPopup>(ShopPopup::Template)},
      {PopupId::Tutorial, PrefabPool::EntryOf<TutorialPopup>(TutorialPopup::Template)},
      {PopupId::Menu, PrefabPool::EntryOf<MenuPopup>(MenuPopup::Template)},
      {PopupId::Lang, PrefabPool::EntryOf<LangPopup>(LangPopup::Template)},
      {PopupId::Review, PrefabPool::EntryOf<ReviewPopup>(ReviewPopup::Template)},
      {PopupId::NotEnoughGold, PrefabPool::EntryOf<NotEnoughGoldPopup>(NotEnoughGoldPopup::Template)},
  };
  PrefabPool& pool = PrefabPool::Instance();
  for (const auto& [id, entry] : table) pool.Set(id, entry);
}

// Members are built before this body runs, so GameScreens is already installed when the pool is
// filled. Nothing may open a popup through the screens in between.
GameWiring::GameWiring() { RegisterPopups(); }
