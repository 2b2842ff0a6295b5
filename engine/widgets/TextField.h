#pragma once
// A box the player types into: one line (a stage number) or running text that wraps (a message).
//
// A tap on it takes the keyboard (Input::TakeTextFocus: the platform turns its text input and input
// method on, near the field, and the screens' key shortcuts stay quiet); a press anywhere else,
// Escape, Blur() or the field going away gives it back. While it has the keyboard it takes typed
// text, the input method's composition (shown underlined at the caret, not yet part of Text(); the
// committed text replaces it), Backspace and Delete (one code point, never half a UTF-8 sequence),
// Enter (a line break on a multiline field, Submitted on a one-line one), Ctrl+V (the clipboard's
// text) and the caret keys: Left and Right by a code point, Home and End to the ends of the line,
// Up and Down a line (a multiline field). A tap puts the caret at the nearest character. What
// it takes is cleaned the same way from every source: invalid UTF-8 and control characters dropped
// (line breaks too on a one-line field; "\r\n" and "\r" become "\n"), code points the filter
// refuses dropped, and cut at the length cap. Losing the keyboard keeps a composition as typed.
//
// It draws in its node's rectangle: the text (or the placeholder, dimmed, while empty) through a
// child Text in the caller's font, the composition's underline, and a caret that blinks on the
// loop's clock. The text is laid out by the field itself (lines broken at spaces, or anywhere in a
// word too long for a line), so the caret sits where the text ends; what does not fit scrolls
// while the field has the keyboard (the end of a long line, the last lines of a long text stay in
// view) and shows from its start otherwise; the node clips. Children:
// "Text", "Caret", "Underline". The node needs no picture of its own: a clear one that takes taps is
// added when it has none. Owned by its node.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Input.h"

class Image;
class Text;

class TextField : public Component, public PointerHandler, public TextFocusHolder {
 public:
  // Looks; read on every frame, so they may change at any time.
  std::string m_font = "DejaVuSans";  // a font name as Text takes it (the UI kit's FontFor)
  float m_fontSize = 30.f;            // canvas units
  Color m_textColor = Color::Black();
  Color m_placeholderColor = Color(0.f, 0.f, 0.f, 0.4f);
  Color m_caretColor = Color::Black();
  float m_padding = 14.f;  // between the node's edge and the text, canvas units

  static constexpr float BLINK_SECONDS = 0.53f;  // the caret's on and off times
  static constexpr size_t NO_LIMIT = static_cast<size_t>(-1);

  // The most code points the text may hold; a longer text (also the current one) is cut.
  void SetMaxLength(size_t codePoints);
  size_t MaxLength() const { return m_maxLength; }
  // Replaces the text (cleaned and cut like typed text; ends any composition; the caret goes to its
  // end). Changed is not emitted.
  void SetText(std::string utf8);
  const std::string& Text() const { return m_text; }
  // The code points of Text().
  size_t Length() const { return m_length; }
  void SetPlaceholder(std::string utf8);
  const std::string& Placeholder() const { return m_placeholder; }
  // Which code points may be typed (digits only, say); none set: all. The current text is filtered
  // again.
  void SetFilter(std::function<bool(char32_t)> accept);
  // Wraps, and takes Enter as a line break (a one-line field takes no line breaks at all).
  void SetMultiline(bool multiline);
  bool Multiline() const { return m_multiline; }

  void Focus();
  void Blur();
  bool Focused() const { return m_focused; }
  // The input method's uncommitted text as shown (empty when none).
  const std::string& Composition() const { return m_composition; }
  // Where typing goes: a byte offset into Text(), always at a code point's start.
  size_t CaretOffset() const { return m_caretByte; }

  // After every change the player made (typing, composition commit, Backspace, paste); the new text.
  Signal<const std::string&> Changed;
  // Enter on a one-line field; the text.
  Signal<const std::string&> Submitted;

  // What the field shows, for tests: the lines as laid out and whether the caret is on this frame.
  const std::vector<std::string>& Lines() const { return m_lines; }
  bool CaretVisible() const;
  ::Text* TextWidget() const { return m_label; }

  // PointerHandler
  void OnPointerClick(Vector2 point) override;
  // TextFocusHolder
  void OnTextFocusLost() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update(const FrameTime& time) override;
  void LateUpdate(const FrameTime& time) override;

 private:
  // What `utf8` adds to the text, cleaned, with room for at most `room` code points; `count` gets
  // its code points.
  std::string Clean(std::string_view utf8, size_t room, size_t& count) const;
  void Insert(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  void MoveCaret(Key key);
  void CommitComposition();
  void Edited();
  void Layout();
  // The byte of the shown text nearest to `x` (from the text's left) on laid-out line `line`.
  size_t NearestOnLine(size_t line, float x) const;
  size_t LineOf(size_t byte) const;
  float WidthOf(size_t begin, size_t end) const;

  std::string m_text;
  size_t m_length = 0;
  size_t m_caretByte = 0;
  std::string m_placeholder;
  std::string m_composition;
  int m_compositionCursor = -1;  // code points into the composition; < 0: at its end
  size_t m_maxLength = NO_LIMIT;
  std::function<bool(char32_t)> m_filter;
  bool m_multiline = false;
  bool m_focused = false;
  double m_now = 0.0;
  double m_blinkFrom = 0.0;  // the caret shows for BLINK_SECONDS from here, then hides, ...

  ::Text* m_label = nullptr;
  Image* m_caret = nullptr;
  std::vector<Image*> m_underlines;
  Node* m_underlineRoot = nullptr;
  std::vector<std::string> m_lines;
  // The last layout: the shown text's lines as byte ranges, and how it was measured.
  struct Laid {
    struct Range {
      size_t begin = 0, end = 0;
    };
    std::vector<Range> lines;
    std::string font;
    int pixels = 0;
    float scale = 1.f, lineSkip = 1.f;
  };
  Laid m_laid;
  // What the last layout was made of, so a steady field lays out nothing per frame.
  struct LayoutKey {
    std::string shown, font;
    float size = 0.f, width = 0.f, height = 0.f, padding = 0.f;
    bool multiline = false, placeholder = false, focused = false;
    size_t compositionAt = 0;  // the byte of `shown` where the composition starts
    int cursor = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  LayoutKey m_laidOut;
  bool m_everLaidOut = false;
};
