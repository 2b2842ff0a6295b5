#include "engine/base/Localization.h"

#include <cstdlib>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

// Two small tables: Korean lacks one English term, and neither has "Ui_Nowhere".
struct SmallTables : ::testing::Test {
  Localization loc;
  void SetUp() override {
    ASSERT_TRUE(loc.AddLanguage(R"({"language":"English","code":"en","terms":{
      "Ui_Level":"Stage {0}","Ui_Next":"Next","Ui_Only_English":"Only in English"}})"));
    ASSERT_TRUE(loc.AddLanguage(R"({"language":"Korean","code":"ko","terms":{
      "Ui_Level":"스테이지 {0}","Ui_Next":"다음"}})"));
    // Selected explicitly, so every test starts from the same language; the change tests count
    // from here.
    ASSERT_TRUE(loc.SetCurrentLanguage("English"));
  }
};

TEST_F(SmallTables, LooksUpTheCurrentLanguageWithFallbacks) {
  EXPECT_EQ(loc.Get("Ui_Next"), "Next");
  // A language can be chosen by code or by name; either way both CurrentLanguage and CurrentCode
  // follow.
  ASSERT_TRUE(loc.SetCurrentLanguage("ko"));
  EXPECT_EQ(loc.CurrentLanguage(), "Korean");
  EXPECT_EQ(loc.CurrentCode(), "ko");
  EXPECT_EQ(loc.Get("Ui_Next"), "다음");
  EXPECT_EQ(loc.Format("Ui_Level", 12), "스테이지 12");
  EXPECT_EQ(loc.Get("Ui_Only_English"), "Only in English");  // missing in Korean: English
  // Must exist before the first lookup of the missing key. That lookup is the one that logs, and
  // the repeats below, including the one through GetIn, stay silent.
  LogCapture log;
  EXPECT_EQ(loc.Get("Ui_Nowhere"), "Ui_Nowhere");  // missing everywhere: the key itself
  EXPECT_EQ(loc.Get("Ui_Nowhere"), "Ui_Nowhere");
  EXPECT_EQ(loc.GetIn("Ui_Nowhere", "English"), "Ui_Nowhere");
  EXPECT_EQ(log.Count("Ui_Nowhere"), 1);  // logged once per key
  EXPECT_EQ(loc.GetIn("Ui_Next", "English"), "Next");
  EXPECT_EQ(loc.GetIn("Ui_Next", "xx"), "Next");  // an unknown language reads as English
  // Find looks in the named language alone, with no fallback, so it can tell a missing term from a
  // translated one. Get and GetIn cannot.
  EXPECT_EQ(loc.Find("Ui_Only_English", "ko"), std::nullopt);
  EXPECT_EQ(loc.Find("Ui_Next", "Korean"), std::optional<std::string>("다음"));
}

TEST_F(SmallTables, ChangeCallbacksRunOncePerRealChange) {
  int first = 0, second = 0;
  LanguageSubscription a = loc.OnLanguageChanged([&] { ++first; });
  LanguageSubscription b = loc.OnLanguageChanged([&] { ++second; });
  EXPECT_TRUE(loc.SetCurrentLanguage("Korean"));
  // Returns true because the language is in effect, even though nothing changed. False is kept for
  // an unknown language, which leaves the current one as it was.
  EXPECT_TRUE(loc.SetCurrentLanguage("ko"));  // already current: no callback
  EXPECT_FALSE(loc.SetCurrentLanguage("Klingon"));
  EXPECT_EQ(loc.CurrentLanguage(), "Korean");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  b.Reset();
  EXPECT_TRUE(loc.SetCurrentLanguage("en"));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  {
    // Moving hands over the registration: the source turns inactive and the callback still runs
    // once per change, not twice. It ends with the inner scope, when the new holder is destroyed.
    LanguageSubscription moved = std::move(a);
    EXPECT_FALSE(a.Active());
    loc.SetCurrentLanguage("ko");
    EXPECT_EQ(first, 3);
  }
  loc.SetCurrentLanguage("en");  // the moved-to subscription is gone
  EXPECT_EQ(first, 3);
}

