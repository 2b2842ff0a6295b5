/*
 * Keeps an edited UTF-8 string with a caret, and draws it with its own line breaking, scrolling,
 * caret and composition underline. Update applies the frame's input events to the text, and
 * LateUpdate lays out the result. Text enters through Clean, which filters it and limits its
 * length; user edits end in Edited, which emits Changed, while SetText stays silent. The caret is
 * a byte offset into m_text, whereas lengths count code points. Text still being composed is held
 * apart from m_text and joined in at the caret only for display, until it is committed.
 */
#include "engine/widgets/TextField.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/draw/Fonts.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/draw/TextLayout.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectMask.h"
#include "engine/services/Clipboard.h"

namespace {
constexpr float CARET_WIDTH = 2.5f;
constexpr float UNDERLINE_HEIGHT = 2.f;

using TextLayout::BreaksAnywhere;
using TextLayout::DecodeAt;
using TextLayout::Decoded;

Image* AddBar(Node& parent, const char* name) {
  Node* n = parent.CreateChild(name);
  // Anchored at the parent's upper left with the pivot at the bar's lower left, so Layout gives
  // the position of the bottom edge, negative going down.
  n->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  n->SetPivot({0.f, 0.f});
  auto* image = n->AddComponent<Image>();
  image->m_raycastTarget = false;
  return image;
}
}  // namespace

// ---- settings ----

void TextField::SetMaxLength(size_t codePoints) {
  m_maxLength = codePoints;
  // Cutting to a shorter limit goes through SetText, so it also drops a composition and puts the
  // caret at the end.
  if (m_length > m_maxLength) SetText(m_text);
}

void TextField::SetText(std::string utf8) {
  m_composition.clear();
  // The parameter is a copy, so callers may pass m_text itself although it is cleared here.
  m_text.clear();
  m_length = 0;
  size_t count = 0;
  m_text = Clean(utf8, m_maxLength, count);
  m_length = count;
  m_caretByte = m_text.size();
  m_blinkFrom = m_now;
}

void TextField::SetPlaceholder(std::string utf8) { m_placeholder = std::move(utf8); }

void TextField::SetFilter(std::function<bool(char32_t)> accept) {
  m_filter = std::move(accept);
  SetText(m_text);
}

void TextField::SetMultiline(bool multiline) {
  if (multiline == m_multiline) return;
  m_multiline = multiline;
  // Clean drops the breaks without putting spaces in their place: "a\nb" becomes "ab".
  if (!m_multiline) SetText(m_text);  // its line breaks go
}

// ---- focus ----

void TextField::Focus() {
  if (m_focused || !IsActiveAndEnabled()) return;
  GameLoop* loop = GameLoop::CurrentOrNull();
  if (!loop) return;
  loop->GetInput().TakeTextFocus(this);
  m_focused = true;
  m_blinkFrom = m_now;
  loop->GetInput().SetTextInputRect(GetNode()->WorldBounds());
}

void TextField::Blur() {
  if (!m_focused) return;
  // The unfinished composition becomes text first, so Changed is emitted while the field still
  // counts as focused.
  CommitComposition();
  m_focused = false;
  if (GameLoop* loop = GameLoop::CurrentOrNull()) loop->GetInput().ReleaseTextFocus(this);
}

void TextField::OnTextFocusLost() {
  CommitComposition();
  m_focused = false;
}

bool TextField::CaretVisible() const {
  if (!m_focused) return false;
  // The caret shows for the first half of each period. Edits and caret moves restart the period,
  // so it stays solid while the user types.
  const double phase = std::fmod(std::max(0.0, m_now - m_blinkFrom), 2.0 * BLINK_SECONDS);
  return phase < BLINK_SECONDS;
}

// ---- editing ----

std::string TextField::Clean(std::string_view utf8, size_t room, size_t& count) const {
  std::string out;
  count = 0;
  size_t i = 0;
  // Only accepted characters use up room. In a one-line field "a\tb\r\n" becomes "a b" with a
  // count of 3, before any filter.
  while (i < utf8.size() && count < room) {
    Decoded d = DecodeAt(utf8, i);
    if (d.length == 0) {  // not UTF-8: the byte goes
      ++i;
      continue;
    }
    i += d.length;
    char32_t cp = d.cp;
    if (cp == '\r') {  // "\r\n" and a lone "\r" are one line break
      if (i < utf8.size() && utf8[i] == '\n') ++i;
      cp = '\n';
    }
    if (cp == '\t') cp = ' ';
    // Line breaks pass only in a multiline field; other control characters, DEL and the range 0x80
    // to 0x9F included, are dropped in both modes.
    if (cp == '\n' ? !m_multiline : (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))) continue;
    if (m_filter && !m_filter(cp)) continue;
    // These two are written from cp, because the source bytes may still be a tab or a carriage
    // return.
    if (cp == '\n' || cp == ' ')
      out += static_cast<char>(cp);
    else
      out.append(utf8.substr(i - d.length, d.length));
    ++count;
  }
  return out;
}

