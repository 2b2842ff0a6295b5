#pragma once
// Where the game screen (core/) meets the rewards' presentation (meta/). core/ never includes meta/:
// the game screen offers hooks, and this sets them, once when the game starts (the end-to-end tests,
// which play the game as the app does, call it too). Loop thread only.

#include "core/ClearPopup.h"
#include "core/GameManager.h"
#include "meta/GetGoldPopup.h"
#include "shell/PrefabPool.h"
#include "shell/TWPopup.h"

inline void WireGameScreen() {
  GetGoldPopup::RegisterTemplate();
  // The strips' counters ask the game screen to refresh its item and gold labels.
  GetGoldPopup::SetCheckItemUIHook([] {
    if (GameManager::Instance) GameManager::Instance->CheckItemUI();
  });
  ClearPopup::ShowGoldGrant = [](Node* parent, int gold, Node* from) {
    auto* strip = TWPopup::Create<GetGoldPopup>(PrefabPool::Instance().popupGetGold, parent);
    if (!strip) return;
    strip->SetItemUI(-gold).CheckItemUI();
    strip->GetGold(gold, true, from);
  };
  GameManager::GrantStripShowing = [] { return TWPopup::ExistsPopup<GetGoldPopup>(); };
}

inline void UnwireGameScreen() {
  GetGoldPopup::SetCheckItemUIHook({});
  ClearPopup::ShowGoldGrant = nullptr;
  GameManager::GrantStripShowing = nullptr;
}
