// The UI kit: the font rule by language, texts that follow a change of language, the tab row and
// the scroll view of kept rows.
#include "kit/UiKit.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/draw/Text.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "shell/ShellFixture.h"

namespace {

struct FontCase {
  const char* language;
  const char* regular;
  const char* bold;
};

// Every packaged language draws in the font its table names.
TEST(UiKitFont, EveryPackagedLanguageInItsOwnFont) {
  Localization loc;
  ASSERT_GT(loc.LoadFolder(), 0);
  const FontCase cases[] = {
      {"en", "FontEN", "FontEN-Bold"}, {"de", "FontEN", "FontEN-Bold"}, {"es", "FontEN", "FontEN-Bold"},
      {"fr", "FontEN", "FontEN-Bold"}, {"pt", "FontEN", "FontEN-Bold"}, {"ja", "FontJP", "FontJP-Bold"},
      {"ko", "FontKR", "FontKR-Bold"},
  };
  for (const FontCase& c : cases) {
    EXPECT_EQ(UiKit::FontFor(loc, c.language, FontWeight::Regular), c.regular) << c.language;
    EXPECT_EQ(UiKit::FontFor(loc, c.language, FontWeight::Bold), c.bold) << c.language;
  }
  // A packaged language the table above does not know yet is a language to add to it.
  EXPECT_EQ(loc.LanguageCodes().size(), std::size(cases));
}

// A language whose table names no font (or an empty one) draws in English's; with no English font
// either, in the Latin font. English here names the Korean font, so that the two fallbacks differ.
TEST(UiKitFont, ALanguageWithoutAFontFallsBackToEnglishsThenToTheLatinFont) {
  Localization loc;
  ASSERT_TRUE(loc.AddLanguage(R"({"language":"English","code":"en","terms":{"FONT":"FontKR","Ui_OK":"OK"}})"));
  ASSERT_TRUE(loc.AddLanguage(R"({"language":"Japanese","code":"ja","terms":{"FONT":"FontJP"}})"));
  ASSERT_TRUE(loc.AddLanguage(R"({"language":"Swedish","code":"sv","terms":{"Ui_OK":"OK"}})"));
  ASSERT_TRUE(loc.AddLanguage(R"({"language":"Finnish","code":"fi","terms":{"FONT":""}})"));
  const FontCase cases[] = {
      {"ja", "FontJP", "FontJP-Bold"},        // its own
      {"Japanese", "FontJP", "FontJP-Bold"},  // by name as by code
      {"sv", "FontKR", "FontKR-Bold"},        // none: English's
      {"fi", "FontKR", "FontKR-Bold"},        // empty: English's
      {"xx", "FontKR", "FontKR-Bold"},        // not a language at all: English's
  };
  for (const FontCase& c : cases) {
    EXPECT_EQ(UiKit::FontFor(loc, c.language, FontWeight::Regular), c.regular) << c.language;
    EXPECT_EQ(UiKit::FontFor(loc, c.language, FontWeight::Bold), c.bold) << c.language;
  }

  Localization noEnglishFont;
  ASSERT_TRUE(noEnglishFont.AddLanguage(R"({"language":"English","code":"en","terms":{"Ui_OK":"OK"}})"));
  ASSERT_TRUE(noEnglishFont.AddLanguage(R"({"language":"Swedish","code":"sv","terms":{"Ui_OK":"OK"}})"));
  EXPECT_EQ(UiKit::FontFor(noEnglishFont, "sv", FontWeight::Regular), "FontEN");
  EXPECT_EQ(UiKit::FontFor(noEnglishFont, "en", FontWeight::Bold), "FontEN-Bold");
  EXPECT_EQ(UiKit::FontFor(Localization(), "", FontWeight::Bold), "FontEN-Bold");  // nothing loaded yet
}

// ---- texts on screen ----

class UiKitTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A language without a font of its own, next to the packaged ones.
    ASSERT_TRUE(m_localization.AddLanguage(R"({"language":"Swedish","code":"sv","terms":{"Ui_OK":"Okej"}})"));
    m_root = m_popupParent->CreateChild("Screen");
    m_root->SetStretch();
  }
  Node* m_root = nullptr;
};

TEST_F(UiKitTest, TextsFollowTheLanguageInTheirWeightAndLatinTextsStayLatin) {
  using UiKit::Place;
  Text* bold = UiKit::AddText(*m_root, "Bold", Place::Stretch(), "+60");
  Text* regular = UiKit::AddText(*m_root, "Regular", Place::Stretch(), "12", {.weight = FontWeight::Regular});
  Text* term = UiKit::AddTerm(*m_root, "Term", Place::Stretch(), "Ui_OK");
  Text* regularTerm =
      UiKit::AddTerm(*m_root, "RegularTerm", Place::Stretch(), "Ui_OK", {.weight = FontWeight::Regular});
  Text* latin = UiKit::AddText(*m_root, "Latin", Place::Stretch(), "Cuplora", {.latin = true});

  struct Step {
    const char* language;
    const char* bold;
    const char* regular;
    const char* ok;
  };
  const Step steps[] = {
      {"en", "FontEN-Bold", "FontEN", "OK"},
      {"ko", "FontKR-Bold", "FontKR", "확인"},
      {"ja", "FontJP-Bold", "FontJP", "OK"},
      {"sv", "FontEN-Bold", "FontEN", "Okej"},  // no font of its own: English's
  };
  for (const Step& s : steps) {
    m_localization.SetCurrentLanguage(s.language);
    EXPECT_EQ(bold->m_font, s.bold) << s.language;
    EXPECT_EQ(regular->m_font, s.regular) << s.language;
    EXPECT_EQ(term->m_font, s.bold) << s.language;
    EXPECT_EQ(regularTerm->m_font, s.regular) << s.language;
    EXPECT_EQ(term->m_text, s.ok) << s.language;
    EXPECT_EQ(bold->m_text, "+60") << s.language;  // a plain text keeps its words
    EXPECT_EQ(latin->m_font, "FontEN-Bold") << s.language;
  }
}

