#pragma once
// The language list: one row per language the game has, each row's name written in its own
// language and in a font that draws it; the current language's row is lit. A tap makes that
// language current and stores the choice (LanguageChoice), then closes the list. The rows are
// made from the game's languages and refreshed on every showing. The back key closes it.
//
// Node names, under LangPopup/Panel: Rows/Row0 ... (each a button with Label).

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class Button;
class Image;
class LangPopup;
class Text;

class LangItem : public Component {
 public:
  // Shows `langName` in `font` and selects `lang` (a language name) in `langPopup`.
  void SetLang(const std::string& langName, const std::string& font, const std::string& lang, LangPopup* langPopup);
  void OnClickLang();

  Image* m_imgBtn = nullptr;
  Text* m_txtLang = nullptr;
  std::string m_language;
  LangPopup* m_langPopup = nullptr;
};

class LangPopup : public TWPopup {
 public:
  static constexpr float ROW_HEIGHT = 92.f;
  static constexpr float ROWS_TOP = 140.f, ROWS_BOTTOM = 50.f;  // the rows' area inside the panel

  static void Template(Node& root);
  void OnClickLang(const std::string& language);

  std::vector<LangItem*> m_objBtns;

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  void BuildRows();
  Node* m_panel = nullptr;
  Node* m_rows = nullptr;
};
