// A text is drawn in the lines it is measured in: every term of the English, German and French
// tables, at the sizes and widths the screens use, drawn headless, keeps its ink inside the box
// Text measured for it and reaches into its last measured line (so it is neither taller nor
// shorter than measured). Then the shrinking rule: the floor, and the second line below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Localization.h"
#include "engine/draw/Capture.h"
#include "engine/draw/Text.h"
#include "engine/draw/TextLayout.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"

namespace {

constexpr int CANVAS_W = 720, CANVAS_H = 1280;

// The rows of `picture` that hold ink (anything brighter than the black ground) between columns
// [x0, x1) in rows [y0, y1) (top first), and the rightmost inked column.
struct Ink {
  int top = -1, bottom = -1, right = -1;
};
Ink InkIn(const RgbPicture& picture, int x0, int x1, int y0, int y1) {
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x) {
      const Rgb8 c = picture.At(x, y);
      if (c.r + c.g + c.b < 3 * 60) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      ink.right = std::max(ink.right, x);
    }
  return ink;
}

struct Placed {
  std::string term;
  Text* text = nullptr;
  int top = 0;
  Vector2 measured;
  float lineSkip = 0.f;
};

}  // namespace

TEST(TextLayout, EveryTermIsDrawnInTheLinesItWasMeasuredIn) {
  Localization localization;
  ASSERT_GT(localization.LoadFolder(), 0);
  std::vector<std::string> texts;
  for (const char* language : {"en", "de", "fr"})
    for (const std::string& key : localization.Terms(language))
      if (key != "FONT") texts.push_back(localization.GetIn(key, language));
  // The sentence that measured one line and drew two before measuring and drawing shared lines.
  texts.push_back("Fill every cup with a single color to win!");
  ASSERT_GT(texts.size(), 300u);

  const float sizes[] = {24.f, 30.f, 36.f};
  const float widths[] = {240.f, 360.f, 480.f};
  const int GAP = 60;  // room under each box, deeper than a line, where no ink may fall
  int cases = 0;
  for (const char* font : {"FontEN-Bold", "FontEN"})
    for (float size : sizes)
      for (float width : widths) {
        size_t next = 0;
        while (next < texts.size()) {
          GameLoop loop;
          std::vector<Placed> sheet;
          int y = 4;
          while (next < texts.size()) {
            const std::string& term = texts[next];
            const TextLines laid = TextLayout::Lay(font, size, term, width);
            const int h = static_cast<int>(std::ceil(laid.height));
            if (!sheet.empty() && y + h + GAP > CANVAS_H) break;
            Node* node = loop.SceneRoot().CreateChild("T");
            auto* text = node->AddComponent<Text>(term, size);
            text->m_font = font;
            text->m_wrap = true;
            text->m_alignment = TextAlign::UpperLeft;
            const Vector2 measured = text->PreferredSize(width);
            node->SetBox({0.f, 1.f}, {width, measured.y}, {0.f, static_cast<float>(-y)}, {0.f, 1.f});
            sheet.push_back({term, text, y, measured, laid.lineSkip});
            y += h + GAP;
            ++next;
          }
          const auto picture = Capture::Tree(loop.SceneRoot(), CANVAS_W, CANVAS_H);
          ASSERT_TRUE(picture.has_value());
          for (const Placed& p : sheet) {
            ++cases;
            const std::string what = std::string(font) + " " + std::to_string(static_cast<int>(size)) + " in " +
                                     std::to_string(static_cast<int>(width)) + ": \"" + p.term + "\"";
            EXPECT_LE(p.measured.x, width + 0.5f) << what;
            EXPECT_EQ(p.text->DrawnSize(), p.measured) << what;
            const int bottom = p.top + static_cast<int>(std::ceil(p.measured.y));
            const Ink ink = InkIn(*picture, 0, CANVAS_W, p.top - 2, bottom + GAP - 2);
            ASSERT_GE(ink.top, 0) << what << " drew nothing";
            EXPECT_LT(ink.bottom, bottom) << what << " drew taller than measured";
            EXPECT_GE(ink.bottom, bottom - static_cast<int>(p.lineSkip)) << what << " drew fewer lines than measured";
            EXPECT_LE(ink.right, static_cast<int>(std::ceil(p.measured.x)) + 1) << what << " drew wider than measured";
          }
        }
      }
  EXPECT_GT(cases, 6000);
}

// Shrinking stops at the readable floor; a one-line label that would have to go below it takes a
// second line when its box is tall enough, and says that it does not fit when not.
TEST(TextLayout, ShrinkingStopsAtTheFloorAndBreaksOntoMoreLines) {
  GameLoop loop;
  struct Case {
    const char* what;
    const char* text;
    Vector2 box;
    bool fits, wrapped;
  };
  const Case cases[] = {
      {"fits at its size", "Claim", {200.f, 50.f}, true, false},
      {"shrinks on one line above the floor", "Claim all rewards", {260.f, 50.f}, true, false},
      {"more lines where one would be below the floor", "Login-Belohnung Tag 7", {150.f, 80.f}, true, true},
      {"a box too low for two lines", "Login-Belohnung Tag 7", {150.f, 30.f}, false, true},
      {"a word longer than the box is not cut", "Benachrichtigungen", {110.f, 70.f}, false, false},
  };
  for (const Case& c : cases) {
    Node* node = loop.SceneRoot().CreateChild(c.what);
    node->SetBox({0.5f, 0.5f}, c.box);
    auto* text = node->AddComponent<Text>(c.text, 40.f);
    text->m_font = "FontEN-Bold";
    text->m_wrap = false;
    text->m_shrinkToFit = true;
    text->m_minFontSize = 12.f;  // below the floor: the floor wins
    EXPECT_GE(text->FittedFontSize(), Text::READABLE_SIZE) << c.what;
    EXPECT_EQ(text->Fits(), c.fits) << c.what;
    EXPECT_EQ(text->DrawnWrapped(), c.wrapped) << c.what;
    if (c.fits) {
      EXPECT_LE(text->DrawnSize().x, c.box.x + 0.5f) << c.what;
      EXPECT_LE(text->DrawnSize().y, c.box.y + 0.5f) << c.what;
    }
  }
}

// Where a long word may break is the translator's soft hyphen: it shows as a hyphen at the end of
// a line it breaks, and not at all elsewhere.
TEST(TextLayout, ASoftHyphenBreaksALongWordAndShowsOnlyWhereItBreaks) {
  const std::string word = "Datenschutz\xC2\xAD" "erkl\xC3\xA4rung";
  struct Case {
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0.f, {"Datenschutzerkl\xC3\xA4rung"}},
      {1000.f, {"Datenschutzerkl\xC3\xA4rung"}},
      {180.f, {"Datenschutz-", "erkl\xC3\xA4rung"}},
  };
  for (const Case& c : cases) {
    const TextLines laid = TextLayout::Lay("FontEN-Bold", 20.f, word, c.width);
    std::vector<std::string> shown;
    for (const TextLines::Line& line : laid.lines) shown.push_back(TextLayout::LineText(word, line.begin, line.end));
    EXPECT_EQ(shown, c.lines) << c.width;
    EXPECT_FALSE(laid.cutWord) << c.width;
  }
}
