#include "engine/widgets/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/Fonts.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/services/Clipboard.h"

namespace {

// Whether `s` is well-formed UTF-8 (no stray, cut or overlong sequence).
bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    if (n == 2 && c < 0xC2) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A screen that counts the shortcuts it would act on.
class ShortcutReader : public Component {
 public:
  int letters = 0, backs = 0;

 protected:
  void Update(const FrameTime&) override {
    const Input& input = GameLoop::Current().GetInput();
    for (Key k : {Key::Q, Key::W, Key::A, Key::H}) letters += input.GetKeyDown(k) ? 1 : 0;
    backs += input.BackKeyDown() ? 1 : 0;
  }
};

struct TextFieldTest : ::testing::Test {
  GameLoop loop;
  RecordingClipboard clipboard;
  ScopedService<Clipboard> useClipboard{clipboard};
  TextField* field = nullptr;
  std::vector<std::string> changes, submits;
  Connection onChange, onSubmit;

  void SetUp() override { field = MakeField("Field", {0.5f, 0.5f}); }

  TextField* MakeField(const std::string& name, Vector2 anchor) {
    Node* n = loop.SceneRoot().CreateChild(name);
    n->SetBox(anchor, {400.f, 64.f});
    n->AddComponent<Image>(Color::White());
    auto* f = n->AddComponent<TextField>();
    f->m_fontSize = 28.f;
    loop.StepFrames(1);
    return f;
  }
  void Listen() {
    onChange = field->Changed.Connect([this](const std::string& t) { changes.push_back(t); });
    onSubmit = field->Submitted.Connect([this](const std::string& t) { submits.push_back(t); });
  }
  Input& In() { return loop.GetInput(); }
  void Type(const std::string& text) {
    In().TypeText(text);
    loop.StepFrames(1);
  }
  void Compose(const std::string& preedit) {
    In().EditText(preedit);
    loop.StepFrames(1);
  }
  void Press(Key key, bool ctrl = false) {
    if (ctrl) In().KeyDown(Key::Ctrl);
    In().KeyDown(key);
    loop.StepFrames(1);
    In().KeyUp(key);
    if (ctrl) In().KeyUp(Key::Ctrl);
    loop.StepFrames(1);
  }
  void Focus() {
    In().Tap(*field->GetNode());
    loop.StepFrames(1);
    ASSERT_TRUE(field->Focused());
  }
};

TEST_F(TextFieldTest, ATapFocusesTypingFillsItAndEscapeOrATapElsewhereBlurs) {
  Listen();
  Type("ignored");  // nobody has the keyboard yet
  EXPECT_EQ(field->Text(), "");
  EXPECT_FALSE(In().TextFocus());

  Focus();
  EXPECT_TRUE(In().TextFocus());
  EXPECT_EQ(In().TextInputRect(), field->GetNode()->WorldBounds());  // where the input method's window goes
  Type("ab");
  Type("c");
  EXPECT_EQ(field->Text(), "abc");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc"}));
  EXPECT_EQ(field->TextWidget()->m_text, "abc");

  Press(Key::Escape);
  EXPECT_FALSE(field->Focused());
  EXPECT_FALSE(In().TextFocus());
  Type("d");
  EXPECT_EQ(field->Text(), "abc");

  Focus();
  In().Tap({20.f, 20.f});  // nowhere near it
  loop.StepFrames(1);
  EXPECT_FALSE(field->Focused());
  EXPECT_FALSE(In().TextFocus());

  // A second field takes the keyboard from the first.
  TextField* other = MakeField("Other", {0.5f, 0.8f});
  Focus();
  In().Tap(*other->GetNode());
  loop.StepFrames(1);
  EXPECT_FALSE(field->Focused());
  EXPECT_TRUE(other->Focused());
  Type("x");
  EXPECT_EQ(other->Text(), "x");
  EXPECT_EQ(field->Text(), "abc");

  // A field that goes away gives the keyboard back.
  other->GetNode()->SetActive(false);
  EXPECT_FALSE(In().TextFocus());
}

TEST_F(TextFieldTest, TheCapCountsCodePointsForTypingCommitsAndText) {
  struct Case {
    const char* what;
    size_t cap;
    std::vector<std::string> typed;
    std::string expected;
  };
  const Case cases[] = {
      {"ASCII", 5, {"abc", "defg"}, "abcde"},
      {"Hangul, three bytes each", 3, {"한국어입니다"}, "한국어"},
      {"emoji, four bytes each", 2, {"😀", "😀😀", "😀"}, "😀😀"},
      {"mixed", 4, {"a한", "😀bc"}, "a한😀b"},
      {"full field takes nothing more", 1, {"x", "y"}, "x"},
  };
  for (const auto& c : cases) {
    field->SetText("");
    field->SetMaxLength(c.cap);
    Focus();
    for (const auto& t : c.typed) Type(t);
    EXPECT_EQ(field->Text(), c.expected) << c.what;
    EXPECT_EQ(field->Length(), c.cap) << c.what;
  }
  // A smaller cap cuts the text there is.
  field->SetMaxLength(TextField::NO_LIMIT);
  field->SetText("abcdef");
  field->SetMaxLength(2);
  EXPECT_EQ(field->Text(), "ab");
}

TEST_F(TextFieldTest, TheFilterDecidesEveryCodePointFromEverySource) {
  field->SetFilter([](char32_t c) { return c >= '0' && c <= '9'; });
  Focus();
  Type("1a2");
  Type("３");  // a full-width digit is not one of these
  Compose("ㄱ");
  EXPECT_EQ(field->Composition(), "");  // what would not land is not shown
  Type("가4");
  clipboard.SetText("5 x6\n7");
  Press(Key::V, true);
  EXPECT_EQ(field->Text(), "124567");
  field->SetText("9b8");
  EXPECT_EQ(field->Text(), "98");
}

TEST_F(TextFieldTest, BackspaceTakesOneCodePointAndNeverHalfASequence) {
  struct Case {
    std::string text, afterOne;
  };
  const Case cases[] = {
      {"abc", "ab"},
      {"가나다", "가나"},                                  // Hangul syllables: three bytes each
      {"a👍", "a"},                                        // four bytes
      {"👍🏽", "👍"},                                       // a skin-tone modifier is its own code point
      {"e\xcc\x81", "e"},                                   // e and a combining accent
      {"x", ""},
      {"", ""},
  };
  Focus();
  for (const auto& c : cases) {
    field->SetText(c.text);
    Press(Key::Backspace);
    EXPECT_EQ(field->Text(), c.afterOne) << c.text;
    EXPECT_TRUE(ValidUtf8(field->Text())) << c.text;
  }
  // Held down, the system's repeats keep deleting.
  field->SetText("한국어 😀");
  In().KeyDown(Key::Backspace);
  loop.StepFrames(1);
  for (int i = 0; i < 2; ++i) {
    In().KeyRepeat(Key::Backspace);
    loop.StepFrames(1);
    EXPECT_TRUE(ValidUtf8(field->Text()));
  }
  In().KeyUp(Key::Backspace);
  EXPECT_EQ(field->Text(), "한국");
  EXPECT_EQ(field->Length(), 2u);
}

TEST_F(TextFieldTest, ACompositionShowsUnderlinedAtTheCaretUntilItIsCommitted) {
  Listen();
  Focus();
  Type("Hi ");
  changes.clear();
  // 한: ㅎ, 하, 한, committed; then 글: ㄱ, 그, 글 committed when the next syllable starts.
  const std::vector<std::string> steps = {"ㅎ", "하", "한"};
  for (const auto& s : steps) {
    Compose(s);
    EXPECT_EQ(field->Text(), "Hi ") << s;
    EXPECT_EQ(field->Composition(), s);
    EXPECT_EQ(field->Lines(), std::vector<std::string>{"Hi " + s});
  }
  const Node* bar = field->GetNode()->Find("Viewport/Underline/Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->ActiveSelf());
  // The underline runs under the composition only: from after "Hi " to the caret.
  const Node* caret = field->GetNode()->Find("Viewport/Caret");
  EXPECT_GT(bar->AnchoredPosition().x, 20.f);
  EXPECT_NEAR(bar->AnchoredPosition().x + bar->SizeDelta().x, caret->AnchoredPosition().x + 1.25f, 1.f);
  EXPECT_TRUE(changes.empty());  // nothing has been typed yet

  In().TypeText("한");  // committed ...
  In().EditText("ㄱ");   // ... and the next one starts, in the same frame
  loop.StepFrames(1);
  EXPECT_EQ(field->Text(), "Hi 한");
  EXPECT_EQ(field->Composition(), "ㄱ");
  Compose("그");
  Compose("글");
  In().TypeText("글");
  In().EditText("");
  loop.StepFrames(1);
  EXPECT_EQ(field->Text(), "Hi 한글");
  EXPECT_EQ(field->Composition(), "");
  EXPECT_FALSE(bar->ActiveSelf());
  EXPECT_EQ(changes, (std::vector<std::string>{"Hi 한", "Hi 한글"}));

  // While composing, Backspace and Enter are the input method's.
  Compose("ㅁ");
  Press(Key::Backspace);
  Press(Key::Return);
  EXPECT_EQ(field->Text(), "Hi 한글");
  EXPECT_TRUE(submits.empty());
  // A composition longer than the room left shows only what fits; losing the keyboard keeps it.
  field->SetMaxLength(6);
  Compose("말씀이");
  EXPECT_EQ(field->Composition(), "말");
  In().Tap({20.f, 20.f});
  loop.StepFrames(1);
  EXPECT_EQ(field->Text(), "Hi 한글말");
  EXPECT_EQ(field->Composition(), "");
}

TEST_F(TextFieldTest, PasteIsCappedCleanedAndOnlyOnCtrlV) {
  struct Case {
    const char* what;
    bool multiline;
    size_t cap;
    std::string clipboard, expected;
  };
  const std::string big = Repeat("가a😀 ", 2500);  // 10,000 code points
  const Case cases[] = {
      {"10,000 characters, capped", false, 1000, big, big.substr(0, 250 * (3 + 1 + 4 + 1))},
      {"line breaks dropped on one line", false, 100, "one\r\ntwo\nthree\rfour", "onetwothreefour"},
      {"line breaks kept on multiline", true, 100, "one\r\ntwo\rthree", "one\ntwo\nthree"},
      {"invalid UTF-8 dropped", false, 100, "a\xff" "b\xc3(c\xe0\x80\x80" "d\xed\xa0\x80" "e\xf0\x9f\x98", "ab(cde"},
      {"control characters dropped, tab a space", false, 100, "x\x01y\tz\x7f", "xy z"},
  };
  for (const auto& c : cases) {
    field->SetMultiline(c.multiline);
    field->SetMaxLength(c.cap);
    field->SetText("");
    clipboard.SetText(c.clipboard);
    Focus();
    Press(Key::V, true);
    EXPECT_EQ(field->Text(), c.expected) << c.what;
    EXPECT_TRUE(ValidUtf8(field->Text())) << c.what;
  }
  // V alone is a letter (the system types it as text); the clipboard is not read.
  field->SetText("");
  const int reads = clipboard.Reads();
  In().KeyDown(Key::V);
  In().TypeText("v");
  loop.StepFrames(1);
  EXPECT_EQ(field->Text(), "v");
  EXPECT_EQ(clipboard.Reads(), reads);
}

TEST_F(TextFieldTest, EnterSubmitsOneLineAndBreaksTheLineOfAMultilineField) {
  Listen();
  Focus();
  Type("42");
  Press(Key::Return);
  EXPECT_EQ(submits, std::vector<std::string>{"42"});
  EXPECT_EQ(field->Text(), "42");

  field->SetMultiline(true);
  Press(Key::Return);
  Type("x");
  EXPECT_EQ(field->Text(), "42\nx");
  EXPECT_EQ(field->Lines(), (std::vector<std::string>{"42", "x"}));
  EXPECT_EQ(submits.size(), 1u);
}

TEST_F(TextFieldTest, AMultilineFieldWrapsWithinItsWidthAndKeepsTheCaretInView) {
  field->GetNode()->SetSizeDelta({300.f, 150.f});
  field->SetMultiline(true);
  Focus();
  const float inner = 300.f - 2.f * field->m_padding;
  // Measured in the font the whole text is drawn in, at the size it is drawn at.
  const auto widthOf = [&](const std::string& text, const std::string& line) {
    return Fonts::Measure(Fonts::ChooseFor(field->m_font, text), 28, line).x;
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"words", "the quick brown fox jumps over the lazy dog and keeps running far away"},
      {"Korean words", "빠른 갈색 여우가 게으른 개를 뛰어넘어 멀리 달려갑니다 정말로 멀리"},
      {"one long word", Repeat("x", 80)},
      {"Japanese without spaces", "すばやい茶色の狐がのろまな犬を飛び越えて遠くへ走っていきました"},
  };
  for (const auto& c : cases) {
    field->SetText("");
    Type(c.text);
    const auto& lines = field->Lines();
    ASSERT_GT(lines.size(), 1u) << c.what;
    std::string joined;
    for (const auto& l : lines) {
      // A space ending a line hangs past the width (the caret after it too); what shows fits.
      const std::string shown = l.substr(0, l.find_last_not_of(' ') + 1);
      EXPECT_LE(widthOf(c.text, shown), inner + 0.5f) << c.what << ": " << l;
      EXPECT_TRUE(ValidUtf8(l)) << c.what;
      joined += l;
    }
    EXPECT_EQ(joined, c.text) << c.what;  // nothing lost or added at the breaks
  }
  // Far more lines than the box holds: the caret's line stays inside the box.
  field->SetText("");
  for (int i = 0; i < 12; ++i) {
    Type("line");
    Press(Key::Return);
  }
  Type("end");
  loop.StepFrames(1);
  const Node* caret = field->GetNode()->Find("Viewport/Caret");
  const Rect box = field->GetNode()->WorldBounds();
  const Rect c = caret->WorldBounds();
  EXPECT_GE(c.y, box.y);
  EXPECT_LE(c.y + c.h, box.y + box.h);
}

TEST_F(TextFieldTest, ALongLineScrollsSoItsEndStaysInView) {
  Focus();
  Type(Repeat("wide ", 40));
  loop.StepFrames(1);
  const Rect box = field->GetNode()->WorldBounds();
  const Rect caret = field->GetNode()->Find("Viewport/Caret")->WorldBounds();
  EXPECT_GT(caret.x, box.x + box.w * 0.5f);
  EXPECT_LE(caret.x + caret.w, box.x + box.w);
  EXPECT_LT(field->TextWidget()->GetNode()->WorldBounds().x, box.x);  // its start went out on the left
}

TEST_F(TextFieldTest, TheCaretKeysMoveByCodePointsAndEditsHappenAtTheCaret) {
  Focus();
  struct Step {
    std::vector<Key> keys;
    std::string typed, expected;
  };
  // Each row: keys pressed, then text typed, then the text there is.
  const Step steps[] = {
      {{}, "abc", "abc"},
      {{Key::Left, Key::Left}, "X", "aXbc"},
      {{Key::Delete}, "", "aXc"},
      {{Key::Home}, "1", "1aXc"},
      {{Key::End, Key::Backspace}, "", "1aX"},
      {{Key::Right, Key::Right}, "가😀", "1aX가😀"},  // Right at the end stays there
      {{Key::Left}, "y", "1aX가y😀"},                 // over the emoji whole
      {{Key::Left, Key::Left, Key::Backspace}, "", "1a가y😀"},
      {{Key::Home, Key::Left, Key::Backspace, Key::Delete}, "", "a가y😀"},  // nothing before the start
  };
  for (const auto& step : steps) {
    for (Key k : step.keys) Press(k);
    if (!step.typed.empty()) Type(step.typed);
    EXPECT_EQ(field->Text(), step.expected);
    EXPECT_TRUE(ValidUtf8(field->Text().substr(0, field->CaretOffset()))) << step.expected;
  }
  // A composition starts at the caret, and its commit lands there.
  field->SetText("ab");
  Press(Key::Left);
  Compose("하");
  EXPECT_EQ(field->Text(), "ab");
  EXPECT_EQ(field->Lines(), std::vector<std::string>{"a하b"});
  Compose("한");
  Type("한");
  Type("!");
  EXPECT_EQ(field->Text(), "a한!b");
}

TEST_F(TextFieldTest, UpDownAndTapsPutTheCaretAtTheNearestCharacter) {
  // In a fixed-width font the nearest character is a matter of counting.
  field->m_font = "DejaVuSansMono";
  field->GetNode()->SetSizeDelta({400.f, 200.f});
  field->SetMultiline(true);
  field->SetText("line one\nline two\nthird");
  Focus();
  field->SetText("line one\nline two\nthird");  // the caret at the end
  Press(Key::Up);
  Type("X");  // below the end of "third": after "line "
  EXPECT_EQ(field->Text(), "line one\nline Xtwo\nthird");
  Press(Key::Down);
  Type("Y");  // "third" is shorter than "line X": its end
  EXPECT_EQ(field->Text(), "line one\nline Xtwo\nthirdY");
  Press(Key::Down);  // from the last line: the end
  Press(Key::Up);
  Press(Key::Up);
  Press(Key::Up);  // from the first line: the start
  Type("0");
  EXPECT_EQ(field->Text(), "0line one\nline Xtwo\nthirdY");

  // A tap between the third and the fourth character of the second line.
  const float w = Fonts::Measure("DejaVuSansMono", 28, "a").x;
  const Rect text = field->TextWidget()->GetNode()->WorldBounds();
  const float lineSkip = Fonts::Measure("DejaVuSansMono", 28, "Ag").y;
  In().Tap({text.x + 3.3f * w, text.y + text.h - 1.5f * lineSkip});
  loop.StepFrames(1);
  Type("|");
  EXPECT_EQ(field->Text(), "0line one\nlin|e Xtwo\nthirdY");
}

TEST_F(TextFieldTest, TheCaretBlinksOnTheLoopsClockAndShowsAgainOnEveryEdit) {
  EXPECT_FALSE(field->CaretVisible());
  Focus();
  const Node* caret = field->GetNode()->Find("Viewport/Caret");
  EXPECT_TRUE(caret->ActiveSelf());
  loop.Advance(TextField::BLINK_SECONDS + 0.05);
  EXPECT_FALSE(caret->ActiveSelf());
  loop.Advance(TextField::BLINK_SECONDS);
  EXPECT_TRUE(caret->ActiveSelf());
  loop.Advance(TextField::BLINK_SECONDS);
  EXPECT_FALSE(caret->ActiveSelf());
  Type("a");
  EXPECT_TRUE(caret->ActiveSelf());
  Press(Key::Escape);
  EXPECT_FALSE(caret->ActiveSelf());
}

TEST_F(TextFieldTest, ThePlaceholderShowsDimmedWhileTheFieldIsEmpty) {
  field->SetPlaceholder("Stage number");
  loop.StepFrames(1);
  Text* label = field->TextWidget();
  EXPECT_EQ(label->m_text, "Stage number");
  EXPECT_EQ(label->m_color, field->m_placeholderColor);
  Focus();
  EXPECT_EQ(label->m_text, "Stage number");  // also while it waits for typing
  Compose("ㅅ");
  EXPECT_EQ(label->m_text, "ㅅ");
  EXPECT_EQ(label->m_color, field->m_textColor);
  Compose("");
  Type("7");
  EXPECT_EQ(label->m_text, "7");
  EXPECT_EQ(label->m_color, field->m_textColor);
  Press(Key::Backspace);
  EXPECT_EQ(label->m_text, "Stage number");
  EXPECT_EQ(label->m_color, field->m_placeholderColor);
}

TEST_F(TextFieldTest, TypedLettersAndEscapeAreNoShortcutsWhileAFieldHasTheKeyboard) {
  auto* screen = loop.SceneRoot().CreateChild("Screen")->AddComponent<ShortcutReader>();
  Focus();
  // As the window system sends them: the key, then its text.
  for (auto [key, text] : {std::pair{Key::Q, "q"}, {Key::W, "w"}, {Key::A, "a"}, {Key::H, "h"}}) {
    In().KeyDown(key);
    In().TypeText(text);
    loop.StepFrames(1);
    In().KeyUp(key);
  }
  EXPECT_EQ(field->Text(), "qwah");
  Press(Key::Escape);  // ends the typing, and nothing else
  EXPECT_FALSE(field->Focused());
  EXPECT_EQ(screen->letters, 0);
  EXPECT_EQ(screen->backs, 0);
  // With the keyboard back, the same keys are the screen's again.
  Press(Key::Q);
  Press(Key::Escape);
  EXPECT_EQ(screen->letters, 1);
  EXPECT_EQ(screen->backs, 1);
}

}  // namespace
