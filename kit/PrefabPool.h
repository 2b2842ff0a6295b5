#pragma once
// The popups by id: each entry is a popup's template and how to open it (TWPopup::Create of its
// type), so a screen opens a popup of any layer by id without including it
// (PrefabPool::Instance().Open(PopupId::Exit, parent)). The app fills every entry from one table
// (app/GameScreens.cpp) before the first screen opens; opening an entry left empty opens nothing
// and logs which. Created on first use, lives until the app quits. Loop thread only.

#include <array>
#include <string_view>

#include "data/TWSingleton.h"
#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

// Every popup the game opens. A new popup adds its id here and its row to the app's table (a test
// checks that no id is left without one).
enum class PopupId {
  Exit, Back, Clear, GetGold, GetItem, Mission, Mail, StageSelect, Pass, Shop, Tutorial, Menu, Lang, Review,
  NotEnoughGold, Count
};

class PrefabPool : public TWSingleton<PrefabPool> {
 public:
  struct Entry {
    Node::Template prefab;
    TWPopup* (*open)(const Node::Template& prefab, Node* parent) = nullptr;
  };
  // The entry of a popup of type T built by `prefab`.
  template <class T>
  static Entry EntryOf(Node::Template prefab) {
    return {std::move(prefab), [](const Node::Template& p, Node* parent) -> TWPopup* {
              return TWPopup::Create<T>(p, parent);
            }};
  }

  // The name an entry is known by in logs ("popupExit").
  static std::string_view Name(PopupId id);

  void Set(PopupId id, Entry entry);
  bool IsSet(PopupId id) const;
  // The template of that entry (empty when unset).
  const Node::Template& Prefab(PopupId id) const;
  // Opens the popup of that id under `parent`, or brings back its registered one (TWPopup::Create).
  // nullptr, logged, when the entry is empty.
  TWPopup* Open(PopupId id, Node* parent) const;
  // The same, as its type, when the caller knows it (one of its own layer or below).
  template <class T>
  T* Open(PopupId id, Node* parent) const {
    return TWPopup::Create<T>(Prefab(id), parent);
  }

 private:
  friend class TWSingleton<PrefabPool>;
  PrefabPool() = default;
  std::array<Entry, static_cast<size_t>(PopupId::Count)> m_entries{};
};