TEST_F(SmallTables, CallbacksMayChangeTheListWhileTheyRun) {
  std::vector<std::string> seen;
  // Declared before the callbacks that capture them by reference, since the first callback resets
  // two of them and assigns the third while it runs.
  LanguageSubscription self, other, late;
  // In the first change this callback ends its own subscription, then removes "other" before its
  // turn, then adds "late". Only "self" is seen, as a callback added during a round waits for the
  // next one.
  self = loc.OnLanguageChanged([&] {
    seen.push_back("self:" + loc.Get("Ui_Next"));  // texts already read in the new language
    self.Reset();
    other.Reset();
    late = loc.OnLanguageChanged([&] { seen.push_back("late"); });
  });
  other = loc.OnLanguageChanged([&] { seen.push_back("other"); });
  loc.SetCurrentLanguage("ko");
  EXPECT_EQ(seen, (std::vector<std::string>{"self:다음"}));
  // By now "late" is the only subscription left, so this change adds exactly one entry.
  loc.SetCurrentLanguage("en");
  EXPECT_EQ(seen, (std::vector<std::string>{"self:다음", "late"}));
}

TEST(Localization, SubscriptionsMayOutliveTheirLocalization) {
  LanguageSubscription kept;
  {
    Localization loc;
    kept = loc.OnLanguageChanged([] {});
    EXPECT_TRUE(kept.Active());
  }
  EXPECT_FALSE(kept.Active());
  // Resetting after the Localization is gone must be harmless, because holders may be destroyed in
  // any order.
  kept.Reset();
}

TEST(Localization, RejectsWhatIsNotATermTable) {
  Localization loc;
  LogCapture log;
  // In turn: empty text, text that is not JSON, an array at the top, a missing code, terms that
  // are not an object, and an empty language name. Each must be refused whole, without leaving a
  // language behind.
  for (const char* bad : {"", "not json", "[]", R"({"language":"English","terms":{}})",
                          R"({"language":"English","code":"en","terms":[]})", R"({"language":"","code":"en","terms":{}})"}) {
    EXPECT_FALSE(loc.AddLanguage(bad, "bad table")) << bad;
  }
  EXPECT_TRUE(loc.Languages().empty());
  // Each refusal logs under the label given to AddLanguage, so a bad table can be traced to its
  // source.
  EXPECT_GE(log.Count("bad table"), 6);
  // A term that is not a text is dropped; the rest of the table stays.
  EXPECT_TRUE(loc.AddLanguage(R"({"language":"English","code":"EN","terms":{"Ui_A":"A","Ui_B":3}})"));
  // The table was added with the code "EN" and is found as "en", so the case of a code does not
  // matter. Ui_B held a number and is gone.
  EXPECT_EQ(loc.Terms("en"), (std::vector<std::string>{"Ui_A"}));
  // Replacing a language by code keeps one entry.
  EXPECT_TRUE(loc.AddLanguage(R"({"language":"English","code":"en","terms":{"Ui_A":"A2"}})"));
  EXPECT_EQ(loc.Languages().size(), 1u);
  EXPECT_EQ(loc.GetIn("Ui_A", "en"), "A2");
}

TEST(Localization, TheSystemLanguageIsUsedWhenThereIsATable) {
  Localization loc;
  loc.LoadFolder();
  const char* old = std::getenv("LANGUAGE");
  // Copied at once, because the setenv calls below may overwrite or free the text that getenv
  // pointed to. Afterwards the old pointer serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  // The variable may list several languages separated by colons. From "ko_KR:en" the first entry
  // is taken and its region dropped, which leaves "ko".
  setenv("LANGUAGE", "ko_KR:en", 1);
  EXPECT_EQ(Localization::SystemLanguageCode(), "ko");
  EXPECT_TRUE(loc.UseSystemLanguage());
  EXPECT_EQ(loc.CurrentLanguage(), "Korean");
  setenv("LANGUAGE", "tlh", 1);  // no table for it: English
  // True also when English stands in for a language without a table, so the result does not tell
  // whether the wish was met; CurrentLanguage does.
  EXPECT_TRUE(loc.UseSystemLanguage());
  EXPECT_EQ(loc.CurrentLanguage(), "English");
  // Puts the process environment back for later tests. The checks above are EXPECT and not ASSERT,
  // so a failing one still reaches this line.
  if (old) setenv("LANGUAGE", saved.c_str(), 1); else unsetenv("LANGUAGE");
}

