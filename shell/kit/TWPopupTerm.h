#pragma once
// A label of a popup that shows a localized term: it sets the Text on its node to the term in the
// current language, in that language's font (the term table's "FONT"), and again whenever the
// language changes, so an open popup follows the language list at once. Owned by its node; the
// language subscription ends with it.

#include <string>

#include "engine/Component.h"
#include "engine/Localization.h"

class Text;

class TWPopupTerm : public Component {
 public:
  TWPopupTerm() = default;
  explicit TWPopupTerm(std::string term, bool bold = false) : m_term(std::move(term)), m_bold(bold) {}

  std::string m_term;  // "Ui_Exit_Title"
  bool m_bold = false;  // the bold cut of the language's font

  void SetTerm(std::string term);
  const std::string& Term() const { return m_term; }
  // Reads the term and the font again (the language change does this by itself).
  void Refresh();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  LanguageSubscription m_subscription;
};
