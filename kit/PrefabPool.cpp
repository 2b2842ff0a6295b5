/*
 * Keeps a template and an opening function per PopupId, both looked up by using the id as an array
 * index. Set fills an entry, and Open hands its template to its function.
 */
#include "kit/PrefabPool.h"

#include <spdlog/spdlog.h>

namespace {
// In the order of PopupId, since Name indexes by the id's value: inserting an id mid-enum needs
// its name at the same place here.
constexpr std::array<std::string_view, static_cast<size_t>(PopupId::Count)> NAMES = {
    "popupExit", "popupBack", "popupClear", "popupGetGold", "popupGetItem", "popupMission", "popupMail",
    "popupStage", "popupPass", "popupShop", "popupTutorial", "popupMenu", "popupLang", "popupReview",
    "popupNotEnoughGold",
};
}  // namespace

std::string_view PrefabPool::Name(PopupId id) { return NAMES[static_cast<size_t>(id)]; }

void PrefabPool::Set(PopupId id, Entry entry) { m_entries[static_cast<size_t>(id)] = std::move(entry); }

bool PrefabPool::IsSet(PopupId id) const {
  const Entry& e = m_entries[static_cast<size_t>(id)];
  return e.prefab && e.open;
}

const Node::Template& PrefabPool::Prefab(PopupId id) const { return m_entries[static_cast<size_t>(id)].prefab; }

TWPopup* PrefabPool::Open(PopupId id, Node* parent) const {
  const Entry& e = m_entries[static_cast<size_t>(id)];
  if (!e.open) {
    spdlog::error("PrefabPool: {} is not set", Name(id));
    return nullptr;
  }
  return e.open(e.prefab, parent);
}
