/*
 * Finds an item's row in ITEM_OFFERS and reaches the user record and the Grant through the row's
 * member pointers, so one code path serves every item.
 */
#include "core/ItemOffers.h"

#include "data/GameData.h"
#include "engine/base/Assert.h"
#include "kit/AdsManager.h"

const ItemOffer& ItemOffers::Of(Item item) {
  for (const ItemOffer& offer : ITEM_OFFERS)
    if (offer.item == item) return offer;
  CUPLORA_ASSERT(false, "every item has a row in ITEM_OFFERS");
  return ITEM_OFFERS.front();
}

int ItemOffers::Count(Item item) { return GameData::Instance().userData().*(Of(item).count); }

bool ItemOffers::Has(Item item) { return Count(item) >= 1; }

void ItemOffers::Use(Item item) {
  Grant use;
  use.*(Of(item).amount) = -1;
  Ledger::Pay(use);
}

void ItemOffers::Offer(Item item, std::function<void()> granted) {
  // The advert's callback keeps this reference; it stays valid because the table has static
  // storage.
  const ItemOffer& offer = Of(item);
  AdsManager::Instance().ShowRewardVideo(
      [&offer, granted = std::move(granted)] {
        Grant reward;
        reward.*(offer.amount) = offer.reward;
        Ledger::Pay(reward);
        if (granted) granted();
      },
      nullptr, offer.placement);
}