TEST_F(UiKitTest, ATextBuiltInAnotherLanguageStartsInThatLanguagesFont) {
  m_localization.SetCurrentLanguage("ko");
  std::unique_ptr<Node> detached = Node::Create("Detached");
  Text* text = UiKit::AttachText(*detached, "0", {.size = 30.f});
  EXPECT_EQ(text->m_font, "FontKR-Bold");  // a template's text, before it is live
  m_root->AddChild(std::move(detached));
  m_localization.SetCurrentLanguage("en");
  EXPECT_EQ(text->m_font, "FontEN-Bold");
}

// ---- tabs ----

TEST_F(UiKitTest, TappingATabShowsItsPanelAndRaisesItsHeader) {
  using UiKit::Place;
  UiKit::TabRow* tabs = UiKit::AddTabRow(*m_root, "Tabs", Place::Box({0.5f, 0.5f}, {480.f, 90.f}),
                                         {{"CupsTab", "Ui_OK"}, {"PlugsTab", "Ui_OK"}, {"BgsTab", "Ui_OK"}},
                                         "buttons/ButtonBlue.svg", {160.f, 90.f});
  std::vector<Node*> panels;
  for (int i = 0; i < tabs->Count(); ++i) {
    panels.push_back(UiKit::AddNode(*m_root, "Panel" + std::to_string(i)));
    tabs->m_tabs[static_cast<size_t>(i)].panel = panels.back();
  }
  std::vector<int> chosen;
  tabs->m_onSelect = [&chosen](int index) { chosen.push_back(index); };
  tabs->Select(0);
  Loop().StepFrames(1);

  auto expectChosen = [&](int index) {
    EXPECT_EQ(tabs->Selected(), index);
    for (int i = 0; i < tabs->Count(); ++i) {
      const UiKit::TabRow::Tab& tab = tabs->m_tabs[static_cast<size_t>(i)];
      EXPECT_EQ(tab.panel->ActiveSelf(), i == index) << "tab " << i << " of " << index;
      EXPECT_EQ(tab.header->AnchoredPosition().y, i == index ? UiKit::TabRow::ON_Y : UiKit::TabRow::OFF_Y)
          << "tab " << i << " of " << index;
    }
  };
  expectChosen(0);

  // The headers sit side by side: a tap on each chooses that tab, wherever the headers stand.
  for (int index : {2, 1, 1, 0}) {
    Tap(*tabs->m_tabs[static_cast<size_t>(index)].button->GetNode());
    Loop().StepFrames(1);
    expectChosen(index);
  }
  tabs->Select(3);  // out of range: nothing changes
  tabs->Select(-1);
  expectChosen(0);
  EXPECT_EQ(chosen, (std::vector<int>{0, 2, 1, 1, 0}));
  EXPECT_EQ(tabs->m_tabs[1].header->Find("Label")->GetComponent<Text>()->m_text, "OK");
}

// ---- the scroll view of kept rows ----

TEST_F(UiKitTest, AScrollViewBuildsEachRowOnceAndKeepsItWhileScrolling) {
  using UiKit::Place;
  constexpr int ROWS = 12;
  std::map<int, int> builds;
  ScrollList* list = UiKit::AddScrollView(
      *m_root, "Rows", Place::Box({0.5f, 0.5f}, {600.f, 400.f}), ROWS, 150.f,
      [&builds](int index, Node& row) {
        ++builds[index];
        UiKit::AddText(row, "Label", UiKit::Place::Stretch(), std::to_string(index));
      },
      10.f);
  Loop().StepFrames(2);
  // Far more rows than the 400 high view shows, all built once, none handed to another item.
  ASSERT_EQ(list->CreatedRowCount(), ROWS);
  std::vector<Node*> rows;
  for (int i = 0; i < ROWS; ++i) {
    rows.push_back(list->RowAt(i));
    ASSERT_NE(rows.back(), nullptr) << i;
  }
  for (const float offset : {list->MaxScroll(), 700.f, 0.f, list->MaxScroll() * 0.5f}) {
    list->SetScrollPosition(offset);
    Loop().StepFrames(2);
    for (int i = 0; i < ROWS; ++i) EXPECT_EQ(list->RowAt(i), rows[static_cast<size_t>(i)]) << i << " at " << offset;
  }
  EXPECT_EQ(list->ContentHeight(), ROWS * 150.f + (ROWS - 1) * 10.f);
  for (int i = 0; i < ROWS; ++i) EXPECT_EQ(builds[i], 1) << i;

  // A new count builds every row again, each with its own content only.
  list->SetItemCount(5);
  Loop().StepFrames(2);
  for (int i = 0; i < 5; ++i) {
    Node* row = list->RowAt(i);
    ASSERT_NE(row, nullptr) << i;
    ASSERT_EQ(row->ChildCount(), 1) << i;
    EXPECT_EQ(row->Child(0)->GetComponent<Text>()->m_text, std::to_string(i));
    EXPECT_EQ(builds[i], 2) << i;
  }
}

}  // namespace
