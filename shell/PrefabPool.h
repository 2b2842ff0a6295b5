#pragma once
// The templates of every popup, one per popup type, by the names the openers use
// (TWPopup::Create<ShopPopup>(PrefabPool::Instance().popupShop, parent)). The shell's two
// confirmations are filled in here; every other entry is set by the code that builds that popup
// (PrefabPool::Instance().popupClear = ClearPopup::Template) before the game screen opens it, and an
// entry left empty opens nothing (logged). Created on first use, lives until the app quits.

#include "data/TWSingleton.h"
#include "engine/Node.h"

class PrefabPool : public TWSingleton<PrefabPool> {
 public:
  Node::Template popupExit;      // ExitPopup
  Node::Template popupBack;      // BackPopup
  Node::Template popupMenu;      // MenuPopup
  Node::Template popupLang;      // LangPopup
  Node::Template popupReview;    // ReviewPopup
  Node::Template popupMission;   // MissionPopup
  Node::Template popupStage;     // StagePopup
  Node::Template popupShop;      // ShopPopup
  Node::Template popupPass;      // PassPopup
  Node::Template popupMail;      // MailPopup
  Node::Template popupClear;     // ClearPopup
  Node::Template popupTutorial;  // TutorialPopup
  Node::Template popupGetGold;   // GetGoldPopup
  Node::Template popupGetItem;   // GetItemPopup

 private:
  friend class TWSingleton<PrefabPool>;
  PrefabPool();
};