// The shipped tables.
struct PackagedTables : ::testing::Test {
  Localization loc;
  // LoadFolder returns how many languages it loaded. At least two are needed, as the tests index
  // the English and Korean entries directly.
  void SetUp() override { ASSERT_GE(loc.LoadFolder(), 2); }
};

TEST_F(PackagedTables, LanguagesComeInTheirFixedOrderStartingInEnglish) {
  const auto codes = loc.LanguageCodes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], "en");
  EXPECT_EQ(codes[1], "ko");
  EXPECT_EQ(loc.CurrentLanguage(), "English");
  EXPECT_EQ(loc.Languages()[1], "Korean");
  // Each language names itself and picks a font.
  for (const auto& name : loc.Languages()) {
    // Uses Find rather than GetIn, so the English entry cannot cover for a language that lacks its
    // own.
    EXPECT_TRUE(loc.Find("Ui_Language", name)) << name;
    EXPECT_TRUE(loc.Find("FONT", name)) << name;
  }
  EXPECT_EQ(loc.GetIn("Ui_Language", "ko"), "한국어");
  EXPECT_EQ(loc.GetIn("FONT", "en"), "FontEN");
}

TEST_F(PackagedTables, EveryLanguageHasEveryEnglishTermWithTheSamePlaceholders) {
  // Matches an index with an optional width and an optional format, such as {0}, {0,-4} or {1:00}.
  // Other text in braces is not counted.
  const std::regex placeholder(R"(\{[0-9]+(,[-0-9]+)?(:[^}]*)?\})");
  auto placeholders = [&](const std::string& text) {
    // A multiset ignores order, as a translation may place {1} before {0}, but it still notices a
    // placeholder that is dropped, repeated or given another format.
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.insert(it->str());
    return found;
  };
  const auto english = loc.Terms("en");
  for (const auto& code : loc.LanguageCodes()) {
    if (code == "en") continue;
    std::vector<std::string> missing;
    for (const auto& key : english) {
      // Find does not fall back, so a term lacking in this language shows up here instead of being
      // read from English.
      const auto text = loc.Find(key, code);
      if (!text) {
        missing.push_back(key);
        continue;
      }
      EXPECT_FALSE(text->empty()) << code << " " << key;
      EXPECT_EQ(placeholders(*text), placeholders(*loc.Find(key, "en"))) << code << " " << key << ": " << *text;
    }
    // The message, including front(), is evaluated only when the check fails, that is, when the
    // list has at least one entry.
    EXPECT_TRUE(missing.empty()) << code << " lacks " << missing.size() << " terms, first " << missing.front();
    // The same comparison the other way round: a key that only the translation has would not be
    // noticed by the loop over the English keys.
    std::vector<std::string> unknown;
    for (const auto& key : loc.Terms(code))
      if (!loc.Find(key, "en")) unknown.push_back(key);
    EXPECT_TRUE(unknown.empty()) << code << " has a term English lacks (a misspelt key?): " << unknown.front();
  }
}

TEST_F(PackagedTables, TheTermsTheGameLooksUpExist) {
  std::vector<std::string> keys = {"Ui_Level", "Ui_InUse", "Ui_Use", "UI_FreeCoin", "Ui_Refresh", "Ui_Next_Attendance",
                                   "Ui_Expiration", "Ui_Obtained", "Ui_Receive", "FONT", "Ui_Language"};
  // Builds the numbered keys: 1 gives "Ui_Clear_Text_01" and 10 gives "Ui_Clear_Text_10". The
  // families differ, as some count from 1 and some from 0, and the mail keys are not padded.
  for (int i = 1; i <= 10; ++i) keys.push_back(FormatText("Ui_Clear_Text_{0:00}", i));
  for (int i = 1; i <= 8; ++i) keys.push_back(FormatText("Mission_{0:00}", i));
  for (int i = 0; i < 8; ++i) keys.push_back(FormatText("Ui_Mail_Comment_{0}", i));
  for (int i = 0; i < 4; ++i) keys.push_back(FormatText("Skin_Back_{0:00}", i));
  for (const auto& key : keys) EXPECT_TRUE(loc.Find(key, "en")) << key;
  // The countdown terms take whole hours and minutes and show them as two digits each.
  EXPECT_EQ(FormatText(loc.GetIn("Ui_Refresh", "en"), 5, 7), "Resets in 05:07");
  // GetIn would answer with the English text if the Japanese table or this term were absent.
  EXPECT_EQ(loc.GetIn("Ui_Level", "ja"), "ステージ {0}");
}

