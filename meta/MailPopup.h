#pragma once
// The mailbox, opened from the game screen's mail button: today's mails that the hour shows (the
// advert mail and the second from 08:00, the third from 18:00), each a row with its text, reward,
// the time to its expiry at the end of its day, and claim (for the advert mail, watch an advert)
// or the claimed mark; Claim All (every mail but the advert mail) and Delete All (the claimed
// ones); an empty view when nothing shows; the gold strip at the top into which claims fly.
//
// A kept popup (remainOnClose) that builds its rows again on every showing, so a mailbox first
// opened in the morning shows the evening mail. Once a second of real time it reads the wall
// clock: once the mails' day is over (on any pass at or after its end, however long the loop was
// paused) they are marked deleted and their rows go. An advert's reward that arrives after its row
// or this popup is gone is paid all the same (DailyCheck), and only touches what still exists.
//
// Node names, under MailPopup: Panel/Title, Panel/Close, Panel/Mails/Mail0 … (Back, Reward/Icon,
// Reward/Count, Desc, Timer, ClaimButton with Label or Ads, Check), Panel/Empty (Icon, Label),
// Panel/ClaimAll, Panel/DeleteAll, GetGoldPopup/GoldStrip.

#include <vector>

#include "engine/base/Clock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"
#include "kit/TWPopup.h"

class Button;
class GetGoldPopup;
class Image;
class MailPopup;
class Text;

class MailItem : public Component {
 public:
  int m_index = -1;  // the mail (0 … 7), −1 until set
  int m_slot = -1;   // its place in the day's list
  MailPopup* m_mailPopup = nullptr;
  Text* m_txtDesc = nullptr;
  Image* m_imgReward = nullptr;
  Text* m_txtReward = nullptr;
  Text* m_txtTimer = nullptr;
  Button* m_objClaim = nullptr;
  Node* m_objCheck = nullptr;
  Node* m_objText = nullptr;
  Node* m_objAds = nullptr;

  void SetMail(int mailIdx, MailPopup* mailPopup);
  // Shown unless deleted; claim while unclaimed, the mark once claimed.
  void SetState();
  void SetTimer();
  void OnClickClaim();

  static MailItem* Build(Node& parent, int position);
};

class MailPopup : public TWPopup {
 public:
  static constexpr float ROW_HEIGHT = 190.f;
  static constexpr float ROW_STEP = 204.f;

  Node* m_mailParent = nullptr;
  Node* m_objEmpty = nullptr;
  std::vector<MailItem*> m_mailItems;
  GetGoldPopup* m_aniGold = nullptr;
  Node* m_panel = nullptr;

  static void Template(Node& root);

  // Claims mail `index` (not the advert mail) and flies its reward from `from`.
  void OnClickClaim(int index, Node* from);
  // The advert mail's reward, once its advert paid out (`askedDay`: the mails' day it was asked on).
  void OnAdvertReward(const DateTime& askedDay, Node* from);
  void OnClickClaimAll();
  void OnClickDeleteAll();
  // The empty view when no row shows.
  void CheckState();
  // The rows again from the store and the hour.
  void BuildRows();
  // Expires the mails once their day is over and removes their rows; the timers otherwise.
  void Tick();

 protected:
  void OnShow() override;
  void OnRemove() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  void Fly(int gold, int undo, int hint, int cupAdd, Node* from);
  Routine Expiry();
  RoutineHandle m_expiry;
};
