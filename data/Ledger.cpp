/*
 * Pays or charges gold, items and skins in one store transaction. The payment works on a copy of
 * the user record, which is written back once, so the caller's mark and the new balances share a
 * commit. Analytics events are sent only after that.
 */
#include "data/Ledger.h"

#include <algorithm>
#include <cstdint>

#include "engine/services/Analytics.h"
#include "engine/store/PreferenceStore.h"

namespace {

std::vector<int>& Owned(UserData& user, SkinKind kind) {
  // The reference points into the caller's record, so a push to it changes that record.
  return kind == SkinKind::Cup ? user.m_OwnCups : kind == SkinKind::Plug ? user.m_OwnPlugs : user.m_OwnBGs;
}

void Select(UserData& user, SkinKind kind, int index) {
  if (kind == SkinKind::Cup) user.SetCup(index);
  else if (kind == SkinKind::Plug) user.SetPlug(index);
  else user.SetBG(index);
}

// The items of the grant: each added by the record's own method; a use stops at 0 as the record's
// use does, its event logged by the ledger after the commit.
struct ItemRow {
  int Grant::*amount;
  int UserData::*count;
  UserData& (UserData::*add)(int);
  const char* useEvent;
};
constexpr ItemRow ITEM_ROWS[] = {{&Grant::undo, &UserData::m_undoItem, &UserData::GetItem_Undo, "UseUndo"},
                                 {&Grant::cupAdd, &UserData::m_cupAddItem, &UserData::GetItem_CupAdd, "UseCupAdd"},
                                 {&Grant::hint, &UserData::m_hintItem, &UserData::GetItem_Hint, "UseHint"}};

}  // namespace

Receipt Ledger::Pay(const Grant& grant, const std::function<void()>& mark) {
  GameData& data = GameData::Instance();
  // Amounts are copied as requested, not as applied: a use of 5 with 2 held still reports -5.
  Receipt receipt{grant.gold, grant.undo, grant.hint, grant.cupAdd, {}, true};
  const bool changesGold = grant.log != GameData::LogType::LogOnly && grant.gold != 0;
  const bool changesRecord =
      changesGold || grant.undo != 0 || grant.hint != 0 || grant.cupAdd != 0 || !grant.skins.empty();
  {
    PreferenceStore::Transaction transaction(PreferenceStore::Current());
    // Runs before the record is read, so a change the mark makes to the stored user is not
    // overwritten below.
    if (mark) mark();
    if (changesRecord) {
      UserData user = data.userData();
      if (changesGold) user.GetGold(grant.gold);
      for (const ItemRow& row : ITEM_ROWS) {
        const int amount = grant.*(row.amount);
        if (amount > 0) (user.*(row.add))(amount);
        // Summed in 64 bits so a large negative amount cannot overflow; 2 held with -5 gives -3,
        // stored as 0.
        if (amount < 0) user.*(row.count) = static_cast<int>(std::max<int64_t>(int64_t{user.*(row.count)} + amount, 0));
      }
      for (const SkinGrant& skin : grant.skins) {
        std::vector<int>& owned = Owned(user, skin.kind);
        if (std::find(owned.begin(), owned.end(), skin.index) == owned.end()) {
          owned.push_back(skin.index);
          receipt.owned.push_back(skin);
        }
        // Outside the ownership test, so a skin already owned is still selected.
        if (skin.select) Select(user, skin.kind, skin.index);
      }
      data.userData(user);
    }
    receipt.saved = transaction.Commit();
  }
  // The events follow the commit: a process killed before it logs nothing it did not keep.
  if (grant.log != GameData::LogType::ModOnly && !grant.placement.empty()) {
    if (grant.gold >= 0)
      data.GetGold(grant.gold, grant.placement, GameData::LogType::LogOnly);
    else
      data.UseGold(-grant.gold, grant.placement, GameData::LogType::LogOnly);
  }
  // Item uses are logged whatever the grant's log type or placement.
  for (const ItemRow& row : ITEM_ROWS)
    if (grant.*(row.amount) < 0) Analytics::Current().LogEvent(row.useEvent, {{"level", data.Stage()}});
  return receipt;
}
