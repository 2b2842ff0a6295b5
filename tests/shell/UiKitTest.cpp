// The UI kit: the font rule by language and texts that follow a change of language.
#include "shell/kit/UiKit.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Text.h"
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

}  // namespace
