/*
 * Lists the day's open mails as rows and pays them out on a tap. OnShow expires old mails, builds
 * the rows from the store and starts a loop that calls Tick once a second. Claims go from a row to
 * the popup, on to DailyCheck, and the grant that comes back is flown into the gold strip by Fly.
 * GameData holds what is claimed or deleted; the rows keep only a mail index, so SetState must run
 * after each change to bring a row up to date.
 */
#include "meta/MailPopup.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "engine/base/Localization.h"
#include "engine/base/LocalizationFormat.h"
#include "engine/base/Weak.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/widgets/Button.h"
#include "kit/AdsManager.h"
#include "kit/SpritePool.h"
#include "kit/TWPopupView.h"
#include "kit/UiKit.h"
#include "meta/DailyCheck.h"
#include "meta/GetGoldPopup.h"
#include "meta/MailReward.h"

namespace {

using UiKit::Place;

constexpr Vector2 PANEL_SIZE{680.f, 1010.f};
constexpr Color TIMER_INK = Color::FromBytes(214, 70, 60);
constexpr Color COUNT_OUTLINE = Color::FromBytes(40, 30, 90, 220);

void SetShown(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

// The default covers coins and any unknown kind, in line with GetRewardType, which answers
// REWARD_COIN for an index outside the table.
const Sprite& MailIcon(int kind) {
  const SpritePool& pool = SpritePool::Instance();
  switch (kind) {
    case MailReward::REWARD_UNDO: return pool.ItemUndo;
    case MailReward::REWARD_HINT: return pool.ItemHint;
    case MailReward::REWARD_CUPADD: return pool.ItemCupAdd;
    default: return pool.ItemCoin;
  }
}

}  // namespace

// ---- a row ----

MailItem* MailItem::Build(Node& parent, int position) {
  // Rows are placed downwards from the top of the parent: half a row first, then one step per
  // position, so y is −95, −299 and −503 for the first three. The step of 204 leaves 14 between
  // rows of 190.
  Node* row = UiKit::AddNode(parent, "Mail" + std::to_string(position),
                             Place::Box({0.5f, 1.f}, {620.f, MailPopup::ROW_HEIGHT},
                                        {0.f, -MailPopup::ROW_HEIGHT / 2.f - MailPopup::ROW_STEP * static_cast<float>(position)}));
  auto* item = row->AddComponent<MailItem>();
  UiKit::AddPanel(*row, "Back", Place::Stretch(), "panels/ShopBuy.svg", {.borderScale = 0.7f});
  Node* reward = UiKit::AddPanel(*row, "Reward", Place::Box({0.f, 0.5f}, {124.f, 150.f}, {82.f, 0.f}),
                                 "panels/AreaSky.svg", {.borderScale = 0.6f})
                     ->GetNode();
  item->m_imgReward = UiKit::AddPicture(*reward, "Icon", Place::Box({0.5f, 1.f}, {84.f, 84.f}, {0.f, -54.f}), "icons/coin.svg");
  item->m_txtReward = UiKit::AddText(*reward, "Count", Place::Box({0.5f, 0.f}, {116.f, 40.f}, {0.f, 28.f}), "",
                                     {.size = 30.f, .outline = 2.f, .outlineColor = COUNT_OUTLINE});
  item->m_txtDesc = UiKit::AddText(*row, "Desc", Place::Box({0.f, 1.f}, {290.f, 110.f}, {304.f, -70.f}), "",
                                   {.size = 26.f, .color = UiKit::INK, .weight = FontWeight::Regular,
                                    .alignment = TextAlign::MiddleLeft, .wrap = true, .shrinkToFit = true, .minSize = 16.f});
  item->m_txtTimer = UiKit::AddText(*row, "Timer", Place::Box({0.f, 0.f}, {290.f, 40.f}, {304.f, 34.f}), "",
                                    {.size = 24.f, .color = TIMER_INK, .alignment = TextAlign::MiddleLeft});

  const UiKit::Pill claim = UiKit::AddPillButton(
      *row, "ClaimButton", Place::Box({1.f, 0.5f}, {150.f, 80.f}, {-88.f, 0.f}), "buttons/ButtonOn.svg", "Ui_Claim",
      {.borderScale = 0.62f, .label = Place::Stretch(12.f, 8.f, 12.f, 6.f), .text = {.size = 30.f, .shadow = UiKit::SHADOW_DROP}});
  item->m_objClaim = claim.button;
  item->m_objText = claim.label->GetNode();
  // The one claim button carries two faces, the plain label and this icon with text. SetMail shows
  // exactly one of them, depending on whether the mail is the advert mail.
  Node* ads = UiKit::AddNode(*claim.button->GetNode(), "Ads", Place::Stretch(10.f, 8.f, 10.f, 6.f));
  UiKit::AddPicture(*ads, "Icon", Place::Box({0.f, 0.5f}, {48.f, 48.f}, {26.f, 2.f}), "icons/video.svg");
  UiKit::AddTerm(*ads, "Label", Place::Stretch(50.f, 0.f, 0.f, 0.f), "Ui_Claim",
                 {.size = 28.f, .shadow = UiKit::SHADOW_DROP});
  item->m_objAds = ads;
  claim.button->AddListener([item] { item->OnClickClaim(); });
  item->m_objCheck =
      UiKit::AddPicture(*row, "Check", Place::Box({1.f, 0.5f}, {80.f, 80.f}, {-88.f, 0.f}), "icons/check.svg")->GetNode();
  return item;
}

void MailItem::SetMail(int mailIdx, MailPopup* mailPopup) {
  m_mailPopup = mailPopup;
  // Set before SetState below, which looks up the claimed and deleted marks by this index.
  m_index = mailIdx;
  const Localization& loc = Localization::Current();
  if (m_txtDesc) m_txtDesc->SetText(loc.Get(FormatText("Ui_Mail_Comment_{0}", mailIdx)));
  if (m_imgReward) m_imgReward->m_sprite = MailIcon(MailReward::GetRewardType(mailIdx));
  if (m_txtReward) m_txtReward->SetText("x" + std::to_string(MailReward::GetRewards(mailIdx)));
  const bool advert = mailIdx == MailReward::ADVERT_MAIL;
  SetShown(m_objText, !advert);
  SetShown(m_objAds, advert);
  SetTimer();
  SetState();
}

void MailItem::SetState() {
  GameData& data = GameData::Instance();
  // The index test comes first so that a row not yet set never asks the store about mail −1.
  const bool claimed = m_index >= 0 && data.GetMailClaim(m_index);
  GetNode()->SetActive(m_index != -1 && !data.GetMailDelete(m_index));
  SetShown(m_objClaim ? m_objClaim->GetNode() : nullptr, !claimed);
  SetShown(m_objCheck, claimed);
}

void MailItem::SetTimer() {
  // The countdown takes no mail index: all rows show the same time, as the mails of a day expire
  // together.
  if (m_txtTimer) m_txtTimer->SetText(DailyCheck::Countdown("Ui_Expiration"));
}

void MailItem::OnClickClaim() {
  if (!m_mailPopup || m_index < 0) return;
  Node* from = m_imgReward ? m_imgReward->GetNode() : nullptr;
  if (m_index != MailReward::ADVERT_MAIL) {
    m_mailPopup->OnClickClaim(m_index, from);
    // Must follow the claim, because it reads the claimed mark back from the store to swap the
    // button for the check mark.
    SetState();
    return;
  }
  const auto day = GameData::Instance().LoginDay();
  // No advert starts without a login day or once the mails have expired, so nobody watches one for
  // a mail that is already over.
  if (!day || GameData::Instance().MailsExpired()) return;
  // The advert may end after midnight, after this row expired or the mailbox was closed: the
  // reward is paid through the store, and the row and popup are touched only while they live.
  const Weak<MailItem> row(this);
  MailPopup* popup = m_mailPopup;
  // Copied now, so the claim names the day the advert was asked for even if midnight passes while
  // it plays.
  const DateTime askedDay = *day;
  AdsManager::Instance().ShowRewardVideo(
      [row, popup, from, askedDay, this] {
        // The weak handle is tested before anything else is used: this, popup and from are raw
        // pointers that may be dead by then. Without the row the mail is still claimed, only with
        // no flight. A living row sits inside the popup, so popup is then valid too.
        if (!row) {
          DailyCheck::ClaimAdvertMail(askedDay);
          return;
        }
        popup->OnAdvertReward(askedDay, from);
        SetState();
      },
      nullptr, "Mail");
}

// ---- the popup ----

void MailPopup::Template(Node& root) {
  root.SetName("MailPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, PANEL_SIZE, "Ui_Mailbox", "");
  view.body->GetNode()->SetActive(false);
  auto* popup = root.AddComponent<MailPopup>();
  // The popup is kept after closing, so what must be fresh on each showing belongs in OnShow and
  // not here.
  popup->remainOnClose = true;
  popup->m_panel = view.panel;
  view.close->AddListener([popup] { popup->Close(); });
  Node& panel = *view.panel;

  // A node of its own for the rows, because BuildRows destroys all its children; the empty view
  // and the buttons sit beside it and survive.
  popup->m_mailParent = UiKit::AddNode(panel, "Mails", Place::Stretch(30.f, 170.f, 30.f, 150.f));

  Node* empty = UiKit::AddNode(panel, "Empty", Place::Stretch(40.f, 170.f, 40.f, 150.f));
  UiKit::AddPicture(*empty, "Icon", Place::Box({0.5f, 0.5f}, {220.f, 220.f}, {0.f, 110.f}), "icons/mail.svg");
  UiKit::AddTerm(*empty, "Label", Place::Box({0.5f, 0.5f}, {560.f, 150.f}, {0.f, -90.f}), "Ui_Mail_Empty",
                 {.size = 32.f, .color = UiKit::INK, .weight = FontWeight::Regular, .wrap = true, .minSize = 18.f});
  popup->m_objEmpty = empty;

  TWPopupView::AddButton(panel, "DeleteAll", "buttons/ButtonRed.svg", {-150.f, 90.f}, "Ui_Delete_All", {260.f, 96.f})
      ->AddListener([popup] { popup->OnClickDeleteAll(); });
  TWPopupView::AddButton(panel, "ClaimAll", "buttons/ButtonOn.svg", {150.f, 90.f}, "Ui_Claim_All", {260.f, 96.f})
      ->AddListener([popup] { popup->OnClickClaimAll(); });

  popup->m_aniGold = GetGoldPopup::Embed(root);
}

void MailPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
  if (m_aniGold) m_aniGold->SetItemUI(0).CheckItemUI();
  // Comes before BuildRows, which skips deleted mails; the other way round, rows of a past day
  // would be built first.
  DailyCheck::ExpireMails();
  BuildRows();
  // The popup is shown again and again, so the old loop is stopped before a new one starts;
  // otherwise two could tick side by side.
  m_expiry.Stop();
  m_expiry = StartRoutine(Expiry());
}

void MailPopup::OnRemove() { m_expiry.Stop(); }

void MailPopup::BuildRows() {
  if (!m_mailParent) return;
  m_mailParent->DestroyChildren();
  // The list holds raw pointers to the rows just destroyed, so it has to be emptied along with
  // them.
  m_mailItems.clear();
  GameData& data = GameData::Instance();
  const int hour = Clock::Current().Now().hour;
  int position = 0;
  for (const auto& [slot, mail] : data.MailSlots()) {
    if (!GameData::MailSlotOpen(slot, hour) || data.GetMailDelete(mail)) continue;
    // position counts only the rows built, so a skipped mail leaves no gap: if the first slot's
    // mail is deleted, the second slot's row gets position 0. m_slot keeps the real slot.
    MailItem* item = MailItem::Build(*m_mailParent, position++);
    item->m_slot = slot;
    item->SetMail(mail, this);
    m_mailItems.push_back(item);
  }
  CheckState();
}

void MailPopup::CheckState() {
  GameData& data = GameData::Instance();
  bool any = false;
  // A claimed mail still counts as showing until it is deleted, so the empty view stays hidden
  // while check marks remain.
  for (const MailItem* item : m_mailItems) any = any || (item->m_index >= 0 && !data.GetMailDelete(item->m_index));
  SetShown(m_objEmpty, !any);
}

void MailPopup::Tick() {
  // ExpireMails changes the store and therefore runs on every pass; MailsExpired is asked only
  // when it returns false.
  if (DailyCheck::ExpireMails() || GameData::Instance().MailsExpired()) {
    for (MailItem* item : m_mailItems) item->GetNode()->Destroy();
    // Later passes and Claim All walk this list, so the destroyed rows must leave it. CheckState
    // then finds nothing and shows the empty view.
    m_mailItems.clear();
    CheckState();
    return;
  }
  for (MailItem* item : m_mailItems) item->SetTimer();
}

Routine MailPopup::Expiry() {
  // Runs until its handle is stopped by OnShow or OnRemove. Tick decides by the clock rather than
  // by counting passes, so a late pass does no harm.
  while (true) {
    Tick();
    co_await WaitRealSeconds(1.f);
  }
}

void MailPopup::Fly(int gold, int undo, int hint, int cupAdd, Node* from) {
  // Without the strip only the flight is lost: both callers have already claimed the mail by this
  // point.
  if (!m_aniGold) return;
  if (gold > 0) m_aniGold->GetGold(gold, false, from);
  if (undo + hint + cupAdd > 0) m_aniGold->GetItem(undo, hint, cupAdd, false, from, from, from);
}

void MailPopup::OnClickClaim(int index, Node* from) {
  // The claim is made first and the flight only illustrates it. An empty result flies nothing.
  if (const auto grant = DailyCheck::ClaimMail(index)) Fly(grant->gold, grant->undo, grant->hint, grant->cupAdd, from);
}

void MailPopup::OnAdvertReward(const DateTime& askedDay, Node* from) {
  if (const auto grant = DailyCheck::ClaimAdvertMail(askedDay)) Fly(grant->gold, grant->undo, grant->hint, grant->cupAdd, from);
}

void MailPopup::OnClickClaimAll() {
  for (MailItem* item : m_mailItems) {
    // The advert mail is paid only through its own button, after the advert.
    if (item->m_index == MailReward::ADVERT_MAIL) continue;
    OnClickClaim(item->m_index, item->m_imgReward ? item->m_imgReward->GetNode() : nullptr);
    item->SetState();
  }
}

void MailPopup::OnClickDeleteAll() {
  GameData& data = GameData::Instance();
  bool unclaimed = false;
  for (MailItem* item : m_mailItems) {
    // Only claimed mails are deleted. Their rows are hidden by SetState but stay in the list, and
    // the others keep their places until BuildRows runs again: with the second of three unclaimed,
    // it remains at −299.
    if (data.GetMailClaim(item->m_index))
      data.SetMailDelete(item->m_index, true);
    else
      unclaimed = true;
    item->SetState();
  }
  SetShown(m_objEmpty, !unclaimed);
}