void TextField::Insert(std::string_view utf8) {
  size_t count = 0;
  // The comparison keeps the unsigned subtraction from wrapping when the field is full. Text that
  // is too long is cut, not refused: with room for 3, "hello" inserts "hel".
  const std::string add = Clean(utf8, m_maxLength > m_length ? m_maxLength - m_length : 0, count);
  if (add.empty()) return;
  m_text.insert(m_caretByte, add);
  m_caretByte += add.size();
  m_length += count;
  Edited();
}

namespace {
// The start of the code point before byte `at` of well-formed UTF-8.
size_t PreviousStart(const std::string& text, size_t at) {
  if (at == 0) return 0;
  // Continuation bytes have the form 10xxxxxx, so the loop steps back over them to the lead byte:
  // from the end of a two-byte "é" it goes back 2.
  --at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}
size_t NextStart(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  // At least one byte, so loops that step with this function always advance.
  return at + std::max<size_t>(1, DecodeAt(text, at).length);
}
}  // namespace

void TextField::Backspace() {
  if (m_caretByte == 0) return;
  // One code point goes, however many bytes it has. A letter followed by a combining accent
  // therefore loses the accent first.
  const size_t from = PreviousStart(m_text, m_caretByte);
  m_text.erase(from, m_caretByte - from);
  m_caretByte = from;
  --m_length;
  Edited();
}

void TextField::DeleteForward() {
  if (m_caretByte >= m_text.size()) return;
  m_text.erase(m_caretByte, NextStart(m_text, m_caretByte) - m_caretByte);
  --m_length;
  Edited();
}

void TextField::MoveCaret(Key key) {
  // Several events can arrive in one frame, so the lines of the last layout may be out of date by
  // now.
  Layout();  // the lines of the text as it is now
  const size_t line = LineOf(m_caretByte);
  const Laid::Range range = m_laid.lines[line];
  switch (key) {
    case Key::Left:
      m_caretByte = PreviousStart(m_text, m_caretByte);
      break;
    case Key::Right:
      m_caretByte = NextStart(m_text, m_caretByte);
      break;
    case Key::Home:
      m_caretByte = range.begin;
      break;
    case Key::End:
      m_caretByte = range.end;
      break;
    case Key::Up:
    case Key::Down: {
      if (!m_multiline) break;
      // Up and Down keep the horizontal distance from the line's start. Up on the first line goes
      // to the start of the text, Down on the last line to its end.
      const float x = WidthOf(range.begin, m_caretByte);
      if (key == Key::Up)
        m_caretByte = line == 0 ? 0 : NearestOnLine(line - 1, x);
      else
        m_caretByte = line + 1 >= m_laid.lines.size() ? m_text.size() : NearestOnLine(line + 1, x);
      break;
    }
    default:
      return;
  }
  m_blinkFrom = m_now;
}

void TextField::CommitComposition() {
  if (m_composition.empty()) return;
  m_compositionCursor = -1;
  // The composition is emptied before Insert emits Changed, so a listener does not see it twice
  // and a nested commit returns at once.
  const std::string composed = std::exchange(m_composition, {});
  Insert(composed);
}

void TextField::Edited() {
  m_blinkFrom = m_now;
  // Emitted last, when text, length and caret agree again, since a listener may call back into the
  // field.
  Changed.Emit(m_text);
}

// ---- per frame ----

void TextField::Awake() {
  Node& node = *GetNode();
  if (!node.GetComponent<Graphic>()) {
    auto* catcher = node.AddComponent<Image>(Color(0.f, 0.f, 0.f, 0.f));
    catcher->m_hitWhenTransparent = true;
  }
  Node* viewport = node.CreateChild("Viewport");
  viewport->AddComponent<RectMask>();
  Node* label = viewport->CreateChild("Text");
  label->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  m_label = label->AddComponent<::Text>();
  // Layout breaks the lines itself and hands them over joined by '\n'. Wrapping or shrinking in
  // the label would put the glyphs where the caret's measurements do not expect them.
  m_label->m_wrap = false;
  m_label->m_shrinkToFit = false;
  m_underlineRoot = viewport->CreateChild("Underline");
  m_underlineRoot->SetStretch();
  m_caret = AddBar(*viewport, "Caret");
  Layout();
}

