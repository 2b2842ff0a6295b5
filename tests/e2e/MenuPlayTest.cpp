// The settings menu over the game screen, tapped as a player taps it: its stage-select button opens
// the stage select and closes the menu, and a language chosen from the menu shows at once in the
// menu beneath the list, the version label included.
#include <string>

#include "data/Define.h"
#include "e2e/GameFixture.h"
#include "engine/base/Localization.h"
#include "engine/draw/Text.h"
#include "engine/platform/NodeQuery.h"
#include "meta/StagePopup.h"
#include "shell/LangPopup.h"
#include "shell/MenuPopup.h"

namespace {

class MenuPlayTest : public GameFixture {
 protected:
  MenuPopup* OpenMenu() {
    TapNode(*Loop().SceneRoot().FindDeep("MenuButton"));
    MenuPopup* menu = TWPopup::FindPopup<MenuPopup>();
    EXPECT_NE(menu, nullptr);
    if (menu) {
      EXPECT_TRUE(UntilShown(menu));
    }
    return menu;
  }
  // Taps the node of that name under `popup`, after checking a tap at its middle reaches it.
  void TapIn(const TWPopup& popup, const char* name) {
    Node* node = popup.GetNode()->FindDeep(name);
    ASSERT_NE(node, nullptr) << name;
    const auto check = NodeQuery::CheckTap(Loop(), *node);
    ASSERT_TRUE(check.ok) << name << ": " << check.why;
    TapNode(*node);
  }
};

TEST_F(MenuPlayTest, TheStageButtonOpensTheStageSelectAndClosesTheMenu) {
  GameData::Instance().Stage(7);
  Open();
  MenuPopup* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  TapIn(*menu, "Stage");
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<StagePopup>() != nullptr; }, 1.0, "the stage select"));
  EXPECT_TRUE(UntilShown(TWPopup::FindPopup<StagePopup>()));
  EXPECT_FALSE(TWPopup::ExistsPopup<MenuPopup>()) << "the menu closed";
  // The stage select stands over the game screen, not inside the menu that went.
  EXPECT_EQ(TWPopup::FindPopup<StagePopup>()->GetNode()->Parent(), Gm().m_popupParent);
}

TEST_F(MenuPlayTest, ALanguageChosenFromTheMenuShowsAtOnceInTheMenu) {
  GameData::Instance().Stage(7);
  Open();
  MenuPopup* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  const std::string english = menu->m_txtVersion->m_text;
  EXPECT_EQ(english, Localization::Current().Format("Ui_Version", Define::AppVersion()));

  TapIn(*menu, "Language");
  LangPopup* list = TWPopup::FindPopup<LangPopup>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(UntilShown(list));
  // The German row, found by the name it shows.
  Node* german = nullptr;
  for (int i = 0; Node* row = list->GetNode()->FindDeep("Row" + std::to_string(i)); ++i)
    for (const std::string& text : NodeQuery::ShownTexts(*row))
      if (text == "Deutsch") german = row;
  ASSERT_NE(german, nullptr);
  TapNode(*german);
  ASSERT_EQ(Localization::Current().CurrentLanguage(), "German");
  // Without the menu being shown again.
  EXPECT_TRUE(TWPopup::ExistsPopup<MenuPopup>());
  EXPECT_EQ(menu->m_txtVersion->m_text, "Ver. " + Define::AppVersion());
  EXPECT_NE(menu->m_txtVersion->m_text, english);
}

}  // namespace
