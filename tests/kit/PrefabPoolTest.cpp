/*
 * Checks that a popup id leads through the shared pool to a popup under the given parent. An entry
 * pairs a popup type with the template that builds its nodes; opening an empty or mismatched entry
 * returns null and logs why. The last test skips the pool, builds two dialog templates directly
 * and looks their terms up in the localization.
 */
#include "kit/PrefabPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "kit/TWPopupTerm.h"
#include "shell/BackPopup.h"
#include "shell/ExitPopup.h"
#include "shell/ShellFixture.h"

namespace {

class PrefabPoolTest : public ShellFixture {};

// BackPopup's template does not build this type, which gives the mismatch test its wrong entry.
class MenuPopup : public TWPopup {
 protected:
  void OnBackButtonPressed() override { Close(); }
};

TEST_F(PrefabPoolTest, AnEntryOpensItsPopupByIdAndAnEmptyOneOpensNothingAndSaysWhich) {
  PrefabPool& pool = PrefabPool::Instance();
  // The pool is a singleton, so the entry is emptied explicitly instead of relying on its starting
  // state.
  pool.Set(PopupId::Exit, {});
  LogCapture log;
  EXPECT_FALSE(pool.IsSet(PopupId::Exit));
  EXPECT_EQ(pool.Open(PopupId::Exit, m_popupParent), nullptr);
  EXPECT_TRUE(log.Contains("popupExit is not set"));

  pool.Set(PopupId::Exit, PrefabPool::EntryOf<ExitPopup>(ExitPopup::Template));
  TWPopup* opened = pool.Open(PopupId::Exit, m_popupParent);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened->GetNode()->GetComponent<ExitPopup>(), nullptr);
  // The registered popup comes back rather than a second one.
  EXPECT_EQ(pool.Open(PopupId::Exit, m_popupParent), opened);
  EXPECT_EQ(pool.Open<ExitPopup>(PopupId::Exit, m_popupParent), opened->GetNode()->GetComponent<ExitPopup>());
  EXPECT_EQ(TWPopup::GetPopupCount(), 1);
}

TEST_F(PrefabPoolTest, AnEntryOfTheWrongTypeOpensNothing) {
  PrefabPool& pool = PrefabPool::Instance();
  pool.Set(PopupId::Back, PrefabPool::EntryOf<MenuPopup>(BackPopup::Template));
  LogCapture log;
  EXPECT_EQ(pool.Open(PopupId::Back, m_popupParent), nullptr);
  EXPECT_TRUE(log.Contains("builds no popup of the asked type"));
}

TEST_F(PrefabPoolTest, EveryLanguageHasEveryTermTheDialogsShow) {
  std::set<std::string> terms;
  for (const Node::Template& prefab : {Node::Template(ExitPopup::Template), Node::Template(BackPopup::Template)}) {
    auto view = Node::Create("View");
    prefab(*view);
    std::vector<TWPopupTerm*> labels;
    view->GetComponentsInChildren(labels, true);
    // The set folds terms shared by both dialogs, so Cancel counts once: 2 titles + 2 questions +
    // 3 buttons = 7.
    for (TWPopupTerm* label : labels) terms.insert(label->Term());
  }
  EXPECT_GE(terms.size(), 7u);  // two titles, two questions, Cancel, Quit, Leave
  // Added after the count so that it cannot stand in for a missing dialog term.
  terms.insert("FONT");
  for (const std::string& code : m_localization.LanguageCodes())
    for (const std::string& term : terms)
      EXPECT_TRUE(m_localization.Find(term, code).has_value()) << code << " lacks " << term;
}

}  // namespace
