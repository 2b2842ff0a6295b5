/*
 * Checks that the pool's exit and back entries can build popups from the start, while popupMenu
 * builds nothing until code assigns it a template. A second test collects the terms on both
 * dialogs' labels and looks each one up in every language. Both run on ShellFixture, which gives
 * them the popup parent and the localization.
 */
#include "shell/PrefabPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "shell/BackPopup.h"
#include "shell/ExitPopup.h"
#include "shell/ShellFixture.h"
#include "shell/TWPopupTerm.h"

namespace {

class PrefabPoolTest : public ShellFixture {};

// A popup filled in later by another screen's code.
class MenuPopup : public TWPopup {
 protected:
  void OnBackButtonPressed() override { Close(); }
};

TEST_F(PrefabPoolTest, TheConfirmationsAreThereAndOtherEntriesAreSetByTheirScreens) {
  PrefabPool& pool = PrefabPool::Instance();
  EXPECT_NE(TWPopup::Create<ExitPopup>(pool.popupExit, m_popupParent), nullptr);
  EXPECT_NE(TWPopup::Create<BackPopup>(pool.popupBack, m_popupParent), nullptr);

  LogCapture log;
  EXPECT_EQ(TWPopup::Create<MenuPopup>(pool.popupMenu, m_popupParent), nullptr);
  EXPECT_TRUE(log.Contains("template is not set"));
  pool.popupMenu = [](Node& root) { root.AddComponent<MenuPopup>(); };
  EXPECT_NE(TWPopup::Create<MenuPopup>(PrefabPool::Instance().popupMenu, m_popupParent), nullptr);
  // Exit, back and the second menu: the refused Create added nothing to the count.
  EXPECT_EQ(TWPopup::GetPopupCount(), 3);
}

TEST_F(PrefabPoolTest, EveryLanguageHasEveryTermTheDialogsShow) {
  std::set<std::string> terms;
  for (const Node::Template& prefab : {PrefabPool::Instance().popupExit, PrefabPool::Instance().popupBack}) {
    auto view = Node::Create("View");
    prefab(*view);
    std::vector<TWPopupTerm*> labels;
    view->GetComponentsInChildren(labels, true);
    for (TWPopupTerm* label : labels) terms.insert(label->Term());
  }
  // Without this floor, an empty set would let the loops below pass unnoticed.
  EXPECT_GE(terms.size(), 7u);  // two titles, two questions, Cancel, Quit, Leave
  // Added after the count, so it can't stand in for a missing dialog term.
  terms.insert("FONT");
  for (const std::string& code : m_localization.LanguageCodes())
    for (const std::string& term : terms)
      EXPECT_TRUE(m_localization.Find(term, code).has_value()) << code << " lacks " << term;
}

}  // namespace
