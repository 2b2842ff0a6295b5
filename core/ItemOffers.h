#pragma once
// The three consumable items of the game screen (undo, add cup, hint) as one table: the rewarded
// advert's placement that refills each, how many items one watched advert grants, the count in the
// user record and the Grant's field that uses or grants it. A use and an advert's reward are paid
// through the Ledger. Gold never buys an item here; the shop does.

#include <array>
#include <functional>

#include "data/Define.h"
#include "data/Ledger.h"
#include "data/UserData.h"

enum class Item { Undo, CupAdd, Hint };

struct ItemOffer {
  Item item;
  const char* placement;  // the rewarded advert that refills the item
  int reward;             // items one watched advert grants
  int UserData::*count;   // the count in the user record
  int Grant::*amount;     // the Grant's field of the item: negative uses (logging the use), positive adds
};

inline constexpr std::array<ItemOffer, 3> ITEM_OFFERS = {{
    {Item::Undo, "Game - UndoAds", Define::ITEM_UNDO_ADS_REWARD, &UserData::m_undoItem, &Grant::undo},
    {Item::CupAdd, "Game - CupAdd", Define::ITEM_CUP_ADD_ADS_REWARD, &UserData::m_cupAddItem, &Grant::cupAdd},
    {Item::Hint, "Game - HintAds", Define::ITEM_HINT_ADS_REWARD, &UserData::m_hintItem, &Grant::hint},
}};

namespace ItemOffers {
// The table row of `item`.
const ItemOffer& Of(Item item);
// How many of `item` the player holds (0 or less: none, and its button offers the advert).
int Count(Item item);
// True while the player holds at least one `item`.
bool Has(Item item);
// Spends one `item` (stopping at 0).
void Use(Item item);
// Shows the rewarded advert that refills `item`; only a watched advert grants the table's reward
// (stored), and then `granted` runs. An advert that is not ready or is closed early grants nothing.
// `granted` may run long after the caller is gone: it must check that what it touches still lives.
void Offer(Item item, std::function<void()> granted);
}  // namespace ItemOffers