void TextField::OnDisable() { Blur(); }

void TextField::OnPointerClick(Vector2 point) {
  const bool was = m_focused;
  Focus();
  if (!m_focused) return;
  if (!was && m_text.empty()) return;
  // The caret goes to the character nearest the tap (a composition is kept as typed first; the
  // shown text, and so its lines, stay the same).
  CommitComposition();
  // The commit moved the caret past the composed text, so the lines are brought up to date before
  // the tap is matched to them.
  Layout();
  if (m_text.empty() || m_laid.lines.empty()) return;
  const Node& label = *m_label->GetNode();
  const Rect r = label.LocalRect();
  const Vector2 local = label.WorldToLocal(point);
  const float fromTop = r.y + r.h - local.y;
  const size_t line = static_cast<size_t>(
      std::clamp(std::floor(fromTop / m_laid.lineSkip), 0.f, static_cast<float>(m_laid.lines.size() - 1)));
  m_caretByte = NearestOnLine(line, local.x - r.x - CARET_WIDTH);
  m_blinkFrom = m_now;
}

float TextField::WidthOf(size_t begin, size_t end) const {
  if (end <= begin || m_laid.pixels <= 0) return 0.f;
  // Offsets count bytes of the shown string, which can hold a composition or the placeholder, not
  // bytes of m_text.
  const std::string_view shown(m_laidOut.shown);
  if (begin >= shown.size()) return 0.f;
  return Fonts::Measure(m_laid.font, m_laid.pixels, shown.substr(begin, end - begin)).x * m_laid.scale;
}

size_t TextField::LineOf(size_t byte) const {
  // The first line that ends at or after it: a caret at a wrap stays at the end of the line it
  // followed.
  for (size_t i = 0; i < m_laid.lines.size(); ++i)
    if (byte <= m_laid.lines[i].end) return i;
  return m_laid.lines.empty() ? 0 : m_laid.lines.size() - 1;
}

size_t TextField::NearestOnLine(size_t line, float x) const {
  // At least one line must exist, or the unsigned size() - 1 wraps.
  const Laid::Range range = m_laid.lines[std::min(line, m_laid.lines.size() - 1)];
  const std::string& shown = m_laidOut.shown;
  // The code point boundaries of the line; the width up to one grows with it, so the first one
  // at or past `x` and the one before it are the candidates.
  std::vector<size_t> stops{range.begin};
  for (size_t at = range.begin; at < range.end;) stops.push_back(at = NextStart(shown, at));
  // With stops at widths 0, 10, 20 and 30, x = 12 first finds 20 and then steps back to 10, which
  // is nearer; x = 17 stays at 20. A tie keeps the later stop, and an x beyond the line gives its
  // end.
  size_t lo = 0, hi = stops.size() - 1;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (WidthOf(range.begin, stops[mid]) < x)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > 0 && x - WidthOf(range.begin, stops[lo - 1]) < WidthOf(range.begin, stops[lo]) - x) --lo;
  return stops[lo];
}

