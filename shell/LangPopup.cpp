#include "shell/LangPopup.h"

#include <algorithm>

#include "engine/base/Localization.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/store/PreferenceStore.h"
#include "engine/widgets/Button.h"
#include "kit/SpritePool.h"
#include "kit/TWPopupView.h"
#include "kit/UiKit.h"
#include "shell/LanguageChoice.h"
#include "shell/MenuPopup.h"

using UiKit::Place;

void LangItem::SetLang(const std::string& langName, const std::string& font, const std::string& lang,
                       LangPopup* langPopup) {
  const SpritePool& pool = SpritePool::Instance();
  // Every row's look is set, not only the current one's: a list shown again lights only the new row.
  if (m_imgBtn) m_imgBtn->m_sprite = lang == Localization::Current().CurrentLanguage() ? pool.ButtonActive : pool.ButtonOff;
  if (m_txtLang) {
    m_txtLang->m_text = langName;
    m_txtLang->m_font = font;
  }
  m_language = lang;
  m_langPopup = langPopup;
}

void LangItem::OnClickLang() {
  if (m_langPopup) m_langPopup->OnClickLang(m_language);
}

void LangPopup::Template(Node& root) {
  root.SetName("LangPopup");
  const size_t count = Localization::Current().Languages().size();
  // At least the menu's size: opened over the menu, it hides the menu's panel and close button.
  const float height = std::max(250.f + ROW_HEIGHT * static_cast<float>(count), MenuPopup::PANEL_WITH_CARD.y);
  TWPopupView view = TWPopupView::BuildDialog(root, {MenuPopup::PANEL_WITH_CARD.x, height}, "Ui_Language_Select", "");
  if (view.body) view.body->GetNode()->SetActive(false);
  auto* popup = root.AddComponent<LangPopup>();
  popup->m_panel = view.panel;
  view.close->AddListener([popup] { popup->Close(); });
  popup->m_rows = UiKit::AddNode(*view.panel, "Rows", Place::Stretch(40.f, ROWS_BOTTOM, 40.f, ROWS_TOP));
}

void LangPopup::BuildRows() {
  const Localization& loc = Localization::Current();
  const std::vector<std::string> languages = loc.Languages();
  // One row per language the game has, made when a language is added after the first showing.
  for (size_t i = m_objBtns.size(); i < languages.size() && m_rows; ++i) {
    const float y = -ROW_HEIGHT * (static_cast<float>(i) + 0.5f);
    UiKit::Pill pill = UiKit::AddPillButton(*m_rows, "Row" + std::to_string(i),
                                            Place::Box({0.5f, 1.f}, {460.f, ROW_HEIGHT - 14.f}, {0.f, y}),
                                            "buttons/ButtonOff.svg", "",
                                            {.label = {}, .text = {.size = 36.f, .color = UiKit::INK, .latin = true}});
    auto* item = pill.button->GetNode()->AddComponent<LangItem>();
    item->m_imgBtn = pill.button->GetNode()->GetComponent<Image>();
    item->m_txtLang = pill.label;
    pill.button->AddListener([item] { item->OnClickLang(); });
    m_objBtns.push_back(item);
  }
  // The panel is at least the menu's height, so a short list sits a little above the middle of the
  // space under the title rather than leaving an empty lower half.
  const float room = m_panel ? m_panel->SizeDelta().y - ROWS_TOP - ROWS_BOTTOM : 0.f;
  const float spare = std::max(0.f, room - ROW_HEIGHT * static_cast<float>(languages.size()));
  const float top = spare * 0.4f;
  for (size_t i = 0; i < m_objBtns.size(); ++i) {
    const bool has = i < languages.size();
    m_objBtns[i]->GetNode()->SetActive(has);
    if (!has) continue;
    m_objBtns[i]->GetNode()->SetAnchoredPosition({0.f, -top - ROW_HEIGHT * (static_cast<float>(i) + 0.5f)});
    const std::string& language = languages[i];
    m_objBtns[i]->SetLang(loc.GetIn("Ui_Language", language), UiKit::FontFor(loc, language, FontWeight::Bold),
                          language, this);
  }
}

void LangPopup::OnShow() {
  BuildRows();
  if (m_panel) TWPopupView::PopIn(*m_panel);
}

void LangPopup::OnClickLang(const std::string& language) {
  // Once the popup is closed, a further tap must not change the language again.
  if (IsClosed()) return;
  LanguageChoice::Choose(language, Localization::Current(), PreferenceStore::Current());
  Close();
}
