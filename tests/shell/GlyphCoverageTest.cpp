// Every text the game shows in a language is drawn in that language's font (the UI kit's rule):
// each term of each term table, in both weights, and each row of the language list in the font the
// row is drawn in, with a glyph for every character in the font itself (no box, no silent fallback).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ShellFixture.h"
#include "engine/draw/Fonts.h"
#include "engine/draw/Text.h"
#include "kit/UiKit.h"
#include "shell/LangPopup.h"

namespace {

std::string Describe(const std::vector<char32_t>& missing) {
  std::string out;
  for (char32_t c : missing) out += fmt::format(" U+{:04X}", static_cast<uint32_t>(c));
  return out;
}

class GlyphCoverageTest : public ShellFixture {};

TEST_F(GlyphCoverageTest, EveryTermOfEveryLanguageHasItsGlyphsInThatLanguagesFont) {
  const std::vector<std::string> languages = m_localization.Languages();
  ASSERT_GE(languages.size(), 2u);
  // What a language shows: its own terms and the English ones it falls back to.
  std::set<std::string> keys;
  for (const std::string& language : languages)
    for (const std::string& key : m_localization.Terms(language)) keys.insert(key);
  for (const std::string& language : languages) {
    for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
      const std::string font = UiKit::FontFor(m_localization, language, weight);
      for (const std::string& key : keys) {
        if (key == UiKit::FONT_TERM) continue;  // a font's name, never shown
        const std::string text = m_localization.GetIn(key, language);
        EXPECT_EQ(Describe(Fonts::MissingGlyphs(font, text)), "")
            << language << " " << key << " \"" << text << "\" in " << font;
      }
    }
  }
}

TEST_F(GlyphCoverageTest, EachLanguageListRowShowsItsOwnNameInAFontThatHasIt) {
  auto* popup = TWPopup::Create<LangPopup>(LangPopup::Template, m_popupParent);
  ASSERT_TRUE(UntilShown(popup));
  const std::vector<std::string> languages = m_localization.Languages();
  ASSERT_GE(popup->m_objBtns.size(), languages.size());
  for (size_t i = 0; i < languages.size(); ++i) {
    const Text* label = popup->m_objBtns[i]->m_txtLang;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_text, m_localization.GetIn("Ui_Language", languages[i]));
    EXPECT_EQ(Describe(Fonts::MissingGlyphs(label->m_font, label->m_text)), "")
        << languages[i] << " \"" << label->m_text << "\" in " << label->m_font;
  }
}

}  // namespace
