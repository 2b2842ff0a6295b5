#pragma once
// A label of a popup that shows a localized term: it sets the Text on its node to the term in the
// current language, in that language's font (UiKit::LanguageFont), and again whenever the language
// changes, so an open popup follows the language list at once. Owned by its node; the language
// subscription ends with it.

#include <string>

#include "kit/UiKit.h"

class Text;

class TWPopupTerm : public UiKit::LanguageFont {
 public:
  TWPopupTerm() = default;
  explicit TWPopupTerm(std::string term, FontWeight weight = FontWeight::Regular)
      : LanguageFont(weight), m_term(std::move(term)) {}

  std::string m_term;  // "Ui_Exit_Title"

  void SetTerm(std::string term);
  const std::string& Term() const { return m_term; }
  // Reads the term and the font again (the language change does this by itself).
  void Refresh() override;
};
