#include "shell/kit/TWPopupTerm.h"

#include "engine/Node.h"
#include "engine/Text.h"

void TWPopupTerm::SetTerm(std::string term) {
  m_term = std::move(term);
  Refresh();
}

void TWPopupTerm::Refresh() {
  Text* text = GetNode() ? GetNode()->GetComponent<Text>() : nullptr;
  if (!text || m_term.empty()) return;
  const Localization& loc = Localization::Current();
  text->SetText(loc.Get(m_term));
  // Fonts knows the term tables' font names; it falls back per text for what a font lacks.
  text->m_font = loc.Get("FONT") + (m_bold ? "-Bold" : "");
}

void TWPopupTerm::Awake() {
  Refresh();
  m_subscription = Localization::Current().OnLanguageChanged([this] { Refresh(); });
}

void TWPopupTerm::OnDestroy() { m_subscription.Reset(); }
