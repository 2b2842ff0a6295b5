/*
 * Writes a localized term into the Text on its node, then lets the base class set the matching
 * font.
 */
#include "kit/TWPopupTerm.h"

#include "engine/draw/Text.h"
#include "engine/scene/Node.h"

void TWPopupTerm::SetTerm(std::string term) {
  m_term = std::move(term);
  Refresh();
}

void TWPopupTerm::Refresh() {
  Text* text = GetNode() ? GetNode()->GetComponent<Text>() : nullptr;
  // An empty term leaves both the text and its font untouched.
  if (!text || m_term.empty()) return;
  text->SetText(Localization::Current().Get(m_term));
  LanguageFont::Refresh();
}
