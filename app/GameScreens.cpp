#include "app/GameScreens.h"

#include <utility>

#include "core/ClearPopup.h"
#include "core/GameManager.h"
#include "meta/GetGoldPopup.h"
#include "meta/DailyCheck.h"
#include "meta/GetItemPopup.h"
#include "meta/MailPopup.h"
#include "meta/MissionPopup.h"
#include "shell/BackPopup.h"
#include "shell/ExitPopup.h"
#include "shell/LangPopup.h"
#include "shell/MenuPopup.h"
#include "shell/ReviewPopup.h"
#include "shell/kit/PrefabPool.h"

void GameScreens::RefreshGameScreen() {
  if (GameManager* gm = GameManager::Instance) {
    gm->CheckAlarm();
    gm->CheckItemUI();
  }
}

void GameScreens::RefreshItemLabels() {
  if (GameManager* gm = GameManager::Instance) gm->CheckItemUI();
}

void GameScreens::ShowGoldGrant(Node* parent, int gold, Node* from) {
  auto* strip = PrefabPool::Instance().Open<GetGoldPopup>(PopupId::GetGold, parent);
  if (!strip) return;
  // Rewound by the grant already credited, so the fly-in counts up to the stored amount.
  strip->SetItemUI(-gold).CheckItemUI();
  strip->GetGold(gold, true, from);
}

bool GameScreens::GrantStripShowing() const { return TWPopup::ExistsPopup<GetGoldPopup>(); }

void GameScreens::LoadStage() {
  if (GameManager* gm = GameManager::Instance) gm->LoadStage();
}

void GameScreens::OfferReview() {
  if (GameManager* gm = GameManager::Instance) PrefabPool::Instance().Open(PopupId::Review, gm->m_popupParent);
}

void GameScreens::RunDailyCheck() { DailyCheck::CheckLogin(); }

void RegisterPopups() {
  const std::pair<PopupId, PrefabPool::Entry> table[] = {
      {PopupId::Exit, PrefabPool::EntryOf<ExitPopup>(ExitPopup::Template)},
      {PopupId::Back, PrefabPool::EntryOf<BackPopup>(BackPopup::Template)},
      {PopupId::Clear, PrefabPool::EntryOf<ClearPopup>(ClearPopup::Template)},
      {PopupId::GetGold, PrefabPool::EntryOf<GetGoldPopup>(GetGoldPopup::Template)},
      {PopupId::GetItem, PrefabPool::EntryOf<GetItemPopup>(GetItemPopup::Template)},
      {PopupId::Mission, PrefabPool::EntryOf<MissionPopup>(MissionPopup::Template)},
      {PopupId::Mail, PrefabPool::EntryOf<MailPopup>(MailPopup::Template)},
      {PopupId::Menu, PrefabPool::EntryOf<MenuPopup>(MenuPopup::Template)},
      {PopupId::Lang, PrefabPool::EntryOf<LangPopup>(LangPopup::Template)},
      {PopupId::Review, PrefabPool::EntryOf<ReviewPopup>(ReviewPopup::Template)},
  };
  PrefabPool& pool = PrefabPool::Instance();
  for (const auto& [id, entry] : table) pool.Set(id, entry);
}

GameWiring::GameWiring() { RegisterPopups(); }