void TextField::Update(const FrameTime& time) {
  m_now = time.realTime;
  if (!m_focused) return;
  GameLoop* loop = GameLoop::CurrentOrNull();
  if (!loop) return;
  // A copy: a listener of Changed or Submitted may queue input or destroy this field.
  const std::vector<TextEvent> events = loop->GetInput().TextEvents();
  const std::weak_ptr<const void> alive = GetLifetime().Watch();
  for (const TextEvent& e : events) {
    // The watch is tested first, because after a listener has destroyed the field even m_focused
    // must not be read.
    if (alive.expired() || !m_focused) break;
    if (e.holder != this) continue;
    switch (e.kind) {
      case TextEvent::Kind::Typed:
        // Typed text replaces the composition, so that is dropped before the insert.
        m_composition.clear();
        m_compositionCursor = -1;
        Insert(e.text);
        break;
      case TextEvent::Kind::Composition: {
        size_t count = 0;
        // Limited to the room left, so a composition that is shown also fits when committed.
        // Changed is not emitted for it, as m_text stays the same.
        m_composition = Clean(e.text, m_maxLength > m_length ? m_maxLength - m_length : 0, count);
        m_compositionCursor = e.cursor;
        m_blinkFrom = m_now;
        break;
      }
      case TextEvent::Kind::Key:
        if (e.key == Key::Escape || e.key == Key::Back) {
          // Leaving with either key keeps a pending composition, because Blur commits it.
          Blur();
        } else if (!m_composition.empty()) {
          // While the input method composes, the editing keys are its own.
        } else if (e.key == Key::Backspace) {
          Backspace();
        } else if (e.key == Key::Delete) {
          DeleteForward();
        } else if (e.key == Key::Left || e.key == Key::Right || e.key == Key::Home || e.key == Key::End ||
                   e.key == Key::Up || e.key == Key::Down) {
          MoveCaret(e.key);
        } else if (e.key == Key::Return && !e.repeat) {
          if (m_multiline)
            Insert("\n");
          else
            Submitted.Emit(m_text);
        } else if (e.key == Key::V && e.ctrl && !e.repeat) {
          // Pasted text passes through Clean like typed text, so the filter, the line break rule
          // and the length limit apply.
          Insert(Clipboard::Current().GetText());
        }
        break;
    }
  }
}

void TextField::LateUpdate(const FrameTime& time) {
  m_now = time.realTime;
  Layout();
  if (m_focused)
    if (GameLoop* loop = GameLoop::CurrentOrNull()) loop->GetInput().SetTextInputRect(GetNode()->WorldBounds());
}