TEST_F(PackagedTables, KoreanTextSurvivesLoadingAndFormatting) {
  ASSERT_TRUE(loc.SetCurrentLanguage("Korean"));
  EXPECT_EQ(loc.Format("Ui_Level", 7), "스테이지 7");
  EXPECT_EQ(loc.Get("Ui_Stage_Clear"), "스테이지 클리어!");
  EXPECT_EQ(loc.Format("Ui_Refresh", 23, 59), "초기화까지 23:59");
  // The word has two characters but six bytes in UTF-8. Width 4 therefore adds two spaces, where
  // counting bytes would add none.
  EXPECT_EQ(FormatText("[{0,4}]", "한글"), "[  한글]");  // width counts characters, not bytes
}

TEST(LocalizationFormat, PlaceholdersAndNumberForms) {
  struct Case {
    const char* format;
    // One list can mix whole numbers, reals and texts; the kind of each argument decides how a
    // number format applies to it.
    std::vector<FormatArg> args;
    const char* expected;
  };
  // Two pairs are easy to break: "#" shows nothing for zero while "#,##0" shows "0", and N without
  // a digit count means two decimals, so -1234.567 becomes "-1,234.57". Padding counts digits
  // only, so D3 turns -7 into "-007".
  const Case cases[] = {
      {"Stage {0}", {12}, "Stage 12"},
      {"{1} / {0}", {"a", "b"}, "b / a"},
      {"{0}{0}", {3}, "33"},
      {"Ui_Clear_Text_{0:00}", {7}, "Ui_Clear_Text_07"},
      {"{0:00}", {123}, "123"},
      {"{0:00}:{1:00}", {5.0, 7.0}, "05:07"},
      {"{0:00}", {5.7}, "06"},   // reals round, half away from zero
      {"{0:00}", {2.5}, "03"},
      {"{0:00}", {-0.2}, "00"},  // no minus for a value that rounds to zero
      {"{0:D2}", {7}, "07"},
      {"{0:D3}", {-7}, "-007"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N2}", {1234.5}, "1,234.50"},
      {"{0:N}", {-1234.567}, "-1,234.57"},
      {"{0:F1}", {2.25}, "2.3"},
      {"{0:F0}", {9.5f}, "10"},
      {"{0:F2}", {3}, "3.00"},
      {"{0:#,##0}", {1000}, "1,000"},
      {"{0:#,##0}", {0}, "0"},
      {"{0:#}", {0}, ""},
      {"{0:0.0}", {3}, "3.0"},
      {"{0:0.##}", {3.14159}, "3.14"},
      {"{0:0.##}", {3.1}, "3.1"},
      {"{0:x2}", {10}, "0a"},
      {"{0:X}", {255}, "FF"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {-5}, "-5"},
      {"{0,4}|", {7}, "   7|"},
      {"{0,-4}|", {7}, "7   |"},
      {"{{0}} is {0}", {1}, "{0} is 1"},
      {"{2} and {0}", {1}, "{2} and 1"},  // no such argument: kept as written
      {"{abc} {0", {1}, "{abc} {0"},
      {"}}{{", {}, "}{"},
      {"x{0:00}%", {"text"}, "xtext%"},  // texts ignore number formats
      {"", {1}, ""},
  };
  // The vector is passed as one span, so its size is the number of arguments; passing them singly
  // would fix that number when compiling.
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.format, std::span<const FormatArg>(c.args)), c.expected) << c.format;
}

}  // namespace