void TextField::Layout() {
  if (!m_label) return;
  const Rect box = GetNode()->LocalRect();
  const float width = std::max(1.f, box.w - 2.f * m_padding);
  const float height = std::max(1.f, box.h - 2.f * m_padding);
  const bool placeholder = m_text.empty() && m_composition.empty();
  // substr throws for a start past the end, so the caret is brought back inside the text first.
  m_caretByte = std::min(m_caretByte, m_text.size());
  const std::string shown =
      placeholder ? m_placeholder
                  : m_text.substr(0, m_caretByte) + m_composition + m_text.substr(m_caretByte);
  // Where the caret shows, in bytes of `shown`: in a composition where the input method puts it.
  size_t caret = placeholder ? 0 : m_caretByte + m_composition.size();
  if (!placeholder && m_compositionCursor >= 0) {
    caret = m_caretByte;
    // The input method's cursor counts code points, here turned into bytes. With the caret at byte
    // 2, a composition "éé" and cursor 1, it shows at byte 4.
    for (int k = 0; k < m_compositionCursor && caret < m_caretByte + m_composition.size(); ++k)
      caret = NextStart(shown, caret);
  }

  // Whatever the block below depends on must be in this key, or a change to it would not show. The
  // caret byte is needed besides the shown text: a commit leaves the text the same but has to
  // remove the underline.
  LayoutKey key{shown, m_font, m_fontSize, width, height, m_padding, m_multiline, placeholder,
                m_focused,   m_caretByte, static_cast<int>(caret)};
  if (!m_everLaidOut || !(key == m_laidOut)) {
    m_everLaidOut = true;
    // Stored before anything is measured, because WidthOf reads the shown string from m_laidOut.
    m_laidOut = key;
    Node& viewport = *m_label->GetNode()->Parent();
    // The clipping viewport is wider than the text area by a caret's width on each side, so a
    // caret at either edge is not cut off. The label's position adds that width back.
    viewport.SetStretch(m_padding - CARET_WIDTH, m_padding, m_padding - CARET_WIDTH, m_padding);

    // Measured at about the size it is drawn at (a canvas unit is about a pixel), in the font the
    // text will be drawn in.
    m_laid.font = Fonts::ChooseFor(m_font, shown);
    m_laid.pixels = TextLayout::MeasurePixels(m_fontSize);
    m_laid.scale = 1.f;  // as Text measures: in pixels of the rounded size
    const auto widthOf = [this](size_t begin, size_t end) { return WidthOf(begin, end); };
    // Kept at 1 or more, because it is a divisor here and in OnPointerClick.
    const float lineSkip = std::max(1.f, Fonts::Measure(m_laid.font, m_laid.pixels, "Ag").y * m_laid.scale);
    m_laid.lineSkip = lineSkip;

    // The breaker every text shares; a one-line field breaks only where the text does.
    const std::vector<TextLines::Line> lines = TextLayout::Break(shown, m_multiline ? width : 0.f, widthOf).lines;

    m_laid.lines.clear();
    for (const TextLines::Line& l : lines) m_laid.lines.push_back({l.begin, l.end});
    m_lines.clear();
    // The joined string gains a '\n' at each wrap, so its byte offsets can differ from those of
    // the shown text and serve only for drawing.
    std::string joined;
    float widest = 0.f;
    for (const TextLines::Line& l : lines) {
      m_lines.push_back(shown.substr(l.begin, l.end - l.begin));
      if (&l != &lines.front()) joined += '\n';
      joined += m_lines.back();
      widest = std::max(widest, widthOf(l.begin, l.end));
    }

    // The line the caret is on and where on it.
    const size_t caretLine = LineOf(caret);
    // This indexing relies on Break giving at least one line, even for an empty text.
    const float caretX = widthOf(lines[caretLine].begin, std::min(caret, lines[caretLine].end));

    // Scroll the caret into view: along a one-line field, or down a multiline one.
    float offsetX = 0.f, offsetY = 0.f;
    if (!m_focused) {
      // Read from the start.
    } else if (!m_multiline) {
      // With a width of 100 and the caret at 130, the text moves left by 30 and the caret sits at
      // the right edge.
      if (caretX > width) offsetX = width - caretX;
    } else {
      const int visible = std::max(1, static_cast<int>(std::floor(height / lineSkip)));
      const int first = std::max(0, static_cast<int>(caretLine) - visible + 1);
      offsetY = static_cast<float>(first) * lineSkip;
    }

    // The text, from the inner top left (a one-line field: centred on the height).
    const float blockHeight = static_cast<float>(lines.size()) * lineSkip;
    const float top = m_multiline ? 0.f : -(height - lineSkip) * 0.5f;
    Node& label = *m_label->GetNode();
    label.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    label.SetPivot({0.f, 1.f});
    label.SetSizeDelta({std::max(width, widest) + CARET_WIDTH, blockHeight});
    label.SetAnchoredPosition({CARET_WIDTH + offsetX, top + offsetY});
    m_label->m_text = joined;
    m_label->m_alignment = TextAlign::UpperLeft;

    // The caret, centred on its line.
    const float caretHeight = std::min(lineSkip, m_fontSize * 1.2f);
    const float lineTop = top + offsetY - static_cast<float>(caretLine) * lineSkip;
    Node& caretNode = *m_caret->GetNode();
    caretNode.SetSizeDelta({CARET_WIDTH, caretHeight});
    // The position is that of the caret's bottom edge: with a line skip of 30 and a caret of 24 it
    // lies 27 below the line's top, leaving 3 above and below.
    caretNode.SetAnchoredPosition(
        {CARET_WIDTH + offsetX + caretX - CARET_WIDTH * 0.5f, lineTop - (lineSkip + caretHeight) * 0.5f});

    // The composition's underline, one bar per line it is on.
    size_t bars = 0;
    if (!placeholder && !m_composition.empty()) {
      const size_t from = m_caretByte, to = m_caretByte + m_composition.size();
      for (size_t i = 0; i < lines.size(); ++i) {
        const size_t a = std::max(from, lines[i].begin), b = std::min(to, lines[i].end);
        if (b <= a) continue;
        if (bars == m_underlines.size()) m_underlines.push_back(AddBar(*m_underlineRoot, "Bar"));
        Image* bar = m_underlines[bars++];
        const float x0 = widthOf(lines[i].begin, a), x1 = widthOf(lines[i].begin, b);
        const float y = top + offsetY - static_cast<float>(i + 1) * lineSkip + lineSkip * 0.08f;
        bar->GetNode()->SetSizeDelta({x1 - x0, UNDERLINE_HEIGHT});
        bar->GetNode()->SetAnchoredPosition({CARET_WIDTH + offsetX + x0, y});
      }
    }
    // Bars are kept for reuse, and those not needed now are hidden.
    for (size_t i = 0; i < m_underlines.size(); ++i) m_underlines[i]->GetNode()->SetActive(i < bars);
  }

  // Looks, every frame.
  m_label->m_font = m_font;
  m_label->m_fontSize = m_fontSize;
  m_label->m_color = placeholder ? m_placeholderColor : m_textColor;
  m_caret->m_color = m_caretColor;
  // Blinking depends on time, not on the key, so it is applied outside the cached block.
  m_caret->GetNode()->SetActive(CaretVisible());
  for (Image* bar : m_underlines) bar->m_color = m_textColor;
}
